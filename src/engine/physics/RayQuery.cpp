/*
 * Prepares a ray in double precision and tests it against single triangles. The constructor sets
 * the unit direction and its inverses once for the many tests that follow, and an unusable ray
 * stays invalid.
 */
#include "engine/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace tp {

RayQuery::RayQuery(glm::vec3 origin, glm::vec3 direction) {
    origin_ = glm::dvec3(origin);
    const glm::dvec3 d(direction);
    const double length = glm::length(d);
    const bool finite = std::isfinite(origin_.x) && std::isfinite(origin_.y) &&
                        std::isfinite(origin_.z) && std::isfinite(length);
    if (!finite || length == 0.0) return;
    direction_ = d / length;
    for (int axis = 0; axis < 3; ++axis)
        inverse_[axis] = direction_[axis] == 0.0 ? 0.0 : 1.0 / direction_[axis];
    valid_ = true;
}

bool RayQuery::HitsTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, double& distance) const {
    const glm::dvec3 v0(a);
    const glm::dvec3 e1 = glm::dvec3(b) - v0;
    const glm::dvec3 e2 = glm::dvec3(c) - v0;
    const glm::dvec3 p = glm::cross(direction_, e2);
    const double det = glm::dot(e1, p);
    // The sign of det tells which side faces the ray, so testing only for zero admits both.
    if (det == 0.0) return false;
    const double inv = 1.0 / det;
    const glm::dvec3 s = origin_ - v0;
    const double u = glm::dot(s, p) * inv;
    // Written as "not inside" so a NaN from degenerate input counts as a miss.
    if (!(u >= 0.0 && u <= 1.0)) return false;
    const glm::dvec3 q = glm::cross(s, e1);
    const double v = glm::dot(direction_, q) * inv;
    if (!(v >= 0.0 && u + v <= 1.0)) return false;
    // With corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,2) along -z, det is 1, u
    // and v are 0.25 and t is 2.
    const double t = glm::dot(e2, q) * inv;
    if (!(t >= 0.0)) return false;
    distance = t;
    return true;
}

}  // namespace tp
