#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/spline/SplineCurve.h"
#include "engine/spline/SplinePoint.h"

namespace tp {

// A track's curve as a scene component: control points in world units (the spline's object sits
// at the origin without rotation or scale), a closed flag, and the queries the game asks.
// Relative positions run 0..1 along the length; distances are world units from the start.
class Spline : public Component {
public:
    ~Spline() override;

    // Replaces the control points; point records (and their data and connections) are rebuilt.
    void SetPoints(std::vector<glm::vec3> points, bool closed);

    [[nodiscard]] const SplineCurve& curve() const { return curve_; }
    [[nodiscard]] bool closed() const { return curve_.Closed(); }
    [[nodiscard]] float length() const { return curve_.Length(); }
    [[nodiscard]] std::size_t pointCount() const { return points_.size(); }
    [[nodiscard]] SplinePoint& point(std::size_t i) const { return *points_.at(i); }

    // All points are visible: the first and the last.
    [[nodiscard]] SplinePoint& firstVisiblePoint() const { return *points_.front(); }
    [[nodiscard]] SplinePoint& lastVisiblePoint() const { return *points_.back(); }

    // Relative position (0..1) of the spline point nearest to `world`; in [0, 1) on a closed
    // spline.
    [[nodiscard]] float Project(glm::vec3 world) const { return curve_.NearestRelative(world); }
    // Relative position of control point i.
    [[nodiscard]] float GetPointPercent(std::size_t i) const {
        return curve_.ControlPointRelative(i);
    }
    // Distance of control point i: the very value a follower compares with to raise it (its
    // relative position times the length can differ from it by a float step).
    [[nodiscard]] float GetPointDistance(std::size_t i) const {
        return curve_.ControlPointDistance(i);
    }
    // Relative position to distance, clamped to [0, length].
    [[nodiscard]] float RelativeToDistance(float relative) const {
        return curve_.RelativeToDistance(relative);
    }
    [[nodiscard]] float DistanceToRelative(float distance) const {
        return curve_.DistanceToRelative(distance);
    }
    [[nodiscard]] glm::vec3 EvaluatePosition(float relative) const {
        return curve_.PositionAtRelative(relative);
    }

private:
    void ClearPoints();

    SplineCurve curve_;
    std::vector<std::unique_ptr<SplinePoint>> points_;
};

}  // namespace tp
