#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game/GameContent.h"
#include "game/MatchRunner.h"
#include "platform/server/CollectEnvelope.h"
#include "support/PlacingTaps.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

// Every event line the game writes, put in its envelope, is one the collector takes: an event or
// parameter the game starts to send must be added to the shared table first.
TEST(GameEventsCollected, EveryEventTheGameSendsIsAccepted) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    const test::TempFolder dir;
    std::set<std::string> names;
    std::set<std::string> wins;
    int event = 0;
    for (int index = 0; index < 3; ++index) {
        const std::string file = (dir / ("events-" + std::to_string(index) + ".jsonl")).string();
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.levelIndex = index;
        o.analyticsFile = file;
        o.tail = 20;
        const LevelFile& level = content.levelFiles[static_cast<std::size_t>(
            content.levels[static_cast<std::size_t>(index)])];
        ASSERT_EQ(ParseTaps(test::PlacingTaps(level), o.taps), "");
        ASSERT_EQ(RunMatch(o).exitCode, 0);
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            char id[33];
            std::snprintf(id, sizeof id, "%032x", ++event);
            CollectedEvent e;
            EXPECT_EQ(
                ParseCollectBody(CollectEnvelopeJson(std::string(32, 'a'), id, std::string(16, 'b'),
                                                     std::string(16, 'c'), line),
                                 e),
                "")
                << line;
            names.insert(e.name);
            if (e.win) wins.insert(*e.win ? "won" : "lost");
            EXPECT_EQ(e.level, index) << line;
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"level_start", "level_finish"}));
    EXPECT_FALSE(wins.empty());
}

}  // namespace
}  // namespace tp
