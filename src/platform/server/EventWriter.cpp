/*
 * Gathers events from many request threads into batches written by one thread. Store queues a
 * pointer to a Pending on its own stack and sleeps; Loop takes a batch, stores it, fills in the
 * results and wakes the callers. mutex_ guards the queue, the stop flag and those results.
 */
#include "platform/server/EventWriter.h"

#include <algorithm>

namespace tp {

// The thread is the last member declared, so the rest exists before Loop runs.
EventWriter::EventWriter(std::unique_ptr<EventStore> store)
    : store_(std::move(store)), thread_([this] { Loop(); }) {}

EventWriter::~EventWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    thread_.join();
}

bool EventWriter::Store(const CollectedEvent& event, std::string& error) {
    Pending pending{&event, false, false, {}};
    std::unique_lock lock(mutex_);
    if (stop_ || queue_.size() >= kMaxQueued) {
        error = "the database is not keeping up";
        return false;
    }
    queue_.push_back(&pending);
    work_.notify_one();
    done_.wait(lock, [&] { return pending.done; });
    if (!pending.stored) error = pending.error;
    return pending.stored;
}

void EventWriter::Loop() {
    std::vector<Pending*> batch;
    std::vector<CollectedEvent> events;
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        const std::size_t n = std::min(queue_.size(), kMaxBatch);
        batch.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        // Released during the write so that new requests can queue up for the next batch.
        lock.unlock();
        events.clear();
        for (const Pending* p : batch) events.push_back(*p->event);
        std::string error;
        const bool stored = store_->StoreBatch(events, error);
        lock.lock();
        // Set under the lock: once a caller sees `done` it returns and its Pending is gone.
        for (Pending* p : batch) {
            p->done = true;
            p->stored = stored;
            if (!stored) p->error = error;
        }
        done_.notify_all();
    }
    for (Pending* p : queue_) {
        p->done = true;
        p->error = "the server is stopping";
    }
    queue_.clear();
    done_.notify_all();
}

}  // namespace tp
