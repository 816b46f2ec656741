#pragma once

#include <glm/vec2.hpp>

namespace tp {

// A page's canvas measured in CSS pixels and drawn at its backing size in device pixels.

// The backing size for a CSS size at a device pixel ratio: each side rounded to whole pixels,
// at least 1. A ratio of 0 or less counts as 1.
[[nodiscard]] glm::ivec2 CanvasBackingSize(glm::dvec2 cssSize, double devicePixelRatio);

// A point in CSS pixels relative to the canvas (origin top-left, y down) in backing pixels
// (origin bottom-left, y up), scaled by backing / CSS size on each axis. (0, 0) for an empty
// canvas.
[[nodiscard]] glm::vec2 CanvasToBacking(glm::dvec2 css, glm::dvec2 cssSize, glm::ivec2 backing);

}  // namespace tp
