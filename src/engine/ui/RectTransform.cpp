/*
 * Resolves widget rectangles on demand from anchors, pivot and parent size, caching nothing, so
 * edited fields count at the next call. Sizes recurse up the parents until a canvas or a missing
 * parent rectangle ends the chain. Points go outwards by applying scale and origin level by level,
 * then the canvas scale factor and, for a canvas in a column, the offset of its region. The
 * inverse functions undo these steps in reverse order, and the two directions must be changed
 * together.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace tp {

bool RectTransform::IsCanvasRoot() const {
    return gameObject().GetComponent<Canvas>() != nullptr;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    for (Transform* t = &transform(); t != nullptr; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

glm::vec2 RectTransform::Size() const {
    if (const auto* c = gameObject().GetComponent<Canvas>()) return c->CanvasSize();
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
    // With anchors 0 and 1, a parent 800 wide and a sizeDelta of -40, the width is 760.
    return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

UiRect RectTransform::rect() const {
    const glm::vec2 size = Size();
    // A canvas has its origin at the lower-left corner, so its pivot is ignored.
    if (IsCanvasRoot()) return UiRect{glm::vec2(0.0f), size};
    return UiRect{-pivot * size, size};
}

glm::vec2 RectTransform::Scale2() const {
    const glm::vec3& s = transform().localScale;
    return {s.x, s.y};
}

glm::vec2 RectTransform::OriginInParent(const RectTransform* parent) const {
    const UiRect parentRect = parent ? parent->rect() : UiRect{};
    const glm::vec2 anchorPoint = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentRect.min + parentRect.size * anchorPoint + anchoredPosition;
}

glm::vec2 RectTransform::LocalToCanvas(glm::vec2 local) const {
    glm::vec2 p = local;
    for (const RectTransform* t = this; t != nullptr && !t->IsCanvasRoot();) {
        const RectTransform* parent = t->parentRect();
        // Local points are relative to the pivot, so scaling before adding the origin leaves the
        // pivot in place.
        p = t->OriginInParent(parent) + t->Scale2() * p;
        t = parent;
    }
    return p;
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    const Canvas* c = rootCanvas();
    const glm::vec2 p = LocalToCanvas(local) * (c ? c->ScaleFactor() : 1.0f);
    return c != nullptr && c->InColumn() ? p + c->ScreenRegion().min : p;
}

bool RectTransform::CanvasToLocal(glm::vec2 canvasPoint, glm::vec2& local) const {
    if (IsCanvasRoot()) {
        local = canvasPoint;
        return true;
    }
    const RectTransform* parent = parentRect();
    glm::vec2 inParent = canvasPoint;
    // Recursion reaches the outermost rectangle first; each level then converts from its parent's
    // plane to its own.
    if (parent != nullptr && !parent->CanvasToLocal(canvasPoint, inParent)) return false;
    const glm::vec2 s = Scale2();
    // A zero scale collapses the axis, so no inverse exists; returning here also avoids the
    // division.
    if (s.x == 0.0f || s.y == 0.0f) return false;
    local = (inParent - OriginInParent(parent)) / s;
    return true;
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
    const Canvas* c = rootCanvas();
    // The region offset is in pixels, so it comes off before dividing by the scale factor.
    if (c != nullptr && c->InColumn()) screen -= c->ScreenRegion().min;
    return CanvasToLocal(screen / (c ? c->ScaleFactor() : 1.0f), local);
}

UiRect RectTransform::ScreenRect() const {
    const UiRect r = rect();
    const glm::vec2 a = LocalToScreen(r.min);
    const glm::vec2 b = LocalToScreen(r.max());
    // A negative scale swaps the corners; sorting them keeps the size from going negative.
    const glm::vec2 lo(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
    const glm::vec2 hi(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
    return UiRect{lo, hi - lo};
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                        const Camera* camera, glm::vec2& local) {
    local = glm::vec2(0.0f);
    if (camera != nullptr) return false;
    glm::vec2 out;
    if (!rect.ScreenToLocal(screen, out)) return false;
    local = out;
    return true;
}

}  // namespace tp
