/*
 * Plays one hand-built state on a small object tree and steps the engine frame by frame, comparing
 * the animated values with ones worked out by hand. Play applies the starting values at once and
 * starts tweens in the engine, which then move only as Frame() is called. The expected numbers
 * therefore depend on how many frames have gone by since Play, at 60 frames a second.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace tp {
namespace {

// The animator sits on "panel", with "Body" below it and "Title" below that. The raw pointers
// refer to objects and components made through the engine member, so they are of use only while it
// lives.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        GameObject& root = engine.CreateGameObject("panel");
        animator = &root.AddComponent<Animator>();
        GameObject& body = engine.CreateGameObject("Body", &root.transform());
        GameObject& title = engine.CreateGameObject("Title", &body.transform());
        titleGroup = &title.AddComponent<CanvasGroup>();
        titleRect = &title.AddComponent<RectTransform>();
        titleRect->anchoredPosition = glm::vec2(0.0f, -70.0f);
        titleTransform = &title.transform();

        AnimationState appear;
        appear.name = "Appear";
        // 0.35 s = 21 frames; the opacity waits 6 frames and then takes 12.
        appear.tracks.push_back({"Body/Title", AnimatedProperty::Scale, glm::vec3(1.25f),
                                 glm::vec3(1.0f), 0.0f, 0.35f, Ease::CircOut});
        appear.tracks.push_back({"Body/Title", AnimatedProperty::Opacity, glm::vec3(0.0f),
                                 glm::vec3(1.0f), 0.1f, 0.2f, Ease::Linear});
        // With no "from", the move starts at the anchored position set above, -70, and takes 0.1 s
        // = 6 frames to reach -100.
        appear.tracks.push_back({"Body/Title", AnimatedProperty::Position, std::nullopt,
                                 glm::vec3(0.0f, -100.0f, 0.0f), 0.0f, 0.1f, Ease::Linear});
        // Nothing in the tree is called "Missing": Play must still succeed and run the other
        // tracks.
        appear.tracks.push_back({"Body/Missing", AnimatedProperty::Scale, glm::vec3(3.0f),
                                 glm::vec3(3.0f), 0.0f, 0.1f, Ease::Linear});
        animator->states.push_back(appear);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }

    Engine engine;
    Animator* animator = nullptr;
    CanvasGroup* titleGroup = nullptr;
    RectTransform* titleRect = nullptr;
    Transform* titleTransform = nullptr;
};

TEST_F(AnimatorTest, AStatesTracksRunSideBySideOnTheFrameGrid) {
    ASSERT_TRUE(animator->Play("Appear"));
    EXPECT_EQ(animator->currentState(), "Appear");
    // "from" values apply when the state starts.
    EXPECT_EQ(titleTransform->localScale, glm::vec3(1.25f));
    EXPECT_EQ(titleGroup->alpha, 0.0f);
    // Frame 3 is halfway through the 6-frame move: -70 + 0.5 * (-30) = -85.
    Frames(3);
    EXPECT_NEAR(titleGroup->alpha, 0.0f, 1e-6f);                // still waiting
    EXPECT_NEAR(titleRect->anchoredPosition.y, -85.0f, 1e-3f);  // from its own value, -70
    Frames(3);
    EXPECT_EQ(titleRect->anchoredPosition, glm::vec2(0.0f, -100.0f));
    EXPECT_NEAR(titleGroup->alpha, 0.0f, 1e-5f);
    // Frame 12: the opacity has run 6 of its 12 frames after the wait, the scale 12 of its 21.
    Frames(6);
    EXPECT_NEAR(titleGroup->alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(titleTransform->localScale.x,
                1.25f - 0.25f * EaseValue(Ease::CircOut, 12.0f / 21.0f), 1e-5f);
    // Frame 18 = 6 waiting + 12 running ends the opacity, while the scale has 3 frames to go.
    Frames(6);
    EXPECT_EQ(titleGroup->alpha, 1.0f);
    EXPECT_GT(titleTransform->localScale.x, 1.0f);
    Frames(3);
    EXPECT_EQ(titleTransform->localScale, glm::vec3(1.0f));
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST_F(AnimatorTest, PlayingAgainStopsThePreviousRunAndAnUnknownStateChangesNothing) {
    ASSERT_TRUE(animator->Play("Appear"));
    Frames(10);
    const float midway = titleTransform->localScale.x;
    EXPECT_FALSE(animator->Play("Vanish"));
    EXPECT_EQ(animator->currentState(), "Appear");
    engine.Frame();
    // The scale falls from 1.25 to 1, so a smaller value means progress; a run stopped by the
    // failed Play would have stayed at midway.
    EXPECT_LT(titleTransform->localScale.x, midway);  // the run went on

    ASSERT_TRUE(animator->Play("Appear"));
    EXPECT_EQ(titleTransform->localScale, glm::vec3(1.25f));
    Frames(21);
    EXPECT_EQ(titleTransform->localScale, glm::vec3(1.0f));
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);  // the first run's tweens did not linger
}

TEST_F(AnimatorTest, TargetsAreFoundByPath) {
    EXPECT_EQ(animator->FindTarget(""), &animator->transform());
    EXPECT_EQ(animator->FindTarget("Body/Title"), titleTransform);
    EXPECT_EQ(animator->FindTarget("Body/Titl"), nullptr);
    // Paths start at the animator's own children, so a grandchild's bare name does not match.
    EXPECT_EQ(animator->FindTarget("Title"), nullptr);
}

}  // namespace
}  // namespace tp
