/*
 * Measures how far a level's tracks stray outside the clear part of a screen or under the HUD.
 * Building a ScreenFit sets up a camera and a HUD in its own silent engine and boils the HUD down
 * to space_: a clear rectangle, obstacles and a scale. Check walks each active track in small
 * steps, projects every sample through the camera and keeps the single worst spot per track. Frame
 * and Check share one camera, which a framed fit moves for each level, so camera() shows the level
 * asked about last. CheckLevelFit repeats this with a fresh ScreenFit for every browser screen.
 */
#include "game/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/camera/Camera.h"
#include "engine/content/ShownName.h"
#include "engine/scene/Engine.h"
#include "engine/spline/SplineCurve.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "hud/HudBuilder.h"
#include "hud/HudTouchSizes.h"
#include "painters/ColorBall.h"
#include "track/LevelFile.h"

namespace tp {

namespace {

// Samples along a track, world units: a few pixels apart on every screen.
constexpr float kSampleStep = 0.05f;

std::string Format(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

// How far a disc at `p` of radius `r` must move to leave `rect`; 0 when it is clear of it.
// The disc is taken as its bounding square, which errs toward a warning at the corners.
float Into(const UiRect& rect, glm::vec2 p, float r) {
    // A rectangle without area blocks nothing.
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return 0.0f;
    // These are the distances the disc would have to travel to clear each side, and the shortest
    // is the answer. For a rect from (0, 0) to (100, 50) and a disc at (95, 25) with r = 10 they
    // are 105, 15, 35 and 35, so the result is 15.
    const float left = p.x + r - rect.min.x;
    const float right = rect.max().x - (p.x - r);
    const float down = p.y + r - rect.min.y;
    const float up = rect.max().y - (p.y - r);
    if (left <= 0.0f || right <= 0.0f || down <= 0.0f || up <= 0.0f) return 0.0f;
    return std::min(std::min(left, right), std::min(down, up));
}

}  // namespace

std::string FitOverreach::ToString() const {
    // Spots behind the near plane carry 0 pixels, so this wording leaves the distance out.
    if (pixels <= 0.0f)
        return "track \"" + ShownValue(track) + "\" lies " + reaches + " at " +
               std::to_string(screen.x) + "x" + std::to_string(screen.y) + ", near (" +
               Format(at.x, 2) + ", " + Format(at.y, 2) + ")";
    return "track \"" + ShownValue(track) + "\" reaches " + Format(pixels, 0) + " px (" +
           Format(worldUnits, 2) + " world units) " + reaches + " at " + std::to_string(screen.x) +
           "x" + std::to_string(screen.y) + ", near (" + Format(at.x, 2) + ", " + Format(at.y, 2) +
           ")";
}

std::vector<glm::ivec2> CheckScreens() {
    std::vector<glm::ivec2> out;
    for (const BrowserShape& shape : kBrowserShapes)
        out.emplace_back(
            static_cast<int>(std::lround(static_cast<float>(shape.width) * shape.pixelRatio)),
            static_cast<int>(std::lround(static_cast<float>(shape.height) * shape.pixelRatio)));
    return out;
}

// Keeps a pointer to content.game, so `content` must outlive this object. The HUD is built before
// the first FrameCamera because the framing needs the space_ measured from it.
ScreenFit::ScreenFit(const ContentSet& content, glm::ivec2 screen, View view)
    : screen_(screen), view_(view), game_(&content.game), engine_(std::make_unique<Engine>()) {
    Engine& engine = *engine_;
    engine.log().SetEchoToStderr(false);
    const GameContent& game = content.game;
    ballRadius_ = game.ballPool.radius * ColorBall::kMovingScale;
    {
        Engine::LoadScope load(engine);
        GameObject& camObj = engine.CreateGameObject("Fit Camera");
        camera_ = &camObj.AddComponent<Camera>();
        SetUpCamera(*camera_, game);
        camera_->SetScreenSize(screen.x, screen.y);
    }
    HudOptions options;
    options.levelPicker = game.levelPicker;
    options.decimalSeparator = ".";
    options.screenSize = glm::vec2(screen);
    options.mapLevels = static_cast<int>(content.levels.size());
    const Hud hud = BuildHud(engine, content.hud, options);
    space_ = FrameSpaceOf(hud, content.hud);
    // The authored view as the game shows it without a frame: beside a HUD column.
    FrameCamera(*camera_, game, space_, {}, false, ballRadius_);
}

// Defined here, where Engine is a complete type, because the unique_ptr member has to delete it.
ScreenFit::~ScreenFit() = default;

FrameMeasure ScreenFit::Frame(const LevelFile& level, bool firstLevel) const {
    const std::vector<FramePoint> points = FramePointsOf(level);
    // The authored view skips this and keeps the camera as the constructor left it.
    if (view_ == View::Framed)
        FrameCamera(*camera_, *game_, space_, points, firstLevel, ballRadius_);
    return MeasureFrame(*camera_, space_, points, firstLevel, ballRadius_);
}

std::vector<FitOverreach> ScreenFit::Check(const LevelFile& level, bool firstLevel) const {
    std::vector<FitOverreach> out;
    if (view_ == View::Framed)
        FrameCamera(*camera_, *game_, space_, FramePointsOf(level), firstLevel, ballRadius_);
    const float margin = kFitMargin * space_.canvasScale;
    const UiRect& clearScreen_ = space_.clear;
    const float canvasScale_ = space_.canvasScale;
    const std::vector<Obstacle>& obstacles_ = space_.obstacles;
    // Dividing this by a point's depth gives its pixels per world unit. On a screen 1920 high with
    // a half-angle tangent of 0.5 it is 960 / 0.5 = 1920, so at depth 10 one unit covers 192
    // pixels.
    const float pixelsPerUnitAtDepth1 =
        static_cast<float>(screen_.y) * 0.5f / camera_->TanHalfFov();
    for (const LevelFile::Track& track : level.tracks) {
        if (!track.active) continue;
        const SplineCurve curve(track.points, track.closed);
        const float length = curve.Length();
        // Rounding up keeps the spacing at or below kSampleStep: a length of 1.02 gives 21 steps.
        // The minimum of 1 keeps the division below valid for a track of no length.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
        FitOverreach worst;
        // Runs up to and including `steps`, so both ends of the track are sampled.
        for (int i = 0; i <= steps; ++i) {
            const glm::vec3 at = curve.PositionAtDistance(length * static_cast<float>(i) /
                                                          static_cast<float>(steps));
            const glm::vec3 s = camera_->WorldToScreenPoint(at);
            // This also keeps s.z clear of zero before the division below. The first such spot
            // replaces any overreach found so far and then stays, even if later ones lie deeper.
            if (s.z <= camera_->nearClipPlane) {  // nowhere on screen: report it whole
                if (worst.track.empty() || worst.reaches != "behind the camera")
                    worst = {
                        track.id, screen_, "behind the camera", 0.0f, camera_->nearClipPlane - s.z,
                        at};
                continue;
            }
            const float perUnit = pixelsPerUnitAtDepth1 / s.z;
            const float r = ballRadius_ * perUnit + margin;
            // A control keeps clear of where a press still counts for the track.
            const float band =
                std::max(r, 0.5f * track.hitWidth * perUnit + kControlGap * canvasScale_);
            const glm::vec2 p(s.x, s.y);
            auto consider = [&](const char* what, float pixels) {
                // A tie keeps the earlier find, so the order of the calls below decides between
                // equal overreaches.
                if (pixels <= 0.0f || (!worst.track.empty() && pixels <= worst.pixels)) return;
                // Needed because a spot behind the camera has 0 pixels, which any later overreach
                // would otherwise beat.
                if (worst.reaches == "behind the camera") return;
                worst = {track.id, screen_, what, pixels, pixels / perUnit, at};
            };
            consider("past the left edge", clearScreen_.min.x - (p.x - r));
            consider("past the right edge", p.x + r - clearScreen_.max().x);
            consider("past the bottom edge", clearScreen_.min.y - (p.y - r));
            consider("past the top edge", p.y + r - clearScreen_.max().y);
            for (const Obstacle& o : obstacles_) {
                if (o.firstLevelOnly && !firstLevel) continue;
                consider(o.name.c_str(), Into(o.rect, p, o.control ? band : r));
            }
        }
        if (!worst.track.empty()) out.push_back(std::move(worst));
    }
    return out;
}

// A file index out of range gives an empty list, the same answer as a level that fits.
std::vector<FitOverreach> CheckLevelFit(const ContentSet& content, int fileIndex) {
    std::vector<FitOverreach> out;
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= content.levelFiles.size())
        return out;
    // The hint's obstacle counts only for the file that opens the sequence, not for file 0 as
    // such.
    const bool first = !content.levels.empty() && content.levels.front() == fileIndex;
    for (const glm::ivec2 screen : CheckScreens()) {
        const ScreenFit fit(content, screen, ScreenFit::View::Framed);
        for (FitOverreach& o :
             fit.Check(content.levelFiles[static_cast<std::size_t>(fileIndex)], first))
            out.push_back(std::move(o));
    }
    return out;
}

}  // namespace tp
