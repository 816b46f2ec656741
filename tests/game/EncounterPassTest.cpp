// The encounter pass that looks only at nearby balls plays every match exactly as the pairwise
// pass does: the same balls stop in the same order, the same branches start in the same order.
#include <gtest/gtest.h>

#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "painters/ColorBall.h"
#include "platform/content/JsonWriter.h"
#include "platform/engine/Transform.h"
#include "support/StressLevels.h"

namespace tp {
namespace {

// What a frame leaves behind, in the order of the controller's ball list: every ball's place,
// whether it stopped, and the whole match document.
std::string FrameState(const ScriptedMatch& m) {
    std::string out = DumpJson(m.Report().document);
    for (const ColorBall* b : m.scene().controller().balls) {
        const glm::vec3 p = b->transform().position();
        out += "\n" + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(b->endMove);
    }
    return out;
}

void ExpectSamePlay(const MatchOptions& options, const std::string& name, std::size_t minBalls) {
    ScriptedMatch pairwise(options);
    ScriptedMatch near(options);
    ASSERT_TRUE(pairwise.Start()) << pairwise.Report().error;
    ASSERT_TRUE(near.Start());
    pairwise.scene().controller().encounterGridFrom = SIZE_MAX;
    near.scene().controller().encounterGridFrom = 0;
    std::size_t mostBalls = 0;
    while (true) {
        const bool a = pairwise.Step();
        const bool b = near.Step();
        ASSERT_EQ(a, b) << name << " frame " << pairwise.frame();
        if (!a) break;
        ASSERT_EQ(FrameState(pairwise), FrameState(near)) << name << " frame " << pairwise.frame();
        mostBalls = std::max(mostBalls, pairwise.scene().controller().balls.size());
    }
    EXPECT_EQ(pairwise.Report().exitCode, 0) << name << " did not end";
    EXPECT_GE(mostBalls, minBalls) << name;
}

TEST(EncounterPass, NearbyLookupPlaysEveryStressLevelAsThePairwisePass) {
    for (const test::StressLevel& level : test::StressLevels())
        ExpectSamePlay(test::StressMatch(level), level.file, 200);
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
