#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace tp {

// The desktop window with an OpenGL ES 3 context (GLFW), current on the creating thread.
// Portrait by default, resizable and high-DPI aware: the window size is in screen units,
// the framebuffer in pixels, and everything the game sees is in framebuffer pixels with the
// origin at the bottom-left. The left mouse button is the primary pointer; touch screens
// reach it as the first touch through the system's pointer emulation. Escape closes.
class GameWindow {
public:
    struct Options {
        int width = 540;  // screen units (scaled up on high-DPI monitors)
        int height = 960;
        std::string title = "trackpaint";
        int samples = 4;  // multisampling; 0 for none
        bool vsync = true;
        // Hidden until Show: the context can be set up before the window appears.
        bool visible = true;
    };

    static std::unique_ptr<GameWindow> Open(const Options& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    void Show();
    [[nodiscard]] bool shouldClose() const;
    // Handles pending events: presses and pointer moves reach the callbacks from here.
    void PollEvents();
    // Sleeps until an event arrives or `seconds` pass, then handles events.
    void WaitEvents(double seconds);
    void SwapBuffers();
    [[nodiscard]] glm::ivec2 framebufferSize() const;
    [[nodiscard]] glm::ivec2 windowSize() const;
    // Seconds on a monotonic clock.
    [[nodiscard]] double Now() const;
    [[nodiscard]] glm::vec2 pointer() const { return pointer_; }

    // A press of the primary pointer, in framebuffer pixels (origin bottom-left).
    std::function<void(glm::vec2)> onPress;
    // Its release, in the same pixels.
    std::function<void(glm::vec2)> onRelease;
    // The pointer moved, in framebuffer pixels.
    std::function<void(glm::vec2)> onPointerMove;

    // Window coordinates (screen units, origin top-left) to framebuffer pixels (origin
    // bottom-left).
    [[nodiscard]] static glm::vec2 ToFramebuffer(glm::dvec2 cursor, glm::ivec2 windowSize,
                                                 glm::ivec2 framebufferSize);

private:
    GameWindow() = default;
    static void OnMouseButton(void* window, int button, int action, int mods);
    static void OnCursor(void* window, double x, double y);
    static void OnKey(void* window, int key, int scancode, int action, int mods);

    void* window_ = nullptr;
    glm::vec2 pointer_{0.0f};
};

}  // namespace tp
