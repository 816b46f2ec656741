#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace tp {

class Camera;
class Canvas;

// The rectangle of a UI widget, laid out inside its parent's rectangle.
//
// Units are the parent's local units (canvas units under an unscaled parent). The anchors are
// fractions 0..1 of the parent's rectangle; where they differ the rectangle stretches with the
// parent. The size is (anchorMax − anchorMin) × parent size + sizeDelta. The pivot, a fraction
// 0..1 of the rectangle's own size, is the point placed at anchoredPosition, measured from the
// anchor reference point lerp(anchorMin, anchorMax, pivot) of the parent's rectangle. The
// object's Transform.localScale (x and y) scales the rectangle and its subtree about the pivot;
// Transform.localPosition and rotation are not used by UI objects.
//
// A RectTransform on the object of a Canvas is the whole screen in canvas units, lower-left at
// the origin. One whose parent has no RectTransform lays out against an empty parent rectangle
// at the origin.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};  // parent's local units
    glm::vec2 sizeDelta{0.0f};         // parent's local units

    // Size in local units.
    [[nodiscard]] glm::vec2 Size() const;
    // The rectangle in local units, relative to the pivot: min = −pivot × size.
    [[nodiscard]] UiRect rect() const;

    // The RectTransform of the parent object, or nullptr.
    [[nodiscard]] RectTransform* parentRect() const;
    // The Canvas on this object or the nearest ancestor, or nullptr.
    [[nodiscard]] Canvas* rootCanvas() const;

    // Local point to canvas units and screen pixels (under no canvas, canvas units are pixels).
    [[nodiscard]] glm::vec2 LocalToCanvas(glm::vec2 local) const;
    [[nodiscard]] glm::vec2 LocalToScreen(glm::vec2 local) const;
    // The inverse; false (and `local` untouched) when a scale of 0 on the way makes it singular.
    bool CanvasToLocal(glm::vec2 canvasPoint, glm::vec2& local) const;
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;

    // The rectangle on screen, in pixels (lower-left origin); size 0 at scale 0.
    [[nodiscard]] UiRect ScreenRect() const;

private:
    [[nodiscard]] bool IsCanvasRoot() const;
    // Where this rectangle's pivot sits in the parent's local plane.
    [[nodiscard]] glm::vec2 OriginInParent(const RectTransform* parent) const;
    [[nodiscard]] glm::vec2 Scale2() const;
};

// Converts a screen point (pixels) into the local plane of `rect` as seen by `camera`, which is
// null for a canvas drawn as a screen overlay. Returns whether that worked: false when the
// rectangle is scaled to nothing, or for a camera (no canvas is drawn by one); `local` is then
// (0, 0).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                        const Camera* camera, glm::vec2& local);

}  // namespace tp
