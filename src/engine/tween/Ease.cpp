#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Trig.h"

namespace tp {

namespace {
// 1 - x*x cannot go below zero for x in 0..1, but a sqrt of a negative would be NaN, so the
// radicand is clamped rather than trusted.
float SqrtNonNegative(float x) {
    return std::sqrt(std::max(x, 0.0f));
}
}  // namespace

float EaseValue(Ease ease, float t) {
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
            return SqrtNonNegative(1.0f - u * u);
        }
        case Ease::CircIn:
            return 1.0f - SqrtNonNegative(1.0f - t * t);
    }
    return t;
}

}  // namespace tp
