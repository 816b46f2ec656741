// The encounter pass that looks only at nearby balls plays every match exactly as the pairwise
// pass does: the same balls stop in the same order, the same branches start in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/content/JsonWriter.h"
#include "engine/scene/Transform.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "painters/ColorBall.h"
#include "support/FrameState.h"
#include "support/StressLevels.h"
#include "support/Sweep.h"

namespace tp {
namespace {

// What the stress levels reach at their busiest frame.
struct Busiest {
    // Largest number of balls sharing one Spline pointer in a single compared frame.
    std::size_t onOneSpline = 0;
    // Largest number of balls in one frame whose endMove is still false.
    std::size_t moving = 0;
};

// Plays both passes side by side.
Busiest ExpectSamePlay(const MatchOptions& options, const std::string& name, std::size_t minBalls) {
    ScriptedMatch pairwise(options);
    ScriptedMatch near(options);
    EXPECT_TRUE(pairwise.Start()) << pairwise.Report().error;
    if (!near.Start()) return {};
    // This threshold is the only setting that differs between the two matches. It is set before
    // the first Step, so every compared frame already runs with it.
    pairwise.scene().controller().encounterGridFrom = SIZE_MAX;
    near.scene().controller().encounterGridFrom = 0;
    std::size_t mostBalls = 0;
    Busiest busiest;
    std::vector<const Spline*> splines;
    while (true) {
        const bool a = pairwise.Step();
        // Both matches step before either result is tested, so they stay on the same frame and
        // must also end on the same one.
        const bool b = near.Step();
        EXPECT_EQ(a, b) << name << " frame " << pairwise.frame();
        if (!a || !b) break;
        const std::string before = test::FrameState(pairwise, true);
        if (before != test::FrameState(near, true)) {
            // The first difference ends the comparison, because later frames build on it and would
            // only repeat the failure.
            ADD_FAILURE() << name << " differs at frame " << pairwise.frame();
            return {};
        }
        // The states have just compared equal, so counting the balls of one match is enough.
        const std::vector<ColorBall*>& balls = pairwise.scene().controller().balls;
        mostBalls = std::max(mostBalls, balls.size());
        splines.clear();
        std::size_t moving = 0;
        for (const ColorBall* x : balls) {
            splines.push_back(x->spline);
            moving += x->endMove ? 0 : 1;
        }
        busiest.moving = std::max(busiest.moving, moving);
        // Sorting puts equal pointers side by side, so each spline's balls form one run. For A, A,
        // B the first upper_bound lands on index 2 and gives a run of 2, then k is 2 and the run
        // is 1. A run is at least 1, so the loop always advances.
        std::sort(splines.begin(), splines.end());
        for (std::size_t k = 0; k < splines.size();) {
            const std::size_t run =
                static_cast<std::size_t>(
                    std::upper_bound(splines.begin() + static_cast<std::ptrdiff_t>(k),
                                     splines.end(), splines[k]) -
                    splines.begin()) -
                k;
            busiest.onOneSpline = std::max(busiest.onOneSpline, run);
            k += run;
        }
    }
    EXPECT_EQ(DumpJson(pairwise.Report().document), DumpJson(near.Report().document)) << name;
    EXPECT_EQ(pairwise.Report().exitCode, 0) << name << " did not end";
    // Guards against a match with too few balls to exercise the lookup.
    EXPECT_GE(mostBalls, minBalls) << name;
    return busiest;
}

TEST(EncounterPass, NearbyLookupPlaysEveryStressLevelAsThePairwisePass) {
    Busiest most;
    const std::shared_ptr<const ContentSet> content = test::LoadBenchContent();
    ASSERT_TRUE(content) << "the bench content does not load";
    const std::vector<test::StressLevel> levels = test::StressLevels();
    for (const std::size_t i : test::SweepIndices(levels.size(), 2)) {
        const test::StressLevel& level = levels[i];
        MatchOptions options = test::StressMatch(level);
        options.content = content;
        const Busiest b = ExpectSamePlay(options, level.file, 150);
        // The two peaks are kept apart, since they may come from different levels.
        most.onOneSpline = std::max(most.onOneSpline, b.onOneSpline);
        most.moving = std::max(most.moving, b.moving);
    }
    // A shortened sweep may skip the levels that reach these peaks, so they are required only of a
    // full one.
    if (!test::kFullSweeps) return;
    EXPECT_GE(most.onOneSpline, 200u) << "one stress level puts 200 balls on one spline";
    EXPECT_GE(most.moving, 1024u) << "one stress level has 1024 balls moving at once";
}

TEST(EncounterPass, NearbyLookupPlaysTheFixtureLevelsAsThePairwisePass) {
    for (const char* tap : {"line:4.5@2"}) {
        MatchOptions o;
        o.contentDir = TP_FIXTURES_DIR;
        std::vector<ScriptedTap> taps;
        // ParseTaps returns an error text, empty on success. The tap reads as track "line",
        // distance 4.5, frame 2.
        ASSERT_EQ(ParseTaps({{true, tap}}, taps), "");
        o.taps = taps;
        ExpectSamePlay(o, tap, 2);
    }
}

}  // namespace
}  // namespace tp
