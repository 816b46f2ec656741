/*
 * Drives a SplineFollower along a straight open track and a square loop, frame by frame, and
 * compares the events it raises and the place where it ends with worked-out values. A test sets
 * position, direction and extra listeners first, then calls Run, which turns a distance per frame
 * into a speed and steps the engine. Rig's own listeners write point indices and end events into
 * one list, so the checks cover order as well as number.
 */
#include "engine/spline/SplineFollower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"

namespace tp {
namespace {

// Arc-length tables are accurate to 1e-5 of the length; positions here are within a few units.
constexpr float kTol = 1e-4f;

// Members are built in declaration order: the two references come from engine, so it must stay
// first. Both lambdas keep the address of this Rig, so it must not be copied or moved after
// construction.
struct Rig {
    Engine engine;
    Spline& spline = engine.CreateGameObject("spline").AddComponent<Spline>();
    SplineFollower& follower = engine.CreateGameObject("ball").AddComponent<SplineFollower>();
    std::vector<std::string> events;

    Rig(std::vector<glm::vec3> points, bool closed) {
        spline.SetPoints(std::move(points), closed);
        follower.SetSpline(&spline);
        follower.onPoint = {[this](SplinePoint& p) {
            std::string e = "p";
            e += std::to_string(p.index());
            events.push_back(e);
        }};
        follower.onEnd = {[this](Spline&) { events.push_back("end"); }};
    }
    // One frame moves speed / 60 world units.
    void Run(float unitsPerFrame, int frames = 1) {
        follower.speed = unitsPerFrame * 60.0f;
        for (int i = 0; i < frames; ++i) engine.Frame();
    }
};

// A straight track along x with control points at x = 0, 2, 5, 10: distances equal x.
Rig Straight() {
    // The returned temporary is built directly in the caller's variable, which keeps the this
    // pointer held by the listeners valid.
    return Rig({{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {10, 0, 0}}, false);
}

// A square loop of side 4 (control points at its corners).
std::vector<glm::vec3> Square() {
    return {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
}

TEST(SplineFollower, RaisesEveryPassedPointInOrderAlsoSeveralInOneFrame) {
    Rig r = Straight();
    r.Run(6.0f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_NEAR(r.follower.position(), 6.0f, kTol);
    EXPECT_NEAR(r.follower.transform().position().x, 6.0f, kTol);
    r.events.clear();
    r.follower.direction = SplineFollower::Direction::Backward;
    r.Run(5.0f);  // 6 -> 1 passes 5 and 2
    EXPECT_EQ(r.events, (std::vector<std::string>{"p2", "p1"}));
}

TEST(SplineFollower, StartingOnAPointDoesNotRaiseItButArrivingDoes) {
    Rig r = Straight();
    r.follower.SetPosition(r.spline.curve().ControlPointDistance(1));
    r.Run(1.0f);
    EXPECT_TRUE(r.events.empty());
    r.follower.SetPosition(4.0f);
    // From 4 the step ends 0.001 past the point at 5, so rounding cannot leave the follower just
    // short of it.
    r.Run(r.spline.curve().ControlPointDistance(2) - 4.0f + 1e-3f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"p2"}));
}

TEST(SplineFollower, RaisePointAtStartIncludesTheStartOnce) {
    Rig r = Straight();
    r.follower.SetPosition(r.spline.curve().ControlPointDistance(1));
    r.follower.RaisePointAtStartOnNextStep();
    // The steps go from 2 to 2.5 and on to 3; p1 comes from the first, and the request is used up
    // by then.
    r.Run(0.5f, 2);
    EXPECT_EQ(r.events, (std::vector<std::string>{"p1"}));
}

TEST(SplineFollower, StopsAtOpenEndsAndRaisesTheEndEvent) {
    Rig r = Straight();
    r.follower.SetPosition(7.0f);
    r.Run(4.0f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"p3", "end"}));
    EXPECT_NEAR(r.follower.position(), r.spline.length(), 0.0f);
    EXPECT_NEAR(r.follower.transform().position().x, 10.0f, kTol);
}

TEST(SplineFollower, AtAnEndFacingOutwardRaisesTheEndAtOnce) {
    struct Case {
        float start;
        SplineFollower::Direction dir;
    };
    for (Case c : {Case{0.0f, SplineFollower::Direction::Backward},
                   Case{10.0f, SplineFollower::Direction::Forward}}) {
        Rig r = Straight();
        r.follower.SetPosition(c.start);
        r.follower.direction = c.dir;
        r.Run(0.1f);
        EXPECT_EQ(r.events, (std::vector<std::string>{"end"})) << "start " << c.start;
    }
}

TEST(SplineFollower, EndListenerCanCarryTheStepAcrossALoopSeam) {
    for (bool forward : {true, false}) {
        Rig r(Square(), true);
        const float len = r.spline.length();
        r.follower.direction =
            forward ? SplineFollower::Direction::Forward : SplineFollower::Direction::Backward;
        r.follower.SetPosition(forward ? len - 0.25f : 0.25f);
        // Moving forward, 0.25 of the step reaches the seam and the other 0.75 is run from the new
        // position 0; backward it is the mirror image, ending at len - 0.75.
        r.follower.onEnd.push_back([&](Spline&) { r.follower.SetPosition(forward ? 0.0f : len); });
        r.Run(1.0f);
        // Point 0 once, before the end; never again after the jump across the seam.
        EXPECT_EQ(r.events, (std::vector<std::string>{"p0", "end"})) << forward;
        EXPECT_NEAR(r.follower.position(), forward ? 0.75f : len - 0.75f, kTol) << forward;
    }
}

TEST(SplineFollower, WithoutAJumpTheRestOfTheStepIsDropped) {
    Rig r(Square(), true);
    const float len = r.spline.length();
    r.follower.SetPosition(len - 0.25f);
    r.Run(1.0f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"p0", "end"}));
    // The loop does not wrap by itself: with no listener moving the follower, it stays at len and
    // the remaining 0.75 is lost.
    EXPECT_EQ(r.follower.position(), len);
}

TEST(SplineFollower, PointListenerMovingTheFollowerEndsTheStep) {
    Rig r = Straight();
    // Point 1 is met after 2 of the 6 units. The jump to 9 discards the other 4, which would
    // otherwise have reached the last point at 10; a jump from an end listener keeps its remainder
    // instead.
    r.follower.onPoint.push_back([&](SplinePoint& p) {
        if (p.index() == 1) r.follower.SetPosition(9.0f);
    });
    r.Run(6.0f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"p1"}));
    EXPECT_EQ(r.follower.position(), 9.0f);
}

TEST(SplineFollower, ZeroSpeedHoldsAndSettersPlaceAtOnce) {
    Rig r = Straight();
    r.follower.SetPosition(3.0f);
    EXPECT_NEAR(r.follower.transform().position().x, 3.0f, kTol);
    r.Run(0.0f, 5);
    EXPECT_EQ(r.follower.position(), 3.0f);
    EXPECT_TRUE(r.events.empty());
    r.follower.SetPosition(-4.0f);
    EXPECT_EQ(r.follower.position(), 0.0f);
    r.follower.SetPosition(40.0f);
    EXPECT_EQ(r.follower.position(), r.spline.length());
}

}  // namespace
}  // namespace tp
