/*
 * Tests the group of bars that shows one fill per colour. Init hands the bars out in the colour
 * map's order and hides the spare ones; after that, progress and final results find their bar by
 * colour through playerSliders. Until Init has run that map is unset and Reset has nothing to work
 * on. Fills and texts change over time, so the tests run a set number of frames before reading
 * them.
 */
#include "hud/ProgressSlider.h"

#include <gtest/gtest.h>

#include <vector>

#include "hud/HudTestSupport.h"

namespace tp {
namespace {

using hudtest::AnchoredPosition;
using hudtest::Colors;
using hudtest::Paint;

class ProgressSliderTest : public ::testing::Test {
protected:
    ProgressSliderTest() {
        GameObject& o = engine.CreateGameObject("bars");
        bars = &o.AddComponent<ProgressSlider>();
        // Five bars, more than any test has colours, so there are spare ones to hide. Each is 400
        // wide, which puts its ends at -200 and 200.
        for (int i = 0; i < 5; ++i)
            bars->sliders.push_back(&hudtest::MakeTestBar(engine, &o.transform(), 400.0f, true));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }

    Engine engine;
    ProgressSlider* bars = nullptr;
};

TEST_F(ProgressSliderTest, ResetBeforeAnyInitDoesNothing) {
    // A fill other than zero would give away a Reset that touched the bars.
    bars->sliders[0]->slider->fillAmount = 0.6f;
    bars->Reset();
    Frames(12);
    EXPECT_FALSE(bars->playerSliders.has_value());
    EXPECT_EQ(bars->sliders[0]->slider->fillAmount, 0.6f);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST_F(ProgressSliderTest, BarsGoToTheColoursInMapOrderAndTheRestHide) {
    const ColorDataMap colors =
        Colors({PlayerColor::GREEN, PlayerColor::ORANGE, PlayerColor::BLUE});
    bars->Init(colors);
    ASSERT_TRUE(bars->playerSliders.has_value());
    // The order is the one in which the colours were inserted, and the bars follow it.
    EXPECT_EQ(
        bars->playerSliders->Keys(),
        (std::vector<PlayerColor>{PlayerColor::GREEN, PlayerColor::ORANGE, PlayerColor::BLUE}));
    for (std::size_t i = 0; i < 5; ++i) {
        SliderObject* s = bars->sliders[i];
        EXPECT_EQ(s->gameObject().activeSelf(), i < 3) << i;
        if (i < 3) {
            const PlayerColor c = colors.Keys()[i];
            EXPECT_EQ(*bars->playerSliders->Find(c), s) << i;
            EXPECT_EQ(s->slider->color, Paint(c)) << i;
        }
    }
    // A level with fewer colours hides the bars it no longer needs.
    bars->Init(Colors({PlayerColor::RED, PlayerColor::GREEN}));
    // Two colours need only the first two bars, so the third, shown a moment ago, is hidden again.
    EXPECT_TRUE(bars->sliders[1]->gameObject().activeSelf());
    EXPECT_FALSE(bars->sliders[2]->gameObject().activeSelf());
    EXPECT_EQ(bars->playerSliders->size(), 2u);
    EXPECT_EQ(bars->sliders[0]->slider->color, Paint(PlayerColor::RED));
}

TEST_F(ProgressSliderTest, LiveProgressFillsTheColoursOwnBar) {
    bars->Init(Colors({PlayerColor::ORANGE, PlayerColor::RED}));
    bars->CalculateProgress(PlayerColor::RED, 0.5f);
    bars->CalculateProgress(PlayerColor::BLUE, 0.9f);  // not in play: ignored
    Frames(12);
    // Orange got no progress, so its bar stays empty while red's fills.
    EXPECT_EQ(bars->sliders[0]->slider->fillAmount, 0.0f);
    EXPECT_EQ(bars->sliders[1]->slider->fillAmount, 0.5f);
    EXPECT_FALSE(bars->sliders[2]->gameObject().activeSelf());
}

TEST_F(ProgressSliderTest, FinalSlidersRoundThePercentageAndResetKeepsTheTexts) {
    bars->Init(Colors({PlayerColor::ORANGE, PlayerColor::RED, PlayerColor::BLUE}));
    ColorResultMap result;
    result.Insert(PlayerColor::ORANGE, PlayersProgressStatus(1.0f, 40.0f));
    // 12.25 lies exactly between two tenths and goes to the even one, hence 12.2% below.
    result.Insert(PlayerColor::RED, PlayersProgressStatus(0.875f, 12.25f));
    result.Insert(PlayerColor::BLUE, PlayersProgressStatus(0.5f, 33.333332f));
    bars->CalculateSliders(result);
    // 60 frames are 1 s, the full count-up; the fills end sooner, at 0.4 s.
    Frames(60);
    const char* texts[] = {"40%", "12.2%", "33.3%"};
    const float fills[] = {1.0f, 0.875f, 0.5f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bars->sliders[i]->procentText->text, texts[i]) << i;
        EXPECT_EQ(bars->sliders[i]->slider->fillAmount, fills[i]) << i;
    }
    bars->Reset();
    // One frame short of the 12 that emptying takes, so the bar must not have jumped to zero.
    Frames(11);
    EXPECT_GT(bars->sliders[0]->slider->fillAmount, 0.0f);
    engine.Frame();  // 0.2 s
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bars->sliders[i]->slider->fillAmount, 0.0f) << i;
        EXPECT_EQ(AnchoredPosition(*bars->sliders[i]->point2), glm::vec2(-200.0f, 0.0f)) << i;
        // Reset empties the bar and moves its marker back, but the last percentage stays readable.
        EXPECT_EQ(bars->sliders[i]->procentText->text, texts[i]) << i;
    }
}

}  // namespace
}  // namespace tp
