// Encounters: which balls meet, where they stop, and what a meeting branches. Most cases place
// the balls of a launched match by hand and run one encounter pass, so the distances are exact.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/spline/SplineFollower.h"
#include "support/MatchHarness.h"
#include "track/ControlPoint.h"

namespace tp {
namespace {

using test::MatchHarness;

// The pass that tests every pair and the one that looks only near each ball; every case that
// runs the encounter pass runs both.
constexpr std::size_t kBothPasses[] = {SIZE_MAX, 0};

// The line fixture (x -3..3, distance = x + 3) launched with the player at 4.5: balls 0 and 1
// are RED's couple at distance 1, 2 and 3 the player's at 4.5 (forward first).
struct LineLaunched {
    MatchHarness m;
    LineLaunched() {
        m.Frame();
        m.PressTrack("line", 4.5f);
        m.Frame();
        EXPECT_EQ(m.c().balls.size(), 4u);
    }
    ColorBall& ball(std::size_t i) { return *m.c().balls[i]; }
    float at(std::size_t i) { return ball(i).splineController->position(); }
};

TEST(ClickControllerEncounters, AMovingBallStopsOnABallThatHasStopped) {
    for (const std::size_t gridFrom : kBothPasses) {
        SCOPED_TRACE(gridFrom == 0 ? "nearby lookup" : "pairwise");
        LineLaunched l;
        l.m.c().encounterGridFrom = gridFrom;
        l.m.Frame(10);
        // RED's forward ball stops where it is; the player's backward ball runs on into it.
        ColorBall& red = l.ball(0);
        red.StopMove();
        const float redAt = l.at(0);
        ASSERT_TRUE(l.m.RunUntilOver());
        EXPECT_TRUE(l.ball(3).endMove);
        EXPECT_EQ(l.at(3), redAt);
        EXPECT_EQ(l.at(0), redAt);
        EXPECT_LT(std::fabs(l.at(3) - redAt), 0.2f);
    }
}

TEST(ClickControllerEncounters, BallsMeetOnlyWhenCloserThanPointTwo) {
    // Exactly 0.2 apart they pass; a hair closer they stop. World positions set by hand (the
    // track runs along x at y 0), one encounter pass.
    struct Case {
        float gap;
        bool meet;
    };
    for (const std::size_t gridFrom : kBothPasses)
        for (const Case& k : {Case{0.2f, false}, Case{std::nextafter(0.2f, 0.0f), true}}) {
            SCOPED_TRACE(gridFrom == 0 ? "nearby lookup" : "pairwise");
            LineLaunched l;
            l.m.c().encounterGridFrom = gridFrom;
            l.ball(0).transform().SetPosition({0.0f, 0.0f, 0.0f});
            l.ball(3).transform().SetPosition({k.gap, 0.0f, 0.0f});
            ASSERT_EQ(
                glm::distance(l.ball(0).transform().position(), l.ball(3).transform().position()),
                k.gap);
            l.m.c().ListenPoints();
            EXPECT_EQ(l.ball(0).endMove, k.meet) << k.gap;
            EXPECT_EQ(l.ball(3).endMove, k.meet) << k.gap;
        }
}

TEST(ClickControllerEncounters, AStoppedOuterBallGoesOnMeetingTheRestOfTheInnerPass) {
    // The player's backward ball (3) between RED's forward ball (0) and its own forward ball
    // (2), no longer exempt from the latter: one pass stops all three, 3 on 2's spot first and
    // then on 0's (the inner pass runs from the newest ball to the oldest). The jump takes it
    // across x = 0, a cell edge of the nearby lookup.
    for (const std::size_t gridFrom : kBothPasses) {
        SCOPED_TRACE(gridFrom == 0 ? "nearby lookup" : "pairwise");
        LineLaunched l;
        l.m.c().encounterGridFrom = gridFrom;
        l.ball(3).IgnoreNeightbour = false;
        l.ball(0).splineController->SetPosition(3.05f);
        l.ball(2).splineController->SetPosition(2.95f);
        l.ball(3).splineController->SetPosition(3.0f);
        l.ball(1).splineController->SetPosition(0.5f);
        const float redAt = l.at(0), orangeAt = l.at(2);
        l.m.c().ListenPoints();
        EXPECT_TRUE(l.ball(2).endMove);
        EXPECT_TRUE(l.ball(0).endMove);
        EXPECT_TRUE(l.ball(3).endMove);
        EXPECT_FALSE(l.ball(1).endMove);
        // The balls it met stay where they were; it ends on the last one's spot.
        EXPECT_EQ(l.at(2), orangeAt);
        EXPECT_EQ(l.at(0), redAt);
        EXPECT_EQ(l.at(3), redAt);
    }
}

TEST(ClickControllerEncounters, ABallThatJumpedIsMetOnItsNewSpotByTheLaterOuterBalls) {
    // The player's backward ball (3) meets RED's forward ball (0) 0.15 ahead and jumps onto its
    // spot; the player's forward ball (2), 0.3 from where 3 was but 0.15 from where it is now,
    // then meets it as the outer ball of its own turn and stops there too.
    for (const std::size_t gridFrom : kBothPasses) {
        SCOPED_TRACE(gridFrom == 0 ? "nearby lookup" : "pairwise");
        LineLaunched l;
        l.m.c().encounterGridFrom = gridFrom;
        l.ball(2).IgnoreNeightbour = false;
        l.ball(3).IgnoreNeightbour = false;
        l.ball(0).splineController->SetPosition(3.15f);
        l.ball(2).splineController->SetPosition(3.3f);
        l.ball(3).splineController->SetPosition(3.0f);
        l.ball(1).splineController->SetPosition(0.5f);
        const float redAt = l.at(0);
        l.m.c().ListenPoints();
        EXPECT_TRUE(l.ball(0).endMove);
        EXPECT_TRUE(l.ball(3).endMove);
        EXPECT_TRUE(l.ball(2).endMove);
        EXPECT_FALSE(l.ball(1).endMove);
        EXPECT_EQ(l.at(3), redAt);
        EXPECT_EQ(l.at(2), redAt);
    }
}

TEST(ClickControllerEncounters, TheExemptionIsTheCallingBallsOwnFlag) {
    struct Case {
        bool callerFlag;
        bool otherFlag;
        bool meets;
    };
    for (const Case& k :
         {Case{true, false, false}, Case{false, true, true}, Case{false, false, true}}) {
        LineLaunched l;
        ColorBall& a = l.ball(2);
        ColorBall& b = l.ball(3);
        ASSERT_EQ(a.neighbour, &b);
        a.IgnoreNeightbour = k.callerFlag;
        b.IgnoreNeightbour = k.otherFlag;
        EXPECT_EQ(a.CheckBallCollision(&b) == &b, k.meets) << k.callerFlag << k.otherFlag;
        EXPECT_EQ(a.endMove, k.meets);
        EXPECT_FALSE(b.endMove);  // the caller stops the other one
    }
}

TEST(ClickControllerEncounters, TheLaunchExemptionEndsOnlyBeyondPointTwo) {
    struct Case {
        float gap;
        bool stillExempt;
    };
    for (const Case& k : {Case{0.2f, true}, Case{std::nextafter(0.2f, 1.0f), false}}) {
        LineLaunched l;
        // Nothing moves: the controller's pass is off and the followers stand still, so the
        // positions set by hand stay.
        l.m.c().isListening = false;
        for (ColorBall* b : l.m.c().balls) b->splineController->speed = 0.0f;
        ColorBall& a = l.ball(2);
        ColorBall& b = l.ball(3);
        a.transform().SetPosition({0.0f, 0.0f, 0.0f});
        b.transform().SetPosition({k.gap, 0.0f, 0.0f});
        l.m.Frame();
        EXPECT_EQ(a.IgnoreNeightbour, k.stillExempt) << k.gap;
        EXPECT_EQ(b.IgnoreNeightbour, k.stillExempt) << k.gap;
    }
}

// The network fixture: main (y -2, x -3..3), up (x 0, y -2..-0.5) joined at main:1 / up:0,
// loop joined at up:1. Balls 0 (RED, main) and 2 (BLUE, loop) are placed by hand near up:0.
struct NetworkLaunched {
    MatchHarness m{1};
    NetworkLaunched() {
        m.Frame();
        m.PressTrack("main", 5.5f);
        m.Frame();
        m.PressTrack("loop", 1.0f);
        m.Frame();
        EXPECT_EQ(m.c().balls.size(), 8u);
    }
    SplinePoint& point(const std::string& track, std::size_t k) {
        return m.Track(track).spline->point(k);
    }
};

TEST(ClickControllerEncounters, AMeetingBranchesInReachInTheColourOfTheFartherBallTheMetOneOnATie) {
    // ball1 (RED, on main) 0.25 from up:0; ball2 (BLUE) nearer, as far or farther (distances
    // exact in binary, so the tie is one).
    struct Case {
        float ball2Distance;
        PlayerColor branch;
    };
    for (const Case& k : {Case{0.125f, PlayerColor::RED}, Case{0.25f, PlayerColor::BLUE},
                          Case{0.375f, PlayerColor::BLUE}}) {
        NetworkLaunched n;
        ClickController& c = n.m.c();
        ColorBall* ball1 = c.balls[0];
        ColorBall* ball2 = c.balls[2];
        ASSERT_EQ(ball1->playerColor, PlayerColor::RED);
        ASSERT_EQ(ball2->playerColor, PlayerColor::BLUE);
        const glm::vec3 junction = n.point("up", 0).position();
        ball1->transform().SetPosition(junction + glm::vec3(0.25f, 0.0f, 0.0f));
        ball2->transform().SetPosition(junction + glm::vec3(0.0f, -k.ball2Distance, 0.0f));
        ASSERT_EQ(glm::distance(junction, ball2->transform().position()), k.ball2Distance);
        c.CheckNearestPoint(ball1, ball2);
        // up:0 is the first point of an open track: one ball, inward. Nothing on ball1's own
        // track, although main:1 lies as close.
        ASSERT_EQ(c.balls.size(), 9u) << k.ball2Distance;
        EXPECT_EQ(c.balls[8]->playerColor, k.branch) << k.ball2Distance;
        EXPECT_EQ(c.balls[8]->spline, n.m.Track("up").spline);
        EXPECT_TRUE(TrackPoint(n.point("up", 0)).controlPoint.Checked);
        EXPECT_FALSE(TrackPoint(n.point("main", 1)).controlPoint.Checked);
    }
}

TEST(ClickControllerEncounters, ReachIncludesItsOwnDistanceAndSkipsMarkedPoints) {
    for (int ulps : {0, -1}) {
        NetworkLaunched n;
        ClickController& c = n.m.c();
        ColorBall* ball1 = c.balls[0];
        const glm::vec3 junction = n.point("up", 0).position();
        ball1->transform().SetPosition(junction + glm::vec3(0.25f, 0.0f, 0.0f));
        const float reach = glm::distance(junction, ball1->transform().position());
        c.CheckToWpDistangce = ulps == 0 ? reach : std::nextafter(reach, 0.0f);
        c.CheckNearestPoint(ball1, ball1);
        EXPECT_EQ(c.balls.size(), ulps == 0 ? 9u : 8u) << ulps;
        // Once marked, a point never branches again.
        c.CheckToWpDistangce = 1.0f;
        const std::size_t before = c.balls.size();
        TrackPoint(n.point("up", 0)).controlPoint.Checked = true;
        c.CheckNearestPoint(ball1, ball1);
        EXPECT_EQ(c.balls.size(), before) << ulps;
    }
}

}  // namespace
}  // namespace tp
