#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/math/Trig.h"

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
// Evaluated in 32-bit float throughout, the precision of the values being tweened. Inline, as
// every running tween asks for it every frame.
[[nodiscard]] inline float EaseValue(Ease ease, float t) {
    // 1 - x*x cannot go below zero for x in 0..1, but a sqrt of a negative would be NaN, so the
    // radicand is clamped rather than trusted.
    const auto sqrtNonNegative = [](float x) { return std::sqrt(std::max(x, 0.0f)); };
    // Written so that NaN fails the first test and lands on 0.
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::SineInOut:
            return (1.0f - Cos(std::numbers::pi_v<float> * t)) / 2.0f;
        case Ease::CircOut: {
            const float u = 1.0f - t;
            return sqrtNonNegative(1.0f - u * u);
        }
        case Ease::CircIn:
            return 1.0f - sqrtNonNegative(1.0f - t * t);
    }
    return t;
}

}  // namespace tp
