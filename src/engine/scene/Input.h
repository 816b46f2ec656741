#pragma once

#include <cstddef>
#include <functional>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

namespace tp {

// The primary pointer (left mouse button or first touch). Positions are screen pixels,
// origin bottom-left, y up. Presses are queued by the window, the browser or a script and
// each lands on exactly one frame, one per frame in queue order.
class Input {
public:
    Input();

    // A press of the primary pointer at `screen` (pixels), released on the frame it lands on
    // (a tap, as scripts press).
    void QueuePress(glm::vec2 screen);
    // A press whose position is asked for when it lands (scripts that aim at scene objects
    // which exist only once the frame has begun).
    void QueuePress(std::function<glm::vec2()> where);
    // A press that stays down until QueueRelease (a window's button or finger).
    void QueueHeldPress(glm::vec2 screen);
    void QueueHeldPress(std::function<glm::vec2()> where);
    // The held pointer went up at `screen`. A press still waiting is then a tap; one that has
    // landed is released on the next frame, which lands no press of its own.
    void QueueRelease(glm::vec2 screen);
    // The pointer moved without pressing (hover, drag).
    void SetPointerPosition(glm::vec2 screen) { pointer_ = screen; }

    // True in the frame in which the primary pointer went down.
    [[nodiscard]] bool GetPrimaryDown() const { return downThisFrame_; }
    // True in the frame in which it went up (a tap: the frame it went down).
    [[nodiscard]] bool GetPrimaryUp() const { return upThisFrame_; }
    // Down now: from the frame of a held press to the frame before its release.
    [[nodiscard]] bool GetPrimaryHeld() const { return held_; }
    [[nodiscard]] glm::vec2 pointerPosition() const { return pointer_; }
    [[nodiscard]] std::size_t QueuedPresses() const { return queue_.size() - head_; }

    // Called by the engine at the input phase of every frame.
    void BeginFrame();

    // Sees every press as it lands on a frame, at the input phase (replay recording).
    std::function<void(glm::vec2)> pressObserver;

private:
    struct Press {
        std::variant<glm::vec2, std::function<glm::vec2()>> where;
        bool held = false;
    };
    void MakeRoom();
    void Queue(Press press);

    // Presses from head_ on are waiting; the storage is kept, so queueing a press a frame
    // allocates nothing.
    std::vector<Press> queue_;
    std::size_t head_ = 0;
    glm::vec2 pointer_{0.0f, 0.0f};
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    bool held_ = false;
    bool releasePending_ = false;
    glm::vec2 releaseAt_{0.0f};
};

}  // namespace tp
