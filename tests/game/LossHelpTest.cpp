#include "game/LossHelp.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/MatchRunner.h"
#include "hud/TouchIndicator.h"
#include "support/MatchHarness.h"

namespace tp {
namespace {

using test::MatchHarness;

// On the line fixture a start at 5.5 loses to RED (at 1); one at 4.5 wins.
constexpr float kLosingTap = 5.5f;
constexpr float kWinningTap = 4.5f;

// The fixture game with the shipped HUD (it has the hint marker and the skip control) and help
// after two and three losses; the line level's spot is its winning tap.
class LossHelpTest : public ::testing::Test {
protected:
    LossHelpTest()
        : m(0, [](ContentSet& c) {
              ContentErrors errors;
              c.hud = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
              EXPECT_TRUE(errors.empty()) << errors.ToString();
              c.game.hintAfterLosses = 2;
              c.game.skipAfterLosses = 3;
          }) {
        help().spots.emplace_back(m.c().levels.front(), LossHelp::Spot{"line", kWinningTap});
        m.Frame();
    }
    LossHelp& help() { return m.scene->lossHelp(); }
    // Plays one match with a press at `distance` and waits for the result panel.
    void Play(float distance) {
        m.PressTrack("line", distance);
        m.Frame();
        ASSERT_TRUE(m.RunUntilOver());
        m.Frame(120);
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& e : m.engine.analytics().reported()) names.push_back(e.name);
        return names;
    }

    MatchHarness m;
};

TEST_F(LossHelpTest, TheHintComesAfterTwoLossesInARowAndGoesAtTheLaunch) {
    EXPECT_FALSE(help().hintShown());
    Play(kLosingTap);
    m.c().Restart();
    m.Frame();
    EXPECT_EQ(help().losses(), 1);
    EXPECT_FALSE(help().hintShown());
    Play(kLosingTap);
    m.c().Restart();
    m.Frame();
    ASSERT_TRUE(help().hintShown());
    // The marker sits where a press on the spot lands.
    const glm::vec3 spot =
        m.engine.mainCamera()->WorldToScreenPoint(m.TrackPoint("line", kWinningTap));
    EXPECT_EQ(m.scene->hud().lossHint->touchInfo.rtPose, glm::vec3(spot.x, spot.y, 0.0f));
    // Ignoring it changes nothing of the match: this press loses as before.
    Play(kLosingTap);
    EXPECT_FALSE(m.c().lastWin());
    EXPECT_FALSE(help().hintShown());
    // A win ends the run of losses.
    m.c().Restart();
    m.Frame();
    EXPECT_TRUE(help().hintShown());
    Play(kWinningTap);
    EXPECT_TRUE(m.c().lastWin());
    EXPECT_EQ(help().losses(), 0);
}

TEST_F(LossHelpTest, AfterThreeLossesTheLossPanelOffersASkipThatAdvancesAsAWinDoes) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(help().skipOffered()) << i;
        if (i > 0) {
            m.c().Restart();
            m.Frame();
        }
        Play(kLosingTap);
    }
    ASSERT_TRUE(help().skipOffered());
    const std::size_t before = m.engine.analytics().reported().size();
    m.scene->hud().skipButton->GetComponent<Button>()->Click();
    m.Frame();
    EXPECT_EQ(m.c().levelCount, 1);
    EXPECT_EQ(m.engine.prefs().GetInt("level", -1), 1);
    const auto& events = m.engine.analytics().reported();
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_EQ(events[before].name, "level_skip");
    ASSERT_EQ(events[before].params.size(), 1u);
    EXPECT_EQ(events[before].params[0].first, "level");
    EXPECT_EQ(std::get<int>(events[before].params[0].second), 0);
    EXPECT_EQ(events[before + 1].name, "level_start");
    // The next level starts with no losses, no hint and no offer.
    EXPECT_EQ(help().losses(), 0);
    EXPECT_FALSE(help().skipOffered());
    EXPECT_FALSE(help().hintShown());
}

TEST(LossHelp, StartingLossesCountForTheFirstLevelOnly) {
    MatchHarness m(0, [](ContentSet& c) {
        ContentErrors errors;
        c.hud = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
        c.game.hintAfterLosses = 2;
    });
    LossHelp& help = m.scene->lossHelp();
    help.spots.emplace_back(m.c().levels.front(), LossHelp::Spot{"line", kWinningTap});
    help.SetStartingLosses(2);
    m.Frame();
    EXPECT_TRUE(help.hintShown());
    m.c().LoadLevelDebug(1);
    m.Frame();
    EXPECT_EQ(help.losses(), 0);
    EXPECT_FALSE(help.hintShown());
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

// The headless runner: no help unless asked; with --losses and --allow-skip a press on the
// offered skip control skips, and the document says so in its events and saved counter.
TEST(LossHelp, TheRunnerOffersTheSkipOnlyWhenAsked) {
    auto content = std::make_shared<ContentSet>();
    ContentErrors errors;
    *content = LoadContent(TP_FIXTURES_DIR, errors);
    content->hud = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    content->game.hintAfterLosses = 2;
    content->game.skipAfterLosses = 3;
    MatchOptions options;
    options.content = content;
    options.levelIndex = 0;
    ScriptedTap lose;
    lose.track = "line";
    lose.distance = kLosingTap;
    lose.frame = 2;
    ScriptedTap skip;  // the skip control's middle on the 1080 x 1920 reference screen
    skip.screen = glm::vec2(540.0f, 340.0f + 226.0f + 66.0f);
    skip.frame = 200;
    options.taps = {lose, skip};

    const auto events = [](const MatchReport& r) {
        std::vector<std::string> names;
        for (const auto& e : r.document["analytics"]) names.push_back(e["name"]);
        return names;
    };
    const MatchReport plain = RunMatch(options);
    EXPECT_EQ(events(plain), (std::vector<std::string>{"level_start", "level_finish"}));
    EXPECT_EQ(plain.document["prefs"]["level"], 0);

    options.losses = 2;
    options.allowSkip = true;
    const MatchReport skipped = RunMatch(options);
    EXPECT_EQ(events(skipped), (std::vector<std::string>{"level_start", "level_finish",
                                                         "level_skip", "level_start"}));
    EXPECT_EQ(skipped.document["analytics"][2]["params"]["level"], 0);
    EXPECT_EQ(skipped.document["prefs"]["level"], 1);
    EXPECT_EQ(skipped.document["level"]["index"], 1);

    // Losses alone bring the hint but no skip.
    options.allowSkip = false;
    EXPECT_EQ(events(RunMatch(options)), events(plain));
}

}  // namespace
}  // namespace tp
