/*
 * Places the camera so that a level fills the part of the screen the HUD leaves open, and measures
 * the result. FrameSpaceOf turns the laid-out HUD into pixel rectangles, FreeArea cuts them out of
 * the screen, and FramePointsOf samples the tracks in world units. FrameCamera joins the three and
 * solves for the camera offset at which the samples fit. MeasureFrame projects the same samples
 * through the finished camera. The HUD must be laid out for the current screen first, because its
 * rectangles are read as they stand.
 */
#include "game/LevelFraming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameScene.h"
#include "hud/DebugLevelPanel.h"
#include "hud/Dotindicator.h"
#include "hud/HudBuilder.h"
#include "hud/HudContent.h"
#include "hud/InGamePanel.h"
#include "hud/LevelMap.h"
#include "hud/ProgressSlider.h"
#include "hud/SoundSwitch.h"
#include "hud/UiManager.h"
#include "track/LevelFile.h"

namespace tp {

namespace {

// Samples along a track, world units: a few pixels apart on every screen.
constexpr float kSampleStep = 0.05f;
// Rounds of framing: the touch bands' reach past the balls depends on the zoom being found.
constexpr int kFramePasses = 3;
// FrameCamera picks the column out of the obstacles by this text, so both places must use the same
// constant.
constexpr char kColumnObstacle[] = "into the HUD column";
// More than the HUD shows while placing.
constexpr std::size_t kMaxObstacles = 16;

UiRect ScreenRectOf(const GameObject& o) {
    const RectTransform* rect = o.GetComponent<RectTransform>();
    return rect ? rect->ScreenRect() : UiRect{};
}

// The comparisons are strict: rectangles that only share an edge do not overlap, so an area just
// cut along an obstacle is not cut by it again.
bool Overlaps(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// A negative side counts as zero. An obstacle that starts 30 pixels before the free area gives a
// strip of size -30 in FreeArea, which must lose to every strip with real room.
float Area(const UiRect& r) {
    return std::max(r.size.x, 0.0f) * std::max(r.size.y, 0.0f);
}

// The widest reach of a touch band past a ball, world units.
float BandPastBall(const std::vector<FramePoint>& points, float ballRadius) {
    // Starting from zero means that a band narrower than the ball adds nothing.
    float most = 0.0f;
    for (const FramePoint& p : points) most = std::max(most, p.halfBand - ballRadius);
    return most;
}

// Both parts end up in pixels. A band 0.2 units past the ball at 100 pixels per unit, with a
// canvas scale of 0.5, gives 20 + 24 * 0.5 = 32.
float ControlReach(const FrameSpace& space, float bandPastBall, float pixelsPerUnit) {
    return bandPastBall * pixelsPerUnit + kControlGap * space.canvasScale;
}

}  // namespace

FrameSpace FrameSpaceOf(const Hud& built, const HudContent& hud) {
    FrameSpace space;
    space.screen = built.canvas->screenSize;
    space.canvasScale = built.canvas->ScaleFactor();
    std::vector<HudObstacle>& obstacles = space.obstacles;
    const InGamePanel& panel = *built.uiManager->inGamePanel;
    obstacles.push_back({"into the level label", ScreenRectOf(panel.levelText->gameObject())});
    obstacles.push_back({"into the bars", ScreenRectOf(panel.progressSlider->gameObject())});
    // The parent of the first dot is measured, so one obstacle stands for the whole row.
    if (!panel.dotsIndicator.empty()) {
        const Transform* row = panel.dotsIndicator.front()->transform().parent();
        if (row) obstacles.push_back({"into the dots", ScreenRectOf(row->gameObject())});
    }
    obstacles.push_back(
        {"into the hint", ScreenRectOf(panel.firstTutorialText->gameObject()), true});
    // The picker's button is measured even where game.json hides it: designers turn it on
    // (play --level-picker) and play the same levels.
    if (built.levelPanel && built.levelPanel->openButton)
        obstacles.push_back({"into the level picker's button",
                             ScreenRectOf(built.levelPanel->openButton->gameObject()), false,
                             true});
    // The two flags are firstLevelOnly = false and control = true, so FreeArea applies it on every
    // level and grows it by the touch reach.
    if (built.soundSwitch)
        obstacles.push_back(
            {"into the sound switch", ScreenRectOf(built.soundSwitch->gameObject()), false, true});
    // The coach's skip control shows only on the first levels, but a level may move.
    if (built.coachSkip)
        obstacles.push_back({"into the coach's skip control",
                             ScreenRectOf(built.coachSkip->gameObject()), false, true});
    if (built.levelMap && built.levelMap->openButton)
        obstacles.push_back({"into the level map's button",
                             ScreenRectOf(built.levelMap->openButton->gameObject()), false, true});
    if (built.canvas->InColumn())
        obstacles.push_back({kColumnObstacle, built.canvas->ScreenRegion()});

    // The outline takes its width from both sides: 10 canvas units at scale 0.5 are 5 pixels, so a
    // 400 pixel width leaves 390 starting at 5.
    const float outline = hud.inGame.outline.image.outlineWidth * space.canvasScale;
    space.clear.min = glm::vec2(outline);
    space.clear.size = glm::max(space.screen - 2.0f * outline, glm::vec2(0.0f));
    return space;
}

UiRect FreeArea(const FrameSpace& space, bool firstLevel, float controlReach) {
    // The largest first: a HUD column settles the shape before the widgets inside it.
    std::array<UiRect, kMaxObstacles> cuts{};
    std::size_t count = 0;
    for (const HudObstacle& o : space.obstacles) {
        if (o.firstLevelOnly && !firstLevel) continue;
        // Elements without a size cut nothing, and the count test keeps the writes inside the
        // fixed array.
        if (o.rect.size.x <= 0.0f || o.rect.size.y <= 0.0f || count == cuts.size()) continue;
        UiRect r = o.rect;
        // The corner moves by the reach and the size grows by twice that, so the rectangle widens
        // equally on all sides.
        if (o.control) {
            r.min -= glm::vec2(controlReach);
            r.size += glm::vec2(2.0f * controlReach);
        }
        cuts[count++] = r;
    }
    // The stable sort keeps obstacles of equal area in HUD order, so equal input gives an equal
    // cut.
    std::stable_sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const UiRect& a, const UiRect& b) { return Area(a) > Area(b); });
    UiRect free = space.clear;
    for (std::size_t i = 0; i < count; ++i) {
        const UiRect& r = cuts[i];
        if (!Overlaps(free, r)) continue;
        // Each strip keeps the full other dimension of the free area. With 100 by 200 free and an
        // obstacle over x 60 to 100, y 150 to 200, below has 15000, left 12000 and the others 0,
        // so below is kept.
        UiRect below = free, above = free, left = free, right = free;
        below.size.y = r.min.y - free.min.y;
        above.min.y = r.max().y;
        above.size.y = free.max().y - r.max().y;
        left.size.x = r.min.x - free.min.x;
        right.min.x = r.max().x;
        right.size.x = free.max().x - r.max().x;
        UiRect best = below;
        for (const UiRect& c : {above, left, right})
            if (Area(c) > Area(best)) best = c;
        // An obstacle over the whole free area leaves no strip with room; the clamp then turns a
        // negative size into an empty rectangle.
        best.size = glm::max(best.size, glm::vec2(0.0f));
        free = best;
    }
    return free;
}

std::vector<FramePoint> FramePointsOf(const LevelFile& level) {
    std::vector<FramePoint> out;
    for (const LevelFile::Track& track : level.tracks) {
        if (!track.active) continue;
        const SplineCurve curve(track.points, track.closed);
        const float length = curve.Length();
        // At least one step, so a track of no length does not divide by zero. A length of 1.02
        // gives 21 steps and 22 samples, both ends included.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
        const float halfBand = 0.5f * std::max(track.width, track.hitWidth);
        for (int i = 0; i <= steps; ++i)
            out.push_back({curve.PositionAtDistance(length * static_cast<float>(i) /
                                                    static_cast<float>(steps)),
                           halfBand});
    }
    return out;
}

void FrameCamera(Camera& camera, const GameContent& game, const FrameSpace& space,
                 const std::vector<FramePoint>& points, bool firstLevel, float ballRadius) {
    SetUpCamera(camera, game);
    camera.viewCentre = glm::vec2(0.5f);
    // Without a frame: the authored view, centred in what a HUD column leaves.
    for (const HudObstacle& o : space.obstacles)
        if (o.name == kColumnObstacle && space.screen.x > 0.0f)
            camera.viewCentre.x = o.rect.min.x * 0.5f / space.screen.x;
    if (!game.camera.frame || points.empty()) return;
    const GameContent::Camera::Frame& frame = *game.camera.frame;

    const glm::quat rotation = camera.transform().rotation();
    // For a unit quaternion the conjugate is the inverse, so this brings world offsets into the
    // camera's axes, with z as the depth along the view.
    const glm::quat toLocal = glm::conjugate(rotation);
    const glm::vec3 authored = camera.transform().position();
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    float depthSum = 0.0f;
    float nearest = std::numeric_limits<float>::max();
    for (const FramePoint& p : points) {
        const glm::vec3 q = toLocal * (p.at - authored);
        lo = glm::min(lo, glm::vec2(q));
        hi = glm::max(hi, glm::vec2(q));
        depthSum += q.z;
        nearest = std::min(nearest, q.z);
    }
    const float depth = depthSum / static_cast<float>(points.size());
    // Written as negated comparisons so that a NaN depth also returns and keeps the authored view.
    if (!(depth > 0.0f) || !(nearest > camera.nearClipPlane)) return;  // a level behind the camera
    const glm::vec2 centre = (lo + hi) * 0.5f;
    // Pixels per world unit at distance one. With 2000 pixels of height and a half-angle tangent
    // of 0.5 this is 2000, so 200 at a depth of 10.
    const float perUnitAtOne = space.screen.y * 0.5f / camera.TanHalfFov();
    const float margin = frame.margin * space.canvasScale;
    const float bandPastBall = BandPastBall(points, ballRadius);

    float pixelsPerUnit = perUnitAtOne / depth;
    float offset = 0.0f;  // along the view, towards the level
    UiRect free;
    for (int pass = 0; pass < kFramePasses; ++pass) {
        free = FreeArea(space, firstLevel, ControlReach(space, bandPastBall, pixelsPerUnit));
        const glm::vec2 half = free.size * 0.5f;
        // The stricter limit wins: half a side of 400 with fill 0.9 allows 360, but a margin of 50
        // allows only 350.
        const glm::vec2 room = glm::min(frame.fill * half, half - glm::vec2(margin));
        if (room.x <= 0.0f || room.y <= 0.0f) return;  // no room at all: keep the authored view
        // The zoom limit caps the approach: at depth 10 and maxZoom 1.25 the camera may come no
        // nearer than 8, so the offset starts at 2.
        offset = depth - depth / frame.maxZoom;
        for (const FramePoint& p : points) {
            const glm::vec3 q = toLocal * (p.at - authored);
            const glm::vec2 reach = glm::abs(glm::vec2(q) - centre) + glm::vec2(ballRadius);
            // A reach fits when perUnitAtOne * reach / (q.z - offset) is at most the room. With
            // 1000, a reach of 2 and 400 pixels of room, the point needs 5 units of distance, so
            // at q.z 12 the offset is at most 7.
            offset = std::min(offset, q.z - perUnitAtOne * reach.x / room.x);
            offset = std::min(offset, q.z - perUnitAtOne * reach.y / room.y);
        }
        // The nearest point must stay beyond the near plane with its whole ball.
        offset = std::min(offset, nearest - ballRadius - camera.nearClipPlane);
        // The new scale changes how far the controls reach, which the next pass feeds into
        // FreeArea.
        pixelsPerUnit = perUnitAtOne / (depth - offset);
    }
    camera.transform().localPosition = authored + rotation * glm::vec3(centre, offset);
    // The level's centre now lies on the view axis, so putting that axis at the middle of the free
    // area centres the level there.
    camera.viewCentre = free.center() / space.screen;
}

float FrameMeasure::Fill() const {
    if (free.size.x <= 0.0f || free.size.y <= 0.0f) return 0.0f;
    return std::max(extent.size.x / free.size.x, extent.size.y / free.size.y);
}

FrameMeasure MeasureFrame(const Camera& camera, const FrameSpace& space,
                          const std::vector<FramePoint>& points, bool firstLevel,
                          float ballRadius) {
    FrameMeasure m;
    if (points.empty()) return m;
    const float perUnitAtOne =
        static_cast<float>(camera.pixelHeight()) * 0.5f / camera.TanHalfFov();
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    float depthSum = 0.0f;
    for (const FramePoint& p : points) {
        const glm::vec3 s = camera.WorldToScreenPoint(p.at);
        const float r = ballRadius * perUnitAtOne / s.z;
        lo = glm::min(lo, glm::vec2(s) - r);
        hi = glm::max(hi, glm::vec2(s) + r);
        depthSum += s.z;
    }
    // The count over the depth sum is one over the mean depth, the same reference depth
    // FrameCamera uses for its scale.
    const float pixelsPerUnit = perUnitAtOne * static_cast<float>(points.size()) / depthSum;
    m.free = FreeArea(space, firstLevel,
                      ControlReach(space, BandPastBall(points, ballRadius), pixelsPerUnit));
    m.extent = UiRect{lo, hi - lo};
    return m;
}

}  // namespace tp
