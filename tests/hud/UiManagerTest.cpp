/*
 * Checks that the UI manager passes each call on to the right panel. Live progress and touches go
 * to the in-game panel, a finished match goes to either the win or the lose panel, and a reset
 * reaches them all. The fixture starts a level before each test, and frames are run wherever a
 * value is animated.
 */
#include "hud/UiManager.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "hud/Dotindicator.h"
#include "hud/HudTestSupport.h"
#include "hud/InGamePanel.h"
#include "hud/ProgressSlider.h"
#include "hud/SliderObject.h"
#include "hud/TouchIndicatorPlane.h"
#include "hud/WinPanel.h"
#include "hud/WrongTouchIndicator.h"

namespace tp {
namespace {

class UiManagerTest : public ::testing::Test {
protected:
    UiManagerTest() : scene(hudtest::TestHud()) {
        scene.ui().OnLevelInit(data, data.playerProgress);
        // RED leads with 60, so BLUE's fraction is 40 / 60 = 0.6666667. That is what the bars fill
        // to, while the second number is the percentage.
        result.Insert(PlayerColor::RED, PlayersProgressStatus(1.0f, 60.0f));
        result.Insert(PlayerColor::BLUE, PlayersProgressStatus(0.6666667f, 40.0f));
    }
    bool Showing(const WinPanel* p) const { return p->winPanel->gameObject().activeSelf(); }

    hudtest::HudScene scene;
    SessionInfoData data =
        hudtest::Session(1, hudtest::Colors({PlayerColor::RED, PlayerColor::BLUE}), 2);
    ColorResultMap result;
};

TEST_F(UiManagerTest, TheResultShowsOnThePanelOfTheOutcomeOnly) {
    // The lose round follows the win round on the same scene, so the new level start must also
    // have hidden the win panel.
    for (bool win : {true, false}) {
        scene.ui().OnLevelInit(data, data.playerProgress);
        scene.ui().OnFinish(win, result);
        EXPECT_EQ(Showing(scene.ui().winPanel), win);
        EXPECT_EQ(Showing(scene.ui().LosePanel), !win);
        // 80 frames are about 1.33 s, enough for the result sequence to finish before the next
        // round.
        scene.Frames(80);
    }
    scene.ui().Reset();  // a replay hides it again
    EXPECT_FALSE(Showing(scene.ui().winPanel));
    EXPECT_FALSE(Showing(scene.ui().LosePanel));
}

TEST_F(UiManagerTest, LiveProgressAndTouchesGoToTheInGamePanel) {
    InGamePanel& game = *scene.ui().inGamePanel;
    // BLUE is the level's second colour, so its value belongs to bar 1.
    scene.ui().CalculateProgress(PlayerColor::BLUE, 0.25f);
    scene.ui().OnTouch(PlayerPointPlacedType::Hit,
                       TouchIndicatorInfo(hudtest::ScreenOf({0, 0}), -1));
    scene.ui().OnTouch(PlayerPointPlacedType::TooClose,
                       TouchIndicatorInfo(hudtest::ScreenOf({0, 0}), -1));
    scene.Frames(12);
    EXPECT_EQ(game.progressSlider->sliders[1]->slider->fillAmount, 0.25f);
    // Only the hit spends a dot; the touch that was too close shows the error instead.
    EXPECT_EQ(game.dotsIndicator[0]->childGroup->alpha, 0.0f);
    EXPECT_TRUE(game.touchIndicatorPlane->errorIndicator->isActivated);
    // The finished match's bars keep their last live values; only the result panel moves.
    scene.ui().OnFinish(true, result);
    scene.Frames(80);
    // 0.25 is the live value from above and 0.6666667 the final one, so a result sent to the wrong
    // bars would show.
    EXPECT_EQ(game.progressSlider->sliders[1]->slider->fillAmount, 0.25f);
    EXPECT_EQ(scene.ui().winPanel->winProgressSlider->sliders[1]->slider->fillAmount, 0.6666667f);

    scene.ui().Reset();  // a replay empties the live bars, refills the dots, hides the error
    scene.Frames(12);
    EXPECT_EQ(game.progressSlider->sliders[1]->slider->fillAmount, 0.0f);
    EXPECT_EQ(game.dotsIndicator[0]->childGroup->alpha, 1.0f);
    EXPECT_FALSE(game.touchIndicatorPlane->errorIndicator->isActivated);
}

}  // namespace
}  // namespace tp
