/*
 * Follows the result panel from idle through its animated appearance and back. OnWin starts a
 * timed chain: backdrop and panel grow first, then the bars fill, then the continue control grows
 * while the percentages finish counting. The tests step frames of 1/60 s and look just before and
 * exactly at the end of each stage. A reset or a level start has to bring the panel back to idle
 * at any point, and the bars then need some frames to drain.
 */
#include "hud/WinPanel.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "hud/HudTestSupport.h"
#include "hud/ProgressSlider.h"
#include "hud/SliderObject.h"

namespace tp {
namespace {

using hudtest::Colors;
using hudtest::Paint;

class WinPanelTest : public ::testing::Test {
protected:
    WinPanelTest() : scene(hudtest::TestHud()) {
        const SessionInfoData data = hudtest::Session(3, colors, 2);
        scene.ui().OnLevelInit(data, data.playerProgress);
        // The fractions deliberately do not match the percentages, so a bar fed from the wrong
        // number would be noticed. 12.25 and 47.75 are exact ties between two tenths.
        result.Insert(PlayerColor::GREEN, PlayersProgressStatus(1.0f, 40.0f));
        result.Insert(PlayerColor::ORANGE, PlayersProgressStatus(0.875f, 12.25f));
        result.Insert(PlayerColor::BLUE, PlayersProgressStatus(0.5f, 47.75f));
    }

    // Idle means switched off, scaled to zero and with a clear backdrop, all compared exactly.
    static bool Idle(const WinPanel& p) {
        return !p.winPanel->gameObject().activeSelf() &&
               p.winPanel->localScale == glm::vec3(0.0f) && p.Fader->color.a == 0.0f;
    }
    // Bars are indexed in the order of the level's colours: 0 is GREEN, 1 ORANGE and 2 BLUE.
    static SliderObject& Bar(const WinPanel& p, std::size_t i) {
        return *p.winProgressSlider->sliders[i];
    }

    hudtest::HudScene scene;
    ColorDataMap colors = Colors({PlayerColor::GREEN, PlayerColor::ORANGE, PlayerColor::BLUE});
    ColorResultMap result;
};

TEST_F(WinPanelTest, ResetLeavesItIdleWithTheBackdropsColourKept) {
    WinPanel& panel = *scene.ui().winPanel;
    EXPECT_TRUE(Idle(panel));
    // Puts the panel in a shown state by hand; Reset may clear only the alpha of this colour.
    panel.Fader->color = glm::vec4(0.2f, 0.3f, 0.4f, 0.9f);
    panel.winPanel->gameObject().SetActive(true);
    panel.winPanel->localScale = glm::vec3(1.0f);
    panel.Reset();
    EXPECT_TRUE(Idle(panel));
    EXPECT_EQ(panel.Fader->color, glm::vec4(0.2f, 0.3f, 0.4f, 0.0f));
    panel.Init();
    EXPECT_TRUE(Idle(panel));
}

// The timeline from OnWin, for both panels: they run the same sequence.
TEST_F(WinPanelTest, TheResultSequenceRunsOnTheClock) {
    for (WinPanel* panel : {scene.ui().winPanel, scene.ui().LosePanel}) {
        const SCOPED_TRACE(panel->gameObject().name());
        panel->OnWin(result);
        EXPECT_TRUE(panel->winPanel->gameObject().activeSelf());
        EXPECT_EQ(panel->nextButton->localScale, glm::vec3(0.0f));
        // 9 of 18 frames, half of the 0.3 s, so both eases are read at 0.5.
        scene.Frames(9);
        EXPECT_NEAR(panel->Fader->color.a, 0.3843137f * EaseValue(Ease::SineInOut, 0.5f), 1e-6f);
        EXPECT_NEAR(panel->winPanel->localScale.x, EaseValue(Ease::CircOut, 0.5f), 1e-6f);
        // Frame 17 of 18: not yet full size, and the animation must still be waiting.
        scene.Frames(8);
        EXPECT_LT(panel->winPanel->localScale.x, 1.0f);
        EXPECT_EQ(panel->anim->currentState(), "");
        scene.engine.Frame();  // 0.3 s: full size, "Appear" plays, the bars are handed their values
        EXPECT_EQ(panel->winPanel->localScale, glm::vec3(1.0f));
        EXPECT_EQ(panel->Fader->color.a, 0.3843137f);
        EXPECT_EQ(panel->anim->currentState(), "Appear");
        EXPECT_EQ(Bar(*panel, 0).slider->fillAmount, 0.0f);
        scene.engine.Frame();
        EXPECT_GT(Bar(*panel, 0).slider->fillAmount, 0.0f);
        // Frame 41 after OnWin. The bars run from frame 18 to frame 42, so they are one frame
        // short of full.
        scene.Frames(22);
        EXPECT_LT(Bar(*panel, 1).slider->fillAmount, 0.875f);
        scene.engine.Frame();  // 0.7 s: bars full
        EXPECT_EQ(Bar(*panel, 0).slider->fillAmount, 1.0f);
        EXPECT_EQ(Bar(*panel, 1).slider->fillAmount, 0.875f);
        EXPECT_EQ(Bar(*panel, 2).slider->fillAmount, 0.5f);
        EXPECT_EQ(panel->nextButton->localScale, glm::vec3(0.0f));
        scene.engine.Frame();
        EXPECT_GT(panel->nextButton->localScale.x, 0.0f);
        // Frame 59, one short of the control's full size at frame 60.
        scene.Frames(16);
        EXPECT_LT(panel->nextButton->localScale.x, 1.0f);
        scene.engine.Frame();  // 1.0 s: continue control full size
        EXPECT_EQ(panel->nextButton->localScale, glm::vec3(1.0f));
        // Frame 77: the count-up is still running and ends with frame 78.
        scene.Frames(17);
        EXPECT_TRUE(scene.engine.tweens().IsActive(Bar(*panel, 2).textFillText));
        scene.engine.Frame();  // 1.3 s: percentages final
        EXPECT_FALSE(scene.engine.tweens().IsActive(Bar(*panel, 2).textFillText));
        EXPECT_EQ(Bar(*panel, 0).procentText->text, "40%");
        // Ties go to the even tenth: 12.25 becomes 12.2 and 47.75 becomes 47.8.
        EXPECT_EQ(Bar(*panel, 1).procentText->text, "12.2%");
        EXPECT_EQ(Bar(*panel, 2).procentText->text, "47.8%");
        // Another second in which nothing may be left running or start again.
        scene.Frames(60);
        EXPECT_EQ(scene.engine.tweens().ActiveCount(), 0u);
        // The frames after the reset let this panel's bars drain before the other panel takes its
        // turn.
        panel->Reset();
        scene.Frames(12);
    }
}

TEST_F(WinPanelTest, ResultBarsFollowTheLevelsColourOrder) {
    const WinPanel& panel = *scene.ui().LosePanel;
    // The panel has eight bars, and only as many show as the level has colours.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Bar(panel, i).gameObject().activeSelf(), i < 3) << i;
    EXPECT_EQ(Bar(panel, 0).slider->color, Paint(PlayerColor::GREEN));
    EXPECT_EQ(Bar(panel, 1).slider->color, Paint(PlayerColor::ORANGE));
    EXPECT_EQ(Bar(panel, 2).procentText->color, Paint(PlayerColor::BLUE));
}

TEST_F(WinPanelTest, ALevelStartHidesAShowingPanel) {
    WinPanel& panel = *scene.ui().winPanel;
    panel.OnWin(result);
    // 0.5 s in, the bars are partly filled, so the level start interrupts a running sequence.
    scene.Frames(30);
    const SessionInfoData data = hudtest::Session(4, colors, 2);
    panel.InitonLevel(data.playerProgress);
    EXPECT_TRUE(Idle(panel));
    scene.Frames(12);  // the bars drain
    // A fill that was still running would have reached its end by this frame and left the bar at
    // 1.
    EXPECT_EQ(Bar(panel, 0).slider->fillAmount, 0.0f);
}

}  // namespace
}  // namespace tp
