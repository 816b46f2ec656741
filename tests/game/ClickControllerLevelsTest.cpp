// Level selection: the colours in play and the level picker's choice.
#include <gtest/gtest.h>

#include "engine/services/PreferenceStore.h"
#include "hud/HudSnapshot.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/MatchHarness.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

using test::MatchHarness;
using test::TempFolder;

TEST(ClickControllerLevels, ColoursEnterInTheOrderOfTheirFirstStartPoint) {
    // Start points GREEN, BLUE, GREEN, RED with the player ORANGE: the maps follow first
    // appearance, not the order of the colour names.
    MatchHarness m(1, [](ContentSet& s) {
        auto& starts = s.levelFiles[1].startPoints;
        auto extra = starts;
        starts[0].color = PlayerColor::GREEN;
        starts[1].color = PlayerColor::BLUE;
        extra[0].color = PlayerColor::GREEN;
        extra[0].place.distance = 5.8f;
        extra[1].color = PlayerColor::RED;
        extra[1].place.distance = 7.0f;
        starts.push_back(extra[0]);
        starts.push_back(extra[1]);
    });
    m.Frame();
    const std::vector<PlayerColor> expected{PlayerColor::ORANGE, PlayerColor::GREEN,
                                            PlayerColor::BLUE, PlayerColor::RED};
    std::vector<PlayerColor> progress;
    for (const auto& [color, p] : m.c().playerProgress) progress.push_back(color);
    EXPECT_EQ(progress, expected);
    // The HUD's bars follow the same order.
    const auto bars = HudSnapshot(m.scene->ui())["bars"];
    ASSERT_EQ(bars.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(bars[i]["color"], std::string(PlayerColorName(expected[i]))) << i;
}

TEST(ClickControllerLevels, ThePickersChoiceIsStoredForTheNextRun) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.json";
    {
        MatchHarness m;
        m.engine.SetPreferenceStore(std::make_unique<FilePreferenceStore>(file, nullptr));
        m.Frame();
        m.c().LoadLevelDebug(2);
        EXPECT_EQ(m.c().levelCount, 2);
        EXPECT_EQ(m.c().curLevelPrefab, m.scene->LevelTemplate(m.content.levels[2]));
    }
    // The next run of the app starts at the chosen level.
    MatchHarness next;
    next.engine.SetPreferenceStore(std::make_unique<FilePreferenceStore>(file, nullptr));
    next.Frame();
    EXPECT_EQ(next.c().levelCount, 2);
    EXPECT_EQ(next.c().curLevelPrefab, next.scene->LevelTemplate(next.content.levels[2]));
}

// The saved place is the level, not only the counter: after a new sequence moved the level, the
// next run resumes on it; a save without the level's id (older games) keeps its counter.
TEST(ClickControllerLevels, ARunResumesOnTheSavedLevelWhereverTheSequenceMovedIt) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.json";
    {
        MatchHarness m;
        m.engine.SetPreferenceStore(std::make_unique<FilePreferenceStore>(file, nullptr));
        m.Frame();
        m.c().LoadLevelDebug(1);  // levels/network.json
        EXPECT_EQ(m.engine.prefs().GetInt("levelId", 0), ClickController::LevelIdKey("network"));
    }
    // The same levels in another order: network is now third.
    auto reorder = [](ContentSet& s) { s.levels = {s.levels[2], s.levels[0], s.levels[1]}; };
    {
        MatchHarness next(std::nullopt, reorder);
        next.engine.SetPreferenceStore(std::make_unique<FilePreferenceStore>(file, nullptr));
        next.Frame();
        EXPECT_EQ(next.c().levelCount, 2);
        EXPECT_EQ(next.c().curLevelPrefab, next.scene->LevelTemplate(next.content.levels[2]));
    }
    // A save of the counter alone.
    MatchHarness old(std::nullopt, reorder);
    old.engine.prefs().SetInt("level", 1);
    old.Frame();
    EXPECT_EQ(old.c().levelCount, 1);
}

}  // namespace
}  // namespace tp
