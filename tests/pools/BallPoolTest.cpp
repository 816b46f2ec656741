#include "pools/BallPool.h"

#include <gtest/gtest.h>

#include "support/MatchHarness.h"

namespace tp {
namespace {

using test::MatchHarness;

std::vector<float> PlayLine(MatchHarness& m) {
    m.Frame();
    m.PressTrack("line", 4.5f);
    m.Frame();
    EXPECT_TRUE(m.RunUntilOver());
    std::vector<float> out;
    for (const auto& [color, p] : m.c().playerProgress) out.push_back(p.progress);
    out.push_back(m.c().allPoints);
    return out;
}

TEST(BallPool, ReturnedBallsPlayLikeNewOnesMatchAfterMatch) {
    // The pool holds 64 balls and a match on the line fixture takes 4: from the 17th replay on
    // every ball has been returned at least once and is taken again.
    MatchHarness m;
    const std::vector<float> first = PlayLine(m);
    ASSERT_GT(first.back(), 0.0f);
    for (int replay = 2; replay <= 20; ++replay) {
        m.c().Restart();
        EXPECT_EQ(PlayLine(m), first) << "replay " << replay;
    }
    EXPECT_EQ(m.c().balls.size(), 4u);
    for (ColorBall* b : m.c().balls) EXPECT_TRUE(b->endMove);
    m.c().Restart();
    // Back in the pool: idle, not stopped, not moving, invisible.
    for (ColorBall* b : m.scene->controller().ballPool->pool) {
        EXPECT_FALSE(b->endMove);
        EXPECT_FALSE(b->isMoving());
        EXPECT_FALSE(b->crossClosedEdge);
        EXPECT_EQ(b->transform().localScale, glm::vec3(0.0f));
    }
}

}  // namespace
}  // namespace tp
