// Branching: what OnConnect creates for each kind of control point, and the pairs it makes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/spline/SplineFollower.h"
#include "painters/MovingPair.h"
#include "support/MatchHarness.h"
#include "track/ControlPoint.h"

namespace tp {
namespace {

using test::MatchHarness;

// The network fixture after the player's two taps: main (open, y -2, x -3..3), up (open, from
// main:1 at (0, -2) to (0, -0.5)), loop (closed, its seam point 0 at up:1). Balls 2 and 3 are
// BLUE's, on the loop; the player is ORANGE.
TEST(ClickControllerLaunch, OnConnectBranchesByTheKindOfPoint) {
    struct Case {
        const char* track;
        std::size_t point;
        std::size_t newBalls;  // 1: a single ball running inward; 2: both ways
        bool firstForward;     // direction of the first new ball
        float firstAt;         // its distance, -1 for the track's length
        bool secondCrossed;    // the second ball starts across a loop's seam
    };
    const Case cases[] = {
        {"up", 0, 1, true, 0.0f, false},    // first point of an open track
        {"up", 1, 1, false, -1.0f, false},  // last point of an open track
        {"main", 1, 2, true, 3.0f, false},  // inner point
        {"loop", 0, 2, true, 0.0f, true},   // a loop's seam: both ways, the second across it
    };
    for (const Case& k : cases) {
        MatchHarness m(1);
        m.Frame();
        m.PressTrack("main", 5.5f);
        m.Frame();
        m.PressTrack("loop", 1.0f);
        m.Frame();
        ClickController& c = m.c();
        ASSERT_EQ(c.balls.size(), 8u);
        const std::size_t pairs = c.movingPair.size();
        ColorBall& blue = *c.balls[2];
        ASSERT_EQ(blue.playerColor, PlayerColor::BLUE);
        SplineContainer& track = m.Track(k.track);
        c.OnConnect(blue, track.spline->point(k.point));
        const std::string name = std::string(k.track) + ":" + std::to_string(k.point);
        ASSERT_EQ(c.balls.size(), 8u + k.newBalls) << name;
        ASSERT_EQ(c.movingPair.size(), pairs + 1) << name;
        ColorBall& first = *c.balls[8];
        const MovingPair& pair = *c.movingPair.back();
        EXPECT_EQ(pair.splineContainer, &track) << name;
        const float firstAt = k.firstAt < 0.0f ? track.spline->length() : k.firstAt;
        EXPECT_EQ(first.forward, k.firstForward) << name;
        EXPECT_NEAR(first.splineController->position(), firstAt, 1e-4f) << name;
        EXPECT_EQ(first.spline, track.spline) << name;
        for (std::size_t i = 8; i < c.balls.size(); ++i) {
            // The branch wears the colour and look of the ball that reached the point.
            EXPECT_EQ(c.balls[i]->playerColor, PlayerColor::BLUE) << name;
            EXPECT_EQ(c.balls[i]->playerData.mat, blue.playerData.mat) << name;
        }
        if (k.newBalls == 1) {
            EXPECT_EQ(first.neighbour, nullptr) << name;
            // The pair's first ball is always the one running forward.
            EXPECT_EQ(pair.tr1, k.firstForward ? &first : nullptr) << name;
            EXPECT_EQ(pair.tr2, k.firstForward ? nullptr : &first) << name;
            EXPECT_EQ(pair.startPose, k.firstForward ? 0.0f : 1.0f) << name;
        } else {
            ColorBall& second = *c.balls[9];
            EXPECT_FALSE(second.forward) << name;
            EXPECT_EQ(first.neighbour, &second) << name;
            EXPECT_EQ(second.neighbour, &first) << name;
            EXPECT_TRUE(first.IgnoreNeightbour && second.IgnoreNeightbour) << name;
            EXPECT_EQ(pair.tr1, &first) << name;
            EXPECT_EQ(pair.tr2, &second) << name;
            EXPECT_EQ(second.crossClosedEdge, k.secondCrossed) << name;
            const float secondAt = k.secondCrossed ? track.spline->length() : firstAt;
            EXPECT_NEAR(second.splineController->position(), secondAt, 1e-4f) << name;
        }
    }
}

TEST(ClickControllerLaunch, AStartExactlyOnAJunctionBranchesAtLaunch) {
    // RED's start moved onto main:1, the junction with up: its couple raises the point in the
    // first step, so RED branches onto up at once, before any ball could reach a junction.
    MatchHarness m(1, [](ContentSet& s) { s.levelFiles[1].startPoints[0].place.distance = 3.0f; });
    m.Frame();
    m.PressTrack("main", 5.5f);
    m.Frame();
    m.PressTrack("loop", 1.0f);
    m.Frame();
    m.Frame();
    ClickController& c = m.c();
    ASSERT_EQ(c.balls.size(), 9u);
    EXPECT_EQ(c.balls[8]->playerColor, PlayerColor::RED);
    EXPECT_EQ(c.balls[8]->spline, m.Track("up").spline);
    EXPECT_TRUE(c.balls[8]->forward);
    EXPECT_TRUE(TrackPoint(m.Track("main").spline->point(1)).controlPoint.Checked);
    EXPECT_TRUE(TrackPoint(m.Track("up").spline->point(0)).controlPoint.Checked);
}

}  // namespace
}  // namespace tp
