#include "engine/render/ColorVision.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

constexpr ColorVision kAll[] = {ColorVision::Normal, ColorVision::Deuteranopia,
                                ColorVision::Protanopia, ColorVision::Tritanopia};

TEST(ColorVision, GreysLookTheSameToEveryone) {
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
    EXPECT_LT(PerceivedDistance(SimulateColorVision(red, ColorVision::Deuteranopia),
                                SimulateColorVision(green, ColorVision::Deuteranopia)),
              35.0f);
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
    EXPECT_NEAR(ToLab(glm::vec3(0.5f)).x, 53.39f, 0.05f);
    EXPECT_NEAR(PerceivedDistance(glm::vec3(0.0f), glm::vec3(1.0f)), 100.0f, 0.05f);
    EXPECT_EQ(PerceivedDistance(glm::vec3(0.3f, 0.6f, 0.1f), glm::vec3(0.3f, 0.6f, 0.1f)), 0.0f);
}

}  // namespace
}  // namespace tp
