/*
 * Checks that the widget tweens move one field from its present value to a target and end with the
 * widget. Start values are set first, then the tweens are started and the engine is stepped frame
 * by frame, with values read halfway and at the end.
 */
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tp {
namespace {

TEST(UiTweens, EachRunsFromTheCurrentValueToItsTargetOnTheFrameGrid) {
    Engine engine;
    GameObject& o = engine.CreateGameObject("widget");
    auto& group = o.AddComponent<CanvasGroup>();
    auto& image = o.AddComponent<Image>();
    auto& rect = o.AddComponent<RectTransform>();
    group.alpha = 0.2f;
    image.color = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
    image.fillAmount = 0.5f;
    rect.anchoredPosition = glm::vec2(-100.0f, 40.0f);

    // 0.2 s is 12 frames; linear, so frame 6 is halfway.
    TweenCanvasGroupAlpha(group, 0.6f, 0.2f, Ease::Linear);
    TweenImageAlpha(image, 0.0f, 0.2f, Ease::Linear);
    TweenImageFill(image, 1.0f, 0.2f, Ease::Linear);
    TweenAnchoredPosition(rect, glm::vec2(100.0f, 0.0f), 0.2f, Ease::Linear);
    for (int i = 0; i < 6; ++i) engine.Frame();
    // Halfway values are the means of start and target: (0.2 + 0.6) / 2 = 0.4 for the group, (0.5
    // + 1) / 2 = 0.75 for the fill, and (40 + 0) / 2 = 20 for y.
    EXPECT_NEAR(group.alpha, 0.4f, 1e-6f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(image.fillAmount, 0.75f, 1e-6f);
    EXPECT_NEAR(rect.anchoredPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition.y, 20.0f, 1e-4f);
    for (int i = 0; i < 6; ++i) engine.Frame();
    // Exact comparison is meant here: the last step must land on the target itself, without
    // leftover rounding from the interpolation.
    EXPECT_EQ(group.alpha, 0.6f);
    EXPECT_EQ(image.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.0f));  // colour channels untouched
    EXPECT_EQ(image.fillAmount, 1.0f);
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(100.0f, 0.0f));
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST(UiTweens, EasingAndTheWidgetsLifetimeApply) {
    Engine engine;
    GameObject& o = engine.CreateGameObject("widget");
    auto& group = o.AddComponent<CanvasGroup>();
    group.alpha = 0.0f;
    const TweenHandle h = TweenCanvasGroupAlpha(group, 0.4f, 0.1f, Ease::CircOut);
    // At 60 frames a second 0.1 s is 6 frames, so three of them reach a progress of 0.5 before
    // easing.
    for (int i = 0; i < 3; ++i) engine.Frame();
    EXPECT_FLOAT_EQ(group.alpha, 0.4f * EaseValue(Ease::CircOut, 0.5f));
    engine.Destroy(o);
    // The tween must end as soon as its object is destroyed, without waiting for a frame. The
    // frame after it then runs with no tween left to write to the group.
    EXPECT_FALSE(engine.tweens().IsActive(h));
    engine.Frame();
}

}  // namespace
}  // namespace tp
