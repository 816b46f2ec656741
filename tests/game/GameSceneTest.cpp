#include "game/GameScene.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "hud/DebugLevelPanel.h"
#include "hud/InGamePanel.h"
#include "hud/UiManager.h"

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
