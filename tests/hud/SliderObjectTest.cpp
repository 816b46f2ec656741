/*
 * Tests a single bar: its fill, the marker riding on the end of the fill, and the percentage text.
 * InitOnLevel tints and empties it, SetFill eases to a live value in 0.2 s, and SetFillComplete
 * runs a final fill of 0.4 s beside a count-up of 1 s. A new fill replaces the one running,
 * whereas a new count-up leaves the earlier one alive. Timings are counted in frames of 1/60 s.
 */
#include "hud/SliderObject.h"

#include <gtest/gtest.h>

#include "hud/HudTestSupport.h"
#include "hud/PercentText.h"

namespace tp {
namespace {

using hudtest::AnchoredPosition;

class SliderObjectTest : public ::testing::Test {
protected:
    SliderObjectTest() : bar(hudtest::MakeTestBar(engine, nullptr, 400.0f, true)) {
        bar.InitOnLevel(glm::vec4(0.1f, 0.2f, 0.9f, 1.0f));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }

    // Has to stay declared before `bar`, whose initialiser already builds objects in this engine.
    Engine engine;
    SliderObject& bar;
};

TEST_F(SliderObjectTest, InitOnLevelTintsEmptiesAndParksTheMarkerOnTheLeft) {
    // The fixture's bar has been through InitOnLevel already, so a fresh one is needed, put into a
    // wrong state first.
    Engine e;
    SliderObject& fresh = hudtest::MakeTestBar(e, nullptr, 400.0f, true);
    fresh.slider->gameObject().SetActive(false);
    fresh.slider->fillAmount = 0.7f;
    const glm::vec4 blue(0.1f, 0.2f, 0.9f, 1.0f);
    fresh.InitOnLevel(blue);
    EXPECT_TRUE(fresh.slider->gameObject().activeSelf());
    EXPECT_EQ(fresh.slider->color, blue);
    EXPECT_EQ(fresh.point->color, blue);
    EXPECT_EQ(fresh.point2->color, blue);
    EXPECT_EQ(fresh.procentText->color, blue);
    EXPECT_EQ(fresh.slider->fillAmount, 0.0f);
    EXPECT_EQ(AnchoredPosition(*fresh.point2), glm::vec2(-200.0f, 0.0f));
    EXPECT_EQ(AnchoredPosition(*fresh.point), glm::vec2(0.0f));  // never moved
}

TEST_F(SliderObjectTest, TheMarkerRidesOnTheEndOfTheFill) {
    struct Case {
        float fill;
        float x;
    };
    // The marker's x is measured from the centre of a 400 wide bar: (fill - 0.5) * 400, so 0.25
    // gives -100.
    for (const Case c :
         {Case{0.5f, 0.0f}, Case{1.0f, 200.0f}, Case{0.0f, -200.0f}, Case{0.25f, -100.0f}}) {
        bar.SetFill(c.fill);
        Frames(12);  // 0.2 s
        EXPECT_EQ(bar.slider->fillAmount, c.fill);
        EXPECT_EQ(AnchoredPosition(*bar.point2), glm::vec2(c.x, 0.0f)) << c.fill;
    }
}

TEST_F(SliderObjectTest, EachLiveFillReplacesTheLastAndEasesLinearly) {
    bar.SetFill(1.0f);
    Frames(6);
    EXPECT_NEAR(bar.slider->fillAmount, 0.5f, 1e-6f);
    EXPECT_NEAR(AnchoredPosition(*bar.point2).x, 0.0f, 1e-4f);
    bar.SetFill(0.0f);  // from 0.5 down; the rise stops where it is
    Frames(6);
    // Half of the way from 0.5 to 0. A rise still running would be writing to the same fill.
    EXPECT_NEAR(bar.slider->fillAmount, 0.25f, 1e-6f);
    Frames(6);
    EXPECT_EQ(bar.slider->fillAmount, 0.0f);
    // Time enough for a forgotten tween to show itself by moving the fill again.
    Frames(12);
    EXPECT_EQ(bar.slider->fillAmount, 0.0f);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST_F(SliderObjectTest, FinalFillTakesPointFourSecondsAndTheCountUpOneSecond) {
    bar.SetFill(0.3f);
    Frames(3);  // a live fill still running is stopped
    bar.SetFillComplete(1.0f, 33.3f);
    Frames(23);
    EXPECT_LT(bar.slider->fillAmount, 1.0f);
    engine.Frame();  // 24 frames: 0.4 s
    EXPECT_EQ(bar.slider->fillAmount, 1.0f);
    EXPECT_EQ(AnchoredPosition(*bar.point2), glm::vec2(200.0f, 0.0f));
    // The count-up is on its way with the same curve.
    EXPECT_EQ(bar.procentText->text, FormatPercent(33.3f * EaseValue(Ease::CircOut, 0.4f), "."));
    EXPECT_NE(bar.procentText->text, "33.3%");
    EXPECT_TRUE(engine.tweens().IsActive(bar.textFillText));
    // 59 frames in all, one short of the end.
    Frames(35);
    EXPECT_TRUE(engine.tweens().IsActive(bar.textFillText));
    engine.Frame();  // 60 frames: 1.0 s
    EXPECT_FALSE(engine.tweens().IsActive(bar.textFillText));
    EXPECT_EQ(bar.procentText->text, "33.3%");
}

TEST_F(SliderObjectTest, CountUpsEndOnTheirTextAndAnEarlierOneIsNotStopped) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case c :
         {Case{40.0f, "40%"}, Case{12.2f, "12.2%"}, Case{0.0f, "0%"}, Case{100.0f, "100%"}}) {
        bar.SetFillComplete(0.5f, c.value);
        // Each count-up runs to its end before the next starts, so none overlap in this loop.
        Frames(60);
        EXPECT_EQ(bar.procentText->text, c.text);
    }
    bar.SetFillComplete(1.0f, 50.0f);
    // The next SetFillComplete overwrites textFillText, so the first handle is copied to follow it
    // further.
    const TweenHandle first = bar.textFillText;
    Frames(30);
    bar.SetFillComplete(0.5f, 10.0f);
    EXPECT_NE(bar.textFillText, first);
    // The first count-up is now at frame 59 of 60 and the second at 29, which the next frame
    // brings to its halfway point, 8.7%.
    Frames(29);
    EXPECT_TRUE(engine.tweens().IsActive(first));  // runs on to its own end
    engine.Frame();
    EXPECT_FALSE(engine.tweens().IsActive(first));
    // Both write the text each frame, the newer one last.
    EXPECT_EQ(bar.procentText->text, FormatPercent(10.0f * EaseValue(Ease::CircOut, 0.5f), "."));
    Frames(30);
    EXPECT_EQ(bar.procentText->text, "10%");
}

TEST_F(SliderObjectTest, ThePercentageUsesTheBarsDecimalSeparator) {
    bar.decimalSeparator.assign(1, ',');
    bar.SetFillComplete(1.0f, 33.3f);
    Frames(60);
    EXPECT_EQ(bar.procentText->text, "33,3%");
}

}  // namespace
}  // namespace tp
