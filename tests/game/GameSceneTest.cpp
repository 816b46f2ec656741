#include "game/GameScene.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/ClickController.h"
#include "game/MatchRunner.h"
#include "game/ScriptedMatch.h"
#include "hud/DebugLevelPanel.h"
#include "hud/InGamePanel.h"
#include "hud/TouchIndicatorPlane.h"
#include "hud/TutorialTouchIndicator.h"
#include "hud/UiManager.h"
#include "track/LevelInfo.h"
#include "track/TutorialPoint.h"

namespace tp {
namespace {

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentErrors errors;
        content = LoadContent(TP_FIXTURES_DIR, errors);
        ASSERT_TRUE(errors.empty()) << errors.ToString();
        SceneOptions options;
        options.screenWidth = 540;
        options.screenHeight = 960;
        options.decimalSeparator = ".";
        scene = std::make_unique<GameScene>(engine, content, options);
        engine.Frame();
    }
    void TearDown() override { scene.reset(); }

    static UiRect ScreenRectOf(const Component& widget) {
        return widget.gameObject().GetComponent<RectTransform>()->ScreenRect();
    }

    Engine engine;
    ContentSet content;
    std::unique_ptr<GameScene> scene;
};

// A window resized (or shown on a high-DPI screen) keeps the 3D view and the HUD in step with
// the framebuffer: the HUD lays out on the new screen and takes presses where it now shows.
TEST_F(GameSceneTest, AResizeReachesTheCameraAndTheHud) {
    const Hud& hud = scene->hud();
    ASSERT_NE(hud.canvas, nullptr);
    EXPECT_EQ(hud.canvas->screenSize, glm::vec2(540.0f, 960.0f));
    const Button& open = *hud.levelPanel->openButton;
    ASSERT_TRUE(open.isActiveAndEnabled());
    const glm::vec2 before = ScreenRectOf(open).center();
    EXPECT_TRUE(hud.input->TakesPress(before));

    scene->SetScreenSize(1170, 2532);
    EXPECT_EQ(scene->camera().pixelWidth(), 1170);
    EXPECT_EQ(scene->camera().pixelHeight(), 2532);
    EXPECT_EQ(hud.canvas->screenSize, glm::vec2(1170.0f, 2532.0f));
    // The open control stays in the top right corner of the bigger screen.
    const UiRect rect = ScreenRectOf(open);
    EXPECT_GT(rect.min.x, 0.8f * 1170.0f);
    EXPECT_LE(rect.max().x, 1170.0f);
    EXPECT_GT(rect.min.y, 0.9f * 2532.0f);
    EXPECT_LE(rect.max().y, 2532.0f);
    EXPECT_TRUE(hud.input->TakesPress(rect.center()));
    EXPECT_FALSE(hud.input->TakesPress(before))
        << "the old place is now in the middle of the screen";
    // The level label is centred on the new width.
    EXPECT_NEAR(ScreenRectOf(*scene->ui().inGamePanel->levelText).center().x, 585.0f, 0.5f);

    // Sizes of nothing (a minimised window) leave everything as it was.
    scene->SetScreenSize(0, 0);
    EXPECT_EQ(scene->camera().pixelWidth(), 1170);
    EXPECT_EQ(hud.canvas->screenSize, glm::vec2(1170.0f, 2532.0f));
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

// The shipped game has no debug level picker; designers ask for it on the command line.
TEST(GameScene, TheLevelPickerShowsOnlyWhenAskedFor) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_FALSE(content.game.levelPicker);
    for (const bool asked : {false, true}) {
        Engine engine;
        engine.log().SetEchoToStderr(false);
        SceneOptions options;
        options.levelPicker = asked;
        GameScene scene(engine, content, options);
        engine.Frame();
        EXPECT_EQ(scene.hud().levelPanel->openButton->gameObject().activeInHierarchy(), asked);
    }
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

std::shared_ptr<const ContentSet> FramedFixtures() {
    ContentErrors errors;
    auto content = std::make_shared<ContentSet>(LoadContent(TP_FIXTURES_DIR, errors));
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    content->game.camera.frame = GameContent::Camera::Frame{};
    return content;
}

// The same presses by track and distance, with and without the framing: the world is where it
// was, so every outcome and the result are the same; only the pixels of the presses move.
TEST(GameSceneFraming, FramingMovesPixelsButNoTrackTap) {
    for (const glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1688, 780)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        MatchOptions options;
        options.content = FramedFixtures();
        options.levelIndex = 1;
        options.screenWidth = screen.x;
        options.screenHeight = screen.y;
        options.taps = {{std::nullopt, "main", 5.5f, 2, {}}, {std::nullopt, "loop", 1.0f, 3, {}}};
        const MatchReport authored = RunMatch(options);
        options.frame = true;
        const MatchReport framed = RunMatch(options);
        ASSERT_TRUE(authored.error.empty()) << authored.error;
        ASSERT_TRUE(framed.error.empty()) << framed.error;
        for (const char* key : {"units", "result", "win", "endFrame", "balls"})
            EXPECT_EQ(framed.document[key], authored.document[key]) << key;
        const auto& a = authored.document["touches"];
        const auto& f = framed.document["touches"];
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(f.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(f[i]["outcome"], a[i]["outcome"]);
            EXPECT_NE(f[i]["rtPose"], a[i]["rtPose"]) << "the level is framed anew";
        }
    }
}

// The tutorial marks are the tutorial points seen through the framed camera, on a portrait
// phone and sideways.
TEST(GameSceneFraming, TutorialMarksFollowTheFramedCamera) {
    for (const glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1688, 780)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        MatchOptions options;
        options.content = FramedFixtures();
        options.levelIndex = 2;
        options.screenWidth = screen.x;
        options.screenHeight = screen.y;
        options.frame = true;
        ScriptedMatch match(options);
        ASSERT_TRUE(match.Start());
        match.Step();
        const GameScene& scene = match.scene();
        const ClickController& c = scene.controller();
        ASSERT_TRUE(c.tutorial);
        ASSERT_TRUE(c.curLevelInfo->tutorialsPoint.has_value());
        const std::vector<TutorialPoint*>& points = *c.curLevelInfo->tutorialsPoint;
        const auto& marks = scene.ui().inGamePanel->touchIndicatorPlane->tutorialIndicators;
        ASSERT_GE(marks.size(), points.size());
        ASSERT_FALSE(points.empty());
        // The same level through the camera as it stands without a frame.
        Engine scratch;
        Camera* authored = nullptr;
        {
            Engine::LoadScope load(scratch);
            authored = &scratch.CreateGameObject("authored").AddComponent<Camera>();
        }
        authored->SetScreenSize(screen.x, screen.y);
        GameContent unframed = options.content->game;
        unframed.camera.frame.reset();
        FrameCamera(*authored, unframed, FrameSpaceOf(scene.hud(), options.content->hud), {}, false,
                    0.0f);
        float moved = 0.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const glm::vec3 world = points[i]->transform().position();
            const glm::vec2 seen(scene.camera().WorldToScreenPoint(world));
            const UiRect shown = marks[i]->gameObject().GetComponent<RectTransform>()->ScreenRect();
            EXPECT_NEAR(shown.center().x, seen.x, 1.0f) << i;
            EXPECT_NEAR(shown.center().y, seen.y, 1.0f) << i;
            moved = std::max(moved,
                             glm::distance(seen, glm::vec2(authored->WorldToScreenPoint(world))));
        }
        EXPECT_GT(moved, 5.0f) << "the framed view differs from the unframed one";
    }
}

}  // namespace
}  // namespace tp
