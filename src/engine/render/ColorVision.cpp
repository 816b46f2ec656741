/*
 * Simulates how a colour looks with a colour-vision deficiency and measures how far apart two
 * colours look. The simulation and the conversion to CIELAB both start by undoing the sRGB curve,
 * because their matrices apply to linear light. SeenDifference chains the parts: simulate both
 * colours, convert both to CIELAB, then compare them with Ciede2000. The functions share no state.
 */
#include "engine/render/ColorVision.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace tp {

namespace {

// The sRGB curve is a straight line near black and a power above it; ToSrgb is its inverse, with
// the threshold expressed in linear light.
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
    // glm builds a matrix from columns, so the rows as written have to be transposed before m *
    // colour multiplies them row by row.
    return glm::transpose(glm::mat3(r0, r1, r2));
}

}  // namespace

glm::vec3 SimulateColorVision(glm::vec3 srgb, ColorVision vision) {
    glm::mat3 m(1.0f);
    switch (vision) {
        case ColorVision::Normal:
            // Returned untouched, so normal vision adds no rounding and no clamping.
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
    // Each row sums to about 1, so greys stay grey, but saturated colours can leave the range:
    // pure blue under Deuteranopia gives a red of -0.227968, which becomes 0.
    const glm::vec3 seen = glm::clamp(m * Linear(srgb), glm::vec3(0.0f), glm::vec3(1.0f));
    return {ToSrgb(seen.r), ToSrgb(seen.g), ToSrgb(seen.b)};
}

glm::vec3 ToLab(glm::vec3 srgb) {
    const glm::vec3 l = Linear(srgb);
    // Dividing by the white point makes white come out as about 1 in x, y and z, which gives L =
    // 100 and a and b near 0.
    const float x = (0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b) / 0.95047f;
    const float y = 0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b;
    const float z = (0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b) / 1.08883f;
    // The straight part near zero avoids the cube root's infinite slope; at t = 0 it gives 16/116,
    // which makes L exactly 0 for black up to rounding.
    const auto f = [](float t) {
        return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f;
    };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

float PerceivedDistance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(ToLab(a), ToLab(b));
}

double Ciede2000(glm::dvec3 lab1, glm::dvec3 lab2) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kDeg = kPi / 180.0;
    const auto pow7 = [](double v) { return v * v * v * v * v * v * v; };
    const double c1 = std::hypot(lab1.y, lab1.z);
    const double c2 = std::hypot(lab2.y, lab2.z);
    const double cMean7 = pow7((c1 + c2) / 2.0);
    // Stretches the a axis for weak colours: the factor 1 + g is 1.5 at zero chroma and approaches
    // 1 as chroma grows.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + pow7(25.0))));
    const double a1 = (1.0 + g) * lab1.y;
    const double a2 = (1.0 + g) * lab2.y;
    const double cp1 = std::hypot(a1, lab1.z);
    const double cp2 = std::hypot(a2, lab2.z);
    // Hue angles in degrees 0..360; an achromatic colour has hue 0.
    const auto hue = [&](double a, double b) {
        if (a == 0.0 && b == 0.0) return 0.0;
        const double h = std::atan2(b, a) / kDeg;
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(a1, lab1.z);
    const double h2 = hue(a2, lab2.z);
    // The product is zero as soon as one colour is grey; its hue then means nothing, and the hue
    // difference stays 0.
    const bool achromatic = cp1 * cp2 == 0.0;

    const double dL = lab2.x - lab1.x;
    const double dC = cp2 - cp1;
    double dh = 0.0;
    if (!achromatic) {
        // Takes the short way round the circle: from 350 to 10 degrees the raw -340 becomes 20.
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(dh * kDeg / 2.0);

    const double lMean = (lab1.x + lab2.x) / 2.0;
    const double cpMean = (cp1 + cp2) / 2.0;
    // With a grey the sum is kept as the mean, which is simply the other colour's hue. Otherwise
    // the mean lies on the shorter arc: 350 and 10 average to 0, not 180.
    double hMean = h1 + h2;
    if (!achromatic) {
        if (std::abs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360.0)
            hMean = (h1 + h2 + 360.0) / 2.0;
        else
            hMean = (h1 + h2 - 360.0) / 2.0;
    }
    const double t =
        1.0 - 0.17 * std::cos((hMean - 30.0) * kDeg) + 0.24 * std::cos(2.0 * hMean * kDeg) +
        0.32 * std::cos((3.0 * hMean + 6.0) * kDeg) - 0.20 * std::cos((4.0 * hMean - 63.0) * kDeg);
    const double dTheta = 30.0 * std::exp(-((hMean - 275.0) / 25.0) * ((hMean - 275.0) / 25.0));
    const double cpMean7 = pow7(cpMean);
    const double rC = 2.0 * std::sqrt(cpMean7 / (cpMean7 + pow7(25.0)));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sL = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sC = 1.0 + 0.045 * cpMean;
    const double sH = 1.0 + 0.015 * cpMean * t;
    // Couples the chroma and hue terms for blues: the rotation peaks at a mean hue of 275 degrees
    // and fades quickly on either side.
    const double rT = -std::sin(2.0 * dTheta * kDeg) * rC;
    const double l = dL / sL;
    const double c = dC / sC;
    const double h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double SeenDifference(glm::vec3 srgbA, glm::vec3 srgbB, ColorVision vision) {
    return Ciede2000(glm::dvec3(ToLab(SimulateColorVision(srgbA, vision))),
                     glm::dvec3(ToLab(SimulateColorVision(srgbB, vision))));
}

}  // namespace tp
