#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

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

// A column of 1080 x 1170 units from 1.5 : 1: a phone held sideways gets it at the right edge,
// matched to its height; screens less wide keep the whole screen.
TEST(Canvas, TakesAColumnAtTheRightOfAWideEnoughScreen) {
    struct Case {
        glm::vec2 screen;
        bool column;
        float scale;
        UiRect region;
    };
    const Case cases[] = {
        {{2532, 1170}, true, 1.0f, {{1452, 0}, {1080, 1170}}},
        {{1755, 1170}, true, 1.0f, {{675, 0}, {1080, 1170}}},  // exactly 1.5 : 1
        {{1754, 1170}, false, 1170.0f / 1920.0f, {{0, 0}, {1754, 1170}}},
        {{1080, 1920}, false, 1.0f, {{0, 0}, {1080, 1920}}},
    };
    Engine engine;
    GameObject& root = engine.CreateGameObject("canvas");
    auto& rect = root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.columnResolution = glm::vec2(1080.0f, 1170.0f);
    canvas.columnMinAspect = 1.5f;
    for (const Case& c : cases) {
        canvas.screenSize = c.screen;
        const std::string at = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
        EXPECT_EQ(canvas.InColumn(), c.column) << at;
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale) << at;
        EXPECT_FLOAT_EQ(canvas.ScreenRegion().min.x, c.region.min.x) << at;
        EXPECT_FLOAT_EQ(canvas.ScreenRegion().size.x, c.region.size.x) << at;
        EXPECT_FLOAT_EQ(canvas.ScreenRegion().size.y, c.region.size.y) << at;
        // The canvas's own rectangle is the region, there and back.
        const UiRect shown = rect.ScreenRect();
        EXPECT_NEAR(shown.min.x, c.region.min.x, 1e-2f) << at;
        EXPECT_NEAR(shown.size.x, c.region.size.x, 1e-2f) << at;
        glm::vec2 local;
        ASSERT_TRUE(rect.ScreenToLocal(c.region.min + glm::vec2(10.0f, 20.0f), local));
        EXPECT_NEAR(local.x, 10.0f / c.scale, 1e-2f) << at;
        EXPECT_NEAR(local.y, 20.0f / c.scale, 1e-2f) << at;
    }
}

}  // namespace
}  // namespace tp
