/*
 * Builds small trees of rectangles under a canvas and compares the computed sizes, screen
 * positions and conversions between spaces with values worked out by hand. The fixture holds an
 * Engine with one canvas object, and Make hangs further rectangles below it. Canvas units start at
 * the bottom-left corner with y upwards. Results are read straight after fields change, with no
 * frame run in between, so the tests rely on the geometry following the current field values.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"

namespace tp {
namespace {

class RectTransformTest : public ::testing::Test {
protected:
    RectTransformTest() {
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        canvas->screenSize = glm::vec2(540.0f, 960.0f);  // half the reference: 0.5 px per unit
    }

    // A null parent means the canvas itself. The scale goes into x and y, and z stays 1. The
    // component belongs to an object in the engine, so the reference must not outlive the fixture.
    RectTransform& Make(Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot, glm::vec2 position, glm::vec2 size, float scale = 1.0f) {
        GameObject& o = engine.CreateGameObject("rect", parent ? parent : &canvas->transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        o.transform().localScale = glm::vec3(scale, scale, 1.0f);
        return rt;
    }

    Engine engine;
    Canvas* canvas = nullptr;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec2 canvasMin, canvasSize;  // expected, canvas units
    };
    // In the first case the anchor is at (540, 960), the offset moves the pivot to (550, 980), and
    // taking off half of 200 x 100 gives (450, 930). Where the anchors are apart, sizeDelta is
    // added to the span between them: 1080 - 120 = 960 and 1920 - 320 = 1600.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {200, 100},
         {450, 930},
         {200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-32, -40}, {150, 64}, {898, 1816}, {150, 64}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {10, 10}, {5, 6}, {10, 10}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, -40},
         {-120, -320},
         {60, 120},
         {960, 1600}},
        {"stretched across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 100},
         {0, 1820},
         {1080, 100}},
    };
    for (const Case& c : cases) {
        RectTransform& rt = Make(nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        EXPECT_EQ(rt.Size(), c.canvasSize) << c.name;
        const UiRect screen = rt.ScreenRect();
        // At 0.5 pixels per unit the first case's corner (450, 930) becomes pixel (225, 465).
        EXPECT_EQ(screen.min, c.canvasMin * 0.5f) << c.name;
        EXPECT_EQ(screen.size, c.canvasSize * 0.5f) << c.name;
    }
}

TEST_F(RectTransformTest, ScaleActsAboutThePivotAndDownTheTree) {
    // A plane of 2160 x 3840 units shown at half size covers the canvas exactly.
    RectTransform& plane =
        Make(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2160, 3840}, 0.5f);
    RectTransform& marker =
        Make(&plane.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {120, 120});
    EXPECT_EQ(plane.ScreenRect().min, glm::vec2(0.0f));
    EXPECT_EQ(plane.ScreenRect().size, glm::vec2(540.0f, 960.0f));
    // Marker centre: canvas (540 + 50, 960 - 100), 60 units across; pixels are half of that.
    const UiRect r = marker.ScreenRect();
    EXPECT_EQ(r.center(), glm::vec2(295.0f, 430.0f));
    EXPECT_EQ(r.size, glm::vec2(30.0f, 30.0f));

    glm::vec2 local(0.0f);
    // Pixel (135, 720) is canvas (270, 1440), which lies (-270, 480) from the plane's pivot;
    // dividing by its scale of 0.5 gives the local point.
    ASSERT_TRUE(plane.ScreenToLocal(glm::vec2(135.0f, 720.0f), local));
    EXPECT_EQ(local, glm::vec2(-540.0f, 960.0f));  // a quarter in from the left, a quarter down
    // The way out and back goes through the scales of both rectangles and the canvas, so the
    // result is compared with a tolerance.
    ASSERT_TRUE(marker.ScreenToLocal(marker.LocalToScreen(glm::vec2(7.0f, -3.0f)), local));
    EXPECT_NEAR(local.x, 7.0f, 1e-4f);
    EXPECT_NEAR(local.y, -3.0f, 1e-4f);
}

TEST_F(RectTransformTest, AZeroScaleLeavesNoAreaAndNoWayBack) {
    RectTransform& body =
        Make(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900}, 0.0f);
    // The inner rectangle keeps a scale of 1, so the zero it collapses under comes from its
    // parent.
    RectTransform& inner =
        Make(&body.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    EXPECT_EQ(inner.ScreenRect().size, glm::vec2(0.0f));
    EXPECT_FALSE(inner.ScreenRect().Contains(glm::vec2(270.0f, 480.0f)));
    // Starting from a non-zero value shows that the failed conversions below leave zero in the
    // output and not the old point.
    glm::vec2 local(5.0f, 5.0f);
    EXPECT_FALSE(inner.ScreenToLocal(glm::vec2(270.0f, 480.0f), local));
    EXPECT_FALSE(
        ScreenPointToLocalPointInRectangle(inner, glm::vec2(270.0f, 480.0f), nullptr, local));
    EXPECT_EQ(local, glm::vec2(0.0f));
    // Restoring the parent's scale makes the conversion work again at once: pixel 280 is canvas
    // 560, 20 units right of the centre at 540.
    body.transform().localScale = glm::vec3(1.0f);
    EXPECT_TRUE(
        ScreenPointToLocalPointInRectangle(inner, glm::vec2(280.0f, 480.0f), nullptr, local));
    EXPECT_EQ(local, glm::vec2(20.0f, 0.0f));
}

TEST_F(RectTransformTest, ARectangleFollowsItsStretchingParent) {
    RectTransform& panel = Make(nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& bar = Make(&panel.transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 30});
    EXPECT_EQ(bar.Size(), glm::vec2(1040.0f, 30.0f));
    canvas->screenSize = glm::vec2(1170.0f, 2532.0f);  // a taller phone: more room upwards
    // The height is read back because it depends on the screen's shape. The bar's local origin is
    // its pivot on the top edge, so it must stay 10 below the new top, while the width remains
    // 1080 - 40.
    const float canvasHeight = canvas->CanvasSize().y;
    EXPECT_NEAR(bar.LocalToCanvas(glm::vec2(0.0f)).y, canvasHeight - 10.0f, 1e-3f);
    EXPECT_NEAR(bar.Size().x, 1040.0f, 1e-3f);
}

}  // namespace
}  // namespace tp
