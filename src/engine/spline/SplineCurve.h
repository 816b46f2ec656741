#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace tp {

// A point of a spline and its direction of travel.
struct SplineFrame {
    glm::vec3 position;  // world units
    glm::vec3 tangent;   // unit length, toward growing distance
};

// Where a lookup on a curve landed, to start the next one from: a guess, always checked.
struct CurveHint {
    std::uint32_t segment = 0;
    std::uint32_t step = 0;
};

// The smallest box holding a spline's control points.
struct PointBox {
    glm::vec3 lo{0.0f};
    glm::vec3 hi{0.0f};
};

// The curve of a track: a centripetal Catmull-Rom spline (alpha 0.5) through every control
// point, measured by arc length.
//
// Positions along the curve are distances from its start in world units (0..Length()), or
// relative positions (distance / Length(), 0..1). An open spline starts at point 0 and ends at
// the last point; its ends behave as if a point were mirrored through each end point. A closed
// spline runs on from the last point back to point 0 and is smooth there; its seam is point 0,
// which stands at distance 0 and again at Length().
//
// Control points come from validated content: at least 2, at least 3 for a closed spline,
// finite, no two consecutive ones equal. Breaking the first three asserts in debug builds. In
// release builds a closed spline of 2 points is built open, and a spline of fewer points, with a
// non-finite point or with all points on one spot is degenerate: length 0, every position at the
// first point (the origin without points), tangent +z, nearest position 0. Two equal
// consecutive points make an empty segment: the curve stays whole but may turn a corner there.
//
// The math runs in double precision; the interface is float like the rest of the game. Queries
// never allocate: only SetPoints does.
class SplineCurve {
public:
    SplineCurve() = default;
    SplineCurve(std::vector<glm::vec3> points, bool closed);

    // Replaces the control points (world positions) and rebuilds the arc-length table and the
    // search structure of the nearest-point query.
    void SetPoints(std::vector<glm::vec3> points, bool closed);

    // Arc length in world units.
    [[nodiscard]] float Length() const { return static_cast<float>(length_); }
    [[nodiscard]] bool Closed() const { return closed_; }
    [[nodiscard]] std::size_t PointCount() const { return points_.size(); }
    // Control point i (world position), i < PointCount().
    [[nodiscard]] glm::vec3 Point(std::size_t i) const;

    // Distance d in world units; an open spline clamps it to [0, Length()], a closed one wraps
    // it modulo Length().
    [[nodiscard]] glm::vec3 PositionAtDistance(float d) const;
    [[nodiscard]] glm::vec3 TangentAtDistance(float d) const;
    [[nodiscard]] SplineFrame FrameAtDistance(float d) const;
    // The same, starting the search where `hint` (a caller's previous lookup) landed, and
    // updating it: a follower's next lookup lies in the same step or the next.
    [[nodiscard]] SplineFrame FrameAtDistance(float d, CurveHint& hint) const;

    // Relative position t; an open spline clamps it to [0, 1], a closed one wraps it modulo 1.
    [[nodiscard]] glm::vec3 PositionAtRelative(float t) const;

    // Relative position t to distance, t clamped to [0, 1] (also on closed splines).
    [[nodiscard]] float RelativeToDistance(float t) const;
    // Distance d to relative position, clamped to [0, 1] (also on closed splines).
    [[nodiscard]] float DistanceToRelative(float d) const;

    // Where control point i (i < PointCount()) lies along the curve: point 0 at 0, the last
    // point of an open spline at Length().
    [[nodiscard]] float ControlPointDistance(std::size_t i) const;
    // Holds every control point; the whole space when one is not finite.
    [[nodiscard]] const PointBox& PointBounds() const { return pointBounds_; }
    // ControlPointDistance of every point, by index: never decreasing.
    [[nodiscard]] const std::vector<float>& ControlPointDistances() const {
        return pointDistances_;
    }
    [[nodiscard]] float ControlPointRelative(std::size_t i) const;

    // The curve point nearest to p (world position): its distance in world units, in
    // [0, Length()] on an open spline and in [0, Length()) on a closed one (the seam is 0).
    [[nodiscard]] float NearestDistance(glm::vec3 p) const;
    // The same as a relative position, in [0, 1] open and in [0, 1) closed.
    [[nodiscard]] float NearestRelative(glm::vec3 p) const;

private:
    // One span between two control points: p(u) = a + u (b + u (c + u d)), u in [0, 1].
    struct Segment {
        glm::dvec3 a, b, c, d;
    };
    // A short piece of one segment for the nearest-point search: step `piece` of its `pieces`
    // equal parameter steps, with its bounding box.
    struct Leaf {
        std::uint32_t segment;
        std::uint16_t piece;
        std::uint16_t pieces;
        glm::vec3 lo, hi;
    };
    // Four-wide bounding-box tree over the leaves, boxes stored by axis so that a node tests
    // all its children at once. Slot k (k < count) holds a leaf when pieces[k] > 0, with
    // index[k] its segment, or else the node index[k].
    struct Node {
        std::array<float, 4> loX, loY, loZ, hiX, hiY, hiZ;
        std::array<std::uint32_t, 4> index;
        std::array<std::uint16_t, 4> piece;
        std::array<std::uint16_t, 4> pieces;
        std::uint32_t count;
    };
    // The binary tree the four-wide one is gathered from, only while building.
    struct BuildNode {
        glm::vec3 lo, hi;
        std::uint32_t second;  // first child follows its parent; a leaf has none
        std::uint32_t leaf;    // index into the leaves, for a leaf
    };
    struct Location {
        std::uint32_t segment;
        double u;
    };

    void BuildSegments();
    void BuildArcTable();
    void BuildSearchTree();
    static std::uint32_t BuildBinary(std::vector<Leaf>& leaves, std::vector<BuildNode>& tree,
                                     std::size_t begin, std::size_t end);
    std::uint32_t Gather(const std::vector<Leaf>& leaves, const std::vector<BuildNode>& tree,
                         std::uint32_t root);

    [[nodiscard]] bool Degenerate() const { return length_ <= 0.0; }
    // Distance in [0, length_]: clamped when open, wrapped when closed.
    [[nodiscard]] double NormalizeDistance(double d) const;
    [[nodiscard]] Location Locate(double d, CurveHint* hint = nullptr) const;
    [[nodiscard]] double DistanceAt(Location loc) const;
    [[nodiscard]] glm::vec3 UnitTangent(Location loc) const;
    [[nodiscard]] double NearestArc(glm::vec3 p) const;

    std::vector<glm::vec3> points_;
    bool closed_ = false;
    std::vector<Segment> segments_;
    // segmentStart_[i] is the distance of segment i's start; the last entry is the length.
    std::vector<double> segmentStart_;
    // Arc-length table: segment i is cut into K equal parameter steps, and
    // arcTable_[arcBegin_[i] + k] is the length of its first k steps (k = 0..K), so
    // K = arcBegin_[i + 1] - arcBegin_[i] - 1.
    std::vector<std::uint32_t> arcBegin_;
    std::vector<double> arcTable_;
    // The curve's speed |dp/du| at every entry of the arc-length table.
    std::vector<double> nodeSpeed_;
    std::vector<Node> nodes_;
    std::vector<float> pointDistances_;
    PointBox pointBounds_;
    double length_ = 0.0;
};

}  // namespace tp
