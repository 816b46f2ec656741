#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace tp {

// An 8-bit RGBA picture, rows from the top (as image files keep them).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4 bytes

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] bool Contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    // The pixel `x` from the left and `y` from the top, as RGBA 0..1; (x, y) must lie inside.
    [[nodiscard]] glm::vec4 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return glm::vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
    }
};

}  // namespace tp
