#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/UiRect.h"
#include "game/LevelFraming.h"

namespace tp {

class Camera;
class Engine;
struct ContentSet;
struct LevelFile;

// The screens the level generator fits its levels to through the authored camera, pixels: the
// 9:16 reference, today's phones from 19.5:9 to 20:9 and a 4:3 tablet. The 9:16 phone and the
// tablet are the tight ones (the camera keeps the reference width on the taller phones, the
// tablet has the least height).
inline constexpr std::array<glm::ivec2, 6> kFitScreens{
    {{1080, 1920}, {1080, 2340}, {1080, 2400}, {1170, 2532}, {1440, 3200}, {1536, 2048}}};

// Clear space kept between a ball and the HUD or the screen's outline, canvas units.
inline constexpr float kFitMargin = 16.0f;
// The browser windows `trackpaint check` fits every level to, through the camera as the game
// frames it there: portrait phones, a tablet and a phone held sideways, in device pixels.
[[nodiscard]] std::vector<glm::ivec2> CheckScreens();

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
    // The authored camera for every level, or the camera framed for each level as the game
    // frames it (when the content has a frame).
    enum class View { Authored, Framed };
    // Builds the camera and the HUD of `content` at `screen` in a scratch engine.
    ScreenFit(const ContentSet& content, glm::ivec2 screen, View view = View::Authored);
    ~ScreenFit();
    ScreenFit(const ScreenFit&) = delete;
    ScreenFit& operator=(const ScreenFit&) = delete;

    // One entry per track that does not fit, its worst spot; empty when the level fits.
    // `firstLevel`: the level is played first (counter 0) and shows the hint. A framed fit
    // frames its camera for the level first.
    [[nodiscard]] std::vector<FitOverreach> Check(const LevelFile& level, bool firstLevel) const;
    // Frames the camera for `level` as the game does (a framed fit only; the authored view
    // otherwise) and returns how the level then sits on the screen.
    FrameMeasure Frame(const LevelFile& level, bool firstLevel) const;

    // What the checks measure against, for tests and tools.
    using Obstacle = HudObstacle;  // `name` as in FitOverreach::reaches
    [[nodiscard]] const std::vector<Obstacle>& obstacles() const { return space_.obstacles; }
    // The screen inside the outline, pixels.
    [[nodiscard]] UiRect clearScreen() const { return space_.clear; }
    [[nodiscard]] const FrameSpace& space() const { return space_; }
    // Screen pixels per canvas unit.
    [[nodiscard]] float canvasScale() const { return space_.canvasScale; }
    // As the last Check or Frame left it.
    [[nodiscard]] const Camera& camera() const { return *camera_; }
    [[nodiscard]] glm::ivec2 screen() const { return screen_; }
    // World units around a track point that must stay in the clear area: a running ball.
    [[nodiscard]] float ballRadius() const { return ballRadius_; }

private:
    glm::ivec2 screen_;
    View view_;
    const GameContent* game_ = nullptr;
    std::unique_ptr<Engine> engine_;
    Camera* camera_ = nullptr;
    FrameSpace space_;
    float ballRadius_ = 0.0f;
};

// Every track of levelFiles[fileIndex] that does not fit one of CheckScreens(), framed as the
// game frames it.
[[nodiscard]] std::vector<FitOverreach> CheckLevelFit(const ContentSet& content, int fileIndex);

}  // namespace tp
