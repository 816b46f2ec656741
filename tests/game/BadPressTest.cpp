// Presses a player can make that the game must take in its stride: far off the screen, at huge
// or negative coordinates, and on a level whose tracks lie exactly on top of each other.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/MatchRunner.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

MatchOptions LineMatch(const std::vector<TapSpec>& taps) {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.frames = 3000;
    EXPECT_EQ(ParseTaps(taps, o.taps), "");
    return o;
}

// Each wild press is a miss (off the tracks); the press after it still places the point and
// the match ends as it would without the wild one.
TEST(BadPress, PressesOffTheScreenOrAtHugeCoordinatesAreMisses) {
    const MatchReport plain = RunMatch(LineMatch({{true, "line:4.5@2"}}));
    ASSERT_EQ(plain.exitCode, 0) << plain.error;
    for (const char* wild : {"-1e30,5", "-5,-5", "0,-1", "1e9,1e9", "3.4e38,-3.4e38",
                             "-3.4e38,3.4e38", "541,20", "20,961", "100000,100000", "-0,-0"}) {
        SCOPED_TRACE(wild);
        MatchOptions o = LineMatch({{false, std::string(wild) + "@2"}, {true, "line:4.5@3"}});
        o.screenWidth = 540;
        o.screenHeight = 960;
        const MatchReport r = RunMatch(o);
        ASSERT_EQ(r.exitCode, 0) << r.error;
        const auto& touches = r.document["touches"];
        ASSERT_EQ(touches.size(), 2u) << touches.dump();
        EXPECT_EQ(touches[0]["outcome"], "OutOfLine") << touches.dump();
        EXPECT_EQ(touches[1]["outcome"], "Hit") << touches.dump();
        EXPECT_EQ(r.document["units"], plain.document["units"]);
        EXPECT_EQ(r.document["win"], plain.document["win"]);
    }
}

// Two tracks on the very same points: the press lands on one of them and the match plays to an
// end, or the level is refused with a clear error; never a crash or a match without end.
TEST(BadPress, ALevelWhoseTracksOverlapExactlyPlaysToAnEndOrIsRefused) {
    const test::TempFolder folder;
    nlohmann::json level;
    std::ifstream(TP_FIXTURES_DIR "/levels/line.json") >> level;
    nlohmann::json twin = level["tracks"][0];
    twin["id"] = "twin";
    level["tracks"].push_back(twin);
    const std::string file = (folder / "overlap.json").string();
    std::ofstream(file) << level.dump();
    for (const char* tap : {"line:4.5@2", "twin:4.5@2", "line:2.0@2", "twin:0.0@2", "line:6.0@2"}) {
        SCOPED_TRACE(tap);
        MatchOptions o = LineMatch({{true, tap}});
        o.levelFile = file;
        const MatchReport r = RunMatch(o);
        if (r.exitCode == 2) {
            EXPECT_NE(r.error.find("overlap.json"), std::string::npos) << r.error;
            continue;
        }
        ASSERT_EQ(r.document["touches"].size(), 1u);
        const bool hit = r.document["touches"][0]["outcome"] == "Hit";
        if (std::string(tap).find(":4.5") != std::string::npos) {
            EXPECT_TRUE(hit) << r.document["touches"].dump();
        }
        if (!hit) {  // a miss places nothing: the match waits for the player
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.document["launchFrame"], nullptr);
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << "no end within " << o.frames << " frames";
        EXPECT_NE(r.document["endFrame"], nullptr);
        EXPECT_GT(r.document["allPoints"].get<double>(), 0.0);
    }
}

}  // namespace
}  // namespace tp
