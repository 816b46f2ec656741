/*
 * Checks two pieces of Image geometry without drawing: the rectangle left after a fill, and the
 * corner radius used for a given size.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

namespace tp {
namespace {

TEST(Image, AHorizontalFillShowsTheLeftShare) {
    Engine engine;
    GameObject& o = engine.CreateGameObject("bar");
    o.AddComponent<RectTransform>().sizeDelta = glm::vec2(400.0f, 20.0f);
    auto& image = o.AddComponent<Image>();
    struct Case {
        ImageFill method;
        float amount;
        float width;
    };
    // The amount is clamped to 0..1 and scales the width alone, so the left edge stays at -200:
    // 0.25 of 400 gives 100, and 1.5 gives the full 400. With no fill method the amount is
    // ignored.
    const Case cases[] = {
        {ImageFill::None, 0.25f, 400.0f},     {ImageFill::Horizontal, 0.25f, 100.0f},
        {ImageFill::Horizontal, 0.0f, 0.0f},  {ImageFill::Horizontal, 1.5f, 400.0f},
        {ImageFill::Horizontal, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        const UiRect r = image.FilledRect();
        EXPECT_EQ(r.min, glm::vec2(-200.0f, -10.0f)) << c.amount;
        EXPECT_EQ(r.size, glm::vec2(c.width, 20.0f)) << c.amount;
    }
}

TEST(Image, CornerRadiusIsClampedToHalfTheSmallerSide) {
    // Needs no engine or object, as the size is passed in with each call.
    Image image;
    image.cornerRadius = 50.0f;
    EXPECT_EQ(image.CornerRadiusFor({400, 400}), 0.0f);  // a plain rectangle has none
    image.shape = ImageShape::RoundedRectangle;
    EXPECT_EQ(image.CornerRadiusFor({400, 400}), 50.0f);
    EXPECT_EQ(image.CornerRadiusFor({400, 60}), 30.0f);  // a pill
    EXPECT_EQ(image.CornerRadiusFor({64, 64}), 32.0f);   // a circle
}

}  // namespace
}  // namespace tp
