/*
 * Checks the trail mesh that an extrusion sweeps along a path: which stretch its settings select,
 * how many rings and vertices that gives, how the surface lies and faces, and what a rebuild
 * keeps. The usual course is to build a rig and a trail, set the range, call RebuildNow and
 * compare the output mesh or the extrusion's rings with values worked out from the curve. Settings
 * reach the mesh at the rebuild, so that call has to come between setting and reading. An open
 * path runs from From to To, a closed one from From for Length.
 */
#include "engine/spline/ShapeExtrusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/spline/GeneratorRig.h"

namespace tp {
namespace {

using test::GeneratorRig;
using test::Trail;

// Curve positions come from float distances on tracks of a few units: 1e-4 holds them.
constexpr float kTol = 1e-4f;

// --- setters ----------------------------------------------------------------------------------

TEST(ShapeExtrusion, SettersStoreAsTheirRulesSay) {
    using Setter = std::function<void(ShapeExtrusion&, float)>;
    using Getter = std::function<float(const ShapeExtrusion&)>;
    // From has two setters: this one wraps the value into 0 up to but not including 1, while
    // SetFrom stores it untouched, so a start such as -0.25 or 1.25 survives until the range is
    // worked out.
    const Setter from = [](ShapeExtrusion& e, float v) { e.SetFromWrapped(v); };
    const Setter rawFrom = [](ShapeExtrusion& e, float v) { e.SetFrom(v); };
    const Setter to = [](ShapeExtrusion& e, float v) { e.SetTo(v); };
    const Setter length = [](ShapeExtrusion& e, float v) { e.SetLength(v); };
    const Getter getFrom = [](const ShapeExtrusion& e) { return e.From(); };
    const Getter getTo = [](const ShapeExtrusion& e) { return e.To(); };
    const Getter getLength = [](const ShapeExtrusion& e) { return e.Length(); };
    struct Case {
        std::string what;
        Setter set;
        Getter get;
        float value;
        float stored;
    };
    // From and To wrap differently at the top. 1 becomes 0 for From, but To keeps it, since To = 1
    // is the end of an open path; 2 becomes 0 for both. The tiny negative is the edge of the wrap:
    // 1 - 1e-9 has no float of its own and rounds to 1, which lies outside From's range, so 0 is
    // stored.
    const std::vector<Case> cases = {
        {"From", from, getFrom, 0.25f, 0.25f},
        {"From", from, getFrom, 1.0f, 0.0f},
        {"From", from, getFrom, 1.25f, 0.25f},
        {"From", from, getFrom, -0.25f, 0.75f},
        {"From", from, getFrom, 2.0f, 0.0f},
        {"From", from, getFrom, -1e-9f, 0.0f},  // would round up to 1
        {"From", from, getFrom, 0.0f, 0.0f},
        {"raw From", rawFrom, getFrom, 1.25f, 1.25f},
        {"raw From", rawFrom, getFrom, -0.25f, -0.25f},
        {"raw From", rawFrom, getFrom, 1.0f, 1.0f},
        {"To", to, getTo, 1.0f, 1.0f},
        {"To", to, getTo, 0.5f, 0.5f},
        {"To", to, getTo, 1.25f, 0.25f},
        {"To", to, getTo, -0.25f, 0.75f},
        {"To", to, getTo, 2.0f, 0.0f},
        {"Length", length, getLength, 0.5f, 0.5f},
        {"Length", length, getLength, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " " + std::to_string(c.value));
        Engine engine;
        auto& e = engine.CreateGameObject().AddComponent<ShapeExtrusion>();
        c.set(e, 0.5f);  // from somewhere else, so every case is a change
        c.set(e, c.value);
        EXPECT_EQ(c.get(e), c.stored);
    }
}

TEST(ShapeExtrusion, ResolutionIsClampedToItsRange) {
    Engine engine;
    auto& e = engine.CreateGameObject().AddComponent<ShapeExtrusion>();
    for (auto [value, stored] : std::vector<std::pair<int, int>>{
             {0, 1}, {-5, 1}, {1, 1}, {50, 50}, {100, 100}, {150, 100}}) {
        e.SetResolution(value);
        EXPECT_EQ(e.Resolution(), stored) << value;
    }
}

TEST(ShapeExtrusion, EverySetterThatChangesAValueMarksTheModuleChanged) {
    using Set = std::function<void(ShapeExtrusion&)>;
    struct Case {
        std::string what;
        Set change;
        Set same;  // stores what is there already
    };
    // The second setter of each pair gives the value a new trail already holds: 0 for the three
    // range settings, 1 for the scale and the 10 passed to NewTrail. SetFromWrapped(1) counts as
    // no change because it wraps to the stored 0, so the comparison has to come after the
    // wrapping.
    const std::vector<Case> cases = {
        {"From", [](auto& e) { e.SetFromWrapped(0.3f); }, [](auto& e) { e.SetFromWrapped(1.0f); }},
        {"raw From", [](auto& e) { e.SetFrom(1.3f); }, [](auto& e) { e.SetFrom(0.0f); }},
        {"To", [](auto& e) { e.SetTo(0.7f); }, [](auto& e) { e.SetTo(0.0f); }},
        {"Length", [](auto& e) { e.SetLength(0.2f); }, [](auto& e) { e.SetLength(0.0f); }},
        {"ScaleX", [](auto& e) { e.SetScaleX(0.3f); }, [](auto& e) { e.SetScaleX(1.0f); }},
        {"resolution", [](auto& e) { e.SetResolution(20); }, [](auto& e) { e.SetResolution(10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorRig r(test::StraightTrack(), false);
        Trail t = r.NewTrail(10);
        r.generator.RebuildNow();
        ASSERT_FALSE(t.extrusion->changed());
        // The unchanged value goes first, while the flag is still clear from the rebuild; after a
        // real change the flag would be up anyway and prove nothing.
        c.same(*t.extrusion);
        EXPECT_FALSE(t.extrusion->changed());
        c.change(*t.extrusion);
        EXPECT_TRUE(t.extrusion->changed());
        EXPECT_TRUE(r.generator.HasChanges());
    }
}

// --- ranges -----------------------------------------------------------------------------------

struct Range {
    std::string what;
    std::function<void(ShapeExtrusion&)> set;
    bool empty;
    float first = 0.0f;  // relative position of the first ring
    float last = 0.0f;   // and of the last
};

// Middle vertex of ring i: on the curve, kSurfaceOffset toward the camera (FlatSection).
glm::vec3 RingCentre(const Mesh& m, std::size_t ring) {
    // Holds for test::FlatSection, whose three points make three vertices per ring: ring 2 has
    // vertices 6 to 8 with the middle at 7. A section with another point count needs another
    // index.
    return m.positions[ring * 3 + 1];
}

glm::vec3 Lifted(glm::vec3 onCurve) {
    return onCurve + glm::vec3(0.0f, 0.0f, -ShapeExtrusion::kSurfaceOffset);
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void CheckRanges(std::vector<glm::vec3> points, bool closed, const std::vector<Range>& cases) {
    for (const Range& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig per case starts with From, To and Length all 0, so a case that leaves one
        // alone tests that default.
        GeneratorRig r(points, closed);
        r.shape.SetPoints(test::FlatSection(), false);
        // The same 20 goes into SegmentCount below; the two must be changed together, or the
        // spacing check measures against the wrong step.
        Trail t = r.NewTrail(20);
        c.set(*t.extrusion);
        r.generator.RebuildNow();
        const Mesh& m = t.output->mesh();
        if (c.empty) {
            EXPECT_EQ(m.vertexCount(), 0u);
            EXPECT_TRUE(m.indices.empty());
            EXPECT_TRUE(m.bounds.empty());
            continue;
        }
        ASSERT_GE(m.vertexCount(), 6u);
        const SplineCurve& curve = r.spline.curve();
        const float len = curve.Length();
        const std::size_t rings = m.vertexCount() / 3;
        // Positions are compared rather than distances, so a stretch over the seam can name its
        // end as 0.25 although the extrusion counts on to 1.25.
        ExpectNear(RingCentre(m, 0), Lifted(curve.PositionAtDistance(c.first * len)));
        ExpectNear(RingCentre(m, rings - 1), Lifted(curve.PositionAtDistance(c.last * len)));
        // Every ring is on the curve, and consecutive rings are no further apart than the grid
        // step along it: one continuous strip, also across a seam.
        const float step = len / static_cast<float>(PathInput::SegmentCount(len, 20));
        for (std::size_t i = 0; i < rings; ++i) {
            const glm::vec3 p = RingCentre(m, i);
            // The ring centre floats off the curve by the surface offset, so it is projected back
            // onto the curve, lifted again and compared with itself.
            const glm::vec3 onCurve = curve.PositionAtDistance(curve.NearestDistance(p));
            EXPECT_LT(glm::distance(Lifted(onCurve), p), kTol) << i;
            if (i > 0) {
                // The straight gap between two rings cannot exceed the curve distance between
                // them, which is meant to stay within a step; 0.1% is left for rounding. A strip
                // broken at the seam would show here as a jump.
                EXPECT_LE(glm::distance(p, RingCentre(m, i - 1)), step * 1.001f) << i;
            }
        }
    }
}

TEST(ShapeExtrusion, AnOpenPathIsExtrudedFromFromToTo) {
    // Relative positions times the length give the ends. An open path has no way round, so From at
    // or beyond To selects nothing instead of wrapping.
    CheckRanges(test::WavyTrack(), false,
                {
                    {"middle",
                     [](auto& e) {
                         e.SetFromWrapped(0.2f);
                         e.SetTo(0.7f);
                     },
                     false, 0.2f, 0.7f},
                    {"whole", [](auto& e) { e.SetTo(1.0f); }, false, 0.0f, 1.0f},
                    {"to the end",
                     [](auto& e) {
                         e.SetFromWrapped(0.6f);
                         e.SetTo(1.0f);
                     },
                     false, 0.6f, 1.0f},
                    {"Length is not used",
                     [](auto& e) {
                         // To = 0.5 sets the end; if Length counted, the trail would stop at 0.1.
                         // The last case is the reverse: Length 1 with To left at 0 stays empty.
                         e.SetTo(0.5f);
                         e.SetLength(0.1f);
                     },
                     false, 0.0f, 0.5f},
                    {"a sliver",
                     [](auto& e) {
                         // 0.0001 of the path is far less than a grid step, yet it must still give
                         // a strip with its two ends in place.
                         e.SetFromWrapped(0.3f);
                         e.SetTo(0.3001f);
                     },
                     false, 0.3f, 0.3001f},
                    {"equal",
                     [](auto& e) {
                         e.SetFromWrapped(0.4f);
                         e.SetTo(0.4f);
                     },
                     true},
                    {"reversed",
                     [](auto& e) {
                         e.SetFromWrapped(0.7f);
                         e.SetTo(0.3f);
                     },
                     true},
                    {"all zero",
                     [](auto& e) {
                         e.SetFromWrapped(0.0f);
                         e.SetTo(0.0f);
                         e.SetLength(0.0f);
                     },
                     true},
                    {"Length alone", [](auto& e) { e.SetLength(1.0f); }, true},
                });
}

TEST(ShapeExtrusion, AClosedPathIsExtrudedFromFromForLength) {
    // The end is From plus Length, taken round the loop, and To plays no part. Length is capped at
    // 1 when the range is worked out, so 1.5 gives one turn and the mesh does not overlap itself.
    CheckRanges(test::SquareLoop(), true,
                {
                    {"inside",
                     [](auto& e) {
                         e.SetFromWrapped(0.1f);
                         e.SetLength(0.3f);
                     },
                     false, 0.1f, 0.4f},
                    {"raw From above 1",
                     [](auto& e) {
                         e.SetFrom(1.25f);
                         e.SetLength(0.5f);
                     },
                     false, 0.25f, 0.75f},
                    {"raw From below 0, across the seam",
                     [](auto& e) {
                         // -0.25 is the same place as 0.75; half a loop on from there is 1.25,
                         // which lies at 0.25.
                         e.SetFrom(-0.25f);
                         e.SetLength(0.5f);
                     },
                     false, 0.75f, 0.25f},
                    {"across the seam",
                     [](auto& e) {
                         e.SetFromWrapped(0.9f);
                         e.SetLength(0.2f);
                     },
                     false, 0.9f, 0.1f},
                    {"whole loop",
                     [](auto& e) {
                         // A full turn ends where it began, so first and last name the same point,
                         // yet the range must not be taken for an empty one.
                         e.SetFromWrapped(0.3f);
                         e.SetLength(1.0f);
                     },
                     false, 0.3f, 0.3f},
                    {"To is not used",
                     [](auto& e) {
                         e.SetFromWrapped(0.5f);
                         e.SetTo(0.1f);
                         e.SetLength(0.25f);
                     },
                     false, 0.5f, 0.75f},
                    {"Length above 1 is the whole loop", [](auto& e) { e.SetLength(1.5f); }, false,
                     0.0f, 1.0f},
                    {"Length 0 at startPose + 1",
                     [](auto& e) {
                         e.SetFrom(1.3f);
                         e.SetLength(0.0f);
                     },
                     true},
                    {"Length 0",
                     [](auto& e) {
                         e.SetFromWrapped(0.3f);
                         e.SetTo(0.8f);
                     },
                     true},
                    {"all zero",
                     [](auto& e) {
                         e.SetFromWrapped(0.0f);
                         e.SetTo(0.0f);
                         e.SetLength(0.0f);
                     },
                     true},
                });
}

TEST(ShapeExtrusion, AStretchAcrossTheSeamIsOneStripWithGrowingDistance) {
    GeneratorRig r(test::SquareLoop(), true);
    Trail t = r.NewTrail(10);
    t.extrusion->SetFrom(-0.25f);
    t.extrusion->SetLength(0.5f);
    r.generator.RebuildNow();
    const auto& rings = t.extrusion->rings();
    ASSERT_GT(rings.size(), 2u);
    const float len = r.spline.length();
    // The start is brought into the loop, from -0.25 to 0.75, but the end is counted on past the
    // length to 1.25 instead of falling back to 0.25. That keeps the ring distances growing along
    // the strip.
    EXPECT_NEAR(rings.front().distance, 0.75f * len, kTol);
    EXPECT_NEAR(rings.back().distance, 1.25f * len, kTol);
    for (std::size_t i = 1; i < rings.size(); ++i)
        EXPECT_GT(rings[i].distance, rings[i - 1].distance);
    // The texture runs on with the distance.
    const Mesh& m = t.output->mesh();
    // The second texture coordinate is the ring's distance, so it too runs past the length.
    // Wrapped at the seam, it would squeeze the texture backwards into one step.
    EXPECT_NEAR(m.uvs.front().y, 0.75f * len, kTol);
    EXPECT_NEAR(m.uvs.back().y, 1.25f * len, kTol);
}

// --- sampling and sizes -----------------------------------------------------------------------

TEST(ShapeExtrusion, MeshSizesFollowRingsAndSectionPoints) {
    struct Case {
        std::size_t samples, points;
        bool closed;
        std::size_t vertices, indices;
    };
    // Vertices are samples times points; indices are (samples - 1) times the section's segments
    // times 6. With 10 rings of 3 points an open section has 2 segments, 9 * 2 * 6 = 108, and a
    // closed one 3, giving 162 from the same 30 vertices. Fewer than two samples make no strip, so
    // even the vertices count as 0.
    const std::vector<Case> cases = {
        {0, 9, false, 0, 0},
        {1, 9, false, 0, 0},
        {2, 9, false, 18, 48},
        {2, 4, true, 8, 24},
        {10, 3, false, 30, 108},
        {10, 3, true, 30, 162},
        {2003, 9, false, 18027, 96096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.samples) + " x " + std::to_string(c.points));
        EXPECT_EQ(ShapeExtrusion::VertexCount(c.samples, c.points), c.vertices);
        EXPECT_EQ(ShapeExtrusion::IndexCount(c.samples, c.points, c.closed), c.indices);
    }
}

// Rings expected for a stretch [start, end] (distances) on a grid of `step`: both ends, and every
// grid point inside that is at least 1% of a step away from both.
std::size_t ExpectedRings(double start, double end, double step) {
    // Starts with the two end rings. The loop may reach past the end, but the test inside rejects
    // such grid points, and also those close to an end, which would make a sliver between two
    // nearly equal rings. With start 0, grid point 0 is dropped because the end ring stands there.
    std::size_t n = 2;
    for (int k = 0; k * step < end + step; ++k) {
        const double g = k * step;
        if (g > start + 0.01 * step && g < end - 0.01 * step) ++n;
    }
    return n;
}

TEST(ShapeExtrusion, BuiltMeshesHaveExactlyTheCountedSize) {
    struct Case {
        float length;
        int resolution;
        float from, to;
        std::size_t rings;  // worked out by hand
    };
    // Straight tracks whose length times the resolution is well clear of a whole number, so the
    // segment count does not hang on the last digit of the measured length. 10.1 units at
    // resolution 4: 41 segments of 0.246341 units.
    const std::vector<Case> cases = {
        {10.1f, 4, 0.0f, 1.0f, 42},        // grid 1..40 and both ends
        {10.1f, 4, 0.1f, 0.5f, 18},        // 1.01..5.05: grid 5..20
        {10.1f, 1, 0.0f, 0.05f, 2},        // shorter than a step
        {10.1f, 7, 0.0f, 1.0f, 72},        // 71 segments
        {20.037f, 100, 0.0f, 1.0f, 2005},  // 2004 segments
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.resolution) + " " + std::to_string(c.from));
        GeneratorRig r(test::StraightTrack(c.length), false);
        Trail t = r.NewTrail(c.resolution);
        t.extrusion->SetFromWrapped(c.from);
        t.extrusion->SetTo(c.to);
        r.generator.RebuildNow();
        const float len = r.spline.length();
        const double step = len / static_cast<double>(PathInput::SegmentCount(len, c.resolution));
        // First the helper above is checked against the hand count, then the extrusion against the
        // same number, so a mistake shared by both calculations does not pass.
        EXPECT_EQ(ExpectedRings(double(c.from) * len, double(c.to) * len, step), c.rings);
        EXPECT_EQ(t.extrusion->rings().size(), c.rings);
        const Mesh& m = t.output->mesh();
        const std::size_t points = ShapeInput::kDefaultPoints;
        EXPECT_EQ(m.vertexCount(), ShapeExtrusion::VertexCount(c.rings, points));
        EXPECT_EQ(m.normals.size(), m.vertexCount());
        EXPECT_EQ(m.uvs.size(), m.vertexCount());
        EXPECT_EQ(m.indices.size(), ShapeExtrusion::IndexCount(c.rings, points, false));
    }
}

TEST(ShapeExtrusion, InnerRingsAreEvenlySpacedAtTheResolution) {
    for (int resolution : {1, 7, 40}) {
        SCOPED_TRACE(resolution);
        GeneratorRig r(test::WavyTrack(), false);
        Trail t = r.NewTrail(resolution);
        t.extrusion->SetFromWrapped(0.13f);
        t.extrusion->SetTo(0.91f);
        r.generator.RebuildNow();
        const auto& rings = t.extrusion->rings();
        ASSERT_GE(rings.size(), 4u);
        const float step = rings[2].distance - rings[1].distance;
        EXPECT_LE(step, 1.0f / static_cast<float>(resolution) + kTol);
        // Ring 0 and the last ring sit at From and To, off the grid, so the loop compares pairs of
        // inner rings and leaves the end stretches to the checks below.
        for (std::size_t i = 2; i + 1 < rings.size(); ++i)
            EXPECT_NEAR(rings[i].distance - rings[i - 1].distance, step, kTol) << i;
        // The end stretches are shorter than a step, never longer.
        EXPECT_LE(rings[1].distance - rings[0].distance, step + kTol);
        EXPECT_LE(rings.back().distance - rings[rings.size() - 2].distance, step + kTol);
    }
}

// --- geometry ---------------------------------------------------------------------------------

TEST(ShapeExtrusion, TheTrailLiesInFrontOfTheTrackScaledAcrossIt) {
    for (float scale : {1.0f, 0.3f, 2.0f}) {
        SCOPED_TRACE(scale);
        GeneratorRig r(test::StraightTrack(), false);
        Trail t = r.NewTrail();
        t.extrusion->SetScaleX(scale);
        t.extrusion->SetFromWrapped(0.2f);
        t.extrusion->SetTo(0.6f);
        r.generator.RebuildNow();
        const Bounds& b = t.output->mesh().bounds;
        EXPECT_NEAR(b.min.x, 2.0f, kTol);
        EXPECT_NEAR(b.max.x, 6.0f, kTol);
        // The track runs along x, so the scale acts on y: 0.3 gives a band from -0.15 to 0.15. The
        // height checked further down has no scale in it and must stay as it is.
        EXPECT_NEAR(b.min.y, -0.5f * scale * ShapeInput::kDefaultWidth, kTol);
        EXPECT_NEAR(b.max.y, 0.5f * scale * ShapeInput::kDefaultWidth, kTol);
        // Toward the camera is -z: the band's edges sit just in front of the track, its crown
        // the section's height further.
        EXPECT_NEAR(b.max.z, -ShapeExtrusion::kSurfaceOffset, kTol);
        EXPECT_NEAR(b.min.z, -ShapeExtrusion::kSurfaceOffset - ShapeInput::kDefaultHeight, kTol);
    }
}

TEST(ShapeExtrusion, NormalsAreUnitAndTrianglesFaceTheirWay) {
    struct Case {
        std::string what;
        std::vector<glm::vec3> points;
        bool closed;
        float scale;
    };
    // Scales other than 1 stretch the section unevenly, so normals merely scaled along with the
    // points would no longer be of unit length. The last track runs toward -x, which would expose
    // a winding that depends on the direction of travel.
    const std::vector<Case> cases = {
        {"wavy", test::WavyTrack(), false, 1.0f},
        {"loop", test::SquareLoop(), true, 0.4f},
        {"backwards", {{9, 0, 0}, {5, 3, 0}, {0, 0, 0}}, false, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorRig r(c.points, c.closed);
        Trail t = r.NewTrail(15);
        t.extrusion->SetScaleX(c.scale);
        // An open path reads To and a closed one Length, so setting both covers the whole path in
        // either case.
        t.extrusion->SetTo(1.0f);
        t.extrusion->SetLength(1.0f);
        r.generator.RebuildNow();
        const Mesh& m = t.output->mesh();
        ASSERT_GT(m.triangleCount(), 0u);
        for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f);
        // Clockwise from the front, left-handed: cross(b - a, c - a) points out of the front.
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]];
            const glm::vec3 b = m.positions[m.indices[i + 1]];
            const glm::vec3 cc = m.positions[m.indices[i + 2]];
            // The sign is all that counts, so neither vector is normalised. A triangle without
            // area gives a zero cross product and fails as well.
            const glm::vec3 face = glm::cross(b - a, cc - a);
            const glm::vec3 n =
                m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << i / 3;
        }
        // The crown of the section faces the camera.
        const glm::vec3 crown = m.normals[ShapeInput::kDefaultPoints / 2];
        EXPECT_NEAR(crown.z, -1.0f, 1e-4f);
    }
}

// --- rebuilding -------------------------------------------------------------------------------

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    // A failed size check leaves this helper but not the calling test. The comparisons have no
    // tolerance: a ring kept from an earlier build must hold exactly the values of a newly
    // computed one.
    ASSERT_EQ(a.positions.size(), b.positions.size());
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.uvs, b.uvs);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.bounds.min, b.bounds.min);
    EXPECT_EQ(a.bounds.max, b.bounds.max);
}

TEST(ShapeExtrusion, ARebuiltTrailEqualsOneBuiltAfreshWhateverChanged) {
    struct Step {
        float from, to, length;
    };
    struct Case {
        std::string what;
        std::vector<glm::vec3> points;
        bool closed;
        std::vector<Step> steps;
    };
    // Neighbouring steps differ by little and by much: To goes from 0.13 to 0.131 and then to 0.4.
    // Others move the start, shrink the trail to nothing and grow it again, or cross the seam,
    // where kept rings have to match in texture coordinates as well as in place.
    const std::vector<Case> cases = {
        {"growing To",
         test::WavyTrack(),
         false,
         {{0.1f, 0.1f, 0}, {0.1f, 0.13f, 0}, {0.1f, 0.131f, 0}, {0.1f, 0.4f, 0}, {0.1f, 1.0f, 0}}},
        {"shrinking To",
         test::WavyTrack(),
         false,
         {{0.2f, 0.9f, 0}, {0.2f, 0.5f, 0}, {0.2f, 0.49f, 0}, {0.2f, 0.2f, 0}, {0.2f, 0.6f, 0}}},
        {"both ends",
         test::WavyTrack(),
         false,
         {{0.5f, 0.5f, 0}, {0.45f, 0.55f, 0}, {0.4f, 0.6f, 0}, {0.4f, 0.7f, 0}}},
        {"loop growing across the seam",
         test::SquareLoop(),
         true,
         {{0.8f, 0, 0.0f}, {0.8f, 0, 0.1f}, {0.8f, 0, 0.15f}, {0.8f, 0, 0.5f}, {0.8f, 0, 1.0f}}},
        {"loop moving back over the seam",
         test::SquareLoop(),
         true,
         {{0.1f, 0, 0.1f}, {0.05f, 0, 0.2f}, {-0.05f, 0, 0.4f}, {-0.05f, 0, 0.3f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorRig r(c.points, c.closed);
        Trail live = r.NewTrail(12);
        for (const Step& s : c.steps) {
            // The raw setter passes -0.05 on as it is; SetFromWrapped would store 0.95, and the
            // step would no longer test a start below 0.
            live.extrusion->SetFrom(s.from);
            live.extrusion->SetTo(s.to);
            live.extrusion->SetLength(s.length);
            r.generator.RebuildNow();
            // A fresh trail with the same settings, built once.
            Trail fresh = r.NewTrail(12);
            fresh.extrusion->SetFrom(s.from);
            fresh.extrusion->SetTo(s.to);
            fresh.extrusion->SetLength(s.length);
            r.generator.RebuildNow();
            ExpectSameMesh(live.output->mesh(), fresh.output->mesh());
            ExpectSameMesh(live.volume->mesh(), fresh.volume->mesh());
            // Takes the used trail out of the generator, so the next step rebuilds the live trail
            // beside one new trail and not a growing pile.
            r.generator.Detach(*fresh.extrusion);
            r.generator.Detach(*fresh.volume);
            r.generator.Detach(*fresh.output);
        }
    }
}

TEST(ShapeExtrusion, AGrowingTrailKeepsWhatItHadAndItsBuffers) {
    GeneratorRig r(test::SquareLoop(), true);
    Trail t = r.NewTrail(30);
    const Mesh& m = t.volume->mesh();
    // The trail starts half way round and grows to a full loop, so it passes the seam once i goes
    // beyond 50.
    t.extrusion->SetFromWrapped(0.5f);
    t.extrusion->SetLength(0.01f);
    r.generator.RebuildNow();
    // The addresses are taken while the trail covers 1% of the loop. A vector that had to grow
    // later would move its data, so equal addresses at the end mean the buffers were large enough
    // from the start.
    const glm::vec3* positions = m.positions.data();
    const std::uint32_t* indices = m.indices.data();
    const ShapeExtrusion::Ring* rings = t.extrusion->rings().data();
    for (int i = 2; i <= 100; ++i) {
        // The old last ring sits at the moving end and has to go. With 5 rings before, rings 0 to
        // 3 stay and the first changed one is 4, which is before - 1.
        const std::size_t before = t.extrusion->rings().size();
        t.extrusion->SetLength(0.01f * static_cast<float>(i));
        r.generator.RebuildNow();
        // Only the moving end is rebuilt: every ring but the old end ring is kept.
        EXPECT_EQ(t.extrusion->firstChangedRing(), before - 1) << i;
        EXPECT_EQ(t.volume->firstChangedVertex(), (before - 1) * ShapeInput::kDefaultPoints);
    }
    // The whole loop fits the buffers set aside when the trail was linked.
    EXPECT_EQ(m.positions.data(), positions);
    EXPECT_EQ(m.indices.data(), indices);
    EXPECT_EQ(t.extrusion->rings().data(), rings);
    EXPECT_EQ(t.output->mesh().vertexCount(), m.vertexCount());
    EXPECT_GT(m.vertexCount(), 0u);
}

TEST(ShapeExtrusion, ChangingTheSectionRebuildsEveryRing) {
    for (bool attached : {true, false}) {
        SCOPED_TRACE(attached);
        GeneratorRig r(test::StraightTrack(), false);
        // Inputs may also sit outside the generator: links carry their data all the same.
        ShapeInput& shape =
            attached ? r.shape
                     : r.engine.CreateGameObject("loose shape").AddComponent<ShapeInput>();
        Trail t = r.NewTrail();
        // NewTrail has already linked r.shape here. For the attached shape this repeats that link
        // and does nothing; the loose one replaces it, since an input takes one link.
        Link(*shape.GetOutput("Shape"), *t.extrusion->GetInput("Cross"));
        t.extrusion->SetTo(0.5f);
        r.generator.RebuildNow();
        ASSERT_NEAR(t.output->mesh().bounds.min.z,
                    -ShapeExtrusion::kSurfaceOffset - ShapeInput::kDefaultHeight, kTol);
        shape.SetPoints(test::FlatSection(), false);
        EXPECT_TRUE(r.generator.HasChanges());
        r.generator.RebuildNow();
        // The rings' places on the path are the same as before, but their vertices come from the
        // old section, so none may be kept.
        EXPECT_EQ(t.extrusion->firstChangedRing(), 0u);
        EXPECT_EQ(t.output->mesh().vertexCount(), t.extrusion->rings().size() * 3);
        EXPECT_NEAR(t.output->mesh().bounds.min.z, -ShapeExtrusion::kSurfaceOffset, kTol);
    }
}

}  // namespace
}  // namespace tp
