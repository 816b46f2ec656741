// The match result as the player meets it: the counter and its file, the finish effects, the
// result panels and their timeline, and a replay after a loss.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/effects/ParticleSystem.h"
#include "engine/math/FloatText.h"
#include "engine/scene/GameObject.h"
#include "engine/services/PreferenceStore.h"
#include "game/Finish.h"
#include "hud/HudSnapshot.h"
#include "hud/UiManager.h"
#include "hud/WinPanel.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/MatchHarness.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

using test::MatchHarness;
using test::TempFolder;

// On the line fixture a start at 5.5 loses to RED (at 1): RED paints more of the line.
constexpr float kLosingTap = 5.5f;
constexpr float kWinningTap = 4.5f;

bool FinishPlaying(MatchHarness& m) {
    for (ParticleSystem* ps : m.c().finish->finishPs)
        if (ps && ps->isPlaying()) return true;
    return false;
}

std::vector<float> Units(MatchHarness& m) {
    std::vector<float> out;
    for (const auto& [color, p] : m.c().playerProgress) out.push_back(p.progress);
    return out;
}

TEST(ClickControllerScoring, ALossLeavesTheCounterAndItsFileAndShowsTheLossPanelHalfASecondLater) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.json";
    FilePreferenceStore(file, nullptr).SetInt("level", 0);
    // The stored counter; the level's stars record beside it is the stars' business.
    const auto storedLevel = [&] { return FilePreferenceStore(file, nullptr).GetInt("level", -1); };
    MatchHarness m;
    m.engine.SetPreferenceStore(std::make_unique<FilePreferenceStore>(file, nullptr));
    m.Frame();
    m.PressTrack("line", kLosingTap);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    ASSERT_FALSE(m.c().lastWin());
    EXPECT_EQ(m.c().levelCount, 0);
    EXPECT_EQ(m.engine.prefs().GetInt("level", -1), 0);
    EXPECT_EQ(storedLevel(), 0);
    const auto& finish = m.engine.analytics().reported().back();
    EXPECT_EQ(finish.name, "level_finish");
    EXPECT_FALSE(std::get<bool>(finish.params[1].second));
    EXPECT_FALSE(FinishPlaying(m));
    const int over = m.c().gameOverFrame();
    m.Frame(40);
    // 0.5 s: the 30th tween step, counting the deciding frame's own.
    EXPECT_EQ(m.c().resultShownFrame(), over + 29);
    EXPECT_EQ(HudSnapshot(m.scene->ui())["resultPanel"], "lose");
    EXPECT_FALSE(FinishPlaying(m));
    EXPECT_EQ(storedLevel(), 0);
}

TEST(ClickControllerScoring, RestartAfterALossReplaysTheSameLevelFromScratch) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", kLosingTap);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    ASSERT_FALSE(m.c().lastWin());
    const std::vector<float> first = Units(m);
    const float firstTotal = m.c().allPoints;
    const int firstLength = m.c().gameOverFrame() - m.c().launchFrame();
    const Template* level = m.c().curLevelPrefab;
    m.Frame(120);  // the loss panel has come and finished its sequence
    m.c().Restart();
    EXPECT_EQ(HudSnapshot(m.scene->ui())["resultPanel"], "none");
    const auto& start = m.engine.analytics().reported().back();
    EXPECT_EQ(start.name, "level_start");
    EXPECT_EQ(std::get<int>(start.params[0].second), 0);
    EXPECT_EQ(m.c().curLevelPrefab, level);
    EXPECT_EQ(m.c().allPoints, 0.0f);
    for (float u : Units(m)) EXPECT_EQ(u, 0.0f);
    m.Frame();
    m.PressTrack("line", kLosingTap);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    EXPECT_FALSE(m.c().lastWin());
    EXPECT_EQ(Units(m), first);
    EXPECT_EQ(m.c().allPoints, firstTotal);
    EXPECT_EQ(m.c().gameOverFrame() - m.c().launchFrame(), firstLength);
    EXPECT_EQ(m.c().levelCount, 0);
    EXPECT_FALSE(m.engine.prefs().HasKey("level"));
}

// "Try again" after a loss on a tutorial level goes through Restart: the level's tutorial spots
// take presses again, and the match plays as the first did.
TEST(ClickControllerScoring, ATutorialLevelRestartedAfterALossTakesPressesOnItsSpotsAgain) {
    TempFolder folder;
    const std::filesystem::path content = folder / "content";
    std::filesystem::copy(TP_FIXTURES_DIR, content, std::filesystem::copy_options::recursive);
    // One spot near the open end, a rival nearer the middle: pressing the spot loses.
    std::ofstream(content / "levels" / "tutorial.json") << R"({
      "name": "Losing tutorial", "playerColor": "ORANGE", "playerPointCount": 1,
      "tutorialLevel": true,
      "tracks": [{"id": "line", "points": [[-3, 0, 0], [0, 0, 0], [3, 0, 0]]}],
      "startPoints": [{"color": "RED", "track": "line", "distance": 2.0}],
      "tutorialPoints": [{"track": "line", "distance": 5.5}]})";
    MatchHarness m(2, nullptr, content.string());
    std::vector<float> first;
    for (int match = 0; match < 2; ++match) {
        SCOPED_TRACE(match == 0 ? "first match" : "after Restart");
        m.Frame();
        ASSERT_TRUE(m.c().tutorial);
        ASSERT_EQ(m.c().launchFrame(), 0);
        m.PressTrack("line", 5.5f);
        m.Frame();
        ASSERT_GT(m.c().launchFrame(), 0) << "the press on the tutorial spot was not taken";
        ASSERT_TRUE(m.RunUntilOver());
        EXPECT_FALSE(m.c().lastWin());
        if (match == 0) first = Units(m);
        EXPECT_EQ(Units(m), first);
        m.Frame(120);  // the loss panel has come and finished its sequence
        if (match == 0) m.c().Restart();
    }
}

TEST(ClickControllerScoring, TheLogCarriesTheTotalTwiceThenEveryShareSmallestFirst) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", kLosingTap);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    const float red = m.c().playerProgress.At(PlayerColor::RED).progress;
    const float orange = m.c().playerProgress.At(PlayerColor::ORANGE).progress;
    ASSERT_LT(orange, red);
    EXPECT_EQ(m.c().allPoints, red + orange);
    const ColorResultMap& result = m.c().lastResult();
    const std::vector<std::string> expected{
        FormatFloat(red + orange), FormatFloat(red + orange),
        "P ORANGE " + FormatFloat(result.At(PlayerColor::ORANGE).percentCompleteValue),
        "P RED " + FormatFloat(result.At(PlayerColor::RED).percentCompleteValue)};
    EXPECT_EQ(m.GameLog(), expected);
    // The shares written are the unrounded ones, and they make up 100.
    EXPECT_NE(std::round(result.At(PlayerColor::RED).percentCompleteValue),
              result.At(PlayerColor::RED).percentCompleteValue);
    EXPECT_NEAR(result.At(PlayerColor::RED).percentCompleteValue +
                    result.At(PlayerColor::ORANGE).percentCompleteValue,
                100.0f, 1e-4f);
    EXPECT_NEAR(result.At(PlayerColor::RED).percentCompleteValue, red / (red + orange) * 100.0f,
                1e-4f);
}

TEST(ClickControllerScoring, TheFinishEffectsPlayOnTheDecidingFrameOfAWin) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", kWinningTap);
    m.Frame();
    while (m.c().gameOverFrame() == 0) {
        EXPECT_FALSE(FinishPlaying(m)) << m.engine.time().frameCount;
        m.Frame();
        ASSERT_LT(m.engine.time().frameCount, 3000);
    }
    ASSERT_TRUE(m.c().lastWin());
    EXPECT_TRUE(FinishPlaying(m));
}

TEST(ClickControllerScoring, TheResultPanelTimelineFromTheLastBallsStop) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", kWinningTap);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    ASSERT_TRUE(m.c().lastWin());
    const int over = m.c().gameOverFrame();
    const WinPanel& panel = *m.scene->ui().winPanel;
    int shown = 0, grown = 0, buttonStarts = 0, buttonFull = 0, percentsFinal = 0;
    const std::string finalText = [&] {
        const float share = m.c().lastResult().At(PlayerColor::ORANGE).percentCompleteValue;
        return FormatFloat(std::nearbyint(share * 10.0f) / 10.0f);
    }();
    for (int i = 0; i < 200; ++i) {
        m.Frame();
        const int f = m.engine.time().frameCount;
        if (!shown && panel.winPanel->gameObject().activeInHierarchy()) shown = f;
        if (!grown && panel.winPanel->localScale.x == 1.0f) grown = f;
        if (shown && !buttonStarts && panel.nextButton->localScale.x > 0.0f) buttonStarts = f;
        if (shown && !buttonFull && panel.nextButton->localScale.x == 1.0f) buttonFull = f;
        const auto bars = HudSnapshot(m.scene->ui())["resultBars"];
        if (!percentsFinal && !bars.empty() && bars[0]["percent"] == finalText + "%")
            percentsFinal = f;
    }
    // In frames of 1/60 s after the deciding frame: the panel 1.5 s later (its 90th step,
    // counting the deciding frame's), full size 0.3 s after that, the continue control growing
    // from 0.7 s and full at 1.0 s, the percentages counting up until 1.3 s.
    EXPECT_EQ(shown, over + 89);
    EXPECT_EQ(grown, shown + 18);
    EXPECT_EQ(buttonStarts, shown + 43);
    EXPECT_EQ(buttonFull, shown + 60);
    // The count-up eases out, so its text reaches the final tenth a little before its end.
    EXPECT_GT(percentsFinal, shown + 60);
    EXPECT_LE(percentsFinal, shown + 78);
}

}  // namespace
}  // namespace tp
