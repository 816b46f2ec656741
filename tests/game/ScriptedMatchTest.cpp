/*
 * Checks that a match stepped one frame at a time behaves like one run in a single call, stops
 * when it should and can be looked at between frames. A ScriptedMatch is built from options, must
 * be started, and is then stepped until Step returns false; Report gives the result.
 */
#include "game/ScriptedMatch.h"

#include <gtest/gtest.h>

#include "engine/content/JsonWriter.h"
#include "engine/scene/Engine.h"

namespace tp {
namespace {

MatchOptions Options(std::vector<TapSpec> taps, std::optional<int> levelIndex = std::nullopt) {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.levelIndex = levelIndex;
    o.frames = 600;
    EXPECT_EQ(ParseTaps(taps, o.taps), "");
    return o;
}

TEST(ScriptedMatch, SteppingToTheEndReportsWhatRunMatchReports) {
    // The three cases cover a default level, a chosen level with several taps, and a match that
    // ends only at the frame limit.
    const MatchOptions cases[] = {
        Options({{true, "line:4.5@2"}}),
        Options({{true, "main:1@3"}, {true, "main:5@9"}, {true, "up:1@15"}}, 1),
        Options({{false, "10,10@4"}}, 2),  // never launches: runs out of frames
    };
    for (const MatchOptions& options : cases) {
        const MatchReport whole = RunMatch(options);
        ScriptedMatch match(options);
        ASSERT_TRUE(match.Start());
        int steps = 0;
        while (match.Step()) ++steps;
        const MatchReport stepped = match.Report();
        EXPECT_EQ(steps, match.frame());
        EXPECT_EQ(stepped.exitCode, whole.exitCode);
        EXPECT_EQ(DumpJson(stepped.document), DumpJson(whole.document));
    }
}

TEST(ScriptedMatch, StopsAfterTheTailOrTheFrameLimit) {
    MatchOptions options = Options({{true, "line:4.5@2"}});
    options.tail = 5;
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    while (match.Step()) {
    }
    // The report's end frame is where the match was decided; stepping continues past it.
    const int endFrame = match.Report().document["endFrame"].get<int>();
    // A win shows its result panel 1.5 s (90 frames) after the end; then 5 frames of tail.
    EXPECT_NEAR(match.frame(), endFrame + 90 + 5, 1);
    EXPECT_TRUE(match.done());
    const int last = match.frame();
    // Stepping a finished match must change nothing, neither its own frame count nor the engine's.
    EXPECT_FALSE(match.Step());
    EXPECT_EQ(match.frame(), last);
    EXPECT_EQ(match.engine().time().frameCount, last);

    // The limit of 20 falls before the end of the match, so the report has no end frame and exit
    // code 3.
    options.frames = 20;
    ScriptedMatch limited(options);
    ASSERT_TRUE(limited.Start());
    int steps = 0;
    while (limited.Step()) ++steps;
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(limited.frame(), 20);
    EXPECT_EQ(limited.Report().exitCode, 3);
    EXPECT_TRUE(limited.Report().document["endFrame"].is_null());
}

TEST(ScriptedMatch, ShowsTheSceneBetweenFrames) {
    ScriptedMatch match(Options({{true, "line:4.5@2"}}));
    ASSERT_TRUE(match.Start());
    ASSERT_TRUE(match.Step());
    ASSERT_TRUE(match.Step());
    EXPECT_EQ(match.engine().time().frameCount, 2);
    EXPECT_EQ(match.Report().document["launchFrame"].get<int>(), 2);
    EXPECT_EQ(match.content().levelFiles.size(), 4u);
}

TEST(ScriptedMatch, BadContentIsReportedAndNothingRuns) {
    MatchOptions options;
    options.contentDir = "no/such/content";
    ScriptedMatch match(options);
    // After a failed start, Step refuses to run, but Report still carries the error and exit code
    // 2.
    EXPECT_FALSE(match.Start());
    EXPECT_FALSE(match.Step());
    const MatchReport report = match.Report();
    EXPECT_EQ(report.exitCode, 2);
    EXPECT_FALSE(report.error.empty());
}

}  // namespace
}  // namespace tp
