#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/LevelPreview.h"
#include "game/ScriptedMatch.h"
#include "hud/InGamePanel.h"
#include "hud/UiManager.h"

namespace tp {
namespace {

// The fixtures play line, network, tutorial, then draw from loop and line.
TEST(LevelPreview, TheLabelComesFromTheFilesPlaceInTheSequence) {
    ContentErrors errors;
    ContentSet content = LoadContent(TP_FIXTURES_DIR, errors);
    const int outside = AddLevelFile(content, TP_FIXTURES_DIR "/solve/stretch.json", errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    struct Case {
        int file;
        const char* label;
        bool hint;
    };
    const Case cases[] = {
        {content.FindFile("levels/line.json"), "Level 1", true},
        {content.FindFile("levels/network.json"), "Level 2", false},
        {content.FindFile("levels/tutorial.json"), "Level 3", false},
        // Only in the rotation: it first plays once the sequence is over.
        {content.FindFile("levels/loop.json"), "Level 4", false},
        // In neither list: its own name.
        {outside, "Stretch", false},
    };
    for (const Case& c : cases) {
        ASSERT_GE(c.file, 0) << c.label;
        const LevelPreview p = PreviewOf(content, c.file);
        EXPECT_EQ(p.label, c.label);
        EXPECT_EQ(p.hint, c.hint) << c.label;
    }
}

// A level file played on its own counts from 0 (sim's contract); the preview redraws only the
// panel: the match's level index and the saved counter stay as they were.
TEST(LevelPreview, ShowingAPreviewChangesOnlyThePanel) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    options.levelFile = "levels/network.json";
    options.frames = 2;
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start()) << match.Report().error;
    match.Step();
    const InGamePanel& panel = *match.scene().ui().inGamePanel;
    EXPECT_EQ(panel.levelText->text, "Level 1");
    EXPECT_TRUE(panel.firstTutorialText->gameObject().activeSelf());
    const int file = match.scene().FileIndexOf(match.scene().controller().curLevelPrefab);
    ShowPreview(match.scene(), PreviewOf(match.content(), file));
    EXPECT_EQ(panel.levelText->text, "Level 2");
    EXPECT_FALSE(panel.firstTutorialText->gameObject().activeSelf());
    const MatchReport report = match.Report();
    EXPECT_EQ(report.document["level"]["index"], 0);
    EXPECT_EQ(report.document["prefs"]["level"], 0);
}

}  // namespace
}  // namespace tp
