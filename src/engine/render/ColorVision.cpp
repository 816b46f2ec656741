#include "engine/render/ColorVision.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace tp {

namespace {

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

glm::vec3 Linear(glm::vec3 c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

// Row-major matrices of the model at severity 1, written as glm columns.
glm::mat3 Rows(glm::vec3 r0, glm::vec3 r1, glm::vec3 r2) {
    return glm::transpose(glm::mat3(r0, r1, r2));
}

}  // namespace

glm::vec3 SimulateColorVision(glm::vec3 srgb, ColorVision vision) {
    glm::mat3 m(1.0f);
    switch (vision) {
        case ColorVision::Normal:
            return srgb;
        case ColorVision::Deuteranopia:
            m = Rows({0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f},
                     {-0.011820f, 0.042940f, 0.968881f});
            break;
        case ColorVision::Protanopia:
            m = Rows({0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f},
                     {-0.003882f, -0.048116f, 1.051998f});
            break;
        case ColorVision::Tritanopia:
            m = Rows({1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f},
                     {0.004733f, 0.691367f, 0.303900f});
            break;
    }
    const glm::vec3 seen = glm::clamp(m * Linear(srgb), glm::vec3(0.0f), glm::vec3(1.0f));
    return {ToSrgb(seen.r), ToSrgb(seen.g), ToSrgb(seen.b)};
}

glm::vec3 ToLab(glm::vec3 srgb) {
    const glm::vec3 l = Linear(srgb);
    const float x = (0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b) / 0.95047f;
    const float y = 0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b;
    const float z = (0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b) / 1.08883f;
    const auto f = [](float t) {
        return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f;
    };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

float PerceivedDistance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(ToLab(a), ToLab(b));
}

}  // namespace tp
