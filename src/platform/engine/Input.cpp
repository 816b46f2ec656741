/*
 * Queues pointer presses and delivers at most one per BeginFrame, oldest first, so two queued
 * together land on successive frames. A position given as a function is worked out only in its
 * frame.
 */
#include "platform/engine/Input.h"

namespace tp {

void Input::QueuePress(glm::vec2 screen) {
    queue_.emplace_back(screen);
}

void Input::QueuePress(std::function<glm::vec2()> where) {
    queue_.emplace_back(std::move(where));
}

void Input::BeginFrame() {
    downThisFrame_ = false;
    if (queue_.empty()) return;
    auto press = std::move(queue_.front());
    queue_.pop_front();
    if (auto* at = std::get_if<glm::vec2>(&press))
        pointer_ = *at;
    else
        pointer_ = std::get<std::function<glm::vec2()>>(press)();
    downThisFrame_ = true;
    if (pressObserver) pressObserver(pointer_);
}

}  // namespace tp
