/*
 * Checks that the touch plane keeps its tutorial markers and its one error marker in step with the
 * outcomes it is told. OnLevelInit gives each touch to the marker of the same index, OnTouch then
 * hides, pulses or raises markers by outcome, and Reset goes back to the touches of the last
 * OnLevelInit. Most checks run without a frame, because showing and hiding take effect within the
 * call.
 */
#include "hud/TouchIndicatorPlane.h"

#include <gtest/gtest.h>

#include "hud/HudTestSupport.h"
#include "hud/InGamePanel.h"
#include "hud/TutorialTouchIndicator.h"
#include "hud/WrongTouchIndicator.h"

namespace tp {
namespace {

using hudtest::ScreenOf;
using Type = PlayerPointPlacedType;

class TouchIndicatorPlaneTest : public ::testing::Test {
protected:
    // The plane belongs to the HUD inside scene, so scene has to be declared before the reference:
    // members are built in declaration order.
    TouchIndicatorPlaneTest()
        : scene(hudtest::TestHud()), plane(*scene.ui().inGamePanel->touchIndicatorPlane) {}

    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const TutorialTouchIndicator* m : plane.tutorialIndicators) {
            EXPECT_EQ(m->isActivated, m->gameObject().activeSelf());
            out.push_back(m->isActivated);
        }
        return out;
    }
    // Spaces the touches 400 apart from x = -600, so ids {4, 9} land at -600 and -200 and a wrong
    // index shows up as a wrong position.
    static std::vector<TouchIndicatorInfo> Touches(std::initializer_list<int> ids) {
        std::vector<TouchIndicatorInfo> out;
        float x = -600.0f;
        for (int id : ids) {
            out.emplace_back(ScreenOf({x, 100.0f}), id);
            x += 400.0f;
        }
        return out;
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void ShowError() {
        plane.OnTouch(Type::OutOfLine, TouchIndicatorInfo(ScreenOf({0, 0}), -1));
        ASSERT_TRUE(error().isActivated);
    }
    WrongTouchIndicator& error() { return *plane.errorIndicator; }

    hudtest::HudScene scene;
    TouchIndicatorPlane& plane;
};

TEST_F(TouchIndicatorPlaneTest, EachTutorialTouchGetsTheMarkerOfItsIndex) {
    ASSERT_EQ(plane.tutorialIndicators.size(), 3u);
    plane.OnLevelInit(Touches({4, 9}));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(plane.tutorialIndicators[0]->rt->anchoredPosition, glm::vec2(-600, 100));
    EXPECT_EQ(plane.tutorialIndicators[1]->rt->anchoredPosition, glm::vec2(-200, 100));
    EXPECT_EQ(plane.tutorialIndicators[1]->touchInfo.id, 9);
    plane.OnLevelInit(Touches({1, 2, 3, 4}));  // a fourth touch has no marker
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(plane.tutorialIndicators[2]->touchInfo.id, 3);
    plane.OnLevelInit({});
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(TouchIndicatorPlaneTest, AHitRemovesOnlyTheFirstShownMarkerWithItsId) {
    plane.OnLevelInit(Touches({5, 5, 6}));
    ShowError();
    // The touch is at the centre, where no marker stands, so the match has to come from the id.
    // Markers 0 and 1 share id 5: this hit hides 0, the next one hides 1.
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 5));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(error().isActivated);
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 5));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));

    ShowError();  // an id no shown marker has: no marker goes, the error marker does
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 5));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(error().isActivated);
}

TEST_F(TouchIndicatorPlaneTest, BeforeAnyLevelTutorialOutcomesDoNothingAtAll) {
    ShowError();
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 1));
    plane.OnTouch(Type::MissTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), -1));
    // Without a level the tutorial outcomes leave even the error marker alone, while a plain Hit
    // hides it regardless.
    EXPECT_TRUE(error().isActivated);
    plane.OnTouch(Type::Hit, TouchIndicatorInfo(ScreenOf({0, 0}), -1));
    EXPECT_FALSE(error().isActivated);
}

TEST_F(TouchIndicatorPlaneTest, AMissPulsesEveryShownMarker) {
    plane.OnLevelInit(Touches({1, 2, 3}));
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 2));
    ShowError();
    plane.OnTouch(Type::MissTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), -1));
    // Id 2 was hit, so the middle marker is hidden and keeps scale 1; the others jump to 1.3
    // before a frame runs.
    EXPECT_EQ(plane.tutorialIndicators[0]->transform().localScale, glm::vec3(1.3f));
    EXPECT_EQ(plane.tutorialIndicators[1]->transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(plane.tutorialIndicators[2]->transform().localScale, glm::vec3(1.3f));
    EXPECT_FALSE(error().isActivated);

    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 1));
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 3));
    // Half a second outlasts the 0.4 s pulses, so none of them is left for the count at the end.
    scene.Frames(30);
    ShowError();  // nothing left to pulse: the miss only hides the error marker
    plane.OnTouch(Type::MissTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), -1));
    EXPECT_FALSE(error().isActivated);
    // ShowError started a pop-in, so zero also means that hiding the error marker stopped it.
    EXPECT_EQ(scene.engine.tweens().ActiveCount(), 0u);
}

TEST_F(TouchIndicatorPlaneTest, OneErrorMarkerFollowsTheLatestRejection) {
    plane.OnLevelInit({});
    plane.OnTouch(Type::OutOfLine, TouchIndicatorInfo(ScreenOf({-300, 200}), -1));
    EXPECT_EQ(error().infoTextField->text, error().OnLineText);
    // The marker already on show is moved. Here x is within 760 of the centre and y is below -440,
    // so the text goes above the touch, at 153.
    plane.OnTouch(Type::TooClose, TouchIndicatorInfo(ScreenOf({400, -600}), -1));
    EXPECT_TRUE(error().isActivated);
    EXPECT_EQ(error().rt->anchoredPosition, glm::vec2(400, -600));
    EXPECT_EQ(error().infoTextField->text, error().tooCloseText);
    EXPECT_EQ(error().textRt->anchoredPosition, glm::vec2(0, 153));
    plane.OnTouch(Type::Hit, TouchIndicatorInfo(ScreenOf({0, 0}), -1));
    EXPECT_FALSE(error().isActivated);
    plane.OnTouch(static_cast<Type>(9), TouchIndicatorInfo(ScreenOf({0, 0}), -1));  // unknown
    EXPECT_FALSE(error().isActivated);
}

TEST_F(TouchIndicatorPlaneTest, ResetShowsTheLevelsMarkersAgainAndHidesTheError) {
    plane.OnLevelInit(Touches({1, 2}));
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 1));
    plane.OnTouch(Type::HitTutorial, TouchIndicatorInfo(ScreenOf({0, 0}), 2));
    ShowError();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    // Both markers were hidden by hits, so their positions must come from the touches OnLevelInit
    // kept.
    plane.Reset();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(plane.tutorialIndicators[1]->rt->anchoredPosition, glm::vec2(-200, 100));
    EXPECT_FALSE(error().isActivated);

    // The empty list replaces the kept touches; otherwise Reset would bring back markers 0 and 1.
    plane.OnLevelInit({});
    ShowError();
    plane.Reset();  // no tutorial: only the error marker goes
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(error().isActivated);
}

}  // namespace
}  // namespace tp
