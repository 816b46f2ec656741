// The encounter pass that looks only at nearby balls plays every match exactly as the pairwise
// pass does: the same balls stop in the same order, the same branches start in the same order.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "painters/ColorBall.h"
#include "platform/content/JsonWriter.h"
#include "platform/engine/Transform.h"
#include "support/FrameState.h"
#include "support/StressLevels.h"

namespace tp {
namespace {

// Plays both passes side by side; returns the most balls seen on one spline.
std::size_t ExpectSamePlay(const MatchOptions& options, const std::string& name,
                           std::size_t minBalls) {
    ScriptedMatch pairwise(options);
    ScriptedMatch near(options);
    EXPECT_TRUE(pairwise.Start()) << pairwise.Report().error;
    if (!near.Start()) return 0;
    pairwise.scene().controller().encounterGridFrom = SIZE_MAX;
    near.scene().controller().encounterGridFrom = 0;
    std::size_t mostBalls = 0;
    std::size_t mostOnOneSpline = 0;
    while (true) {
        const bool a = pairwise.Step();
        const bool b = near.Step();
        EXPECT_EQ(a, b) << name << " frame " << pairwise.frame();
        if (!a || !b) break;
        const std::string before = test::FrameState(pairwise, true);
        if (before != test::FrameState(near, true)) {
            ADD_FAILURE() << name << " differs at frame " << pairwise.frame();
            return 0;
        }
        const std::vector<ColorBall*>& balls = pairwise.scene().controller().balls;
        mostBalls = std::max(mostBalls, balls.size());
        for (const ColorBall* x : balls)
            mostOnOneSpline = std::max<std::size_t>(
                mostOnOneSpline, static_cast<std::size_t>(std::count_if(
                                     balls.begin(), balls.end(),
                                     [&](const ColorBall* y) { return y->spline == x->spline; })));
    }
    EXPECT_EQ(DumpJson(pairwise.Report().document), DumpJson(near.Report().document)) << name;
    EXPECT_EQ(pairwise.Report().exitCode, 0) << name << " did not end";
    EXPECT_GE(mostBalls, minBalls) << name;
    return mostOnOneSpline;
}

TEST(EncounterPass, NearbyLookupPlaysEveryStressLevelAsThePairwisePass) {
    std::size_t mostOnOneSpline = 0;
    for (const test::StressLevel& level : test::StressLevels())
        mostOnOneSpline =
            std::max(mostOnOneSpline, ExpectSamePlay(test::StressMatch(level), level.file, 150));
    EXPECT_GE(mostOnOneSpline, 200u) << "one stress level puts 200 balls on one spline";
}

TEST(EncounterPass, NearbyLookupPlaysTheFixtureLevelsAsThePairwisePass) {
    for (const char* tap : {"line:4.5@2"}) {
        MatchOptions o;
        o.contentDir = TP_FIXTURES_DIR;
        std::vector<ScriptedTap> taps;
        ASSERT_EQ(ParseTaps({{true, tap}}, taps), "");
        o.taps = taps;
        ExpectSamePlay(o, tap, 2);
    }
}

}  // namespace
}  // namespace tp
