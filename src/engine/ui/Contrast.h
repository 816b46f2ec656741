#pragma once

#include <glm/vec4.hpp>

namespace tp {

// Legibility of colours by the WCAG 2 formulas, on sRGB colours 0..1 (alpha is not used: the
// colours are taken as drawn opaque).

// Relative luminance, 0 (black) .. 1 (white).
[[nodiscard]] float RelativeLuminance(glm::vec4 srgb);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white. Large text
// needs at least 3, body text 4.5.
[[nodiscard]] float ContrastRatio(glm::vec4 a, glm::vec4 b);
// Of `light` and `dark`, the one with the higher contrast against `text`.
[[nodiscard]] glm::vec4 MoreLegibleBacking(glm::vec4 text, glm::vec4 light, glm::vec4 dark);

// WCAG's smallest contrast for large text.
inline constexpr float kLargeTextContrast = 3.0f;

}  // namespace tp
