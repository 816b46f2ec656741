/*
 * Works out which part of the screen a canvas occupies and its pixels per unit, with InColumn
 * choosing between the column and full-screen rules for both.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace tp {

bool Canvas::InColumn() const {
    return columnResolution.x > 0.0f && columnResolution.y > 0.0f && columnMinAspect > 0.0f &&
           screenSize.y > 0.0f && screenSize.x >= screenSize.y * columnMinAspect;
}

UiRect Canvas::ScreenRegion() const {
    if (!InColumn()) return UiRect{glm::vec2(0.0f), screenSize};
    // In column mode, a 1920x1080 screen with a 1080x1920 column has scale 0.5625, so the column
    // is 607.5 pixels wide and starts at x = 1312.5.
    const float width = std::min(screenSize.x, columnResolution.x * ScaleFactor());
    return UiRect{glm::vec2(screenSize.x - width, 0.0f), glm::vec2(width, screenSize.y)};
}

float Canvas::ScaleFactor() const {
    if (InColumn()) return screenSize.y / columnResolution.y;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f)
        return 1.0f;
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

void Canvas::OnEnable() {
    engine().AddCanvas(*this);
}

void Canvas::OnDisable() {
    engine().RemoveCanvas(*this);
}

}  // namespace tp
