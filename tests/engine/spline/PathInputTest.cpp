/*
 * Checks how a path's curve is cut into evenly spaced samples. The segment count follows from
 * length and resolution, SampleGrid puts a sample at both ends of every segment, and a grid is
 * reused for the same resolution until the path's points or spline change.
 */
#include "engine/spline/PathInput.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/spline/GeneratorRig.h"
#include "engine/spline/TrackPlane.h"

namespace tp {
namespace {

using test::GeneratorRig;

TEST(PathInput, SegmentCountGivesAtLeastTheResolutionPerUnit) {
    struct Case {
        float length;
        int resolution;
        std::size_t segments;
    };
    // The count is length times resolution, rounded up: 10.5 * 4 is exactly 42, while 10.6 * 4 =
    // 42.4 needs 43. A length of 0 still gives one segment, so the count can be divided by.
    for (const Case& c : std::vector<Case>{
             {10.5f, 4, 42}, {10.6f, 4, 43}, {0.2f, 1, 1}, {0.0f, 10, 1}, {3.3f, 100, 330}}) {
        EXPECT_EQ(PathInput::SegmentCount(c.length, c.resolution), c.segments)
            << c.length << " " << c.resolution;
    }
}

TEST(PathInput, TheGridSamplesTheCurveEvenly) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        GeneratorRig r(closed ? test::SquareLoop() : test::WavyTrack(), closed);
        const PathInput::Grid* g = r.path.SampleGrid(9);
        ASSERT_NE(g, nullptr);
        const SplineCurve& curve = r.spline.curve();
        EXPECT_EQ(g->segments, PathInput::SegmentCount(curve.Length(), 9));
        EXPECT_NEAR(g->step * static_cast<double>(g->segments), curve.Length(), 1e-4);
        ASSERT_EQ(g->samples.size(), g->segments + 1);
        for (std::size_t k = 0; k <= g->segments; ++k) {
            const SplineFrame f = curve.FrameAtDistance(static_cast<float>(k * g->step));
            EXPECT_LT(glm::distance(g->samples[k].position, f.position), 1e-5f) << k;
            EXPECT_LT(glm::distance(g->samples[k].across, AcrossTrack(f.tangent)), 1e-5f) << k;
        }
        // On a loop the last sample lies a full length along, back at the first one, so the seam
        // has a sample on both sides.
        if (closed) {
            EXPECT_LT(glm::distance(g->samples.back().position, g->samples.front().position),
                      1e-4f);
        }
    }
}

TEST(PathInput, GridsAreSharedAndForgottenWhenThePathChanges) {
    GeneratorRig r(test::WavyTrack(), false);
    const PathInput::Grid* a = r.path.SampleGrid(5);
    EXPECT_EQ(r.path.SampleGrid(5), a);
    const PathInput::Grid* b = r.path.SampleGrid(6);
    EXPECT_NE(b->id, a->id);

    // New points, then a rebuild: the grid is sampled again from the new curve.
    const auto id = a->id;
    // The pointer a is not read again from here on; its id was copied first because the grid it
    // points to need not outlive the change.
    r.spline.SetPoints(test::StraightTrack(), false);
    r.path.MarkChanged();
    r.generator.RebuildNow();
    const PathInput::Grid* c = r.path.SampleGrid(5);
    EXPECT_NE(c->id, id);
    EXPECT_EQ(c->samples.back().position, glm::vec3(10.0f, 0.0f, 0.0f));

    // Pointing it at another spline makes it changed by itself.
    GameObject& other = r.engine.CreateGameObject();
    Spline& s2 = other.AddComponent<Spline>();
    s2.SetPoints({{0, 3, 0}, {5, 3, 0}}, false);
    r.path.spline = &s2;
    EXPECT_TRUE(r.path.changed());
    // No rebuild has run since the spline was swapped: SampleGrid takes up the new curve when
    // asked.
    EXPECT_EQ(r.path.SampleGrid(5)->samples.front().position, glm::vec3(0.0f, 3.0f, 0.0f));
    r.path.spline = nullptr;
    EXPECT_EQ(r.path.SampleGrid(5), nullptr);
}

}  // namespace
}  // namespace tp
