/*
 * Steps a real Engine frame by frame to pin down when tweens and delayed calls advance, end and
 * die. The expected numbers rest on a step of 1/60 s per Frame call.
 */
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Engine.h"

namespace tp {
namespace {

class LateHook : public Component {
public:
    std::function<void()> late;

protected:
    void LateUpdate() override {
        if (late) late();
    }
};

TEST(Tweens, ATweenMadeInLateUpdateHasMovedWhenTheFrameEnds) {
    Engine engine;
    GameObject& obj = engine.CreateGameObject("obj");
    obj.transform().localScale = glm::vec3(0.0f);
    auto& hook = obj.AddComponent<LateHook>();
    hook.late = [&] {
        TweenLocalScale(obj.transform(), glm::vec3(0.6f), 0.1f, Ease::Linear);
        // Cleared so that later frames don't start further tweens on the same scale.
        hook.late = nullptr;
    };
    engine.Frame();
    EXPECT_NEAR(obj.transform().localScale.x, 0.1f, 1e-6f);  // one of six steps
    // Six steps of 1/60 s make 0.1 s. The exact comparison below needs the tween to end on its
    // target value, not on a rounded sum.
    for (int i = 0; i < 5; ++i) engine.Frame();
    EXPECT_EQ(obj.transform().localScale, glm::vec3(0.6f));
}

TEST(Tweens, DestroyingTheTargetKillsItsTweens) {
    Engine engine;
    GameObject& obj = engine.CreateGameObject("obj");
    TweenHandle h = TweenLocalScale(obj.transform(), glm::vec3(2.0f), 1.0f, Ease::SineInOut);
    engine.Frame();
    EXPECT_TRUE(engine.tweens().IsActive(h));
    engine.Destroy(obj);
    // Checked before another frame runs, so Destroy itself has to end the tween.
    EXPECT_FALSE(engine.tweens().IsActive(h));
    engine.Frame();  // would touch freed memory if the tween were still running
    engine.tweens().Kill(h);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST(Tweens, RealTimeDelayedCallFiresOnTimeWhateverTheTimeScale) {
    // A scaled clock would never fire at 0, and at 3 it would fire after 30 steps instead of 90.
    for (float scale : {0.0f, 1.0f, 3.0f}) {
        Engine engine;
        engine.time().timeScale = scale;
        engine.Frame();  // frame 1
        int firedAt = -1;
        // Made between frames, so frame 2 is its first step: 1.5 s ends in frame 2 + 90 - 1.
        engine.tweens().DelayedCall(1.5f, [&] { firedAt = engine.time().frameCount; });
        for (int i = 0; i < 100; ++i) engine.Frame();
        EXPECT_EQ(firedAt, 91) << "time scale " << scale;
    }
}

}  // namespace
}  // namespace tp
