#include "game/LevelFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "game/GameContent.h"
#include "game/GameScene.h"

namespace tp {
namespace {

UiRect Rect(float x, float y, float w, float h) {
    return UiRect{glm::vec2(x, y), glm::vec2(w, h)};
}

void ExpectRect(const UiRect& got, const UiRect& want) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(got.size.x, want.size.x, 1e-3f);
    EXPECT_NEAR(got.size.y, want.size.y, 1e-3f);
}

// What is left of a 1000x2000 screen with a 10 px outline, cut by each HUD layout.
TEST(LevelFraming, FreeAreaCutsEachObstacleFromTheSideThatKeepsTheMostRoom) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        std::vector<HudObstacle> obstacles;
        bool firstLevel;
        float controlReach;
        UiRect free;
    };
    const HudObstacle bars{"into the bars", Rect(0, 1800, 1000, 200)};
    const HudObstacle sound{"into the sound switch", Rect(10, 10, 200, 100), false, true};
    const HudObstacle hint{"into the hint", Rect(100, 1500, 800, 100), true};
    const std::vector<Case> cases{
        {"nothing", {1000, 2000}, {}, false, 0, Rect(10, 10, 980, 1980)},
        {"bars across the top", {1000, 2000}, {bars}, false, 0, Rect(10, 10, 980, 1790)},
        // The control grows by its reach (to 240x140 from -10), then the strip below goes.
        {"a control in a corner", {1000, 2000}, {sound}, false, 20, Rect(10, 130, 980, 1860)},
        {"the hint, off the first level",
         {1000, 2000},
         {bars, hint},
         false,
         0,
         Rect(10, 10, 980, 1790)},
        {"the hint on the first level",
         {1000, 2000},
         {bars, hint},
         true,
         0,
         Rect(10, 10, 980, 1490)},
        // Sideways: the column goes first, whatever its place in the list, so the world keeps the
        // full height; a control in the column still keeps its reach (20 px) from the world.
        {"a HUD column",
         {2000, 1000},
         {{"into the bars", Rect(1400, 900, 600, 100)},
          {"into the sound switch", Rect(1400, 10, 200, 100), false, true},
          {"into the HUD column", Rect(1400, 0, 600, 1000)}},
         false,
         20,
         Rect(10, 10, 1370, 980)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSpace space;
        space.screen = c.screen;
        space.clear = Rect(10, 10, c.screen.x - 20, c.screen.y - 20);
        space.obstacles = c.obstacles;
        ExpectRect(FreeArea(space, c.firstLevel, c.controlReach), c.free);
    }
}

// A straight track from a to b, sampled as a level's tracks are.
std::vector<FramePoint> Bar(glm::vec3 a, glm::vec3 b) {
    std::vector<FramePoint> out;
    for (int i = 0; i <= 100; ++i)
        out.push_back({a + (b - a) * (static_cast<float>(i) / 100.0f), 0.5f});
    return out;
}

class FrameCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LoadScope load(engine);
        camera = &engine.CreateGameObject("camera").AddComponent<Camera>();
        camera->SetScreenSize(1080, 1920);
        game.camera.frame = GameContent::Camera::Frame{16.0f, 0.9f, 20.0f};
        space.screen = glm::vec2(1080, 1920);
        space.clear = Rect(14, 14, 1052, 1892);
        space.obstacles = {{"into the bars", Rect(0, 1600, 1080, 320)}};
    }

    Engine engine;
    Camera* camera = nullptr;
    GameContent game;
    FrameSpace space;
    static constexpr float kBall = 0.17f;
};

// Small, large, off-centre, wide or tall: each level ends up spanning the authored share of the
// free dimension that binds, in the middle of the free area, and every world point still lies
// under the press aimed at it.
TEST_F(FrameCameraTest, EveryLevelSpansTheAuthoredShareOfTheFreeArea) {
    struct Case {
        const char* name;
        glm::vec3 a, b;
        bool widthBinds;
    };
    const std::vector<Case> cases{
        {"a short bar in the middle", {-1, 0, 0}, {1, 0, 0}, true},
        {"a long bar, off to the side and upright", {3, -6, 0}, {3, 9, 0}, false},
        {"a diagonal far larger than the view", {-12, -12, 0}, {12, 20, 0}, true},
        {"a wide bar high up", {-3, 8, 0}, {9, 8, 0}, true},
    };
    const glm::vec3 forward = [&] {
        SetUpCamera(*camera, game);
        return camera->forward();
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FramePoint> points = Bar(c.a, c.b);
        FrameCamera(*camera, game, space, points, false, kBall);
        const FrameMeasure m = MeasureFrame(*camera, space, points, false, kBall);
        EXPECT_NEAR(m.Fill(), 0.9f, 0.01f);
        const float widthShare = m.extent.size.x / m.free.size.x;
        const float heightShare = m.extent.size.y / m.free.size.y;
        EXPECT_EQ(widthShare > heightShare, c.widthBinds) << widthShare << " " << heightShare;
        EXPECT_NEAR(m.extent.center().x, m.free.center().x, 1.0f);
        EXPECT_NEAR(m.extent.center().y, m.free.center().y, 1.0f);
        EXPECT_TRUE(m.free.Encloses(m.extent));
        // Only the place changes: the direction and the lens stay.
        EXPECT_NEAR(glm::distance(camera->forward(), forward), 0.0f, 1e-6f);
        EXPECT_EQ(camera->fieldOfView, game.camera.fieldOfView);
        for (const glm::vec3 world : {c.a, c.b, (c.a + c.b) * 0.5f}) {
            const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(world));
            const glm::vec3 along =
                ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
            EXPECT_NEAR(glm::distance(along, world), 0.0f, 1e-3f);
        }
    }
}

// The margin wins over the share when the share would bring a ball nearer the edge than it.
TEST_F(FrameCameraTest, TheMarginKeepsBallsOffTheEdges) {
    game.camera.frame->fill = 1.0f;
    game.camera.frame->margin = 60.0f;
    space.canvasScale = 1.0f;
    const std::vector<FramePoint> points = Bar({-1, 0, 0}, {1, 0, 0});
    FrameCamera(*camera, game, space, points, false, kBall);
    const FrameMeasure m = MeasureFrame(*camera, space, points, false, kBall);
    EXPECT_NEAR(m.extent.min.x - m.free.min.x, 60.0f, 0.5f);
    EXPECT_NEAR(m.free.max().x - m.extent.max().x, 60.0f, 0.5f);
}

// A tiny level comes at most maxZoom times nearer; without a frame, or with no room at all,
// the camera keeps its authored place.
TEST_F(FrameCameraTest, ZoomIsCappedAndAbsentFramesKeepTheAuthoredCamera) {
    const std::vector<FramePoint> tiny = Bar({-0.1f, 0, 0}, {0.1f, 0, 0});
    game.camera.frame->maxZoom = 3.0f;
    FrameCamera(*camera, game, space, tiny, false, kBall);
    EXPECT_NEAR(camera->WorldToScreenPoint({}).z, 20.0f / 3.0f, 1e-3f);
    EXPECT_LT(MeasureFrame(*camera, space, tiny, false, kBall).Fill(), 0.5f);

    const glm::vec3 authored = game.camera.position;
    game.camera.frame->margin = 5000.0f;
    FrameCamera(*camera, game, space, tiny, false, kBall);
    EXPECT_EQ(camera->position(), authored);
    EXPECT_EQ(camera->viewCentre, glm::vec2(0.5f));

    game.camera.frame.reset();
    FrameCamera(*camera, game, space, Bar({-3, 8, 0}, {9, 8, 0}), false, kBall);
    EXPECT_EQ(camera->position(), authored);
    EXPECT_EQ(camera->viewCentre, glm::vec2(0.5f));
}

}  // namespace
}  // namespace tp
