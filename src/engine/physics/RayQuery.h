#pragma once

#include <algorithm>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/geometry/Bounds.h"

namespace tp {

// A ray prepared for exact tests: origin and unit direction in double precision, so that hits on
// float geometry are decided to far below a float's resolution.
class RayQuery {
public:
    // `direction` need not be unit length; a zero or non-finite one makes an invalid query.
    RayQuery(glm::vec3 origin, glm::vec3 direction);

    // False for a non-finite origin or a direction without length: such a ray meets nothing.
    [[nodiscard]] bool valid() const { return valid_; }
    [[nodiscard]] const glm::dvec3& origin() const { return origin_; }
    [[nodiscard]] const glm::dvec3& direction() const { return direction_; }
    [[nodiscard]] glm::dvec3 PointAt(double distance) const {
        return origin_ + direction_ * distance;
    }

    // Whether the ray meets the closed, non-empty box no farther than `maxDistance` (world
    // units); `entry` is where it enters (0 when the origin is inside).
    [[nodiscard]] bool HitsBox(const Bounds& box, double maxDistance, double& entry) const;

    // Möller–Trumbore, seen from both sides. `distance` (world units, >= 0) is where the ray
    // meets the triangle; a ray in the triangle's plane meets nothing.
    [[nodiscard]] bool HitsTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, double& distance) const;

private:
    glm::dvec3 origin_{0.0};
    glm::dvec3 direction_{0.0};
    glm::dvec3 inverse_{0.0};  // 1 / direction per axis; unused on axes where direction is 0
    bool valid_ = false;
};

// Inline: it is the innermost step of every tree walk.
inline bool RayQuery::HitsBox(const Bounds& box, double maxDistance, double& entry) const {
    double tNear = 0.0;
    double tFar = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = box.min[axis];
        const double hi = box.max[axis];
        if (direction_[axis] == 0.0) {
            // Parallel to this slab: inside it everywhere or nowhere.
            if (origin_[axis] < lo || origin_[axis] > hi) return false;
            continue;
        }
        double t0 = (lo - origin_[axis]) * inverse_[axis];
        double t1 = (hi - origin_[axis]) * inverse_[axis];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    entry = tNear;
    return true;
}

}  // namespace tp
