#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "painters/ColorBall.h"
#include "track/LevelBuilder.h"
#include "track/LevelInfo.h"
#include "track/SplineContainer.h"

namespace tp::test {

// A whole game on the fixture content (tests/fixtures/game.json), driven frame by frame.
class MatchHarness {
public:
    // `edit` may change the content before the scene is built (pool sizes, level lists).
    explicit MatchHarness(std::optional<int> levelIndex = std::nullopt,
                          const std::function<void(ContentSet&)>& edit = nullptr,
                          const std::string& contentDir = TP_FIXTURES_DIR) {
        ContentErrors errors;
        content = LoadContent(contentDir, errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        if (edit) edit(content);
        engine.log().SetEchoToStderr(false);
        if (levelIndex) engine.prefs().SetInt("level", *levelIndex);
        scene = std::make_unique<GameScene>(engine, content, SceneOptions{});
    }

    ClickController& c() { return scene->controller(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    // World position of a track's centre line at distance d, in the live level.
    glm::vec3 TrackPoint(const std::string& id, float d) {
        return Track(id).spline->curve().PositionAtDistance(d);
    }
    SplineContainer& Track(const std::string& id) {
        if (SplineContainer* t = FindTrack(*c().splineContainers, id)) return *t;
        ADD_FAILURE() << "no track " << id;
        return *c().splineContainers->front();
    }
    // Presses (in the next frame) the screen point onto which the camera projects a world point.
    void PressWorld(glm::vec3 world) {
        const glm::vec3 s = engine.mainCamera()->WorldToScreenPoint(world);
        engine.input().QueuePress(glm::vec2(s.x, s.y));
    }
    void PressTrack(const std::string& id, float d) { PressWorld(TrackPoint(id, d)); }
    // Runs until GameOver ran, at most `limit` frames; returns whether it did.
    bool RunUntilOver(int limit = 6000) {
        for (int i = 0; i < limit && c().gameOverFrame() == 0; ++i) engine.Frame();
        return c().gameOverFrame() > 0;
    }
    std::vector<std::string> GameLog() const { return capture.Texts(LogChannel::Game); }

    ContentSet content;
    Engine engine;
    LogCapture capture{engine.log()};
    std::unique_ptr<GameScene> scene;
};

}  // namespace tp::test
