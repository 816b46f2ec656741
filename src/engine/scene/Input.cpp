/*
 * Turns queued presses and releases into pointer state that changes once per frame. The queue
 * calls only store; BeginFrame then takes at most one event, a pending release before the next
 * press, and sets the down, up and held flags from it.
 */
#include "engine/scene/Input.h"

namespace tp {

namespace {
constexpr std::size_t kReservedPresses = 16;
}

Input::Input() {
    queue_.reserve(kReservedPresses);
}

void Input::MakeRoom() {
    // Landed presses are dropped only when the vector would have to grow: with 16 stored in a
    // capacity of 16 and head_ at 5, 5 go and 11 stay.
    if (queue_.size() < queue_.capacity() || head_ == 0) return;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

void Input::Queue(Press press) {
    MakeRoom();
    queue_.push_back(std::move(press));
}

void Input::QueuePress(glm::vec2 screen) {
    Queue({screen, false});
}

void Input::QueuePress(std::function<glm::vec2()> where) {
    Queue({std::move(where), false});
}

void Input::QueueHeldPress(glm::vec2 screen) {
    Queue({screen, true});
}

void Input::QueueHeldPress(std::function<glm::vec2()> where) {
    Queue({std::move(where), true});
}

void Input::QueueRelease(glm::vec2 screen) {
    if (head_ < queue_.size() && queue_.back().held) {
        queue_.back().held = false;
        return;
    }
    if (!held_) return;
    releasePending_ = true;
    releaseAt_ = screen;
}

void Input::BeginFrame() {
    downThisFrame_ = false;
    upThisFrame_ = false;
    if (releasePending_) {
        releasePending_ = false;
        held_ = false;
        pointer_ = releaseAt_;
        upThisFrame_ = true;
        return;
    }
    if (head_ == queue_.size()) return;
    // Moved out first, because the queue may be cleared next and the position callback may queue
    // presses itself.
    Press press = std::move(queue_[head_++]);
    if (head_ == queue_.size()) {
        queue_.clear();
        head_ = 0;
    }
    if (auto* at = std::get_if<glm::vec2>(&press.where))
        pointer_ = *at;
    else
        pointer_ = std::get<std::function<glm::vec2()>>(press.where)();
    downThisFrame_ = true;
    held_ = press.held;
    upThisFrame_ = !press.held;
    if (pressObserver) pressObserver(pointer_);
}

}  // namespace tp
