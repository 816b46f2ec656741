#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/AnalyticsClient.h"
#include "game/GameContent.h"
#include "game/MatchRunner.h"
#include "platform/analytics/AnalyticsEventTable.h"
#include "platform/server/CollectEnvelope.h"
#include "support/MatchHarness.h"
#include "support/PlacingTaps.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

// Each line of an events file with what the collector reads of it in its envelope (the event
// ids count on from `event`); a line it refuses fails the test.
std::vector<std::pair<std::string, CollectedEvent>> Collected(const std::string& file, int& event) {
    std::vector<std::pair<std::string, CollectedEvent>> out;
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
        out.emplace_back(std::move(line), std::move(e));
    }
    return out;
}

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
        ASSERT_EQ(ParseTaps(test::PlacingTaps(level, &content.records), o.taps), "");
        ASSERT_EQ(RunMatch(o).exitCode, 0);
        for (const auto& [line, e] : Collected(file, event)) {
            names.insert(e.name);
            if (e.win) wins.insert(*e.win ? "won" : "lost");
            EXPECT_EQ(e.level, index) << line;
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"level_start", "level_finish"}));
    EXPECT_FALSE(wins.empty());
}

// Every event name the game's code sends is in the table.
TEST(GameEventsCollected, EveryEventNameInTheGamesCodeIsInTheTable) {
    std::set<std::string> names;
    const std::regex send("SendAnalyticsEvent\\(\"([a-z_]+)\"");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TP_SOURCE_DIR) + "/src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::sregex_iterator it(text.begin(), text.end(), send), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    EXPECT_GE(names.size(), 3u);
    for (const std::string& name : names)
        EXPECT_NE(FindAnalyticsEventRule(name), nullptr) << name << " is not in the event table";
}

// A skip as the game reports it (the loss panel's skip control) is accepted too.
TEST(GameEventsCollected, ASkipIsAccepted) {
    test::MatchHarness m(1);
    m.Frame(3);
    m.c().SkipLevel();
    bool skipped = false;
    int n = 0;
    for (const AnalyticsEvent& event : m.engine.analytics().reported()) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", ++n);
        CollectedEvent e;
        EXPECT_EQ(
            ParseCollectBody(CollectEnvelopeJson(std::string(32, 'a'), id, std::string(16, 'b'),
                                                 std::string(16, 'c'), AnalyticsEventJson(event)),
                             e),
            "")
            << AnalyticsEventJson(event);
        skipped = skipped || (e.name == "level_skip" && e.level == 1);
    }
    EXPECT_TRUE(skipped);
}

// The events of a replay from the level map and of a daily level are taken too.
TEST(GameEventsCollected, ReplaysAndDailyLevelsAreAccepted) {
    const test::TempFolder dir;
    std::set<std::string> names;
    int event = 0;
    for (const bool daily : {false, true}) {
        const std::string file = (dir / (daily ? "daily.jsonl" : "replay.jsonl")).string();
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.analyticsFile = file;
        o.tail = 20;
        if (daily) {
            o.daily = "2027-01-01";  // the first of the daily list, played as its record says
            ContentErrors errors;
            const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
            ASSERT_TRUE(errors.empty() && !content.daily.empty() && content.daily[0].record)
                << errors.ToString();
            std::vector<TapSpec> taps;
            int frame = 1;
            test::AppendBestTaps(*content.daily[0].record, frame, 1, taps);
            ASSERT_EQ(ParseTaps(taps, o.taps), "");
        } else {
            o.levelIndex = 3;
            o.mapLevel = "two-taps";
            ASSERT_EQ(ParseTaps({{true, "ring:5@2"}, {true, "ring:13.5@3"}}, o.taps), "");
        }
        ASSERT_EQ(RunMatch(o).exitCode, 0);
        for (const auto& [line, e] : Collected(file, event)) {
            names.insert(e.name);
            EXPECT_EQ(e.level, daily ? 0 : 1) << line;
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"replay_start", "replay_finish", "daily_start",
                                            "daily_finish"}));
}

}  // namespace
}  // namespace tp
