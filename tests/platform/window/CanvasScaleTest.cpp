#include "platform/window/CanvasScale.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

TEST(CanvasScale, BackingSizeIsCssSizeTimesThePixelRatioRounded) {
    struct Case {
        glm::dvec2 css;
        double ratio;
        glm::ivec2 backing;
    };
    const Case cases[] = {
        {{390.0, 844.0}, 3.0, {1170, 2532}},
        {{412.0, 915.0}, 2.625, {1082, 2402}},  // 1081.5 and 2401.875 round up
        {{360.5, 740.25}, 2.0, {721, 1481}},    // 1480.5 rounds away from zero
        {{390.0, 844.0}, 0.0, {390, 844}},      // no ratio counts as 1
        {{0.0, -5.0}, 3.0, {1, 1}},             // a collapsed canvas still has a pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanvasBackingSize(c.css, c.ratio), c.backing)
            << c.css.x << "x" << c.css.y << " @" << c.ratio;
    }
}

TEST(CanvasScale, CssPointsBecomeBackingPixelsFromTheBottomLeft) {
    const glm::dvec2 css{412.0, 915.0};
    const glm::ivec2 backing{1082, 2402};
    EXPECT_EQ(CanvasToBacking({0.0, 0.0}, css, backing), glm::vec2(0.0f, 2402.0f));
    EXPECT_EQ(CanvasToBacking({412.0, 915.0}, css, backing), glm::vec2(1082.0f, 0.0f));
    const glm::vec2 middle = CanvasToBacking({206.0, 457.5}, css, backing);
    EXPECT_FLOAT_EQ(middle.x, 541.0f);
    EXPECT_FLOAT_EQ(middle.y, 1201.0f);
    // Scaled by backing / CSS on each axis, not by the rounded ratio.
    const glm::vec2 p = CanvasToBacking({100.0, 100.0}, css, backing);
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(100.0 * 1082.0 / 412.0));
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(815.0 * 2402.0 / 915.0));
    EXPECT_EQ(CanvasToBacking({5.0, 5.0}, {0.0, 0.0}, backing), glm::vec2(0.0f));
}

}  // namespace
}  // namespace tp
