#include "engine/math/Trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace tp {
namespace {

// Against the C library, which is accurate to about an ulp: our double results lie within a few
// double ulps of it, relative to the size of the result (or 1 near zeros).
constexpr double kDoubleTol = 8e-16;

double Scale(double v) {
    return std::max(1.0, std::fabs(v));
}

TEST(Trig, MatchesTheCLibraryOverTheRangesTheGameUses) {
    for (double x = -20.0; x <= 20.0; x += 0.0137) {
        EXPECT_NEAR(Sin(x), std::sin(x), kDoubleTol) << x;
        EXPECT_NEAR(Cos(x), std::cos(x), kDoubleTol) << x;
        const double t = std::tan(x);
        if (std::fabs(t) < 1e3) {
            EXPECT_NEAR(Tan(x), t, kDoubleTol * Scale(t) * 4) << x;
        }
        EXPECT_NEAR(Atan(x), std::atan(x), kDoubleTol) << x;
    }
    for (double x = -1.0; x <= 1.0; x += 0.00391)
        EXPECT_NEAR(Acos(x), std::acos(x), kDoubleTol * 4) << x;
    // Float overloads: the double result rounded once, so within an ulp of the C library's float.
    for (float x = -4.0f; x <= 4.0f; x += 0.0071f) {
        EXPECT_NEAR(Sin(x), std::sin(x), 1.2e-7f) << x;
        EXPECT_NEAR(Cos(x), std::cos(x), 1.2e-7f) << x;
        EXPECT_FLOAT_EQ(Tan(x), static_cast<float>(std::tan(static_cast<double>(x)))) << x;
    }
}

TEST(Trig, ExactValuesAndEdges) {
    EXPECT_EQ(Sin(0.0), 0.0);
    EXPECT_EQ(Cos(0.0), 1.0);
    EXPECT_EQ(Tan(0.0), 0.0);
    EXPECT_EQ(Atan(0.0), 0.0);
    EXPECT_EQ(Acos(1.0), 0.0);
    EXPECT_EQ(Acos(-1.0), 3.141592653589793);
    EXPECT_NEAR(Acos(0.0), 1.5707963267948966, 2e-16);
    EXPECT_NEAR(Atan(1.0), 0.7853981633974483, 2e-16);
    EXPECT_EQ(Atan(HUGE_VAL), 1.5707963267948966);
    EXPECT_EQ(Atan(-HUGE_VAL), -1.5707963267948966);
    EXPECT_EQ(Sin(-0.5), -Sin(0.5));  // odd
    EXPECT_EQ(Cos(-0.5), Cos(0.5));   // even
    EXPECT_EQ(Atan(-3.0), -Atan(3.0));
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_TRUE(std::isnan(Sin(bad)));
        EXPECT_TRUE(std::isnan(Cos(bad)));
        EXPECT_TRUE(std::isnan(Tan(bad)));
    }
    for (double bad : {std::nan(""), 1.0000001, -1.0000001})
        EXPECT_TRUE(std::isnan(Acos(bad))) << bad;
    // Huge arguments stay finite and bounded.
    for (double big : {1e9, -3e15, 1e300}) {
        EXPECT_LE(std::fabs(Sin(big)), 1.0) << big;
        EXPECT_LE(std::fabs(Cos(big)), 1.0) << big;
    }
}

// The bits these give (the correctly rounded floats) for the camera's half field of view and a
// few others, the same on every platform the game builds for; a change here moves matches.
TEST(Trig, SameBitsEverywhere) {
    struct Case {
        float result;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {Tan(0.34906584f), 0x3EBA5A4Eu},  // tan 20°: the shipped camera
        {Tan(0.5235988f), 0x3F13CD3Au},   // tan 30°
        {Cos(1.5707964f), 0xB33BBD2Eu},   // cos at just above π/2
        {Sin(3.0f), 0x3E1081C3u},        {Acos(0.25f), 0x3FA8B807u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.result), c.bits) << c.result;
}

}  // namespace
}  // namespace tp
