#include "track/StartPoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "pools/StartPointPool.h"
#include "support/MatchHarness.h"

namespace tp {
namespace {

using test::MatchHarness;

// The network fixture: the player places two points; the first marker is the last entry of
// playerStarts after the first press.
struct Placing {
    MatchHarness m{1};
    Placing() { m.Frame(); }
    StartPoint& Place(const std::string& track, float d) {
        m.PressTrack(track, d);
        m.Frame();
        return *m.c().playerStarts.back();
    }
    float scale(const StartPoint& s) { return s.transform().localScale.x; }
};

TEST(StartPoint, APlacedMarkerPopsInThenSettles) {
    Placing p;
    StartPoint& s = p.Place("main", 5.5f);
    ASSERT_EQ(p.m.c().curPlayerPoint, 1);
    const float pop = s.StartScale.x, rest = s.finalScale.x;
    ASSERT_NE(pop, rest);
    // 0.1 s with circular ease-out from 0 up to StartScale, then 0.3 s with sine ease-in-out
    // down to finalScale. In steps of 1/60 s, the first taken in the placing frame: StartScale
    // 5 frames later, halfway through the settling 9 frames after that (sine ease-in-out then
    // stands at one half), finalScale 18 frames after StartScale.
    EXPECT_NEAR(p.scale(s), pop * std::sqrt(1.0f - (5.0f / 6.0f) * (5.0f / 6.0f)), 1e-5f);
    std::vector<float> after;  // after[i]: i + 1 frames after the placing frame
    for (int i = 0; i < 24; ++i) {
        p.m.Frame();
        after.push_back(p.scale(s));
    }
    EXPECT_LT(after[3], pop);
    EXPECT_EQ(after[4], pop);
    EXPECT_NEAR(after[4 + 9], pop + (rest - pop) * 0.5f, 1e-5f);
    EXPECT_GT(after[4 + 17], rest);
    EXPECT_EQ(after[4 + 18], rest);
    EXPECT_EQ(after[23], rest);
}

TEST(StartPoint, APlacedMarkerStandsAQuarterInFrontOfItsTrackUntilTheLaunch) {
    // The fixture's tracks lie in the plane z = 0, facing the camera on the -z side.
    Placing p;
    StartPoint& s = p.Place("main", 5.5f);
    p.m.Frame();
    const glm::vec3 onTrack = p.m.TrackPoint("main", 5.5f);
    const glm::vec3 at = s.transform().position();
    EXPECT_EQ(at.z, -0.25f);
    EXPECT_NEAR(at.x, onTrack.x, 1e-4f);
    EXPECT_NEAR(at.y, onTrack.y, 1e-4f);
    // Hidden at the launch, its follower off: nothing moves it any more.
    p.Place("loop", 1.0f);
    s.transform().SetPosition({1.0f, 2.0f, 3.0f});
    p.m.Frame(2);
    EXPECT_EQ(s.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(StartPoint, AMarkerWhoseFollowerIsOffIsNeverMoved) {
    // The level's own markers keep their authored place: their followers are off.
    Placing p;
    StartPoint& red = *p.m.c().playerStarts[0];
    ASSERT_TRUE(red.gameObject().activeInHierarchy());
    const glm::vec3 elsewhere = red.transform().position() + glm::vec3(0.5f, 0.25f, 1.0f);
    red.transform().SetPosition(elsewhere);
    p.m.Frame(2);
    EXPECT_EQ(red.transform().position(), elsewhere);
}

TEST(StartPoint, MarkersWearTheColoursDotMaterial) {
    Placing p;
    StartPoint& mine = p.Place("main", 5.5f);
    const PlayerData& orange = p.m.c().playerMaterial.At(PlayerColor::ORANGE);
    ASSERT_NE(orange.DotMat, orange.mat);
    EXPECT_EQ(mine.mr->material, orange.DotMat);
    StartPoint& red = *p.m.c().playerStarts[0];
    ASSERT_EQ(red.playerColor, PlayerColor::RED);
    EXPECT_EQ(red.mr->material, p.m.c().playerMaterial.At(PlayerColor::RED).DotMat);
}

TEST(StartPoint, TheLaunchStopsTheMarkersTweenAndAResetKeepsItsScale) {
    Placing p;
    StartPoint& first = p.Place("main", 5.5f);
    p.m.Frame(2);                              // the first marker is popping in
    StartPoint& last = p.Place("loop", 1.0f);  // launches at once
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_FALSE(last.gameObject().activeSelf());
    const float firstAt = p.scale(first);
    ASSERT_GT(firstAt, 0.0f);
    ASSERT_LT(firstAt, first.StartScale.x);
    p.m.Frame(30);
    EXPECT_EQ(p.scale(first), firstAt);
    EXPECT_EQ(p.scale(last), 0.0f);
    // A replay shows both markers again, each at the scale it had when hidden.
    p.m.c().Restart();
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_TRUE(last.gameObject().activeSelf());
    EXPECT_EQ(p.scale(first), firstAt);
    EXPECT_EQ(p.scale(last), 0.0f);
}

}  // namespace
}  // namespace tp
