#include "game/ScreenFit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineCurve.h"
#include "game/GameContent.h"
#include "support/Sweep.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {
namespace {

std::string Shape(glm::ivec2 s) {
    return std::to_string(s.x) + "x" + std::to_string(s.y);
}

ContentSet Shipped() {
    ContentErrors errors;
    ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    return content;
}

LevelFile LevelOf(const std::string& json) {
    ContentErrors errors;
    LevelFile level = ParseLevelJson(json, "fit.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    return level;
}

// A straight open track from (x0, y) to (x1, y).
LevelFile Straight(float x0, float x1, float y) {
    const std::string a = std::to_string(x0) + ", " + std::to_string(y) + ", 0";
    const std::string b = std::to_string(x1) + ", " + std::to_string(y) + ", 0";
    return LevelOf(R"({"name": "Fit", "playerColor": "ORANGE", "playerPointCount": 1, "tracks": [
        {"id": "bar", "points": [[)" +
                   a + "], [" + b + R"(]]}], "startPoints": []})");
}

// Every point of every shown track of every shipped level, with a running ball around it and the
// margin, is on screen and clear of the HUD while placing, on every screen shape.
TEST(ScreenFit, EveryShippedLevelFitsEveryScreen) {
    const ContentSet content = Shipped();
    ASSERT_FALSE(content.levelFiles.empty());
    for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
        for (const FitOverreach& o : CheckLevelFit(content, static_cast<int>(i)))
            ADD_FAILURE() << content.levelFiles[i].file << ": " << o.ToString();
    }
}

// Framed as the game frames it, every shipped level spans at least 80 % of the free width or
// height, whichever binds, and keeps the authored margin inside the free area, on every shape
// check measures (a sample of the levels in the sanitizer build).
TEST(ScreenFit, EveryShippedLevelFillsTheFreeAreaOfEveryShape) {
    const ContentSet content = Shipped();
    ASSERT_TRUE(content.game.camera.frame.has_value());
    const std::vector<glm::ivec2> screens = CheckScreens();
    ASSERT_EQ(screens.size(), 6u);
    std::vector<std::unique_ptr<ScreenFit>> fits;
    for (const glm::ivec2 screen : screens)
        fits.push_back(std::make_unique<ScreenFit>(content, screen, ScreenFit::View::Framed));
    const int first = content.levels.empty() ? -1 : content.levels.front();
    for (const std::size_t i : test::SweepIndices(content.levelFiles.size(), 12)) {
        const LevelFile& level = content.levelFiles[i];
        for (const auto& fit : fits) {
            SCOPED_TRACE(level.file + " on " + Shape(fit->screen()));
            const FrameMeasure m = fit->Frame(level, static_cast<int>(i) == first);
            EXPECT_GE(m.Fill(), 0.8f);
            const float margin = content.game.camera.frame->margin * fit->canvasScale() - 0.5f;
            EXPECT_GE(m.extent.min.x - m.free.min.x, margin);
            EXPECT_GE(m.extent.min.y - m.free.min.y, margin);
            EXPECT_GE(m.free.max().x - m.extent.max().x, margin);
            EXPECT_GE(m.free.max().y - m.extent.max().y, margin);
        }
    }
}

// The clear area is what the player sees while placing: the screen inside the outline, minus
// the label, the bars, the dots, the first level's hint, the picker's button and the sound
// switch, each where the
// HUD draws it on that screen.
TEST(ScreenFit, MeasuresAgainstEveryHudElementShownWhilePlacing) {
    const ContentSet content = Shipped();
    for (const glm::ivec2 screen : kFitScreens) {
        SCOPED_TRACE(Shape(screen));
        const ScreenFit fit(content, screen);
        std::vector<std::pair<std::string, bool>> names;
        const UiRect whole{glm::vec2(0.0f), glm::vec2(screen)};
        for (const ScreenFit::Obstacle& o : fit.obstacles()) {
            names.emplace_back(o.name, o.control);
            EXPECT_GT(o.rect.size.x, 0.0f) << o.name;
            EXPECT_GT(o.rect.size.y, 0.0f) << o.name;
            EXPECT_TRUE(whole.Encloses(o.rect)) << o.name << " is on screen";
            EXPECT_EQ(o.firstLevelOnly, o.name == "into the hint") << o.name;
        }
        // Each with whether it takes presses (then a track's touch band keeps clear of it).
        const std::vector<std::pair<std::string, bool>> expected{
            {"into the level label", false},
            {"into the bars", false},
            {"into the dots", false},
            {"into the hint", false},
            {"into the level picker's button", true},
            {"into the sound switch", true},
            {"into the coach's skip control", true},
            {"into the level map's button", true}};
        EXPECT_EQ(names, expected);
        EXPECT_TRUE(whole.Encloses(fit.clearScreen()));
        EXPECT_GT(fit.clearScreen().min.x, 0.0f) << "the outline is not clear space";
        // The HUD keeps its canvas rules: the reference layout is always wholly in view.
        EXPECT_NEAR(fit.canvasScale(), std::min(screen.x / 1080.0f, screen.y / 1920.0f), 1e-5f);
    }
}

// The view keeps the reference's width on tall phones and its height on the tablet, so a level
// framed for the reference screen keeps both of its sides everywhere.
TEST(ScreenFit, ReferenceWidthIsInViewOnEveryShape) {
    const ContentSet content = Shipped();
    const ScreenFit reference(content, kFitScreens[0]);
    const glm::vec3 rightEdge = reference.camera().ScreenToWorldPoint(
        {1080.0f, 960.0f, reference.camera().WorldToScreenPoint({}).z});
    for (const glm::ivec2 screen : kFitScreens) {
        SCOPED_TRACE(Shape(screen));
        const ScreenFit fit(content, screen);
        const float x = fit.camera().WorldToScreenPoint(rightEdge).x;
        EXPECT_LE(x, static_cast<float>(screen.x) + 0.01f);
        if (static_cast<float>(screen.x) / screen.y <= 1080.0f / 1920.0f) {
            EXPECT_NEAR(x, static_cast<float>(screen.x), 0.01f);
        }
    }
}

// A track that reaches past the side of a tall phone is reported with its own id, the shape, the
// side and how far it reaches: the reach is the ball's radius and the margin past the outline.
TEST(ScreenFit, ReportsHowFarATrackReachesPastTheEdge) {
    const ContentSet content = Shipped();
    const ScreenFit fit(content, {1080, 2340});
    const Camera& cam = fit.camera();
    // The right end stands exactly on the right edge of the clear area.
    const float depth = cam.WorldToScreenPoint({}).z;
    const glm::vec3 edge = cam.ScreenToWorldPoint({fit.clearScreen().max().x, 1170.0f, depth});
    const std::vector<FitOverreach> out = fit.Check(Straight(0.0f, edge.x, 0.0f), false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].track, "bar");
    EXPECT_EQ(out[0].screen, glm::ivec2(1080, 2340));
    EXPECT_EQ(out[0].reaches, "past the right edge");
    const float perUnit = 2340.0f / (2.0f * depth * cam.TanHalfFov());
    const float expected = fit.ballRadius() * perUnit + kFitMargin * fit.canvasScale();
    EXPECT_NEAR(out[0].pixels, expected, 0.5f);
    EXPECT_NEAR(out[0].worldUnits, expected / perUnit, 0.005f);
    EXPECT_NEAR(out[0].at.x, edge.x, 0.01f);
    const std::string text = out[0].ToString();
    for (const char* part : {"\"bar\"", "1080x2340", "right edge", " px ("})
        EXPECT_NE(text.find(part), std::string::npos) << text;
    // Moved in by that much, it fits.
    EXPECT_TRUE(fit.Check(Straight(0.0f, edge.x - out[0].worldUnits - 0.01f, 0.0f), false).empty());
}

// A track under the bars, or across the hint, is reported as reaching into that element; the
// hint counts only on the level played first.
TEST(ScreenFit, ReportsTheHudElementATrackRunsUnder) {
    const ContentSet content = Shipped();
    const ScreenFit fit(content, {1080, 1920});
    const Camera& cam = fit.camera();
    const float depth = cam.WorldToScreenPoint({}).z;
    auto worldY = [&](float screenY) { return cam.ScreenToWorldPoint({540.0f, screenY, depth}).y; };
    const ScreenFit::Obstacle* bars = nullptr;
    const ScreenFit::Obstacle* hint = nullptr;
    for (const ScreenFit::Obstacle& o : fit.obstacles()) {
        if (o.name == "into the bars") bars = &o;
        if (o.name == "into the hint") hint = &o;
    }
    ASSERT_TRUE(bars && hint);
    const std::vector<FitOverreach> under =
        fit.Check(Straight(-1.0f, 1.0f, worldY(bars->rect.center().y)), false);
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0].reaches, "into the bars");
    const LevelFile acrossHint = Straight(-1.0f, 1.0f, worldY(hint->rect.center().y));
    ASSERT_EQ(fit.Check(acrossHint, true).size(), 1u);
    EXPECT_EQ(fit.Check(acrossHint, true)[0].reaches, "into the hint");
    EXPECT_TRUE(fit.Check(acrossHint, false).empty());
    // Hidden tracks are not looked at.
    LevelFile hidden = Straight(-1.0f, 1.0f, worldY(bars->rect.center().y));
    hidden.tracks[0].active = false;
    EXPECT_TRUE(fit.Check(hidden, false).empty());
}

// A control keeps 8 CSS px (24 canvas units) from a track's whole touch band, not only from the
// ball: a track just clear of the sound switch for a ball is still too near for a finger.
TEST(ScreenFit, ControlsKeepClearOfTheTouchBand) {
    const ContentSet content = Shipped();
    const ScreenFit fit(content, {1080, 1920});
    const Camera& cam = fit.camera();
    const float depth = cam.WorldToScreenPoint({}).z;
    const ScreenFit::Obstacle* sound = nullptr;
    for (const ScreenFit::Obstacle& o : fit.obstacles())
        if (o.name == "into the sound switch") sound = &o;
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->control);
    const auto world = [&](float x, float y) { return cam.ScreenToWorldPoint({x, y, depth}); };
    // A horizontal track above the switch, its centre line `gap` pixels over the switch's top.
    const auto above = [&](float gap) {
        const float x = sound->rect.center().x;
        const glm::vec3 a = world(x - 40.0f, sound->rect.max().y + gap);
        const glm::vec3 b = world(x + 40.0f, sound->rect.max().y + gap);
        LevelFile level = Straight(a.x, b.x, a.y);
        return fit.Check(level, false);
    };
    const float pxPerWorld = 1.0f / glm::distance(world(0.0f, 0.0f), world(1.0f, 0.0f));
    const float halfBand = 0.5f * 1.0f * pxPerWorld;  // the default hitWidth is 1 world unit
    const std::vector<FitOverreach> near = above(halfBand + 10.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].reaches, "into the sound switch");
    EXPECT_NEAR(near[0].pixels, 14.0f, 0.5f);
    EXPECT_TRUE(above(halfBand + 25.0f).empty());
}

// Taps land where the player aims on every shape: the camera's ray through the projected spot
// of a track hits that track.
TEST(ScreenFit, TapsOnTheProjectedTrackHitItOnEveryShape) {
    const ContentSet content = Shipped();
    for (const glm::ivec2 screen : kFitScreens) {
        const ScreenFit fit(content, screen);
        for (const LevelFile& file : content.levelFiles) {
            Engine engine;
            auto level = MakeLevelTemplate(std::make_shared<const LevelFile>(file), LevelLook{});
            GameObject& root = level->Instantiate(engine);
            const std::vector<SplineContainer*> tracks =
                root.GetComponentsInChildren<SplineContainer>();
            for (SplineContainer* t : tracks) {
                const SplineCurve& curve = t->spline->curve();
                for (float f : {0.1f, 0.5f, 0.9f}) {
                    const glm::vec3 at = curve.PositionAtDistance(curve.Length() * f);
                    const glm::vec3 s = fit.camera().WorldToScreenPoint(at);
                    RaycastHit hit;
                    ASSERT_TRUE(engine.physics().Raycast(fit.camera().ScreenPointToRay(s), hit, -5))
                        << file.file << " " << Shape(screen);
                    // Another track may lie on top at a crossing; then the hit is on it.
                    if (!t->CheckCastOnMesh(hit.transform)) continue;
                    EXPECT_NEAR(glm::distance(glm::vec2(hit.point), glm::vec2(at)), 0.0f, 1e-3f)
                        << file.file << " " << Shape(screen) << " at " << f;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tp
