/*
 * Turns a spline curve into flat band meshes: a two-column touch band and a road with more
 * columns, whose normals alone give it a rounded look. Both builders go through one routine that
 * samples the curve ring by ring at equal distances, then joins neighbouring rings with triangles.
 * The count functions repeat the same sizing arithmetic without building anything, so a change to
 * the sampling or the column minimum has to be made on both sides.
 */
#include "engine/spline/TrackSurface.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Trig.h"
#include "engine/spline/SplineCurve.h"
#include "engine/spline/TrackPlane.h"

namespace tp {

namespace {

// Rounds up, so rings are never further apart than asked unless the cap applies: length 2.6 at 8
// per unit gives ceil(20.8) = 21 segments. A density below 1 counts as 1, and a zero length still
// yields one segment, which keeps the division by the segment count valid.
std::size_t Segments(float length, int samplesPerUnit) {
    const double n = std::ceil(static_cast<double>(length) * std::max(samplesPerUnit, 1));
    // Content checks bound track lengths far below this; the cap keeps a mesh build from
    // reserving gigabytes (or overflowing the conversion) whatever curve it is given.
    if (std::isnan(n)) return 1;
    if (n >= static_cast<double>(kMaxMeshSegments)) return kMaxMeshSegments;
    return n >= 1.0 ? static_cast<std::size_t>(n) : 1;
}

// A band of `columns` vertices across per ring; `lean` gives each column's normal angle.
template <class Lean>
void BuildBand(const SplineCurve& curve, float width, int samplesPerUnit, int columns, Lean lean,
               Mesh& out) {
    out.Clear();
    const std::size_t segments = Segments(curve.Length(), samplesPerUnit);
    const std::size_t rings = segments + 1;
    const auto cols = static_cast<std::size_t>(columns);
    out.positions.reserve(rings * cols);
    out.normals.reserve(rings * cols);
    out.uvs.reserve(rings * cols);
    out.indices.reserve(segments * (cols - 1) * 6);
    const double step = static_cast<double>(curve.Length()) / static_cast<double>(segments);
    for (std::size_t r = 0; r < rings; ++r) {
        // Multiplied from the ring number rather than summed, so rounding error does not build up
        // along the track.
        const float d = static_cast<float>(static_cast<double>(r) * step);
        const SplineFrame f = curve.FrameAtDistance(d);
        const glm::vec3 across = AcrossTrack(f.tangent);
        for (std::size_t c = 0; c < cols; ++c) {
            // Needs at least two columns, or this divides by zero; both callers ensure it. With 7
            // columns, column 3 has u 0.5, so it sits on the curve with side value 0.
            const float u = static_cast<float>(c) / static_cast<float>(cols - 1);
            const float angle = lean(2.0f * u - 1.0f);
            out.positions.push_back(f.position + across * ((u - 0.5f) * width));
            // The two directions are perpendicular unit vectors, so the sine and cosine weights
            // keep the normal at unit length.
            out.normals.push_back(across * Sin(angle) + kTowardCamera * Cos(angle));
            out.uvs.emplace_back(u, d);
        }
    }
    // Clockwise from the camera: (a0, a1, b0) with a the earlier ring, 1 further across.
    for (std::size_t r = 0; r < segments; ++r) {
        const auto a = static_cast<std::uint32_t>(r * cols);
        const auto b = static_cast<std::uint32_t>((r + 1) * cols);
        for (std::uint32_t c = 0; c + 1 < cols; ++c) {
            // Two triangles per quad: with 2 columns the first ring gives 0, 1, 2 and 1, 3, 2.
            out.indices.insert(out.indices.end(),
                               {a + c, a + c + 1, b + c, a + c + 1, b + c + 1, b + c});
        }
    }
    out.RecalculateBounds();
}

}  // namespace

std::size_t TrackSurfaceRingCount(float length, int samplesPerUnit) {
    return Segments(length, samplesPerUnit) + 1;
}

std::size_t TouchBandVertexCount(std::size_t rings) {
    return rings * 2;
}
std::size_t TouchBandIndexCount(std::size_t rings) {
    // The guard also stops the unsigned subtraction from wrapping at 0 rings.
    return rings >= 2 ? (rings - 1) * 6 : 0;
}

void BuildTouchBand(const SplineCurve& curve, float hitWidth, int samplesPerUnit, Mesh& out) {
    BuildBand(
        curve, hitWidth, samplesPerUnit, 2, [](float) { return 0.0f; }, out);
}

std::size_t RoadVertexCount(std::size_t rings, int columns) {
    return rings * static_cast<std::size_t>(std::max(columns, 2));
}

std::size_t RoadIndexCount(std::size_t rings, int columns) {
    // For example, 3 rings of 7 columns give 2 × 6 quads, so 72 indices.
    return rings >= 2 ? (rings - 1) * (static_cast<std::size_t>(std::max(columns, 2)) - 1) * 6 : 0;
}

void BuildRoadSurface(const SplineCurve& curve, const RoadSurfaceStyle& style, Mesh& out) {
    const float edge = style.edgeAngle;
    // The side value runs from -1 to 1, so normals tilt outward at both edges and face the camera
    // in the middle.
    BuildBand(
        curve, style.width, style.samplesPerUnit, std::max(style.columns, 2),
        [edge](float side) { return side * edge; }, out);
}

}  // namespace tp
