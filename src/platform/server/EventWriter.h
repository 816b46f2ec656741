#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/database/EventStore.h"
#include "platform/server/CollectEnvelope.h"

namespace tp {

// The one thread that writes to the store. Requests hand it their event and wait: it commits
// whatever has queued up meanwhile in one transaction (up to kMaxBatch), then wakes them, so a
// request is answered only after its event is committed, and under load many requests share one
// commit.
class EventWriter {
public:
    static constexpr std::size_t kMaxBatch = 512;
    // Requests waiting beyond this many are refused at once (the database is not keeping up).
    static constexpr std::size_t kMaxQueued = 20000;

    explicit EventWriter(std::unique_ptr<EventStore> store);
    ~EventWriter();  // finishes the batch in hand; what is still queued is answered unavailable

    // True once the event is committed (or was stored before); false when the database could
    // not take it (`error` says why).
    bool Store(const CollectedEvent& event, std::string& error);

    [[nodiscard]] EventStore& store() { return *store_; }

private:
    struct Pending {
        const CollectedEvent* event;
        bool done = false;
        bool stored = false;
        std::string error;
    };
    void Loop();

    std::unique_ptr<EventStore> store_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<Pending*> queue_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tp
