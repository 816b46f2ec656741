#include "engine/scene/Input.h"

namespace tp {

namespace {
constexpr std::size_t kReservedPresses = 16;
}

Input::Input() {
    queue_.reserve(kReservedPresses);
}

void Input::MakeRoom() {
    if (queue_.size() < queue_.capacity() || head_ == 0) return;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

void Input::QueuePress(glm::vec2 screen) {
    MakeRoom();
    queue_.emplace_back(screen);
}

void Input::QueuePress(std::function<glm::vec2()> where) {
    MakeRoom();
    queue_.emplace_back(std::move(where));
}

void Input::BeginFrame() {
    downThisFrame_ = false;
    if (head_ == queue_.size()) return;
    Press press = std::move(queue_[head_++]);
    if (head_ == queue_.size()) {
        queue_.clear();
        head_ = 0;
    }
    if (auto* at = std::get_if<glm::vec2>(&press))
        pointer_ = *at;
    else
        pointer_ = std::get<std::function<glm::vec2()>>(press)();
    downThisFrame_ = true;
    if (pressObserver) pressObserver(pointer_);
}

}  // namespace tp
