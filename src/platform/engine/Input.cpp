#include "platform/engine/Input.h"

namespace tp {

void Input::QueuePress(glm::vec2 screen) { queue_.push_back(screen); }

void Input::BeginFrame() {
    downThisFrame_ = false;
    if (queue_.empty()) return;
    pointer_ = queue_.front();
    queue_.pop_front();
    downThisFrame_ = true;
}

}  // namespace tp
