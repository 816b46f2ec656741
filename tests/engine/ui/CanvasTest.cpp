#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"

namespace tp {
namespace {

TEST(Canvas, KeepsTheWholeReferenceRectangleInView) {
    struct Case {
        glm::vec2 screen;
        float scale;
        glm::vec2 canvasSize;
    };
    // Tall phones match the width (1080 units across), wide screens match the height.
    const Case cases[] = {
        {{1080, 1920}, 1.0f, {1080, 1920}},
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1170, 2532}, 1170.0f / 1080.0f, {1080, 2532.0f * 1080.0f / 1170.0f}},
        {{1536, 2048}, 2048.0f / 1920.0f, {1536.0f * 1920.0f / 2048.0f, 1920}},
        {{1920, 1080}, 0.5625f, {3413.3333f, 1920}},
        {{0, 1920}, 1.0f, {0, 1920}},  // a window minimised to nothing
    };
    Engine engine;
    auto& canvas = engine.CreateGameObject("canvas").AddComponent<Canvas>();
    for (const Case& c : cases) {
        canvas.screenSize = c.screen;
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas.CanvasSize().x, c.canvasSize.x, 1e-2f)
            << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas.CanvasSize().y, c.canvasSize.y, 1e-2f)
            << c.screen.x << "x" << c.screen.y;
    }
}

}  // namespace
}  // namespace tp
