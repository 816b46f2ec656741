#pragma once

#include <glm/vec2.hpp>

namespace tp {

// An axis-aligned rectangle: lower-left corner and size (either in a rectangle's local units or
// in screen pixels, as the function that returns it says).
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    [[nodiscard]] glm::vec2 max() const { return min + size; }
    [[nodiscard]] glm::vec2 center() const { return min + size * 0.5f; }
    // Half-open, so a rectangle of zero width or height (a widget at scale 0) contains nothing.
    [[nodiscard]] bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
    // True when `inner` lies entirely inside this rectangle (edges may touch).
    [[nodiscard]] bool Encloses(const UiRect& inner) const {
        return inner.min.x >= min.x && inner.min.y >= min.y && inner.max().x <= max().x &&
               inner.max().y <= max().y;
    }
};

}  // namespace tp
