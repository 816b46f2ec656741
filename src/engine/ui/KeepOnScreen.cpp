#include "engine/ui/KeepOnScreen.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tp {

namespace {

// The least move of [lo, hi] that puts it inside [min, max]; a span wider than the room keeps
// its low end inside.
float Shift(float lo, float hi, float min, float max) {
    if (lo < min) return min - lo;
    if (hi > max) return std::max(max - hi, min - lo);
    return 0.0f;
}

}  // namespace

void KeepOnScreen::Apply() {
    if (target == nullptr || !target->gameObject().activeInHierarchy()) return;
    const Canvas* canvas = target->rootCanvas();
    const RectTransform* parent = target->parentRect();
    if (canvas == nullptr || parent == nullptr) return;

    glm::vec3 savedScale(1.0f);
    if (unscaled != nullptr) {
        savedScale = unscaled->localScale;
        unscaled->localScale = glm::vec3(1.0f);
    }
    target->anchoredPosition = restPosition;
    const UiRect r = target->ScreenRect();
    const float m = margin * canvas->ScaleFactor();
    const glm::vec2 lo(m), hi = canvas->screenSize - glm::vec2(m);
    const glm::vec2 shift(Shift(r.min.x, r.max().x, lo.x, hi.x),
                          Shift(r.min.y, r.max().y, lo.y, hi.y));
    // Pixels per unit of the parent's plane, along each axis.
    const glm::vec2 o = parent->LocalToScreen(glm::vec2(0.0f));
    const glm::vec2 perUnit(parent->LocalToScreen(glm::vec2(1.0f, 0.0f)).x - o.x,
                            parent->LocalToScreen(glm::vec2(0.0f, 1.0f)).y - o.y);
    if (perUnit.x != 0.0f) target->anchoredPosition.x += shift.x / perUnit.x;
    if (perUnit.y != 0.0f) target->anchoredPosition.y += shift.y / perUnit.y;
    if (unscaled != nullptr) unscaled->localScale = savedScale;
}

}  // namespace tp
