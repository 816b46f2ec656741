#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace tp {

// The page's canvas with a WebGL 2 context (the browser's OpenGL ES 3.0), and its input.
// The canvas fills its CSS box (the page keeps that inside the screen's safe area); its backing
// store is CSS size × devicePixelRatio rounded to whole pixels, followed on resizes and
// rotations. Everything the game sees is in backing pixels with the origin at the bottom-left,
// as on the desktop. The first finger is the primary pointer (other fingers are ignored) and
// so is the left mouse button; a touch is never pressed twice by the mouse events browsers
// emulate after it.
class BrowserWindow {
public:
    // Null with `error` set when the page has no canvas or no WebGL 2.
    static std::unique_ptr<BrowserWindow> Open(const std::string& canvasSelector,
                                               std::string& error);
    ~BrowserWindow();
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;

    // Backing pixels; re-read from the page by FollowPageSize.
    [[nodiscard]] glm::ivec2 framebufferSize() const { return backing_; }
    // Sets the backing size from the canvas's CSS size and devicePixelRatio. True when it changed.
    bool FollowPageSize();
    [[nodiscard]] bool hidden() const { return hidden_; }
    // Milliseconds on the page's monotonic clock, in seconds.
    [[nodiscard]] static double Now();

    // Runs `frame` on every animation frame of the page (requestAnimationFrame), for good.
    // Returns at once; the page keeps calling.
    void RunAnimationFrames(std::function<void()> frame);

    // A press of the primary pointer, in backing pixels (origin bottom-left).
    std::function<void(glm::vec2)> onPress;
    // Its release (finger lifted or button up), in the same pixels.
    std::function<void(glm::vec2)> onRelease;
    // The pointer moved, in backing pixels.
    std::function<void(glm::vec2)> onPointerMove;
    // The page was hidden (true) or shown again (false).
    std::function<void(bool)> onHidden;

    // The page's event callbacks; public only so that the C callbacks can reach them.
    void HandleTouch(int eventType, long identifier, double x, double y);
    void HandleMouse(int eventType, int button, double x, double y);
    void HandleVisibility(bool hidden);
    void HandleFrame();

private:
    BrowserWindow() = default;

    std::string selector_;
    int context_ = 0;
    glm::ivec2 backing_{0, 0};
    glm::dvec2 css_{0.0, 0.0};
    long primaryTouch_ = -1;          // identifier of the finger that is the primary pointer
    double lastTouchSeconds_ = -1e9;  // mouse events this soon after a touch are emulated ones
    bool hidden_ = false;
    std::function<void()> frame_;
};

}  // namespace tp
