/*
 * Grows an axis-aligned box from points or other boxes, starting inverted so that the first point
 * becomes both corners.
 */
#pragma once

#include <algorithm>
#include <limits>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace tp {

// Axis-aligned box in world units. An empty box has min > max.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    [[nodiscard]] bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void Encapsulate(glm::vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        // An empty box's corners are extreme values; adding them would stretch this box across the
        // whole float range.
        if (b.empty()) return;
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
    [[nodiscard]] glm::vec3 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] glm::vec3 size() const { return empty() ? glm::vec3(0.0f) : max - min; }
};

}  // namespace tp
