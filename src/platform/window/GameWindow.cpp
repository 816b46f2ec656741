/*
 * Opens a GLFW window and turns its input into presses, releases and moves in framebuffer pixels.
 * Open stores the new object's address in the GLFW window; the static handlers fetch it from
 * there, update pointer_ and then call the matching std::function if one is set. GLFW delivers
 * this input while PollEvents or WaitEvents runs, so a loop that calls neither gets no input and
 * never sees a close request.
 */
#include "platform/window/GameWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace tp {

namespace {

GLFWwindow* Native(void* w) {
    return static_cast<GLFWwindow*>(w);
}

// The latest GLFW error. It is file-wide because GLFW's error callback receives no window, and
// errors can come before one exists.
std::string gGlfwError;

// Copies the text, since GLFW does not promise that it outlives the callback.
void RecordError(int, const char* description) {
    gGlfwError = description ? description : "GLFW error";
}

GLFWwindow* TryCreate(const GameWindow::Options& o, int creationApi) {
    // Hints persist between creations, so each attempt starts from the defaults.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, creationApi);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, o.samples);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_COCOA_RETINA_FRAMEBUFFER, GLFW_TRUE);
    return glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const Options& options, std::string& error) {
    // Set before glfwInit, which GLFW allows, so that a failed initialisation leaves its reason in
    // gGlfwError.
    glfwSetErrorCallback(RecordError);
    if (!glfwInit()) {
        error = "cannot open a window: " +
                (gGlfwError.empty() ? std::string("no display") : gGlfwError);
        return nullptr;
    }
    GLFWwindow* w = TryCreate(options, GLFW_NATIVE_CONTEXT_API);
    // Some systems offer OpenGL ES only through EGL.
    if (!w) w = TryCreate(options, GLFW_EGL_CONTEXT_API);
    if (!w) {
        error = "cannot create an OpenGL ES 3 window: " + gGlfwError;
        return nullptr;
    }
    std::unique_ptr<GameWindow> window(new GameWindow());
    window->window_ = w;
    // The raw address stays good when the unique_ptr is handed on, because the object itself does
    // not move.
    glfwSetWindowUserPointer(w, window.get());
    glfwMakeContextCurrent(w);
    // The swap interval applies to the current context, so this must follow
    // glfwMakeContextCurrent.
    glfwSwapInterval(options.vsync ? 1 : 0);
    glfwSetMouseButtonCallback(
        w, [](GLFWwindow* n, int b, int a, int m) { OnMouseButton(n, b, a, m); });
    glfwSetCursorPosCallback(w, [](GLFWwindow* n, double x, double y) { OnCursor(n, x, y); });
    glfwSetKeyCallback(w, [](GLFWwindow* n, int k, int s, int a, int m) { OnKey(n, k, s, a, m); });
    return window;
}

// GLFW stays initialised for the rest of the process: terminating it unloads the GL driver,
// which gains nothing at exit and leaves the driver's allocations unaccounted for.
GameWindow::~GameWindow() {
    if (window_) glfwDestroyWindow(Native(window_));
}

// Scales each axis and flips y. With a 540x960 window and a 1080x1920 framebuffer, cursor (100,
// 200) gives (200, (960 - 200) * 2) = (200, 1520). Nothing is clamped: a cursor outside the window
// gives coordinates outside the framebuffer.
glm::vec2 GameWindow::ToFramebuffer(glm::dvec2 cursor, glm::ivec2 windowSize,
                                    glm::ivec2 framebufferSize) {
    // Avoids dividing by zero when the window has no area.
    if (windowSize.x <= 0 || windowSize.y <= 0) return {0.0f, 0.0f};
    const double sx = static_cast<double>(framebufferSize.x) / windowSize.x;
    const double sy = static_cast<double>(framebufferSize.y) / windowSize.y;
    return {static_cast<float>(cursor.x * sx), static_cast<float>((windowSize.y - cursor.y) * sy)};
}

void GameWindow::OnMouseButton(void* native, int button, int action, int) {
    auto* self = static_cast<GameWindow*>(glfwGetWindowUserPointer(Native(native)));
    if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
    if (action != GLFW_PRESS && action != GLFW_RELEASE) return;
    double x = 0.0, y = 0.0;
    // A button event carries no position, so the cursor is asked for it.
    glfwGetCursorPos(Native(native), &x, &y);
    self->pointer_ = ToFramebuffer({x, y}, self->windowSize(), self->framebufferSize());
    if (action == GLFW_PRESS && self->onPress) self->onPress(self->pointer_);
    if (action == GLFW_RELEASE && self->onRelease) self->onRelease(self->pointer_);
}

void GameWindow::OnCursor(void* native, double x, double y) {
    auto* self = static_cast<GameWindow*>(glfwGetWindowUserPointer(Native(native)));
    if (!self) return;
    self->pointer_ = ToFramebuffer({x, y}, self->windowSize(), self->framebufferSize());
    if (self->onPointerMove) self->onPointerMove(self->pointer_);
}

// Only raises the close flag; the window stays until the owner sees shouldClose and destroys it.
void GameWindow::OnKey(void* native, int key, int, int action, int) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(Native(native), GLFW_TRUE);
}

void GameWindow::Show() {
    glfwShowWindow(Native(window_));
}

bool GameWindow::shouldClose() const {
    return glfwWindowShouldClose(Native(window_));
}
void GameWindow::PollEvents() {
    glfwPollEvents();
}
// An event can end the wait early, so callers must check the clock again afterwards. Zero or
// negative time polls without sleeping.
void GameWindow::WaitEvents(double seconds) {
    if (seconds > 0.0)
        glfwWaitEventsTimeout(seconds);
    else
        glfwPollEvents();
}
void GameWindow::SwapBuffers() {
    glfwSwapBuffers(Native(window_));
}

glm::ivec2 GameWindow::framebufferSize() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(Native(window_), &w, &h);
    return {w, h};
}

glm::ivec2 GameWindow::windowSize() const {
    int w = 0, h = 0;
    glfwGetWindowSize(Native(window_), &w, &h);
    return {w, h};
}

double GameWindow::Now() const {
    return glfwGetTime();
}

}  // namespace tp
