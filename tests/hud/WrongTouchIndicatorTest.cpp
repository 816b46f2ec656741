/*
 * Checks the marker that explains a rejected touch. Activate places it at the touch, picks the
 * side for its text and starts a 0.2 s pop-in from scale zero; SetInfo chooses the message
 * separately. Disactivate hides the marker and stops the pop-in where it is.
 */
#include "hud/WrongTouchIndicator.h"

#include <gtest/gtest.h>

#include "hud/HudTestSupport.h"
#include "hud/InGamePanel.h"
#include "hud/TouchIndicatorPlane.h"

namespace tp {
namespace {

using hudtest::ScreenOf;

class WrongTouchIndicatorTest : public ::testing::Test {
protected:
    WrongTouchIndicatorTest()
        : scene(hudtest::TestHud()),
          marker(*scene.ui().inGamePanel->touchIndicatorPlane->errorIndicator) {}

    hudtest::HudScene scene;
    WrongTouchIndicator& marker;
};

TEST_F(WrongTouchIndicatorTest, TheMessageGoesTowardsTheCentreNearAnEdgeAndAboveNearTheBottom) {
    // local is the touch position and box the text's offset from it. Beyond 760 to either side the
    // text moves 320 inwards; otherwise it sits 153 above when y is below -440 and 153 below when
    // it is not. So (800, -1900) gives (-320, 0).
    struct Case {
        glm::vec2 local;
        glm::vec2 box;
    };
    // clang-format off
    const Case cases[] = {
        {{-800, 0}, {320, 0}},
        {{800, 0}, {-320, 0}},
        {{-760, 0}, {0, -153}},  // at the threshold: not beyond it
        {{760, 0}, {0, -153}},
        {{-760.5f, 0}, {320, 0}},
        {{760.5f, 0}, {-320, 0}},
        {{0, -500}, {0, 153}},
        {{0, -440}, {0, -153}},
        {{0, -440.5f}, {0, 153}},
        {{0, 900}, {0, -153}},
        {{-800, -500}, {320, 0}},  // the edge rules come first
        {{800, -1900}, {-320, 0}},
        {{0, 0}, {0, -153}},
        {{-1080, 1920}, {320, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The marker is never hidden between cases, so each call has to overwrite the offset of
        // the one before.
        marker.Activate(TouchIndicatorInfo(ScreenOf(c.local), -1));
        EXPECT_EQ(marker.rt->anchoredPosition, c.local) << c.local.x << "," << c.local.y;
        EXPECT_EQ(marker.textRt->anchoredPosition, c.box) << c.local.x << "," << c.local.y;
        EXPECT_TRUE(marker.isActivated);
        EXPECT_TRUE(marker.gameObject().activeSelf());
    }
}

TEST_F(WrongTouchIndicatorTest, PopsInFromNothingOverPointTwoSeconds) {
    marker.Activate(TouchIndicatorInfo(ScreenOf({100, 100}), -1));
    EXPECT_EQ(marker.transform().localScale, glm::vec3(0.0f));
    scene.Frames(6);
    EXPECT_NEAR(marker.transform().localScale.x, EaseValue(Ease::CircOut, 0.5f), 1e-6f);
    marker.Activate(TouchIndicatorInfo(ScreenOf({-100, 100}), -1));  // a new error restarts it
    EXPECT_EQ(marker.transform().localScale, glm::vec3(0.0f));
    // Six frames of the first pop-in have passed, yet the scale is still below 1 after 11 more:
    // the restart gets its full 12 frames.
    scene.Frames(11);
    EXPECT_LT(marker.transform().localScale.x, 1.0f);
    scene.engine.Frame();
    EXPECT_EQ(marker.transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(scene.engine.tweens().ActiveCount(), 0u);
}

TEST_F(WrongTouchIndicatorTest, EachRejectionHasItsMessage) {
    const std::string& close = hudtest::ShippedHud().inGame.touchPlane.errorMarker.tooCloseText;
    const std::string& offTrack = hudtest::ShippedHud().inGame.touchPlane.errorMarker.OnLineText;
    // With equal texts the checks below could not tell the two messages apart.
    ASSERT_NE(close, offTrack);
    marker.SetInfo(PlayerPointPlacedType::OutOfLine);
    EXPECT_EQ(marker.infoTextField->text, offTrack);
    marker.SetInfo(PlayerPointPlacedType::TooClose);
    EXPECT_EQ(marker.infoTextField->text, close);
    for (auto other : {PlayerPointPlacedType::Hit, PlayerPointPlacedType::HitTutorial,
                       PlayerPointPlacedType::MissTutorial}) {
        marker.SetInfo(other);
        // The other outcomes leave the TooClose text showing.
        EXPECT_EQ(marker.infoTextField->text, close);
    }
}

TEST_F(WrongTouchIndicatorTest, HidingStopsThePopIn) {
    marker.Activate(TouchIndicatorInfo(ScreenOf({0, 0}), -1));
    scene.Frames(3);
    // 3 of 12 frames, a scale of about 0.66. The 12 frames after hiding would have taken a live
    // tween to 1.
    const float scale = marker.transform().localScale.x;
    marker.Disactivate();
    EXPECT_FALSE(marker.isActivated);
    EXPECT_FALSE(marker.gameObject().activeSelf());
    scene.Frames(12);
    EXPECT_EQ(marker.transform().localScale.x, scale);
}

}  // namespace
}  // namespace tp
