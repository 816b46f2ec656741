/*
 * Joins a page's canvas and its WebGL 2 context to the callbacks for pointer, visibility and
 * frames. Open makes the context, measures the canvas and registers the browser events with the
 * window's own address; the static functions above it only turn that address back into the object.
 * Touch and mouse become one pointer, which follows a single finger and ignores the mouse during
 * and shortly after a touch. Positions arrive in CSS pixels and are converted with the sizes last
 * stored by FollowPageSize.
 */
#include "platform/window/BrowserWindow.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/window/CanvasScale.h"

namespace tp {

namespace {

// Browsers send emulated mouse events up to about 300 ms after a touch; a second is safe and
// shorter than any deliberate switch from finger to mouse.
constexpr double kEmulatedMouseSeconds = 1.0;

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<BrowserWindow*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not change. Passing them on would let the lifting
        // of one finger release another that is still down.
        if (!t.isChanged) continue;
        self->HandleTouch(eventType, t.identifier, static_cast<double>(t.targetX),
                          static_cast<double>(t.targetY));
    }
    // Handled here: no scrolling, zooming, long-press menu or emulated mouse events.
    return EM_TRUE;
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* e, void* user) {
    static_cast<BrowserWindow*>(user)->HandleMouse(
        eventType, e->button, static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<BrowserWindow*>(user)->HandleVisibility(e->hidden != 0);
    return EM_FALSE;
}

void OnAnimationFrame(void* user) {
    static_cast<BrowserWindow*>(user)->HandleFrame();
}

}  // namespace

std::unique_ptr<BrowserWindow> BrowserWindow::Open(const std::string& canvasSelector,
                                                   std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the page must not show through the game
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
    // Failures come back as zero or a negative code, so no window exists without a context.
    if (context <= 0) {
        error = "this browser offers no WebGL 2 on " + canvasSelector;
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);

    std::unique_ptr<BrowserWindow> window(new BrowserWindow());
    window->selector_ = canvasSelector;
    window->context_ = static_cast<int>(context);
    // Needs selector_, and runs before the callbacks are registered so that the first event finds
    // both sizes set.
    window->FollowPageSize();
    const char* target = window->selector_.c_str();
    BrowserWindow* self = window.get();
    emscripten_set_touchstart_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, self, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(target, self, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(target, self, EM_TRUE, OnMouse);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, OnVisibility);
    // The browser reports only changes of visibility, so the starting state is asked for here. It
    // is stored without calling onHidden.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        window->hidden_ = visibility.hidden != 0;
    return window;
}

// Passing null handlers unregisters the events, which hold a pointer to this object and must not
// fire after it is gone.
BrowserWindow::~BrowserWindow() {
    const char* target = selector_.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool BrowserWindow::FollowPageSize() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(selector_.c_str(), &w, &h);
    const glm::ivec2 backing = CanvasBackingSize({w, h}, emscripten_get_device_pixel_ratio());
    // Stored even when the backing size stays the same, because pointer positions are scaled by
    // it.
    css_ = {w, h};
    // Setting a canvas's size clears it, so this happens only on a real change, which the caller
    // learns from the result.
    if (backing == backing_) return false;
    backing_ = backing;
    emscripten_set_canvas_element_size(selector_.c_str(), backing.x, backing.y);
    return true;
}

double BrowserWindow::Now() {
    return emscripten_get_now() / 1000.0;
}

void BrowserWindow::HandleTouch(int eventType, long identifier, double x, double y) {
    // Noted for every finger, also the ignored ones, since HandleMouse measures the quiet time
    // from the last touch of any kind.
    lastTouchSeconds_ = Now();
    if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (primaryTouch_ >= 0) return;  // a second finger
        primaryTouch_ = identifier;
        const glm::vec2 p = CanvasToBacking({x, y}, css_, backing_);
        // A finger does not hover before it lands, so the pointer is moved to the spot before the
        // press.
        if (onPointerMove) onPointerMove(p);
        if (onPress) onPress(p);
        return;
    }
    // Drops moves and lifts of other fingers. While no finger is followed, primaryTouch_ is -1.
    if (identifier != primaryTouch_) return;
    const glm::vec2 p = CanvasToBacking({x, y}, css_, backing_);
    if (eventType == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        if (onPointerMove) onPointerMove(p);
    } else {
        // A cancelled touch ends like a lifted one, so a press is not left hanging. The finger is
        // forgotten before the callback runs.
        primaryTouch_ = -1;
        if (onRelease) onRelease(p);
    }
}

void BrowserWindow::HandleMouse(int eventType, int button, double x, double y) {
    // After a touch that ended at 10.0 s, a mouse event at 10.3 s is dropped and one at 11.2 s
    // counts. The second test covers a finger held still for longer than that.
    if (Now() - lastTouchSeconds_ < kEmulatedMouseSeconds || primaryTouch_ >= 0) return;
    const glm::vec2 p = CanvasToBacking({x, y}, css_, backing_);
    if (onPointerMove) onPointerMove(p);
    if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN && button == 0 && onPress) onPress(p);
    if (eventType == EMSCRIPTEN_EVENT_MOUSEUP && button == 0 && onRelease) onRelease(p);
}

void BrowserWindow::HandleVisibility(bool hidden) {
    // A repeated report of the same state does not reach onHidden.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (onHidden) onHidden(hidden);
}

void BrowserWindow::RunAnimationFrames(std::function<void()> frame) {
    // Stored before the loop starts, as HandleFrame reads it. The loop keeps this pointer after
    // the call returns, so the window must stay alive while frames run.
    frame_ = std::move(frame);
    // 0 frames per second: the browser's requestAnimationFrame; false: return at once.
    emscripten_set_main_loop_arg(OnAnimationFrame, this, 0, EM_FALSE);
}

void BrowserWindow::HandleFrame() {
    if (frame_) frame_();
}

}  // namespace tp
