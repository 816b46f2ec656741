/*
 * Builds the flat touch band and the road surface over four sample tracks and checks them ring by
 * ring against the curve they came from. Both meshes store their vertices one cross-section after
 * another along the path, so a ring number gives the vertex index, and the size functions give the
 * exact vertex and index counts. The last test feeds extreme lengths into the segment counts that
 * bound such meshes.
 */
#include "engine/spline/TrackSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/spline/PathInput.h"
#include "engine/spline/SplineCurve.h"
#include "engine/spline/TrackPlane.h"

namespace tp {
namespace {

constexpr float kTol = 1e-4f;

struct Track {
    std::string what;
    std::vector<glm::vec3> points;
    bool closed;
};

// The straight length of 6.3 does not divide evenly into samples, and the raised track lies off z
// = 0, which shows that the meshes take their z from the points.
std::vector<Track> Tracks() {
    return {
        {"straight", {{0, 0, 0}, {6.3f, 0, 0}}, false},
        {"wavy", {{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {9, 1, 0}}, false},
        {"loop", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
        {"raised", {{0, 0, -0.1f}, {2, 3, -0.1f}, {5, 3, -0.1f}}, false},
    };
}

// Triangles wound clockwise from the camera: cross(b - a, c - a) points toward it.
void ExpectFacingTheCamera(const Mesh& m) {
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]];
        const glm::vec3 face =
            glm::cross(m.positions[m.indices[i + 1]] - a, m.positions[m.indices[i + 2]] - a);
        // Strictly greater than zero, so a triangle without area fails too. The ASSERT leaves this
        // helper alone, and the calling test goes on.
        ASSERT_GT(glm::dot(face, kTowardCamera), 0.0f) << "triangle " << i / 3;
    }
}

TEST(TrackSurface, TheTouchBandIsFlatOnTheCentreLine) {
    for (const Track& t : Tracks()) {
        SCOPED_TRACE(t.what);
        const SplineCurve curve(t.points, t.closed);
        Mesh m;
        BuildTouchBand(curve, 0.9f, 5, m);
        const std::size_t rings = TrackSurfaceRingCount(curve.Length(), 5);
        EXPECT_EQ(rings, static_cast<std::size_t>(std::ceil(curve.Length() * 5.0f)) + 1);
        ASSERT_EQ(m.vertexCount(), TouchBandVertexCount(rings));
        EXPECT_EQ(m.indices.size(), TouchBandIndexCount(rings));
        EXPECT_EQ(m.normals.size(), m.vertexCount());
        EXPECT_EQ(m.uvs.size(), m.vertexCount());
        const float z = t.points.front().z;
        // Rings are spread evenly over the whole length, so the last one lies at the end: 6.3 over
        // 32 segments gives 0.196875.
        const float step = curve.Length() / static_cast<float>(rings - 1);
        for (std::size_t r = 0; r < rings; ++r) {
            SCOPED_TRACE(r);
            const glm::vec3 a = m.positions[2 * r];
            const glm::vec3 b = m.positions[2 * r + 1];
            EXPECT_EQ(a.z, z);
            EXPECT_EQ(b.z, z);
            EXPECT_NEAR(glm::distance(a, b), 0.9f, kTol);
            // The band's centre is the curve, and across is square to the curve.
            const SplineFrame f = curve.FrameAtDistance(step * static_cast<float>(r));
            EXPECT_LT(glm::distance((a + b) * 0.5f, f.position), kTol);
            EXPECT_NEAR(glm::dot(b - a, f.tangent), 0.0f, kTol);
            EXPECT_EQ(m.normals[2 * r], kTowardCamera);
        }
        ExpectFacingTheCamera(m);
        if (t.closed) {
            // A loop's last ring is a second copy of its first, so the seam closes by position and
            // not by shared indices.
            EXPECT_LT(glm::distance(m.positions.front(), m.positions[m.vertexCount() - 2]), kTol);
        }
    }
}

TEST(TrackSurface, SizesAreExact) {
    EXPECT_EQ(TrackSurfaceRingCount(6.3f, 5), 33u);  // 31.5 -> 32 segments
    EXPECT_EQ(TrackSurfaceRingCount(0.1f, 1), 2u);
    EXPECT_EQ(TouchBandVertexCount(33), 66u);
    // Two triangles per segment: 32 segments * 6 indices = 192.
    EXPECT_EQ(TouchBandIndexCount(33), 192u);
    EXPECT_EQ(TouchBandIndexCount(1), 0u);
    EXPECT_EQ(RoadVertexCount(33, 7), 231u);
    // 32 segments * 6 strips between the 7 columns * 6 indices each = 1152.
    EXPECT_EQ(RoadIndexCount(33, 7), 1152u);
    EXPECT_EQ(RoadVertexCount(33, 1), 66u);  // at least two columns
}

TEST(TrackSurface, TheRoadIsFlatButShadedRound) {
    for (const Track& t : Tracks()) {
        SCOPED_TRACE(t.what);
        const SplineCurve curve(t.points, t.closed);
        RoadSurfaceStyle style;
        style.width = 0.32f;
        style.columns = 5;
        // In radians. With five columns the normals lean by -1, -0.5, 0, 0.5 and 1 from one edge
        // to the other, while the positions stay flat.
        style.edgeAngle = 1.0f;
        style.samplesPerUnit = 4;
        Mesh m;
        BuildRoadSurface(curve, style, m);
        const std::size_t rings = TrackSurfaceRingCount(curve.Length(), 4);
        ASSERT_EQ(m.vertexCount(), RoadVertexCount(rings, 5));
        EXPECT_EQ(m.indices.size(), RoadIndexCount(rings, 5));
        for (std::size_t r = 0; r < rings; ++r) {
            SCOPED_TRACE(r);
            const glm::vec3* p = &m.positions[r * 5];
            const glm::vec3* n = &m.normals[r * 5];
            EXPECT_NEAR(glm::distance(p[0], p[4]), 0.32f, kTol);
            for (int c = 0; c < 5; ++c) EXPECT_EQ(p[c].z, t.points.front().z);
            // Straight up in the middle, leaning outward by the edge angle at the edges.
            EXPECT_NEAR(glm::distance(n[2], kTowardCamera), 0.0f, 1e-6f);
            const glm::vec3 out = glm::normalize(p[4] - p[0]);
            EXPECT_NEAR(glm::dot(n[4], kTowardCamera), std::cos(1.0f), 1e-5f);
            EXPECT_NEAR(glm::dot(n[4], out), std::sin(1.0f), 1e-5f);
            EXPECT_NEAR(glm::dot(n[0], -out), std::sin(1.0f), 1e-5f);
            EXPECT_NEAR(glm::dot(n[1], out), -std::sin(0.5f), 1e-5f);
            for (int c = 0; c < 5; ++c) EXPECT_NEAR(glm::length(n[c]), 1.0f, 1e-5f);
        }
        ExpectFacingTheCamera(m);
    }
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

TEST(TrackSurface, MeshBuildsAreCappedWhateverTheCurveLength) {
    EXPECT_EQ(TrackSurfaceRingCount(1e30f, 8), kMaxMeshSegments + 1);
    EXPECT_EQ(TrackSurfaceRingCount(std::numeric_limits<float>::infinity(), 8),
              kMaxMeshSegments + 1);
    // NaN compares false with any limit, so it needs a defined answer of its own: the smallest
    // mesh, one segment between two rings.
    EXPECT_EQ(TrackSurfaceRingCount(std::numeric_limits<float>::quiet_NaN(), 8), 2u);
    EXPECT_EQ(PathInput::SegmentCount(1e30f, 100), kMaxMeshSegments);
    EXPECT_EQ(PathInput::SegmentCount(std::numeric_limits<float>::quiet_NaN(), 100), 1u);
    // Ordinary lengths are not touched.
    EXPECT_EQ(TrackSurfaceRingCount(200.0f, 8), 1601u);
    // The cap must stay at 20000 segments or above for this to hold.
    EXPECT_EQ(PathInput::SegmentCount(200.0f, 100), 20000u);
}

}  // namespace
}  // namespace tp
