#pragma once

#include <cstdint>

namespace tp {

// Easing curves of the tweens; t is the elapsed fraction of a tween's duration.
enum class Ease : std::uint8_t {
    Linear,     // f(t) = t
    SineInOut,  // f(t) = (1 - cos(pi t)) / 2
    CircOut,    // f(t) = sqrt(1 - (1 - t)^2)
    CircIn,     // f(t) = 1 - sqrt(1 - t^2)
};

// The eased fraction 0..1 for the elapsed fraction t, which is clamped to 0..1 first (NaN counts
// as 0). Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1.
// Evaluated in 32-bit float throughout, the precision of the values being tweened.
[[nodiscard]] float EaseValue(Ease ease, float t);

}  // namespace tp
