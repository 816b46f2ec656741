#include "track/Portal.h"

#include <gtest/gtest.h>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "support/MatchHarness.h"
#include "track/ControlPoint.h"

namespace tp {
namespace {

using test::MatchHarness;

// The network fixture: portals at main:1 and up:0 (one junction), each the other's neighbour.
SplinePoint& Point(MatchHarness& m, const std::string& track, std::size_t k) {
    return m.Track(track).spline->point(k);
}

void Quiet(Portal& p) {
    p.activateParticleSystem->Stop();
    p.activateParticleSystem->Clear();
}

TEST(Portal, ShrunkAsANeighbourItStillClosesFullyThroughItsOwnPoint) {
    MatchHarness m(1);
    m.Frame();
    Portal& a = *PortalOf(Point(m, "main", 1));
    Portal& b = *PortalOf(Point(m, "up", 0));
    OnEnter(Point(m, "main", 1));
    m.Frame(40);
    ASSERT_EQ(b.transform().localScale, glm::vec3(0.0f));
    ASSERT_FALSE(b.activated());
    Quiet(a);
    Quiet(b);
    const TweenHandle aTween = a.tween;
    OnEnter(Point(m, "up", 0));
    EXPECT_TRUE(b.activated());
    EXPECT_TRUE(b.activateParticleSystem->isPlaying());
    // Its own neighbour closes once more.
    EXPECT_TRUE(a.activateParticleSystem->isPlaying());
    EXPECT_NE(a.tween, aTween);
}

TEST(Portal, APointWithoutAPortalClosesNothing) {
    // One portal only, at main:1 (its own neighbour); up:0 of the same junction has none.
    MatchHarness m(1, [](ContentSet& s) {
        auto& portals = s.levelFiles[1].portals;
        portals.resize(1);
        portals[0].neightbour = 0;
    });
    m.Frame();
    ASSERT_EQ(PortalOf(Point(m, "up", 0)), nullptr);
    Portal& a = *PortalOf(Point(m, "main", 1));
    OnEnter(Point(m, "up", 0));
    m.Frame(10);
    EXPECT_FALSE(a.activated());
    EXPECT_FALSE(a.activateParticleSystem->isPlaying());
    EXPECT_EQ(a.transform().localScale, glm::vec3(0.5f));
}

TEST(Portal, ADestroyedPortalCountsAsNone) {
    MatchHarness m(1);
    m.Frame();
    Portal& a = *PortalOf(Point(m, "main", 1));
    Portal& b = *PortalOf(Point(m, "up", 0));
    m.engine.Destroy(a.gameObject());
    // Until the next frame frees it, the destroyed portal's memory is still there to read.
    EXPECT_EQ(PortalOf(Point(m, "main", 1)), nullptr);
    OnEnter(Point(m, "main", 1));
    EXPECT_FALSE(a.activated());
    EXPECT_FALSE(a.activateParticleSystem->isPlaying());
    // Its neighbour closes on its own.
    OnEnter(Point(m, "up", 0));
    EXPECT_TRUE(b.activated());
    EXPECT_FALSE(a.activateParticleSystem->isPlaying());
    m.Frame();
}

}  // namespace
}  // namespace tp
