#pragma once

#include <cstddef>

#include "engine/geometry/Mesh.h"

namespace tp {

class SplineCurve;

// Static meshes of a track, built once when a level is set up, in the curve's space (world
// units). Both are bands sampled along the whole curve at `samplesPerUnit` samples per world
// unit at least (rings at distances k × length / segments, segments = ceil(length ×
// samplesPerUnit), at least 1). A closed curve's band is closed: its last ring repeats the
// first, so texture coordinates run on across the seam. v is the distance along the curve.

// Rings of a band along a curve `length` world units long.
[[nodiscard]] std::size_t TrackSurfaceRingCount(float length, int samplesPerUnit);

// The touch band: flat, `hitWidth` wide, centred on the curve, every vertex in the plane of the
// curve (a touch ray that hits the band's centre meets the curve up to the chord error between
// rings). Two vertices per ring, normals toward the camera, u 0 on the side AcrossTrack points
// away from and 1 on the other.
[[nodiscard]] std::size_t TouchBandVertexCount(std::size_t rings);
[[nodiscard]] std::size_t TouchBandIndexCount(std::size_t rings);
void BuildTouchBand(const SplineCurve& curve, float hitWidth, int samplesPerUnit, Mesh& out);

// The visible road: a flat band `width` wide in the curve's plane, `columns` vertices across
// (at least 2), whose normals lean toward the edges up to `edgeAngle` radians (0 flat, about
// 1.2 for a rounded look), so it shades like a rounded road without standing out of the plane.
struct RoadSurfaceStyle {
    float width = 1.0f;      // world units
    int columns = 7;         // vertices across, >= 2
    float edgeAngle = 1.1f;  // radians, normal lean at the edges
    int samplesPerUnit = 8;  // rings per world unit, at least
};
[[nodiscard]] std::size_t RoadVertexCount(std::size_t rings, int columns);
[[nodiscard]] std::size_t RoadIndexCount(std::size_t rings, int columns);
void BuildRoadSurface(const SplineCurve& curve, const RoadSurfaceStyle& style, Mesh& out);

}  // namespace tp
