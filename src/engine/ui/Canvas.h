#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace tp {

class Camera;

// The root of a UI tree, drawn as an overlay over the whole screen.
//
// Scaling: the canvas keeps the whole reference rectangle in view. Its scale factor is
// min(screen width / reference width, screen height / reference height), so it matches the
// width on screens narrower than the reference aspect (tall phones: the canvas is exactly
// 1080 units wide and taller than 1920) and the height on wider ones (tablets, desktop
// windows: exactly 1920 units tall and wider than 1080). Layouts anchored to the edges
// follow the extra room; nothing authored inside the reference rectangle is ever cut off.
//
// Canvas space: units of the reference resolution, origin at the screen's lower-left corner,
// y up. The canvas object's RectTransform always covers the whole screen (its own anchors,
// position, size and scale are not used).
//
// Column: on a screen at least `columnMinAspect` wide for its height, a canvas with a
// `columnResolution` covers only a column at the screen's right edge instead, its scale matching
// that resolution's height, and canvas space starts at the column's lower-left corner. The rest
// of the screen is left to the world.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};  // canvas units the layout is authored for
    glm::vec2 screenSize{1080.0f, 1920.0f};           // pixels of the screen the canvas covers
    glm::vec2 columnResolution{0.0f};                 // canvas units of the column; 0: none
    float columnMinAspect = 0.0f;                     // width / height from which it applies

    // Whether the canvas covers a column of the screen now.
    [[nodiscard]] bool InColumn() const;
    // Pixels of the screen the canvas covers: the whole screen, or its column.
    [[nodiscard]] UiRect ScreenRegion() const;

    // Screen pixels per canvas unit, > 0 (1 when a size is not positive).
    [[nodiscard]] float ScaleFactor() const;
    // The screen in canvas units.
    [[nodiscard]] glm::vec2 CanvasSize() const { return ScreenRegion().size / ScaleFactor(); }
    // The camera that draws this canvas: none, since canvases are screen overlays.
    [[nodiscard]] const Camera* renderCamera() const { return nullptr; }

protected:
    // Listed with the engine while it takes part in the frame (Engine::canvases).
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tp
