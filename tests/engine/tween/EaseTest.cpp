#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace tp {
namespace {

constexpr std::array<Ease, 4> kAllEases = {Ease::Linear, Ease::SineInOut, Ease::CircOut,
                                           Ease::CircIn};

// Curves are evaluated in float: the argument, the cosine or square root and the result are each
// rounded once, by at most about 2.4e-7 for values below 4, and the curves' slopes keep the sum
// under 4e-7 (about 3 float steps at 1.0).
constexpr float kFloatTolerance = 4e-7f;

struct EaseCase {
    Ease ease;
    float t;
    double expected;  // the closed form, worked out in double precision
};

TEST(EaseValue, MatchesClosedFormsAcrossTheCurve) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.1f, 0.1},
        {Ease::Linear, 0.25f, 0.25},
        {Ease::Linear, 0.5f, 0.5},
        {Ease::Linear, 0.9f, 0.9},
        // (1 - cos(pi t)) / 2
        {Ease::SineInOut, 0.1f, 0.024471742},
        {Ease::SineInOut, 0.25f, 0.146446609},
        {Ease::SineInOut, 0.5f, 0.5},
        {Ease::SineInOut, 0.75f, 0.853553391},
        {Ease::SineInOut, 0.9f, 0.975528258},
        // sqrt(1 - (1 - t)^2)
        {Ease::CircOut, 0.1f, 0.435889894},
        {Ease::CircOut, 0.25f, 0.661437828},
        {Ease::CircOut, 0.5f, 0.866025404},
        {Ease::CircOut, 0.75f, 0.968245837},
        {Ease::CircOut, 0.9f, 0.994987437},
        // 1 - sqrt(1 - t^2)
        {Ease::CircIn, 0.1f, 0.005012563},
        {Ease::CircIn, 0.25f, 0.031754163},
        {Ease::CircIn, 0.5f, 0.133974596},
        {Ease::CircIn, 0.75f, 0.338562172},
        {Ease::CircIn, 0.9f, 0.564110106},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " t " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, kFloatTolerance);
    }
}

TEST(EaseValue, HitsZeroAndOneExactlyAtTheEnds) {
    for (const Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
    }
}

TEST(EaseValue, ClampsTheFractionToTheUnitInterval) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ClampCase {
        float t;
        float clamped;
    };
    const ClampCase cases[] = {{-0.001f, 0.0f}, {-3.0f, 0.0f}, {-inf, 0.0f}, {nan, 0.0f},
                               {1.001f, 1.0f},  {7.0f, 1.0f},  {inf, 1.0f}};
    for (const Ease ease : kAllEases) {
        for (const ClampCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(ease) << " t " << c.t);
            EXPECT_EQ(EaseValue(ease, c.t), c.clamped);
        }
    }
}

TEST(EaseValue, RisesMonotonicallyWithinTheUnitInterval) {
    // A fine sweep plus the floats right next to both ends, where the circular curves take the
    // square root of nearly nothing.
    constexpr int kSamples = 10000;
    for (const Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        float previous = EaseValue(ease, 0.0f);
        for (int i = 1; i <= kSamples; ++i) {
            const float value = EaseValue(ease, static_cast<float>(i) / kSamples);
            ASSERT_FALSE(std::isnan(value)) << i;
            ASSERT_GE(value, previous) << i;
            ASSERT_LE(value, 1.0f) << i;
            previous = value;
        }
        const float nearOne = std::nextafter(1.0f, 0.0f);
        const float nearZero = std::numeric_limits<float>::denorm_min();
        for (const float t : {nearZero, 1e-20f, nearOne}) {
            const float value = EaseValue(ease, t);
            EXPECT_FALSE(std::isnan(value)) << t;
            EXPECT_GE(value, 0.0f) << t;
            EXPECT_LE(value, 1.0f) << t;
        }
    }
}

TEST(EaseValue, SineInOutIsPointSymmetricAboutTheMiddle) {
    for (const float t : {0.0f, 0.05f, 0.2f, 0.3f, 0.45f, 0.5f}) {
        EXPECT_NEAR(EaseValue(Ease::SineInOut, t) + EaseValue(Ease::SineInOut, 1.0f - t), 1.0f,
                    2.0f * kFloatTolerance)
            << t;
    }
}

TEST(EaseValue, CircularCurvesMirrorEachOther) {
    // CircIn(t) = 1 - CircOut(1 - t) in exact arithmetic.
    for (const float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_NEAR(EaseValue(Ease::CircIn, t), 1.0f - EaseValue(Ease::CircOut, 1.0f - t),
                    2.0f * kFloatTolerance)
            << t;
    }
}

}  // namespace
}  // namespace tp
