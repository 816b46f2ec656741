/*
 * Checks the in-game panel of a test HUD by calling its level start, touch and reset entry points
 * directly and reading back the label, hint, flash, dots, outline and error mark. A level start
 * supplies the player's colour and the number of points, accepted touches then empty the dots from
 * the left, and a reset refills them without new level data. The flash moves only as the scene's
 * frames run, so its test counts frames of 1/60 s. Dots and colours are read straight after the
 * call.
 */
#include "hud/InGamePanel.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "hud/Dotindicator.h"
#include "hud/HudTestSupport.h"
#include "hud/TouchIndicatorPlane.h"
#include "hud/WrongTouchIndicator.h"

namespace tp {
namespace {

using hudtest::Colors;
using hudtest::Paint;
using hudtest::ScreenOf;
using hudtest::Session;
using Type = PlayerPointPlacedType;

class InGamePanelTest : public ::testing::Test {
protected:
    InGamePanelTest() : scene(hudtest::TestHud()), panel(*scene.ui().inGamePanel) {}

    void Start(int level, int startCount) {
        const SessionInfoData data = Session(level, colors, startCount);
        panel.OnLevelInit(data, data.playerProgress);
    }
    void Touch(Type type) {
        panel.OnPlayerPointPlaced(type, TouchIndicatorInfo(ScreenOf({0, 0}), -1));
    }
    std::vector<float> DotOpacities() const {
        // A shown dot gives its alpha and a hidden one -1, so {0, 0, 1, -1, -1} reads as two
        // points spent, one left and two dots not in play.
        std::vector<float> out;
        for (const Dotindicator* d : panel.dotsIndicator)
            out.push_back(d->gameObject().activeSelf() ? d->childGroup->alpha : -1.0f);
        return out;
    }
    float Flash() const { return panel.Blink->alpha; }

    // Must stay declared before panel: members are initialised in declaration order, and panel
    // refers to an object inside this scene.
    hudtest::HudScene scene;
    InGamePanel& panel;
    ColorDataMap colors = Colors({PlayerColor::BLUE, PlayerColor::RED, PlayerColor::GREEN});
};

TEST_F(InGamePanelTest, TheLabelCountsFromOneAndTheHintShowsOnTheFirstLevelOnly) {
    struct Case {
        int level;
        const char* label;
        bool hint;
    };
    // Level 0 comes round again after level 4, so the hint has to return as well as go away.
    for (const Case c : {Case{0, "Level 1", true}, Case{4, "Level 5", false},
                         Case{0, "Level 1", true}, Case{99, "Level 100", false}}) {
        Start(c.level, 3);
        EXPECT_EQ(panel.levelText->text, c.label);
        EXPECT_EQ(panel.firstTutorialText->gameObject().activeSelf(), c.hint) << c.level;
    }
}

TEST_F(InGamePanelTest, TheFirstLevelStartDoesNotFlashLaterOnesAndEveryReplayDo) {
    Start(0, 3);
    // 30 frames are 0.5 s, longer than the 0.4 s a whole flash takes, so a late one would be
    // caught too.
    for (int i = 0; i < 30; ++i) {
        scene.engine.Frame();
        ASSERT_EQ(Flash(), 0.0f) << "frame " << i;
    }
    // Round 0 starts the next level and round 1 replays it; both must give the same flash,
    // starting from zero.
    for (int round = 0; round < 2; ++round) {
        if (round == 0) {
            Start(1, 3);
        } else {
            panel.Reset();
        }
        EXPECT_EQ(Flash(), 0.0f);
        // Three of the six rising frames: half the time, so the ease is read at 0.5.
        scene.Frames(3);
        EXPECT_NEAR(Flash(), 0.4f * EaseValue(Ease::CircOut, 0.5f), 1e-6f);
        scene.Frames(3);  // 0.1 s: up
        EXPECT_EQ(Flash(), 0.4f);
        scene.Frames(9);  // down over 0.3 s, starting the frame after
        EXPECT_NEAR(Flash(), 0.4f - 0.4f * EaseValue(Ease::SineInOut, 0.5f), 1e-6f);
        // 9 + 8 = 17 of the 18 falling frames, so a little is left; the next frame must land
        // exactly on zero.
        scene.Frames(8);
        EXPECT_GT(Flash(), 0.0f);
        scene.engine.Frame();
        EXPECT_EQ(Flash(), 0.0f);
    }
}

TEST_F(InGamePanelTest, DotsShowForThePointsToPlaceAndEmptyInOrder) {
    ASSERT_EQ(panel.dotsIndicator.size(), 5u);
    Start(2, 3);
    EXPECT_EQ(DotOpacities(), (std::vector<float>{1, 1, 1, -1, -1}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(panel.dotsIndicator[i]->childImage->color, Paint(PlayerColor::BLUE));
    EXPECT_EQ(panel.outlineScreen->color, Paint(PlayerColor::BLUE));
    Touch(Type::Hit);
    Touch(Type::HitTutorial);
    EXPECT_EQ(DotOpacities(), (std::vector<float>{0, 0, 1, -1, -1}));
    EXPECT_EQ(panel.playerCount(), 2);
    // Refused touches cost the player nothing: neither the dots nor the count may move.
    for (Type rejected : {Type::MissTutorial, Type::OutOfLine, Type::TooClose}) Touch(rejected);
    EXPECT_EQ(DotOpacities(), (std::vector<float>{0, 0, 1, -1, -1}));
    Touch(Type::Hit);
    Touch(Type::Hit);  // more accepted points than dots in play: no dot left to empty
    EXPECT_EQ(DotOpacities(), (std::vector<float>{0, 0, 0, -1, -1}));
    EXPECT_EQ(panel.playerCount(), 3);
}

TEST_F(InGamePanelTest, EveryOutcomeReachesTheTouchLayer) {
    Start(2, 3);
    const WrongTouchIndicator& error = *panel.touchIndicatorPlane->errorIndicator;
    Touch(Type::TooClose);
    EXPECT_TRUE(error.isActivated);
    Touch(Type::Hit);
    EXPECT_FALSE(error.isActivated);
    Touch(Type::OutOfLine);
    EXPECT_TRUE(error.isActivated);
    // A tutorial miss clears the error mark just as a hit does, although it is not an accepted
    // point.
    Touch(Type::MissTutorial);
    EXPECT_FALSE(error.isActivated);
}

TEST_F(InGamePanelTest, ResetRefillsTheDotsAndKeepsTheirColours) {
    Start(2, 3);
    for (int i = 0; i < 3; ++i) Touch(Type::Hit);
    // Hidden by hand, this dot would read -1 below unless Reset also switches the dots in play
    // back on.
    panel.dotsIndicator[1]->gameObject().SetActive(false);
    panel.Reset();
    EXPECT_EQ(DotOpacities(), (std::vector<float>{1, 1, 1, -1, -1}));
    EXPECT_EQ(panel.playerCount(), 0);
    EXPECT_EQ(panel.dotsIndicator[2]->childImage->color, Paint(PlayerColor::BLUE));
    // The first dot empties again, so Reset has also taken the count back to the start.
    Touch(Type::Hit);
    EXPECT_EQ(DotOpacities(), (std::vector<float>{0, 1, 1, -1, -1}));

    // The next level's player has another colour and more points.
    const ColorDataMap other = Colors({PlayerColor::ORANGE, PlayerColor::BLUE});
    const SessionInfoData data = Session(3, other, 5);
    panel.OnLevelInit(data, data.playerProgress);
    EXPECT_EQ(DotOpacities(), (std::vector<float>{1, 1, 1, 1, 1}));
    EXPECT_EQ(panel.dotsIndicator[4]->childImage->color, Paint(PlayerColor::ORANGE));
    EXPECT_EQ(panel.outlineScreen->color, Paint(PlayerColor::ORANGE));
}

}  // namespace
}  // namespace tp
