#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/UiRect.h"
#include "game/GameContent.h"

namespace tp {

class Camera;
struct Hud;
struct HudContent;
struct LevelFile;

// Clear space kept between a HUD control and a track's touch band, canvas units: 8 CSS px on the
// narrowest phone (1080 units over 360 CSS px), so a press meant for one never lands on the other.
inline constexpr float kControlGap = 24.0f;

// A HUD element a level must keep clear of while the player places points, screen pixels.
struct HudObstacle {
    std::string name;  // what a track reaches into: "into the bars", ...
    UiRect rect;
    bool firstLevelOnly = false;
    // A control that takes presses: a track's whole touch band keeps kControlGap from it.
    bool control = false;
};

// Where a level may lie on one screen, as the HUD laid out for that screen leaves it.
struct FrameSpace {
    glm::vec2 screen{0.0f};  // pixels
    UiRect clear;            // the screen inside the outline, pixels
    std::vector<HudObstacle> obstacles;
    float canvasScale = 1.0f;  // screen pixels per canvas unit
};

// The HUD as it stands now: the outline from `hud` content, the elements shown while placing
// (label, bars, dots, the first level's hint, the picker's and map's buttons, the sound switch,
// the coach's skip control and, sideways, the whole HUD column).
[[nodiscard]] FrameSpace FrameSpaceOf(const Hud& built, const HudContent& hud);

// A large part of the clear screen, found by cutting away every obstacle, the largest first, from
// the side that keeps the most room. Controls are grown by `controlReach` pixels
// first (how far a touch band reaches past a ball, plus the gap).
[[nodiscard]] UiRect FreeArea(const FrameSpace& space, bool firstLevel, float controlReach);

// A sample of a shown track's centre line, world units, with half of its touch band.
struct FramePoint {
    glm::vec3 at{0.0f};
    float halfBand = 0.0f;
};
// The samples of every shown track, a few pixels apart on any screen.
[[nodiscard]] std::vector<FramePoint> FramePointsOf(const LevelFile& level);

// Sets `camera` to the authored placement and, with a `frame` in the content, moves it along
// and across its view so that the level of `points` spans frame.fill of the binding free
// dimension and keeps frame.margin inside the free area, with a ball of `ballRadius` around
// every point; the field of view and direction stay. Without a frame, or with no points, the
// view is only centred beside a HUD column as before. The camera's screen size must be set.
void FrameCamera(Camera& camera, const GameContent& game, const FrameSpace& space,
                 const std::vector<FramePoint>& points, bool firstLevel, float ballRadius);

// How a framed level sits on a screen, for tests and tools.
struct FrameMeasure {
    UiRect free;    // pixels
    UiRect extent;  // the level with a ball around every point, pixels
    // extent over free, in the dimension that binds (the larger of the two shares).
    [[nodiscard]] float Fill() const;
};
[[nodiscard]] FrameMeasure MeasureFrame(const Camera& camera, const FrameSpace& space,
                                        const std::vector<FramePoint>& points, bool firstLevel,
                                        float ballRadius);

}  // namespace tp
