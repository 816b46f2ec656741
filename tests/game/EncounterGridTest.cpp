// The nearby lookup of the encounter pass against a brute-force search: it must find every ball
// of the other direction on the spline asked for that is less than 0.2 away, in descending
// order, however the balls fall on the cell edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "game/EncounterGrid.h"
#include "shared/MeetDistance.h"

namespace tp {
namespace {

struct Ball {
    glm::vec3 at;
    const Spline* spline;
    bool forward;
};

// Two stand-ins for splines: the lookup only compares their addresses.
alignas(8) const char kSplines[2][8] = {};
const Spline* SplineNo(int k) {
    return reinterpret_cast<const Spline*>(kSplines[k]);
}

// What the pass would meet, by testing every ball: below `limit`, on `spline`, the other way,
// less than the meeting distance away (or not comparable).
std::vector<std::uint32_t> Meetable(const std::vector<Ball>& balls, glm::vec3 at,
                                    const Spline* spline, bool forward, std::size_t limit) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = std::min(limit, balls.size()); i-- > 0;)
        if (balls[i].spline == spline && balls[i].forward != forward &&
            !(glm::distance(at, balls[i].at) >= kMeetDistance))
            out.push_back(static_cast<std::uint32_t>(i));
    return out;
}

void ExpectFindsWhatThePassMeets(const EncounterGrid& grid, const std::vector<Ball>& balls,
                                 glm::vec3 at, const Spline* spline, bool forward,
                                 std::size_t limit) {
    std::vector<std::uint32_t> near;
    grid.Near(at, spline, forward, limit, near);
    for (std::size_t k = 1; k < near.size(); ++k)
        ASSERT_GT(near[k - 1], near[k]) << "not in descending order";
    for (std::uint32_t i : near) {
        ASSERT_LT(i, limit);
        EXPECT_EQ(balls[i].spline, spline);
        EXPECT_NE(balls[i].forward, forward);
    }
    // Every ball the pass would meet is among those found (more may be, a little farther).
    std::size_t k = 0;
    for (std::uint32_t i : Meetable(balls, at, spline, forward, limit)) {
        while (k < near.size() && near[k] > i) ++k;
        ASSERT_TRUE(k < near.size() && near[k] == i)
            << "ball " << i << " at (" << balls[i].at.x << ", " << balls[i].at.y << ", "
            << balls[i].at.z << ") missed from (" << at.x << ", " << at.y << ", " << at.z << ")";
    }
}

// Points crowded around the edges and corners of the cells and the spots 0.2 inside them (whole
// and half units, on both sides of zero), some a float step off them, a few at depth.
glm::vec3 EdgyPoint(std::mt19937& rng) {
    std::uniform_int_distribution<int> edge(-6, 6);
    std::uniform_real_distribution<float> off(-0.3f, 0.3f);
    std::uniform_int_distribution<int> kind(0, 3);
    auto coord = [&] {
        const float e = 0.5f * static_cast<float>(edge(rng)) + (kind(rng) == 0 ? 0.2f : 0.0f);
        switch (kind(rng)) {
            case 0:
                return e;
            case 1:
                return std::nextafter(e, 10.0f);
            case 2:
                return std::nextafter(e, -10.0f);
            default:
                return e + off(rng);
        }
    };
    const float x = coord(), y = coord();
    return {x, y, kind(rng) == 0 ? -0.15f : 0.0f};
}

TEST(EncounterGrid, FindsEveryBallThePairwiseTestMeetsAroundCellEdges) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int round = 0; round < 20; ++round) {
        std::vector<Ball> balls;
        for (int i = 0; i < 300; ++i)
            balls.push_back({EdgyPoint(rng), SplineNo(coin(rng)), coin(rng) == 1});
        EncounterGrid grid;
        grid.Clear(balls.size() / 2);  // more balls than it was sized for, as mid-pass
        for (const Ball& b : balls) grid.Add(b.at, b.spline, b.forward);
        ASSERT_EQ(grid.size(), balls.size());
        for (int q = 0; q < 200; ++q) {
            const glm::vec3 at =
                q % 2 == 0 ? balls[static_cast<std::size_t>(q)].at : EdgyPoint(rng);
            const std::size_t limit = static_cast<std::size_t>(q) % 3 == 0 ? balls.size() : 150;
            ExpectFindsWhatThePassMeets(grid, balls, at, SplineNo(coin(rng)), coin(rng) == 1,
                                        limit);
        }
        // Balls moved to other spots (as a ball that meets one jumps onto its spot) are found
        // there and no longer where they were.
        for (int m = 0; m < 50; ++m) {
            const auto i = static_cast<std::uint32_t>(rng() % balls.size());
            balls[i].at = EdgyPoint(rng);
            grid.Move(i, balls[i].at);
        }
        for (int q = 0; q < 200; ++q)
            ExpectFindsWhatThePassMeets(grid, balls, EdgyPoint(rng), SplineNo(coin(rng)),
                                        coin(rng) == 1, balls.size());
        if (HasFatalFailure()) return;
    }
}

TEST(EncounterGrid, APositionThatIsNotFiniteMeetsEveryBallOfTheOtherWay) {
    // The pass's distance test does not rule a NaN distance out, so neither may the lookup; and
    // a ball far beyond the cells is still found.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Ball> balls = {
        {{0.0f, 0.0f, 0.0f}, SplineNo(0), true},   {{nan, 0.0f, 0.0f}, SplineNo(0), false},
        {{40.0f, 3.0f, 0.0f}, SplineNo(0), false}, {{inf, 0.0f, 0.0f}, SplineNo(0), true},
        {{0.1f, 0.0f, 0.0f}, SplineNo(0), false},  {{2.0e6f, 0.0f, 0.0f}, SplineNo(0), false},
    };
    EncounterGrid grid;
    grid.Clear(balls.size());
    for (const Ball& b : balls) grid.Add(b.at, b.spline, b.forward);
    for (const glm::vec3 at :
         {glm::vec3(0.0f), glm::vec3(40.0f, 3.0f, 0.0f), glm::vec3(nan, 1.0f, 0.0f),
          glm::vec3(0.0f, 0.0f, -inf), glm::vec3(2.0e6f, 0.0f, 0.0f)})
        for (const bool forward : {true, false})
            ExpectFindsWhatThePassMeets(grid, balls, at, SplineNo(0), forward, balls.size());
    // A wild ball moved back onto the track is found by its cell again.
    std::vector<Ball> moved = balls;
    moved[1].at = {0.05f, 0.0f, 0.0f};
    grid.Move(1, moved[1].at);
    std::vector<std::uint32_t> near;
    grid.Near({0.0f, 0.0f, 0.0f}, SplineNo(0), true, moved.size(), near);
    EXPECT_EQ(std::count(near.begin(), near.end(), 1u), 1) << "once, by its cell";
    ExpectFindsWhatThePassMeets(grid, moved, {0.0f, 0.0f, 0.0f}, SplineNo(0), true, moved.size());
}

}  // namespace
}  // namespace tp
