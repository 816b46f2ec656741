#include "painters/MovingPair.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/SplineFollower.h"
#include "support/MatchHarness.h"
#include "track/GeneratorMeshData.h"

namespace tp {
namespace {

using test::MatchHarness;

float Rel(const ColorBall& b) {
    return b.splineController->position() / b.splineController->length();
}
float Mod1(float v) {
    return v - std::floor(v);
}

// The loop fixture alone, without RED: the player's two balls have the loop to themselves.
MatchHarness LoopAlone() {
    return MatchHarness(0, [](ContentSet& s) {
        s.levels = {s.randLevels[0]};
        s.levelFiles[static_cast<std::size_t>(s.randLevels[0])].startPoints.clear();
    });
}

TEST(MovingPair, OpenTrackTrailSpansTheStretchBetweenItsBalls) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", 4.5f);
    m.Frame();
    MovingPair& pair = *m.c().movingPair[1];  // the player's
    ShapeExtrusion& e = *pair.extruction->extrusion;
    pair.UpdateMesh();
    EXPECT_EQ(e.From(), e.To());  // both balls on one spot: empty, then widening both ways
    m.Frame(20);
    pair.UpdateMesh();
    EXPECT_EQ(e.From(), Rel(*pair.tr2));
    EXPECT_EQ(e.To(), Rel(*pair.tr1));
    EXPECT_LT(e.From(), e.To());
    ASSERT_TRUE(m.RunUntilOver());
    pair.UpdateMesh();
    // The forward ball reached the end: the trail ends at 1; the stopped backward ball keeps its
    // end.
    EXPECT_EQ(e.To(), 1.0f);
    EXPECT_EQ(e.From(), Rel(*pair.tr2));
}

TEST(MovingPair, LoopTrailStartsAtTheBackwardBallAndIsTwiceTheRun) {
    MatchHarness m = LoopAlone();
    m.Frame();
    m.PressTrack("loop", 1.0f);
    m.Frame();
    MovingPair& pair = *m.c().movingPair[0];
    for (int frames : {10, 30}) {
        m.Frame(frames);
        pair.UpdateMesh();
        const float run = Mod1(Rel(*pair.tr1) - pair.startPose);
        ASSERT_LT(run, 0.5f);
        EXPECT_NEAR(Mod1(pair.extruction->extrusion->From()), Mod1(Rel(*pair.tr2)), 1e-5f);
        EXPECT_NEAR(pair.extruction->extrusion->Length(), 2.0f * run, 1e-4f);
    }
}

TEST(MovingPair, LoopPairMeetingItselfCoversTheWholeLoopOthersOnOneSpotPaintNothing) {
    MatchHarness m = LoopAlone();
    m.Frame();
    m.PressTrack("loop", 1.0f);
    m.Frame();
    MovingPair& pair = *m.c().movingPair[0];
    ASSERT_TRUE(m.RunUntilOver());
    ASSERT_TRUE(pair.tr1->endMove && pair.tr2->endMove);
    EXPECT_EQ(pair.tr1->splineController->position(), pair.tr2->splineController->position());
    pair.UpdateMesh();
    EXPECT_EQ(pair.extruction->extrusion->Length(), 1.0f);

    // Two balls brought to one spot without meeting each other leave the loop as it is.
    MatchHarness other = LoopAlone();
    other.Frame();
    other.PressTrack("loop", 1.0f);
    other.Frame();
    other.Frame(20);
    MovingPair& p2 = *other.c().movingPair[0];
    p2.tr1->StopMove();
    p2.tr2->StopMove();
    p2.tr2->splineController->SetPosition(p2.tr1->splineController->position());
    p2.UpdateMesh();
    EXPECT_EQ(p2.extruction->extrusion->Length(), 0.0f);
}

TEST(MovingPair, OneBallPairsOnAnOpenTrackPaintTowardTheEndTheyCameFrom) {
    // The network fixture's "up", branched at its two ends by hand: forward from its first
    // point, backward from its last.
    for (std::size_t point : {0u, 1u}) {
        MatchHarness m(1);
        m.Frame();
        m.PressTrack("main", 5.5f);
        m.Frame();
        m.PressTrack("loop", 1.0f);
        m.Frame();
        ClickController& c = m.c();
        c.OnConnect(*c.balls[2], m.Track("up").spline->point(point));
        MovingPair& pair = *c.movingPair.back();
        ShapeExtrusion& e = *pair.extruction->extrusion;
        pair.UpdateMesh();
        // At its end the ball covers nothing yet: a backward ball at 1 with no forward ball
        // (read as 1) gives an empty trail, not the whole track.
        EXPECT_EQ(e.From(), 0.0f) << point;
        EXPECT_EQ(e.To(), 0.0f) << point;
        m.Frame(10);
        pair.UpdateMesh();
        ColorBall& ball = *c.balls.back();
        const float at = Rel(ball);
        ASSERT_GT(at, 0.0f);
        ASSERT_LT(at, 1.0f);
        EXPECT_EQ(e.From(), point == 0 ? 0.0f : at) << point;
        EXPECT_EQ(e.To(), point == 0 ? at : 1.0f) << point;
    }
}

}  // namespace
}  // namespace tp
