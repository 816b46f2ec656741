/*
 * Checks one tutorial marker on its own: Activate places it at full size, and Refresh pulses its
 * scale from 1.3 back to 1 through a tween. The tests step the scene's clock at 60 frames per
 * second, so a 0.4 s pulse is 24 frames. Pulses may overlap, and the later one decides the scale.
 */
#include "hud/TutorialTouchIndicator.h"

#include <gtest/gtest.h>

#include "hud/HudTestSupport.h"
#include "hud/InGamePanel.h"
#include "hud/TouchIndicatorPlane.h"

namespace tp {
namespace {

using hudtest::ScreenOf;

class TutorialTouchIndicatorTest : public ::testing::Test {
protected:
    TutorialTouchIndicatorTest()
        : scene(hudtest::TestHud()),
          marker(*scene.ui().inGamePanel->touchIndicatorPlane->tutorialIndicators[0]) {
        marker.Activate(TouchIndicatorInfo(ScreenOf({200, -300}), 7));
    }

    // Must stay above marker, which refers to an object this scene owns.
    hudtest::HudScene scene;
    TutorialTouchIndicator& marker;
};

TEST_F(TutorialTouchIndicatorTest, ShowsAtItsTouchAtFullSize) {
    EXPECT_TRUE(marker.isActivated);
    EXPECT_TRUE(marker.gameObject().activeSelf());
    EXPECT_EQ(marker.rt->anchoredPosition, glm::vec2(200, -300));
    EXPECT_EQ(marker.touchInfo.id, 7);
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.0f));
}

TEST_F(TutorialTouchIndicatorTest, APulseJumpsToOnePointThreeAndEasesBackOverPointFourSeconds) {
    marker.Refresh();
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.3f));
    scene.Frames(12);
    // 12 of 24 frames is half the time, but CircOut is already at about 0.866 there, so the scale
    // is near 1.04 rather than 1.15.
    EXPECT_NEAR(marker.transform().localScale.x, 1.3f - 0.3f * EaseValue(Ease::CircOut, 0.5f),
                1e-5f);
    scene.Frames(12);
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.0f));
}

TEST_F(TutorialTouchIndicatorTest, ASecondPulseJumpsBackWithoutStoppingTheFirst) {
    marker.Refresh();
    scene.Frames(6);
    marker.Refresh();  // 0.1 s later
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.3f));
    scene.Frames(18);
    // The first pulse ends now with scale 1; the second, made later, writes after it.
    EXPECT_NEAR(marker.transform().localScale.x, 1.3f - 0.3f * EaseValue(Ease::CircOut, 0.75f),
                1e-5f);
    EXPECT_EQ(scene.engine.tweens().ActiveCount(), 1u);
    // The second pulse has now had its own 24 frames, 18 + 6.
    scene.Frames(6);
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.0f));
}

TEST_F(TutorialTouchIndicatorTest, AHiddenMarkerDoesNotPulseAndShowingItAgainStopsAPulse) {
    marker.Refresh();
    scene.Frames(3);
    marker.Activate(TouchIndicatorInfo(ScreenOf({0, 0}), 7));
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.0f));
    // A pulse still running would write a scale above 1 during these frames.
    scene.Frames(3);
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.0f));
    marker.Disactivate();
    // On a hidden marker this neither changes the scale nor leaves a tween behind.
    marker.Refresh();
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(scene.engine.tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace tp
