// Levels played off the sequence: a replay of a reached level from the level map never moves
// or stores the counter and reports events of its own; its "Next level" goes back to the
// current level.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/MatchRunner.h"
#include "game/ScriptedMatch.h"
#include "hud/UiManager.h"
#include "hud/WinPanel.h"

namespace tp {
namespace {

// The fixture's sequence: line, network, tutorial. On the line a start at 4.5 wins, at 5.9
// it loses.
MatchOptions Replay(const std::string& id, int counter, const std::vector<TapSpec>& taps) {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.screenWidth = 540;
    o.screenHeight = 960;
    o.levelIndex = counter;
    o.mapLevel = id;
    EXPECT_EQ(ParseTaps(taps, o.taps), "");
    return o;
}

struct Shown {
    int frame = 0;
    glm::vec2 button{0};  // centre of the panel's continue control, once full size
};

Shown PanelOf(const MatchOptions& o, bool win) {
    ScriptedMatch match(o);
    EXPECT_TRUE(match.Start());
    Shown s;
    while (match.Step())
        if (s.frame == 0) s.frame = match.scene().controller().resultShownFrame();
    const WinPanel* panel = win ? match.scene().ui().winPanel : match.scene().ui().LosePanel;
    if (const auto* rect = panel->nextButton->gameObject().GetComponent<RectTransform>())
        s.button = rect->ScreenRect().center();
    return s;
}

std::string At(glm::vec2 p, int frame) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "@" + std::to_string(frame);
}

TEST(PlayPath, AReplayKeepsTheCounterAndNextLevelGoesBackToTheCurrentOne) {
    const Shown won = PanelOf(Replay("line", 2, {{true, "line:4.5@2"}}), true);
    ASSERT_GT(won.frame, 0);
    const int next = won.frame + 70;
    const MatchReport r =
        RunMatch(Replay("line", 2, {{true, "line:4.5@2"}, {false, At(won.button, next)}}));
    ASSERT_NE(r.exitCode, 2) << r.error;
    const auto& doc = r.document;
    ASSERT_TRUE(doc.contains("matches")) << doc.dump(1);
    const auto& first = doc["matches"][0];
    EXPECT_EQ(first["level"]["index"], 0);
    EXPECT_EQ(first["level"]["file"], "levels/line.json");
    EXPECT_EQ(first["win"], true);
    // The win moved nothing: the counter stays 2, in memory and stored.
    EXPECT_EQ(doc["prefs"]["level"], 2);
    const nlohmann::ordered_json events = doc["analytics"];
    ASSERT_EQ(events.size(), 3u) << events.dump(1);
    EXPECT_EQ(events[0]["name"], "replay_start");
    EXPECT_EQ(events[0]["params"], nlohmann::ordered_json({{"level", 0}, {"current", 2}}));
    EXPECT_EQ(events[1]["name"], "replay_finish");
    EXPECT_EQ(events[1]["params"],
              nlohmann::ordered_json({{"level", 0}, {"current", 2}, {"win", true}}));
    // "Next level": the sequence's current level, with its own event.
    EXPECT_EQ(events[2]["name"], "level_start");
    EXPECT_EQ(events[2]["params"], nlohmann::ordered_json({{"level", 2}}));
    EXPECT_EQ(doc["level"]["index"], 2);
    EXPECT_EQ(doc["level"]["file"], "levels/tutorial.json");
    EXPECT_EQ(doc["path"]["kind"], "sequence");
}

TEST(PlayPath, TryAgainAfterALostReplayIsAReplayAgain) {
    const Shown lost = PanelOf(Replay("line", 1, {{true, "line:5.9@2"}}), false);
    ASSERT_GT(lost.frame, 0);
    const int again = lost.frame + 70;
    const MatchReport r =
        RunMatch(Replay("line", 1, {{true, "line:5.9@2"}, {false, At(lost.button, again)}}));
    ASSERT_NE(r.exitCode, 2) << r.error;
    const auto& events = r.document["analytics"];
    ASSERT_EQ(events.size(), 3u) << events.dump(1);
    EXPECT_EQ(events[1]["name"], "replay_finish");
    EXPECT_EQ(events[1]["params"]["win"], false);
    EXPECT_EQ(events[2]["name"], "replay_start");
    EXPECT_EQ(events[2]["params"], nlohmann::ordered_json({{"level", 0}, {"current", 1}}));
    EXPECT_EQ(r.document["prefs"]["level"], 1);
    EXPECT_EQ(r.document["path"]["kind"], "map");
}

TEST(PlayPath, TheDocumentSaysThePathAndTheStarsEarned) {
    const MatchReport r = RunMatch(Replay("line", 0, {{true, "line:4.5@2"}}));
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const auto& doc = r.document;
    EXPECT_EQ(doc["path"], nlohmann::ordered_json(
                               {{"kind", "map"}, {"level", 0}, {"id", "line"}, {"current", 0}}));
    ASSERT_TRUE(doc["stars"].is_object()) << doc.dump(1);
    EXPECT_EQ(doc["stars"]["earned"], 1) << "no solver record in the fixture: one star";
    EXPECT_EQ(doc["stars"]["newStar"], true);
    EXPECT_TRUE(doc["stars"]["bestMargin"].is_null());
    // Without the option neither member is written.
    MatchOptions plain = Replay("line", 0, {{true, "line:4.5@2"}});
    plain.mapLevel.reset();
    const MatchReport p = RunMatch(plain);
    EXPECT_FALSE(p.document.contains("path"));
    EXPECT_FALSE(p.document.contains("stars"));
}

TEST(PlayPath, OnlyAReachedLevelOfTheSequenceCanBeReplayed) {
    struct Case {
        std::string id;
        int counter;
        std::string error;
    };
    const Case cases[] = {
        {"tutorial", 1, "not reached yet"},
        {"loop", 5, "the sequence has no level \"loop\""},  // a rotation level is not on the map
        {"nowhere", 0, "the sequence has no level"},
    };
    for (const Case& c : cases) {
        const MatchReport r = RunMatch(Replay(c.id, c.counter, {{true, "line:4.5@2"}}));
        EXPECT_EQ(r.exitCode, 2) << c.id;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace tp
