#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace tp {

// Tracks lie in the plane z = 0 and are seen along +z, so "up" off a track is toward the
// camera: world -z.
inline constexpr glm::vec3 kTowardCamera{0.0f, 0.0f, -1.0f};

// The unit direction across a track at a point whose direction of travel is `tangent`, in the
// track's plane: normalize(cross(tangent, kTowardCamera)). For a track running along +x this is
// +y. A tangent pointing at the camera has no across direction; +x stands in.
inline glm::vec3 AcrossTrack(glm::vec3 tangent) {
    const glm::vec3 c = glm::cross(tangent, kTowardCamera);
    const float len = glm::length(c);
    return len > 1e-6f ? c / len : glm::vec3(1.0f, 0.0f, 0.0f);
}

}  // namespace tp
