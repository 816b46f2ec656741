/*
 * Runs scripted matches on the fixture levels without a window and checks what comes back: the
 * JSON document, the exit code and the error text. The helpers turn tap texts into options with
 * ParseTaps and hand them to RunMatch, and a last test drives the built program through a shell.
 * The exit codes checked are 0 for a finished match, 3 when the frames run out first and 2 for
 * input that is refused.
 */
#include "game/MatchRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>

#include "engine/content/JsonWriter.h"
#include "engine/math/FloatText.h"
#include "engine/spline/SplineCurve.h"
#include "track/LevelFile.h"

namespace tp {
namespace {

// One press 4.5 units along "line" on frame 2, a start that wins. The parse is checked with EXPECT
// because ASSERT returns without a value and so can't be used in a function that returns one.
MatchOptions LineMatch() {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    std::vector<ScriptedTap> taps;
    EXPECT_EQ(ParseTaps({{true, "line:4.5@2"}}, taps), "");
    o.taps = taps;
    return o;
}

// Iteration follows the document's own key order, so comparing the two vectors fails on a moved
// key as well as on an extra or absent one.
TEST(MatchRunner, DocumentHasItsKeysInOrderAndPlainNumbers) {
    MatchReport r = RunMatch(LineMatch());
    ASSERT_EQ(r.exitCode, 0) << r.error;
    std::vector<std::string> keys;
    for (auto it = r.document.begin(); it != r.document.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected{
        "level", "touches", "launchFrame", "endFrame", "units",       "allPoints", "result", "win",
        "balls", "pairs",   "analytics",   "log",      "diagnostics", "prefs",     "hud"};
    EXPECT_EQ(keys, expected);
    const std::string text = DumpJson(r.document);
    // An exponent needs a digit on both sides of the e, so 1e-05 is caught while the e in a key
    // such as "level" is not.
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9][eE][-+]?[0-9]"))) << "no exponents";
    // The character after .0 must end the number: "3.0," is caught, "3.05" is not.
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9]\\.0[,\\]\n ]")))
        << "whole numbers without fraction";
    // The level has one start point to place, so the press on frame 2 also launches the match.
    EXPECT_EQ(r.document["launchFrame"], 2);
    EXPECT_EQ(r.document["touches"][0]["outcome"], "Hit");
    EXPECT_EQ(r.document["result"][1]["sliderValue"], 1);
    // The win moved the stored counter from level 0 to 1.
    EXPECT_EQ(r.document["prefs"]["level"], 1);
    // The totals in the log are the allPoints of the document.
    EXPECT_EQ(r.document["log"][0], DumpJson(r.document["allPoints"]));
}

// The golden documents themselves are compared in GoldenMatchTest.
TEST(MatchRunner, SameScriptSameDocument) {
    // Each call is a complete run of its own, and comparing the written text also covers key order
    // and number format.
    const MatchReport a = RunMatch(LineMatch());
    const MatchReport b = RunMatch(LineMatch());
    EXPECT_EQ(DumpJson(a.document), DumpJson(b.document));
}

TEST(MatchRunner, FramesRunningOutExitsThreeWithNullResult) {
    MatchOptions o = LineMatch();
    // The launch is on frame 2 and ten frames are too few for the balls to finish, so there is no
    // end, result or winner to report.
    o.frames = 10;
    MatchReport r = RunMatch(o);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.document["endFrame"].is_null());
    EXPECT_TRUE(r.document["result"].is_null());
    EXPECT_TRUE(r.document["win"].is_null());
}

TEST(MatchRunner, TapScriptsAreCheckedAndDefaultToConsecutiveFrames) {
    std::vector<ScriptedTap> taps;
    // A tap without @ takes the frame after the one before it, starting at 1: the first two get 1
    // and 2, and the third names frame 9 itself.
    EXPECT_EQ(ParseTaps({{false, "10,20"}, {true, "line:2.5"}, {false, "1.5,2.5@9"}}, taps), "");
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps[0].frame, 1);
    EXPECT_EQ(taps[1].frame, 2);
    EXPECT_EQ(taps[1].track, "line");
    EXPECT_EQ(taps[2].frame, 9);
    EXPECT_EQ(taps[2].screen->y, 2.5f);
    // In turn: a single number, a y that is no number, and frame 0, which is below the first
    // frame.
    for (const char* bad : {"10", "10,x", "1,2@0"})
        EXPECT_NE(ParseTaps({{false, bad}}, taps), "") << bad;
    // Two presses can't share frame 5, and a track tap needs a distance after the name.
    EXPECT_NE(ParseTaps({{false, "1,1@5"}, {false, "2,2@5"}}, taps), "");
    EXPECT_NE(ParseTaps({{true, "line"}}, taps), "");
    // A tap without a frame after one on the last frame an int holds has no frame left.
    EXPECT_EQ(ParseTaps({{false, "1,1@2147483647"}, {false, "2,2"}}, taps),
              "tap frames must increase (one press per frame): \"2,2\" after frame 2147483647");
}

// Parses each text as a track tap and runs the match. A test that looks at nothing but the touches
// passes a small frame count, since the press is handled long before the match ends.
MatchReport TrackTaps(std::vector<std::string> specs, int levelIndex = 0, int frames = 400) {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.levelIndex = levelIndex;
    o.frames = frames;
    std::vector<TapSpec> tapSpecs;
    for (const std::string& t : specs) tapSpecs.push_back({true, t});
    EXPECT_EQ(ParseTaps(tapSpecs, o.taps), "");
    return RunMatch(o);
}

TEST(MatchRunner, TrackTapsAtOrPastAnOpenEndLandJustInside) {
    // "line" runs 6 units from x -3 to 3; its ends take no press of their own.
    for (const char* spec : {"line:0", "line:6", "line:6.5", "line:1000"}) {
        const MatchReport r = TrackTaps({spec}, 0, 5);
        ASSERT_EQ(r.document["touches"].size(), 1u) << spec;
        EXPECT_EQ(r.document["touches"][0]["outcome"], "Hit") << spec;
    }
    // The end at 6 is pulled in to the same screen point as 5.99, so the press hits the track and
    // not its end.
    EXPECT_EQ(TrackTaps({"line:6"}, 0, 5).document["touches"][0]["rtPose"],
              TrackTaps({"line:5.99"}, 0, 5).document["touches"][0]["rtPose"]);
}

TEST(MatchRunner, TrackTapsWrapAroundALoop) {
    // Network: "loop" is closed; a distance past its length goes round again.
    ContentErrors errors;
    const LevelFile network =
        ParseLevelFile(TP_FIXTURES_DIR "/levels/network.json", "network.json", errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    const LevelFile::Track& loop =
        network.tracks[static_cast<std::size_t>(network.TrackIndex("loop"))];
    // The length comes from the same closed curve the level is built on, so the test holds if the
    // fixture's loop changes shape.
    const float length = SplineCurve(loop.points, true).Length();
    const MatchReport once = TrackTaps({"loop:2"}, 1, 3);
    // Two whole laps past 2 must land on the same point. The long distance goes through text and
    // float sums, hence the tolerance of 0.05 on the screen position instead of equality.
    const MatchReport again = TrackTaps({"loop:" + FormatFloat(2.0f + 2.0f * length)}, 1, 3);
    ASSERT_EQ(once.document["touches"].size(), 1u);
    ASSERT_EQ(again.document["touches"].size(), 1u);
    EXPECT_EQ(again.document["touches"][0]["outcome"], "Hit");
    for (int axis = 0; axis < 2; ++axis)
        EXPECT_NEAR(again.document["touches"][0]["rtPose"][axis].get<float>(),
                    once.document["touches"][0]["rtPose"][axis].get<float>(), 0.05f);
}

// A negative distance is wrong on any level, so parsing refuses it. A track name can be judged
// only against the loaded level, so "lnie:2" parses and the run refuses it with exit code 2.
TEST(MatchRunner, TrackTapsNeedAKnownTrackAndADistanceOfAtLeastZero) {
    std::vector<ScriptedTap> taps;
    EXPECT_EQ(ParseTaps({{true, "line:-0.5"}}, taps),
              "distances along a track start at 0: \"line:-0.5\"");
    const MatchReport r = TrackTaps({"lnie:2"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.error, "--tap-track: the level has no track \"lnie\" (tracks: line)\n");
}

TEST(MatchRunner, TheSummarySaysWhatBecameOfEachPress) {
    // Two presses too close together: the second is refused and the match never launches.
    const MatchReport r = TrackTaps({"main:2.5@1", "main:2.6@3"}, 1, 10);
    // The second press is 0.1 units from the first. The search covers just the touch lines, so
    // other parts of the summary may change freely.
    const std::string summary = SummarizeMatch(r.document);
    EXPECT_NE(summary.find("Touches: 2\n  frame 1: Hit\n  frame 3: TooClose\n"), std::string::npos)
        << summary;
}

// The arguments go to the shell unquoted and are split at spaces. std::system returns a wait
// status, from which WEXITSTATUS takes the program's own exit code.
int RunCli(const std::string& args) {
    const std::string cmd = std::string(TP_TRACKPAINT_BIN) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WEXITSTATUS(status);
}

TEST(MatchRunner, CommandLineExitCodes) {
    const std::string content = std::string(" --content ") + TP_FIXTURES_DIR;
    EXPECT_EQ(RunCli("sim" + content + " --tap-track line:4.5@2"), 0);
    // Valid input, but five frames end before the match does: 3, not 2.
    EXPECT_EQ(RunCli("sim" + content + " --tap-track line:4.5@2 --frames 5"), 3);
    EXPECT_EQ(RunCli("sim" + content + " --level-index -1"), 2);
    // Values one past each limit, and the largest int, are refused before a match runs.
    for (const char* bad :
         {" --level-index 2147483647", " --level-index 1000001", " --tail 2147483647",
          " --tail 10000001", " --frames 10000001", " --frames 2147483647"})
        EXPECT_EQ(RunCli("sim" + content + bad), 2) << bad;
    // The largest index accepted. It lies far beyond the fixture's levels and still loads one; the
    // 3 comes from the short frame count.
    EXPECT_EQ(RunCli("sim" + content + " --level-index 1000000 --frames 3"), 3);
    EXPECT_EQ(RunCli("sim" + content + " --tap-track nope:2"), 2);
    EXPECT_EQ(RunCli("sim" + content + " --tap-track line:-2"), 2);
    EXPECT_EQ(RunCli("sim" + content + " --tap 1,1@3 --tap 2,2@2"), 2);
    EXPECT_EQ(RunCli("sim --content /nonexistent"), 2);
    EXPECT_EQ(RunCli("sim" + content + " --locale no_SUCH.locale"), 2);
    EXPECT_EQ(RunCli("check" + content), 0);
    EXPECT_EQ(RunCli("--help"), 0);
}

}  // namespace
}  // namespace tp
