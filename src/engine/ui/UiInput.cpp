/*
 * Finds which widget under a canvas takes a pointer press and clicks its button. The press is
 * hit-tested once per frame, by whichever of PressTakenThisFrame and Update asks first, and both
 * share that stored result. The search walks the tree topmost first and stops at the first target
 * containing the point.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tp {

namespace {

bool Inside(const GameObject& object, glm::vec2 screen) {
    const auto* rt = object.GetComponent<RectTransform>();
    return rt != nullptr && rt->ScreenRect().Contains(screen);
}

}  // namespace

// The enclosing button and alpha are passed by value, so what a node changes reaches its
// descendants but not its siblings. A parent's rectangle is not tested before its children, so a
// child lying outside it can still be hit.
bool UiInput::HitNode(const Transform& node, glm::vec2 screen, float alphaAbove, Button* enclosing,
                      Hit& hit) const {
    const GameObject& object = node.gameObject();
    if (!object.activeSelf() || object.destroyed()) return false;
    float alpha = alphaAbove;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Drops the whole subtree, letting the press reach whatever lies beneath.
        if (!group->blocksRaycasts) return false;
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    }
    auto* button = object.GetComponent<Button>();
    const bool liveButton = button && button->enabled() && button->interactable;
    if (liveButton) enclosing = button;

    // Children are drawn after (above) their parent, later siblings above earlier ones.
    const auto& children = node.children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (HitNode(*children[i], screen, alpha, enclosing, hit)) return true;

    // A live button is a target even without an image and at zero alpha; images and text need a
    // visible colour, so alpha 1 under a group at 0 is skipped.
    bool target = liveButton;
    if (!target) {
        const auto* image = object.GetComponent<Image>();
        target = image && image->enabled() && image->raycastTarget && image->color.a * alpha > 0.0f;
    }
    if (!target) {
        const auto* text = object.GetComponent<Text>();
        target = text && text->enabled() && text->raycastTarget && text->color.a * alpha > 0.0f;
    }
    if (!target || !Inside(object, screen)) return false;
    hit.taken = true;
    // May be null: a plain image still takes the press but clicks nothing. A label inside a live
    // button passes its hit to that button.
    hit.button = enclosing;
    return true;
}

UiInput::Hit UiInput::HitTest(glm::vec2 screen) const {
    Hit hit;
    if (canvas == nullptr || !canvas->gameObject().activeInHierarchy()) return hit;
    // Groups above the canvas object still fade and block its widgets.
    float alpha = 1.0f;
    // Starts at the parent because HitNode applies the canvas object's own group; starting at the
    // canvas would multiply its alpha twice.
    for (const Transform* t = canvas->transform().parent(); t != nullptr; t = t->parent()) {
        if (const auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->blocksRaycasts) return hit;
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        }
    }
    HitNode(canvas->transform(), screen, alpha, nullptr, hit);
    return hit;
}

void UiInput::Decide() {
    const int frame = engine().time().frameCount;
    if (decidedFrame_ == frame) return;
    decidedFrame_ = frame;
    decided_ = Hit{};
    Input& input = engine().input();
    if (input.GetPrimaryDown()) decided_ = HitTest(input.pointerPosition());
}

bool UiInput::PressTakenThisFrame() {
    if (!engine().input().GetPrimaryDown()) return false;
    Decide();
    return decided_.taken;
}

void UiInput::Update() {
    if (!engine().input().GetPrimaryDown()) return;
    Decide();
    if (decided_.button != nullptr) {
        Button* button = decided_.button;
        // Only the button is cleared; taken stays set, so PressTakenThisFrame still answers true
        // later in the frame.
        decided_.button = nullptr;  // one click per press
        // Something earlier in the frame may have hidden or destroyed it since the decision.
        if (button->isActiveAndEnabled() && button->interactable) button->Click();
    }
}

}  // namespace tp
