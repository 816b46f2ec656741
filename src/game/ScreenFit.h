#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/UiRect.h"

namespace tp {

class Camera;
class Engine;
struct ContentSet;
struct LevelFile;

// The screens every level must fit, pixels: the 9:16 reference, today's phones from 19.5:9 to
// 20:9 and a 4:3 tablet. The 9:16 phone and the tablet are the tight ones (the camera keeps the
// reference width on the taller phones, the tablet has the least height).
inline constexpr std::array<glm::ivec2, 6> kFitScreens{
    {{1080, 1920}, {1080, 2340}, {1080, 2400}, {1170, 2532}, {1440, 3200}, {1536, 2048}}};

// Clear space kept between a ball and the HUD or the screen's outline, canvas units.
inline constexpr float kFitMargin = 16.0f;
// Clear space kept between a HUD control and a track's touch band, canvas units: 8 CSS px on the
// narrowest phone (1080 units over 360 CSS px), so a press meant for one never lands on the other.
inline constexpr float kControlGap = 24.0f;

// A track that reaches out of view or under the HUD on one screen: its worst spot.
struct FitOverreach {
    std::string track;     // the track's id
    glm::ivec2 screen{0};  // pixels
    std::string reaches;   // what it reaches into: "the left edge", "the bars", ...
    // How far a ball there reaches past the clear area, screen pixels; 0 for a spot behind the
    // camera's near plane, which is nowhere on screen.
    float pixels = 0.0f;
    float worldUnits = 0.0f;  // the same distance in world units at that spot
    glm::vec3 at{0.0f};       // the spot on the track, world units

    // "track "ramp" reaches 34 px (0.26 world units) into the bars at 1536x2048, near (3.1, 4.2)"
    [[nodiscard]] std::string ToString() const;
};

// Whether the tracks of a level fit one screen: seen through the game's camera, every point of
// every shown track with a running ball's radius around it, plus kFitMargin, must lie on screen,
// inside the outline and clear of every HUD element shown while placing (level label, bars,
// dots, the first level's hint, the level picker's button, the sound switch, the coach's skip
// control, the level map's button).
class ScreenFit {
public:
    // Builds the camera and the HUD of `content` at `screen` in a scratch engine.
    ScreenFit(const ContentSet& content, glm::ivec2 screen);
    ~ScreenFit();
    ScreenFit(const ScreenFit&) = delete;
    ScreenFit& operator=(const ScreenFit&) = delete;

    // One entry per track that does not fit, its worst spot; empty when the level fits.
    // `firstLevel`: the level is played first (counter 0) and shows the hint.
    [[nodiscard]] std::vector<FitOverreach> Check(const LevelFile& level, bool firstLevel) const;

    // What the checks measure against, for tests and tools.
    struct Obstacle {
        std::string name;  // as in FitOverreach::reaches
        UiRect rect;       // screen pixels
        bool firstLevelOnly = false;
        // A control that takes presses: a track's whole touch band keeps kControlGap from it.
        bool control = false;
    };
    [[nodiscard]] const std::vector<Obstacle>& obstacles() const { return obstacles_; }
    // The screen inside the outline, pixels.
    [[nodiscard]] UiRect clearScreen() const { return clearScreen_; }
    // Screen pixels per canvas unit.
    [[nodiscard]] float canvasScale() const { return canvasScale_; }
    [[nodiscard]] const Camera& camera() const { return *camera_; }
    [[nodiscard]] glm::ivec2 screen() const { return screen_; }
    // World units around a track point that must stay in the clear area: a running ball.
    [[nodiscard]] float ballRadius() const { return ballRadius_; }

private:
    glm::ivec2 screen_;
    std::unique_ptr<Engine> engine_;
    Camera* camera_ = nullptr;
    std::vector<Obstacle> obstacles_;
    UiRect clearScreen_;
    float canvasScale_ = 1.0f;
    float ballRadius_ = 0.0f;
};

// Every track of levelFiles[fileIndex] that does not fit one of kFitScreens.
[[nodiscard]] std::vector<FitOverreach> CheckLevelFit(const ContentSet& content, int fileIndex);

}  // namespace tp
