#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace tp {

class Button;
class Canvas;
class Transform;

// Routes presses of the primary pointer to the widgets of one canvas and tells the game which
// presses the UI has taken.
//
// A press is taken by the topmost shown press target under it, in drawing order (a parent
// before its children, siblings in order, so later ones are on top). Press targets are:
//  - a Button that is enabled and interactable;
//  - an Image or Text with raycastTarget set that is enabled and not fully transparent (its
//    colour alpha times the canvas group alphas above it is above 0).
// Shown means active in the hierarchy with no CanvasGroup above it (its own object included)
// whose blocksRaycasts is false. The press clicks the nearest Button on the target's object or
// its ancestors, if any; otherwise it is taken without a click (a backdrop that blocks the
// world behind it).
//
// Timing: the decision for a frame's press is made once, at the first of
//  (a) this component's Update, which then clicks the button, and
//  (b) the first PressTakenThisFrame() call of the frame,
// from the widget state at that moment, and it holds for the rest of the frame. A click that
// hides its own button or opens a new level therefore cannot turn the same press into a touch
// on the world, whichever of the two runs first in the Update pass. Game code that acts on
// presses checks PressTakenThisFrame() in its Update (or later in the frame) and ignores a
// taken press.
class UiInput : public Component {
public:
    Canvas* canvas = nullptr;  // the canvas whose widgets take presses

    struct Hit {
        bool taken = false;
        Button* button = nullptr;  // the button the press clicks, if any
    };

    // Which widget a press at `screen` (pixels) would land on now. No side effects.
    [[nodiscard]] Hit HitTest(glm::vec2 screen) const;
    [[nodiscard]] bool TakesPress(glm::vec2 screen) const { return HitTest(screen).taken; }

    // True when the primary pointer went down this frame and the UI took that press.
    bool PressTakenThisFrame();

protected:
    void Update() override;

private:
    void Decide();
    bool HitNode(const Transform& node, glm::vec2 screen, float alphaAbove, Button* enclosing,
                 Hit& hit) const;

    int decidedFrame_ = -1;
    Hit decided_;
};

}  // namespace tp
