#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "hud/InGamePanel.h"
#include "hud/ProgressSlider.h"
#include "hud/SliderObject.h"
#include "hud/UiManager.h"
#include "hud/WinPanel.h"
#include "support/MatchHarness.h"

namespace tp {
namespace {

using test::MatchHarness;

// What a level start leaves of the HUD's animations of the match before it, on the whole game:
// the fixture's level 0 is "line" (one point to place, RED at 1), won from 4.5.

std::vector<float> InGameFills(MatchHarness& m) {
    std::vector<float> fills;
    for (const SliderObject* bar : m.scene->ui().inGamePanel->progressSlider->sliders)
        if (bar->gameObject().activeSelf()) fills.push_back(bar->slider->fillAmount);
    return fills;
}

TEST(HudAcrossLevels, APickMidMatchStartsTheNewLevelsBarsEmptyAndKeepsThemSo) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", 4.5f);
    m.Frame(25);  // balls running, bars easing towards the live values
    ASSERT_GT(InGameFills(m).at(0), 0.0f);
    m.c().LoadLevelDebug(1);
    for (int frame = 0; frame < 40; ++frame) {  // placing: nothing runs, nothing fills
        m.Frame();
        for (float fill : InGameFills(m)) ASSERT_EQ(fill, 0.0f) << "frame " << frame;
    }
}

class PickDuringTheResult : public ::testing::TestWithParam<int> {};

// The result panel's backdrop fades and its body grows over its first 0.3 s (18 frames).
TEST_P(PickDuringTheResult, LeavesNothingOfThePanelAndTheNextWinShowsItFromTheStart) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", 4.5f);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    for (int i = 0; i < 200 && m.c().resultShownFrame() == 0; ++i) m.Frame();
    ASSERT_GT(m.c().resultShownFrame(), 0);
    m.Frame(GetParam());
    m.c().LoadLevelDebug(0);

    const WinPanel& panel = *m.scene->ui().winPanel;
    m.Frame(30);
    EXPECT_EQ(panel.Fader->color.a, 0.0f) << "the new level is dimmed";
    EXPECT_FALSE(panel.winPanel->gameObject().activeSelf());
    EXPECT_EQ(panel.winPanel->localScale, glm::vec3(0.0f));

    std::vector<PlayerPointPlacedType> touches;
    m.c().touchObserver = [&](PlayerPointPlacedType o, TouchIndicatorInfo) {
        touches.push_back(o);
    };
    m.PressTrack("line", 4.5f);
    m.Frame();
    ASSERT_EQ(touches.size(), 1u) << "the press on the track was swallowed";
    EXPECT_EQ(touches[0], PlayerPointPlacedType::Hit);

    ASSERT_TRUE(m.RunUntilOver());
    const int shownBefore = m.c().resultShownFrame();
    for (int i = 0; i < 200 && m.c().resultShownFrame() == shownBefore; ++i) m.Frame();
    ASSERT_GT(m.c().resultShownFrame(), shownBefore);
    EXPECT_LT(panel.winPanel->localScale.x, 0.5f) << "the panel appears at full size";
    // Its bars start only when the body has grown, from empty.
    EXPECT_EQ(panel.winProgressSlider->sliders[0]->slider->fillAmount, 0.0f);
    m.Frame(8);
    EXPECT_LT(panel.winPanel->localScale.x, 1.0f);
    EXPECT_EQ(panel.winProgressSlider->sliders[0]->slider->fillAmount, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FramesIntoThePanel, PickDuringTheResult, ::testing::Values(1, 6, 12, 17));

}  // namespace
}  // namespace tp
