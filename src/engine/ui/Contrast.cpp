/*
 * Undoes the sRGB curve per channel, weights the channels into a luminance, and compares two
 * luminances as a ratio.
 */
#include "engine/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace tp {

namespace {
float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float RelativeLuminance(glm::vec4 c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float ContrastRatio(glm::vec4 a, glm::vec4 b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    // Taking max and min makes the argument order irrelevant.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec4 MoreLegibleBacking(glm::vec4 text, glm::vec4 light, glm::vec4 dark) {
    // On a tie, light wins.
    return ContrastRatio(text, light) >= ContrastRatio(text, dark) ? light : dark;
}

}  // namespace tp
