/*
 * Stateless arithmetic between a canvas's CSS size and its device pixels; the second function
 * expects the backing size that belongs to the CSS size passed with it.
 */
#include "platform/window/CanvasScale.h"

#include <algorithm>
#include <cmath>

namespace tp {

glm::ivec2 CanvasBackingSize(glm::dvec2 cssSize, double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const auto side = [ratio](double css) {
        // Halves round away from zero: 101 CSS pixels at ratio 1.5 give 151.5, so 152.
        return std::max(1, static_cast<int>(std::lround(std::max(css, 0.0) * ratio)));
    };
    return {side(cssSize.x), side(cssSize.y)};
}

glm::vec2 CanvasToBacking(glm::dvec2 css, glm::dvec2 cssSize, glm::ivec2 backing) {
    if (cssSize.x <= 0.0 || cssSize.y <= 0.0) return {0.0f, 0.0f};
    const double sx = static_cast<double>(backing.x) / cssSize.x;
    const double sy = static_cast<double>(backing.y) / cssSize.y;
    // With a 100 high canvas and 200 backing rows, css.y 0 gives 200, the top edge.
    return {static_cast<float>(css.x * sx), static_cast<float>((cssSize.y - css.y) * sy)};
}

}  // namespace tp
