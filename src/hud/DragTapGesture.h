#pragma once

#include <glm/vec2.hpp>

namespace tp {

// Tells a tap from a drag for one press of the pointer: the press is a drag for good once the
// pointer has gone farther than `slop` from where it went down (even if it comes back), and a
// tap when it is released without ever having gone that far. A drag is never a tap.
class DragTapGesture {
public:
    enum class End { None, Tap, Drag };

    explicit DragTapGesture(float slop = 0.0f) : slop_(slop) {}
    void SetSlop(float slop) { slop_ = slop; }

    void Down(glm::vec2 p);
    // The pointer is at `p` while held.
    void Move(glm::vec2 p);
    // The pointer went up at `p`: what the press was. None without a Down before.
    End Up(glm::vec2 p);
    // Forgets the press (the screen it began on closed).
    void Cancel() { active_ = false; }

    [[nodiscard]] bool active() const { return active_; }
    [[nodiscard]] bool dragging() const { return active_ && dragging_; }
    [[nodiscard]] glm::vec2 start() const { return start_; }
    // From where the press went down to where the pointer is now.
    [[nodiscard]] glm::vec2 offset() const { return last_ - start_; }

private:
    float slop_;
    bool active_ = false;
    bool dragging_ = false;
    glm::vec2 start_{0.0f};
    glm::vec2 last_{0.0f};
};

}  // namespace tp
