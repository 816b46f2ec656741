// A scripted run that goes on past the first result: "Try again" and "Next level" pressed through
// taps start further matches, each listed in the document's `matches`.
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

// The fixture's line: a start at 5.9 loses to RED (at 1), one at 4.5 wins.
MatchOptions Line(const std::vector<TapSpec>& taps) {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.screenWidth = 540;
    o.screenHeight = 960;
    EXPECT_EQ(ParseTaps(taps, o.taps), "");
    return o;
}

struct LostMatch {
    int shown = 0;        // the frame the loss panel was shown
    glm::vec2 button{0};  // the centre of its continue control ("Try again"), once full size
};

LostMatch LoseOnce() {
    ScriptedMatch match(Line({{true, "line:5.9@2"}}));
    EXPECT_TRUE(match.Start());
    LostMatch lost;
    while (match.Step()) {
        if (lost.shown == 0) lost.shown = match.scene().controller().resultShownFrame();
    }
    const auto* rect =
        match.scene().ui().LosePanel->nextButton->gameObject().GetComponent<RectTransform>();
    EXPECT_NE(rect, nullptr);
    if (rect) lost.button = rect->ScreenRect().center();
    EXPECT_EQ(match.Report().document["win"], false);
    return lost;
}

std::string At(glm::vec2 p, int frame) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "@" + std::to_string(frame);
}

TEST(SimMatches, TryAgainStartsASecondMatchThatTheDocumentDescribes) {
    const LostMatch lost = LoseOnce();
    ASSERT_GT(lost.shown, 0);
    const int again = lost.shown + 70;  // the control is full size 1.0 s after the panel
    const MatchReport r = RunMatch(Line({{true, "line:5.9@2"},
                                         {false, At(lost.button, again)},
                                         {true, "line:4.5@" + std::to_string(again + 10)}}));
    ASSERT_EQ(r.exitCode, 0) << r.error << r.document.dump(1);
    const auto& doc = r.document;
    ASSERT_TRUE(doc.contains("matches")) << doc.dump(1);
    const auto& matches = doc["matches"];
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0]["win"], false);
    EXPECT_EQ(matches[1]["win"], true);
    EXPECT_LT(matches[0]["endFrame"].get<int>(), again);
    EXPECT_GT(matches[1]["launchFrame"].get<int>(), again);
    ASSERT_EQ(matches[0]["touches"].size(), 1u);
    ASSERT_EQ(matches[1]["touches"].size(), 1u);
    EXPECT_EQ(matches[1]["touches"][0]["frame"], again + 10);
    // The top-level members are the last match's.
    for (const char* key :
         {"level", "touches", "launchFrame", "endFrame", "units", "allPoints", "result", "win"})
        EXPECT_EQ(doc[key], matches[1][key]) << key;
    ASSERT_EQ(doc["analytics"].size(), 4u);
    EXPECT_EQ(doc["analytics"][2]["name"], "level_start");
    EXPECT_EQ(doc["analytics"][3]["name"], "level_finish");
    EXPECT_EQ(doc["hud"]["resultPanel"], "win") << doc["hud"].dump();
}

TEST(SimMatches, OneMatchGivesTheDocumentWithoutMatches) {
    const MatchReport r = RunMatch(Line({{true, "line:4.5@2"}}));
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.document.contains("matches"));
}

// A press scripted after the result still lands, and the run waits for it.
TEST(SimMatches, ThePressesAfterTheResultStillLandAndOneThatNeverDoesIsSaid) {
    MatchOptions late = Line({{true, "line:4.5@2"}, {false, "5,5@400"}});
    late.tail = 10;
    const MatchReport landed = RunMatch(late);
    ASSERT_EQ(landed.exitCode, 0);
    EXPECT_TRUE(landed.warnings.empty());

    MatchOptions cut = late;
    cut.frames = 300;
    const MatchReport never = RunMatch(cut);
    ASSERT_EQ(never.exitCode, 0) << "the match itself ended";
    ASSERT_EQ(never.warnings.size(), 1u);
    EXPECT_NE(never.warnings[0].find("never delivered"), std::string::npos) << never.warnings[0];
    EXPECT_NE(never.warnings[0].find("400"), std::string::npos) << never.warnings[0];
}

}  // namespace
}  // namespace tp
