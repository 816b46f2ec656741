#include "game/Coach.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/MatchRunner.h"
#include "hud/HudNotice.h"
#include "hud/TouchIndicator.h"
#include "support/MatchHarness.h"

namespace tp {
namespace {

using test::MatchHarness;

// The fixture game with the shipped HUD, which has the coach; the line level is level 0.
MatchHarness CoachedGame() {
    return MatchHarness(0, [](ContentSet& c) {
        ContentErrors errors;
        c.hud = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
    });
}

// After the accepted press the marks run both ways along the track from the new point, and
// the launch names what happens; the press itself is the match's as always.
TEST(Coach, DrawsBothWaysFromTheNewPointAndCaptionsTheLaunch) {
    MatchHarness m = CoachedGame();
    m.Frame();
    Coach& coach = m.scene->coach();
    ASSERT_TRUE(coach.active());
    const Hud& hud = m.scene->hud();
    ASSERT_EQ(hud.coachMarks.size(), 6u);
    EXPECT_TRUE(hud.coachSkip->gameObject().activeSelf());
    m.PressTrack("line", 3.0f);
    m.Frame();
    EXPECT_EQ(m.c().launchFrame(), m.engine.time().frameCount);
    // Forwards the first three, backwards the last three, 0.45 apart.
    for (std::size_t i = 0; i < 6; ++i) {
        const float d = i < 3 ? 3.0f + 0.45f * static_cast<float>(i + 1)
                              : 3.0f - 0.45f * static_cast<float>(i - 2);
        const glm::vec3 s = m.engine.mainCamera()->WorldToScreenPoint(m.TrackPoint("line", d));
        ASSERT_TRUE(hud.coachMarks[i]->isActivated) << i;
        EXPECT_NEAR(hud.coachMarks[i]->touchInfo.rtPose.x, s.x, 0.01f) << i;
        EXPECT_NEAR(hud.coachMarks[i]->touchInfo.rtPose.y, s.y, 0.01f) << i;
    }
    EXPECT_TRUE(hud.coachCaption->shown());
    EXPECT_EQ(hud.coachCaptionText->text,
              "Two balls leave your point, one each way, painting as they go");
    EXPECT_EQ(m.engine.prefs().GetInt(Coach::kPreference, 0), 0);
}

// Skipped, it is over for good: stored, and not shown at the next start of the game.
TEST(Coach, ASkipIsStoredAndTheNextRunHasNoCoach) {
    MatchHarness m = CoachedGame();
    m.Frame();
    m.scene->hud().coachSkip->Click();
    EXPECT_FALSE(m.scene->coach().active());
    EXPECT_FALSE(m.scene->hud().coachSkip->gameObject().activeSelf());
    EXPECT_EQ(m.engine.prefs().GetInt(Coach::kPreference, 0), 1);
    m.PressTrack("line", 3.0f);
    m.Frame();
    for (TouchIndicator* mark : m.scene->hud().coachMarks) EXPECT_FALSE(mark->isActivated);
    EXPECT_FALSE(m.scene->hud().coachCaption->shown());
}

// The coach changes nothing of a match: the runner's document is the same with it.
TEST(Coach, ACoachedRunPlaysAsAnyOther) {
    ContentErrors errors;
    auto content = std::make_shared<ContentSet>(LoadContent(TP_FIXTURES_DIR, errors));
    content->hud = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    MatchOptions options;
    options.content = content;
    options.levelIndex = 0;
    ScriptedTap tap;
    tap.track = "line";
    tap.distance = 4.5f;
    tap.frame = 2;
    options.taps = {tap};
    const MatchReport plain = RunMatch(options);
    options.coach = true;
    const MatchReport coached = RunMatch(options);
    EXPECT_EQ(plain.document["win"], true);
    EXPECT_EQ(coached.document.dump(), plain.document.dump());
}

}  // namespace
}  // namespace tp
