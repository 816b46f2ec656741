/*
 * Puts a bubble under a marker on a half-scale canvas and checks how far KeepOnScreen shifts the
 * bubble near the edges. The tests move the marker, then call Apply or run a frame, and read the
 * bubble's anchoredPosition in canvas units.
 */
#include "engine/ui/KeepOnScreen.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tp {
namespace {

class KeepOnScreenTest : public ::testing::Test {
protected:
    KeepOnScreenTest() {
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        canvas->screenSize = glm::vec2(540.0f, 960.0f);  // 0.5 px per canvas unit
        GameObject& m = engine.CreateGameObject("marker", &root.transform());
        auto& mr = m.AddComponent<RectTransform>();
        // Both anchors in the corner make anchoredPosition count from the bottom left of the 1080
        // x 1920 canvas.
        mr.anchorMin = mr.anchorMax = glm::vec2(0.0f);
        marker = &mr;
        GameObject& b = engine.CreateGameObject("bubble", &m.transform());
        target = &b.AddComponent<RectTransform>();
        target->sizeDelta = glm::vec2(200.0f, 100.0f);
        keep = &root.AddComponent<KeepOnScreen>();
        keep->target = target;
        keep->unscaled = &m.transform();
        keep->margin = 10.0f;
    }

    Engine engine;
    Canvas* canvas = nullptr;
    RectTransform* marker = nullptr;
    RectTransform* target = nullptr;
    KeepOnScreen* keep = nullptr;
};

TEST_F(KeepOnScreenTest, MovesOnlyAsFarAsTheEdgesAsk) {
    struct Case {
        glm::vec2 marker;
        glm::vec2 expected;  // the bubble's anchored position, canvas units
    };
    // In the top-right case the bubble reaches 1060 + 100 = 1160 and 1900 + 50 = 1950, but the
    // limits are 1070 and 1910, hence -90 and -40. The last case runs after it and expects 0, so
    // an earlier shift must not carry over.
    const Case cases[] = {
        {{540, 960}, {0, 0}},        // in the middle: stays put
        {{50, 960}, {60, 0}},        // 50 from the left edge: half of 200 plus 10 needs 60 more
        {{1060, 1900}, {-90, -40}},  // top-right corner
        {{110, 60}, {0, 0}},         // exactly at the margin
    };
    for (const Case& c : cases) {
        marker->anchoredPosition = c.marker;
        keep->Apply();
        EXPECT_EQ(target->anchoredPosition, c.expected) << c.marker.x << "," << c.marker.y;
    }
}

TEST_F(KeepOnScreenTest, FitsAsIfThePoppingAncestorWereFullSizeAndActsEveryFrame) {
    marker->anchoredPosition = glm::vec2(20.0f, 960.0f);
    marker->transform().localScale = glm::vec3(0.25f);
    engine.Frame();
    // At full size the bubble's left edge is at 20 - 100 = -80 and has to come to 10, which takes
    // 90. At quarter size it would reach just 25 units left of the marker and need a different
    // shift.
    EXPECT_EQ(target->anchoredPosition, glm::vec2(90.0f, 0.0f));
    EXPECT_EQ(marker->transform().localScale, glm::vec3(0.25f));  // left as it was
    marker->anchoredPosition = glm::vec2(540.0f, 960.0f);
    engine.Frame();
    EXPECT_EQ(target->anchoredPosition, glm::vec2(0.0f));
    target->gameObject().SetActive(false);  // hidden: left alone
    // An odd value that would be overwritten if the hidden bubble were still being placed.
    target->anchoredPosition = glm::vec2(-999.0f, 0.0f);
    engine.Frame();
    EXPECT_EQ(target->anchoredPosition, glm::vec2(-999.0f, 0.0f));
}

}  // namespace
}  // namespace tp
