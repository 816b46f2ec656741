/*
 * Solves fixture levels with SolveLevel and checks the reports against a second solve, against
 * placements counted by hand, and against matches played through RunMatch. Options builds the
 * solver's input, PlayTaps plays track and distance strings as a match, and PlayerShare reads the
 * player's percentage from the outcome. The last test needs no solve: it hands made-up cells to
 * FindWinningStretches and checks the stretches written back into the map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "game/GameContent.h"
#include "game/LevelSolver.h"
#include "game/MatchRunner.h"
#include "game/Replay.h"

namespace tp {
namespace {

SolveOptions Options(const std::string& level, int jobs) {
    SolveOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.level = level;
    o.jobs = jobs;
    o.samplesPerUnit = 1.0f;  // few candidates: the sanitizer build plays matches slowly
    return o;
}

// Plays a placement through the headless runner, as `sim --tap-track` does.
MatchReport PlayTaps(const std::string& level, const std::vector<std::string>& taps,
                     int frames = 36000) {
    MatchOptions o;
    o.frames = frames;
    o.contentDir = TP_FIXTURES_DIR;
    o.levelFile = level;
    std::vector<TapSpec> specs;
    for (const auto& t : taps) specs.push_back({true, t});
    // ParseTaps hands back an error text, empty on success. This is an EXPECT because gtest's
    // ASSERT macros need a function returning void, so after a bad tap the match still runs.
    EXPECT_EQ(ParseTaps(specs, o.taps), "");
    return RunMatch(o);
}

float PlayerShare(const nlohmann::ordered_json& doc) {
    for (const auto& r : doc["result"])
        if (r["color"] == "ORANGE") return r["percentCompleteValue"].get<float>();
    // -1 lies outside the range of a percentage, so a result without an ORANGE row fails the
    // comparison instead of passing for a share of zero.
    return -1.0f;
}

TEST(LevelSolver, TheAnswerIsTheSameForAnyNumberOfJobs) {
    const SolveReport one = SolveLevel(Options("levels/network.json", 1));
    const SolveReport three = SolveLevel(Options("levels/network.json", 3));
    ASSERT_EQ(one.error, "");
    EXPECT_TRUE(one.exhaustive);
    EXPECT_EQ(one.played, three.played);
    EXPECT_EQ(one.wins, three.wins);
    EXPECT_EQ(one.best.points, three.best.points);
    EXPECT_EQ(one.best.marginPercent, three.best.marginPercent);
    EXPECT_EQ(one.medianLengthFrames, three.medianLengthFrames);
    // Ends the test on a size mismatch, since the loop below indexes both samples by the length of
    // the first.
    ASSERT_EQ(one.sample.size(), three.sample.size());
    for (std::size_t i = 0; i < one.sample.size(); ++i)
        EXPECT_EQ(one.sample[i].points, three.sample[i].points);
}

TEST(LevelSolver, EveryOrderedPlacementIsPlayedWhenThereAreFew) {
    const SolveReport r = SolveLevel(Options("levels/network.json", 0));
    ASSERT_EQ(r.error, "");
    const std::size_t n = r.candidates.size();
    // Ordered pairs of distinct candidates, less those too close to each other (0.8 apart).
    std::size_t pairs = 0;
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            if (a != b && glm::distance(r.candidates[a].hit, r.candidates[b].hit) > 0.8f) ++pairs;
    EXPECT_EQ(r.placements, pairs);
    EXPECT_EQ(r.counted, pairs);
    // With no candidates the two checks above would compare 0 with 0 and pass. Having more pairs
    // than candidates takes at least three candidates, as two give two pairs at most.
    EXPECT_GT(pairs, n);
    EXPECT_FLOAT_EQ(r.difficulty, static_cast<float>(r.wins) / static_cast<float>(r.counted));
}

TEST(LevelSolver, CandidatesSkipPressesThatWouldBeRefused) {
    const SolveReport r = SolveLevel(Options("levels/network.json", 0));
    ASSERT_EQ(r.error, "");
    // RED starts on main at 0.5: no candidate within 0.8 of it.
    for (const SolveCandidate& c : r.candidates)
        if (c.track == "main") {
            // The bound is 1.25: the 0.8 gap beyond RED, less 0.05 of tolerance. It also rules out
            // the stretch before RED, which is 0.5 long and so lies wholly within the gap.
            EXPECT_GT(c.distance, 0.5f + 0.8f - 0.05f) << c.distance;
        }
    // And every candidate is a press that places a point.
    for (const SolveCandidate& c : r.candidates) {
        // to_string writes six decimals, so 1.5 on main is pressed as "main:1.500000". Two frames
        // are enough because the touch's outcome is examined, not the match's.
        const MatchReport m =
            PlayTaps("levels/network.json", {c.track + ":" + std::to_string(c.distance)}, 2);
        ASSERT_EQ(m.document["touches"].size(), 1u);
        EXPECT_EQ(m.document["touches"][0]["outcome"], "Hit") << c.track << ":" << c.distance;
    }
}

TEST(LevelSolver, TheBestPlacementReplaysAsReportedFromItsTapsAndFromItsReplay) {
    const SolveReport r = SolveLevel(Options("levels/line.json", 2));
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.best.valid);
    for (const auto& p : r.sample) EXPECT_LE(p.marginPercent, r.best.marginPercent);
    const MatchReport byTaps = PlayTaps("levels/line.json", PlacementTapArgs(r, r.best));
    EXPECT_EQ(byTaps.document["win"], r.best.win);
    EXPECT_EQ(PlayerShare(byTaps.document), r.best.playerPercent);
    // Length runs from the launch, not from frame 0: a launch at frame 40 and an end at 640 make
    // 600 frames.
    EXPECT_EQ(byTaps.document["endFrame"].get<int>() - byTaps.document["launchFrame"].get<int>(),
              r.best.lengthFrames);

    ContentErrors errors;
    const ContentSet set = LoadContent(TP_FIXTURES_DIR, errors);
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    // The level and taps are not set here; they have to come out of the replay. An error ends the
    // test, so that RunMatch does not play options left unfilled.
    ASSERT_EQ(ReplayMatchOptions(r.bestReplay, set, o), "");
    const MatchReport byReplay = RunMatch(o);
    EXPECT_EQ(byReplay.document["touches"], byTaps.document["touches"]);
    EXPECT_EQ(byReplay.document["result"], byTaps.document["result"]);
}

TEST(LevelSolver, ATutorialLevelOffersItsTutorialSpotsOnly) {
    const SolveReport r = SolveLevel(Options("levels/tutorial.json", 0));
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.tutorial);
    EXPECT_EQ(r.candidates.size(), 2u);
    EXPECT_EQ(r.placements, 2u);  // both orders of the two spots
    EXPECT_TRUE(r.best.valid);
}

TEST(LevelSolver, ABudgetBelowThePlacementsSamplesTheSameWayEveryRun) {
    SolveOptions o = Options("levels/network.json", 3);
    o.budget = 60;
    const SolveReport a = SolveLevel(o);
    // Repeats the solve with one job instead of three, so the draw may depend neither on the run
    // nor on how the work is split.
    o.jobs = 1;
    const SolveReport b = SolveLevel(o);
    ASSERT_EQ(a.error, "");
    EXPECT_FALSE(a.exhaustive);
    EXPECT_EQ(a.counted, 30u);       // half the budget drawn uniformly
    EXPECT_GT(a.played, a.counted);  // the rest spent on the local search
    EXPECT_EQ(a.best.points, b.best.points);
    EXPECT_EQ(a.wins, b.wins);
    // The local search does not do worse than the best of the exhaustive run by much.
    const SolveReport full = SolveLevel(Options("levels/network.json", 0));
    EXPECT_GE(a.best.marginPercent, full.best.marginPercent - 10.0f);
}

TEST(LevelSolver, AMissingLevelIsAnErrorNamingIt) {
    const SolveReport r = SolveLevel(Options("levels/none.json", 1));
    EXPECT_NE(r.error.find("none.json"), std::string::npos) << r.error;
}

// Winning stretches are runs of winning cells; on a loop the runs at both ends are one, across
// the seam (to < from).
TEST(LevelSolver, WinningStretchesJoinAcrossALoopsSeam) {
    struct Case {
        const char* cells;  // W wins, anything else does not; one world unit each
        bool closed;
        std::vector<std::pair<float, float>> stretches;
    };
    // "W..WWW" appears twice to show what closed changes: open, it has runs 0 to 1 and 3 to 6;
    // closed, the run from 3 passes the seam at 6 and ends at 1. A loop won everywhere stays 0 to
    // 6 and is not joined to itself.
    const Case cases[] = {
        {"..WW.W", false, {{2.0f, 4.0f}, {5.0f, 6.0f}}},
        {"W..WWW", false, {{0.0f, 1.0f}, {3.0f, 6.0f}}},
        {"W..WWW", true, {{3.0f, 1.0f}}},
        {"WWWWWW", true, {{0.0f, 6.0f}}},
        {"......", true, {}},
        {".WW...", true, {{1.0f, 3.0f}}},
    };
    for (const Case& c : cases) {
        TrackMap map;
        map.closed = c.closed;
        map.length = 6.0f;
        for (int i = 0; c.cells[i]; ++i) {
            TrackCell cell;
            cell.from = static_cast<float>(i);
            cell.to = static_cast<float>(i + 1);
            cell.win = c.cells[i] == 'W';
            cell.marginPercent = static_cast<float>(i);
            map.cells.push_back(cell);
        }
        FindWinningStretches(map);
        ASSERT_EQ(map.stretches.size(), c.stretches.size()) << c.cells << " " << c.closed;
        for (std::size_t i = 0; i < c.stretches.size(); ++i) {
            EXPECT_EQ(map.stretches[i].from, c.stretches[i].first) << c.cells;
            EXPECT_EQ(map.stretches[i].to, c.stretches[i].second) << c.cells;
        }
    }
    // Across the seam: its length and best margin count both ends.
    TrackMap loop;
    loop.closed = true;
    for (int i = 0; i < 6; ++i)
        loop.cells.push_back({static_cast<float>(i), static_cast<float>(i + 1), SpotKind::Playable,
                              i, true, i == 0 || i >= 4, i == 0 ? 30.0f : 5.0f});
    FindWinningStretches(loop);
    // Cells 4, 5 and 0 win, one unit each, so the length is 3 although to minus from is 1 - 4 =
    // -3. The margin of 30 sits in cell 0, past the seam; the run before the seam alone would give
    // 5.
    ASSERT_EQ(loop.stretches.size(), 1u);
    EXPECT_EQ(loop.stretches[0].length, 3.0f);
    EXPECT_EQ(loop.stretches[0].bestMarginPercent, 30.0f);
}

}  // namespace
}  // namespace tp
