/*
 * Checks that an object's effective alpha is the product of the enabled groups on itself and its
 * ancestors, or 1 where there are none.
 */
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"

namespace tp {
namespace {

TEST(CanvasGroup, OpacityMultipliesDownTheSubtree) {
    Engine engine;
    GameObject& a = engine.CreateGameObject("a");
    GameObject& b = engine.CreateGameObject("b", &a.transform());
    GameObject& c = engine.CreateGameObject("c", &b.transform());
    EXPECT_EQ(EffectiveAlpha(c), 1.0f);
    a.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& own = c.AddComponent<CanvasGroup>();
    own.alpha = 0.4f;
    EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.2f);
    EXPECT_FLOAT_EQ(EffectiveAlpha(b), 0.5f);
    // A disabled group counts as 1, which leaves the 0.5 from a.
    own.SetEnabled(false);
    EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.5f);
    own.SetEnabled(true);
    own.alpha = 3.0f;  // out of range counts as fully opaque
    // Clamped before multiplying: 0.5 * 1, not 0.5 * 3.
    EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.5f);
}

}  // namespace
}  // namespace tp
