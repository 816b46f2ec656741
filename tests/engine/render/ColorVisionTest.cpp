/*
 * Checks colour differences as people with normal or deficient colour vision see them. The tests
 * go up in layers: first the simulation of a deficiency, then the conversion to Lab and the
 * distance between two colours, then the CIEDE2000 formula on Lab values, and last the function
 * that joins simulation, conversion and formula. The simulation is held to broad bounds, the
 * formula to four published decimals.
 */
#include "engine/render/ColorVision.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

constexpr ColorVision kAll[] = {ColorVision::Normal, ColorVision::Deuteranopia,
                                ColorVision::Protanopia, ColorVision::Tritanopia};

TEST(ColorVision, GreysLookTheSameToEveryone) {
    // A grey has three equal channels and no hue to lose, so each kind of vision must return it
    // unchanged. The tolerance of 0.002 is about half of one 8-bit step (1/255, or 0.0039).
    for (ColorVision v : kAll)
        for (float g : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
            const glm::vec3 seen = SimulateColorVision(glm::vec3(g), v);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(seen[k], g, 2e-3f) << static_cast<int>(v) << " " << g;
        }
}

TEST(ColorVision, RedAndGreenCollapseForRedGreenDeficiencyButBlueAndYellowStayApart) {
    const glm::vec3 red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), yellow(1, 1, 0);
    EXPECT_GT(PerceivedDistance(red, green), 150.0f);
    // The same pair that is more than 150 apart in normal vision must shrink below 35 once both
    // colours are simulated.
    EXPECT_LT(PerceivedDistance(SimulateColorVision(red, ColorVision::Deuteranopia),
                                SimulateColorVision(green, ColorVision::Deuteranopia)),
              35.0f);
    // Blue and yellow differ along the axis that both red-green deficiencies keep, so the
    // simulation must not simply flatten all colours.
    for (ColorVision v : {ColorVision::Deuteranopia, ColorVision::Protanopia})
        EXPECT_GT(PerceivedDistance(SimulateColorVision(blue, v), SimulateColorVision(yellow, v)),
                  150.0f);
    // Tritanopes lose the blue-yellow axis instead.
    EXPECT_LT(PerceivedDistance(SimulateColorVision(blue, ColorVision::Tritanopia),
                                SimulateColorVision(yellow, ColorVision::Tritanopia)),
              PerceivedDistance(blue, yellow) * 0.75f);
}

TEST(ColorVision, LabHasWhiteAtOneHundredAndBlackAtZero) {
    const glm::vec3 white = ToLab(glm::vec3(1.0f));
    EXPECT_NEAR(white.x, 100.0f, 0.01f);
    EXPECT_NEAR(white.y, 0.0f, 0.05f);
    EXPECT_NEAR(white.z, 0.0f, 0.05f);
    EXPECT_NEAR(ToLab(glm::vec3(0.0f)).x, 0.0f, 1e-4f);
    // Shows that the input is decoded from sRGB first: 0.5 is about 0.214 in linear light, which
    // gives a lightness of 53.39. Taken as linear already, 0.5 would give about 76.
    EXPECT_NEAR(ToLab(glm::vec3(0.5f)).x, 53.39f, 0.05f);
    // Black and white differ in lightness alone, so their distance is the full 100 of the scale.
    EXPECT_NEAR(PerceivedDistance(glm::vec3(0.0f), glm::vec3(1.0f)), 100.0f, 0.05f);
    EXPECT_EQ(PerceivedDistance(glm::vec3(0.3f, 0.6f, 0.1f), glm::vec3(0.3f, 0.6f, 0.1f)), 0.0f);
}

// The 34 test pairs of Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula:
// implementation notes, supplementary test data and mathematical observations": they include
// the hue wrap-around, achromatic colours and the blue region's rotation term.
TEST(ColorVision, Ciede2000MatchesThePublishedTestPairs) {
    struct Pair {
        glm::dvec3 a, b;
        double expected;
    };
    // Both colours are Lab values, so the formula is tested apart from the conversion. The rows
    // starting with (50, 2.49, -0.001) differ only in the last digit of the second colour; there
    // the hue difference passes half a turn, and the expected result jumps from 7.1792 to 7.2195.
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, -1.1848, -84.8006}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, -0.9009, -85.5211}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, -1.0, 2.0}, {50.0, 0.0, 0.0}, 2.3669},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0009}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0010}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0011}, 7.2195},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0012}, 7.2195},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0009, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0010, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0011, -2.4900}, 4.7461},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
        {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2972, 0.0}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 1.8634, 0.5757}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    int row = 1;
    for (const Pair& p : pairs) {
        // The expected values have four decimals, so 5e-5 allows for their rounding and nothing
        // more.
        EXPECT_NEAR(Ciede2000(p.a, p.b), p.expected, 5e-5) << "pair " << row;
        // The difference must not depend on the order of the colours, which a slip in averaging or
        // wrapping the hues would break.
        EXPECT_NEAR(Ciede2000(p.b, p.a), p.expected, 5e-5) << "pair " << row << " swapped";
        ++row;
    }
    EXPECT_EQ(Ciede2000({40.0, 20.0, -10.0}, {40.0, 20.0, -10.0}), 0.0);
}

TEST(ColorVision, SeenDifferenceSimulatesBothColours) {
    const glm::vec3 red(0.9f, 0.1f, 0.1f), green(0.1f, 0.6f, 0.1f);
    // Normal vision must pass both colours through untouched, leaving just the conversion to Lab
    // and the formula.
    EXPECT_DOUBLE_EQ(SeenDifference(red, green, ColorVision::Normal),
                     Ciede2000(glm::dvec3(ToLab(red)), glm::dvec3(ToLab(green))));
    // The colours here are muted rather than pure, and must still lose more than half of their
    // difference.
    EXPECT_LT(SeenDifference(red, green, ColorVision::Deuteranopia),
              SeenDifference(red, green, ColorVision::Normal) / 2.0);
}

}  // namespace
}  // namespace tp
