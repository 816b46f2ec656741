/*
 * Steps a TweenManager by hand and checks what its tweens and delayed calls write, in which step
 * they finish and in what order their callbacks run. A tween is made from a getter, a setter, an
 * end value and a duration; the returned handle is then used to set its ease and callbacks, and
 * Step moves the active tweens in creation order. Within one step a tween runs its setter, then
 * its update callback, then on its last step its completion. The fixture counts steps from 1, and
 * its probes and logs, captured by reference, collect the results.
 */
#include "engine/tween/TweenManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace tp {
namespace {

using testing::ElementsAre;

// At this step length 0.05 s is 3 steps, 0.1 s is 6 and 0.3 s is 18, the counts the expectations
// below are built on.
constexpr float kFrame = 1.0f / 60.0f;

// The curves in double precision, independent of the code under test.
double ClosedForm(Ease ease, double t) {
    // No default case, so a compiler can warn when an Ease is added without its formula. The
    // circular forms hold for t from 0 to 1; CircIn past 1 would take the root of a negative
    // number.
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::SineInOut:
            return (1.0 - std::cos(std::numbers::pi * t)) / 2.0;
        case Ease::CircOut:
            return std::sqrt(1.0 - (1.0 - t) * (1.0 - t));
        case Ease::CircIn:
            return 1.0 - std::sqrt(1.0 - t * t);
    }
    return t;
}

// What a tween did, and in which step.
struct Probe {
    // Serves as both source and destination: the getter reads it when the tween is made, so its
    // initial value is the start of the tween.
    float value = 0.0f;
    int sets = 0;
    int updates = 0;
    int completes = 0;
    // -1 stands for not completed; real step numbers begin at 1.
    int completedInStep = -1;
};

class TweenManagerTest : public testing::Test {
protected:
    TweenManager tweens{kFrame};
    int step = 0;  // steps run so far; the step being run while inside Step

    void Run(int steps, float timeScale = 1.0f) {
        for (int i = 0; i < steps; ++i) {
            // Counted up before the call, so a callback that reads step sees the number of the
            // step it runs in.
            ++step;
            tweens.Step(timeScale);
        }
    }

    // A float tween of probe.value that counts what it does.
    TweenHandle Watch(Probe& probe, float to, float duration, Ease ease = Ease::Linear,
                      const void* target = nullptr) {
        // The lambdas refer to probe, so it must live until the tween has ended or is stepped no
        // more.
        const TweenHandle handle = tweens.TweenFloat([&probe] { return probe.value; },
                                                     [&probe](float v) {
                                                         probe.value = v;
                                                         ++probe.sets;
                                                     },
                                                     to, duration, target);
        tweens.SetEase(handle, ease);
        tweens.OnUpdate(handle, [&probe] { ++probe.updates; });
        tweens.OnComplete(handle, [this, &probe] {
            ++probe.completes;
            probe.completedInStep = step;
        });
        return handle;
    }

    // A float tween that writes nothing but its name into log on every step.
    TweenHandle Named(std::vector<std::string>& log, std::string name, float duration) {
        // The name is copied into the setter because the parameter is gone once this returns; log
        // is held by reference and must outlive the tween.
        return tweens.TweenFloat([] { return 0.0f; }, [&log, name](float) { log.push_back(name); },
                                 1.0f, duration);
    }
};

// --- Timing -------------------------------------------------------------------------------

TEST_F(TweenManagerTest, DelayedCallFiresAfterItsDelayInWholeFramesWhateverTheTimeScale) {
    struct Case {
        float delay;
        float timeScale;
        int firesInStep;  // counting the step of the frame it was made in as 1
    };
    // Delays round to the nearest whole frame, with one as the least: 0.02 s is 1.2 frames and
    // fires in step 1, 0.03 s is 1.8 and fires in step 2. Zero, negative and NaN delays fire in
    // the first step.
    const Case cases[] = {
        {0.1f, 1.0f, 6},
        {0.1f, 0.0f, 6},
        {0.1f, 2.0f, 6},
        {0.1f, 0.5f, 6},
        {0.4f, 1.0f, 24},
        {0.5f, 1.0f, 30},
        {1.5f, 0.25f, 90},
        {0.0f, 1.0f, 1},
        {0.0f, 0.0f, 1},
        {0.02f, 1.0f, 1},
        {0.03f, 1.0f, 2},
        {-1.0f, 1.0f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " scale " << c.timeScale);
        Run(3);  // the frame it is made in does not matter
        // step carries on from case to case, so the expected firing step is counted from here.
        const int madeAfter = step;
        std::vector<int> firedIn;
        const TweenHandle call = tweens.DelayedCall(c.delay, [&] { firedIn.push_back(step); });
        Run(c.firesInStep - 1, c.timeScale);
        EXPECT_TRUE(firedIn.empty());
        EXPECT_TRUE(tweens.IsActive(call));
        Run(1, c.timeScale);
        EXPECT_THAT(firedIn, ElementsAre(madeAfter + c.firesInStep));
        EXPECT_FALSE(tweens.IsActive(call));
        Run(100, c.timeScale);
        EXPECT_EQ(firedIn.size(), 1u);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST_F(TweenManagerTest, ScaledTweenCompletesWhenGameTimeReachesItsDuration) {
    struct Case {
        float duration;
        float timeScale;
        float frameSeconds;
        int steps;
    };
    // The step count is the duration in frames divided by the time scale, rounded up: 18 / 1.5 =
    // 12, and 60 / 0.7 = 85.7 gives 86. At 0.9f, 20 steps add up to slightly less than 18 frames,
    // so the comparison needs a small tolerance to finish there and not in step 21.
    const Case cases[] = {
        {0.3f, 1.0f, kFrame, 18},      {0.3f, 0.5f, kFrame, 36},
        {0.3f, 2.0f, kFrame, 9},       {0.3f, 1.5f, kFrame, 12},
        {0.3f, 0.9f, kFrame, 20},  // 0.9f is a little under 0.9
        {0.2f, 0.3f, kFrame, 40},  // 0.3f is a little over 0.3
        {0.05f, 0.1f, kFrame, 30},     {0.1f, 1.0f, kFrame, 6},
        {0.4f, 1.0f, kFrame, 24},      {1.0f, 0.7f, kFrame, 86},  // 85.7 steps of game time
        {0.3f, 1.0f, 1.0f / 30.0f, 9}, {0.0f, 1.0f, kFrame, 1},
        {0.0f, 0.0f, kFrame, 1},  // nothing to wait for, even with game time stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " scale " << c.timeScale
                                        << " frame " << c.frameSeconds);
        TweenManager manager(c.frameSeconds);
        float value = 0.0f;
        int completedAfter = 0;
        int stepsRun = 0;
        manager.OnComplete(manager.TweenFloat([&] { return value; }, [&](float v) { value = v; },
                                              5.0f, c.duration),
                           [&] { completedAfter = stepsRun; });
        // The bound of 1000 steps ends the loop when a tween does not complete; the count check
        // below then fails.
        while (completedAfter == 0 && stepsRun < 1000) {
            ++stepsRun;
            manager.Step(c.timeScale);
            if (completedAfter == 0) {
                EXPECT_LT(value, 5.0f) << "at the end before completing, step " << stepsRun;
            }
        }
        EXPECT_EQ(completedAfter, c.steps);
        EXPECT_EQ(value, 5.0f);
        EXPECT_EQ(manager.ActiveCount(), 0u);
    }
}

TEST_F(TweenManagerTest, ScaledTweenStandsStillWhileGameTimeIsStopped) {
    Probe probe{.value = 2.0f};
    const TweenHandle tween = Watch(probe, 8.0f, 0.3f);
    Run(1000, 0.0f);
    Run(10, -1.0f);  // no running backwards either
    EXPECT_TRUE(tweens.IsActive(tween));
    EXPECT_EQ(probe.value, 2.0f);
    // Steps without game time skip the setter and the update callback altogether, so they do not
    // write the start value again.
    EXPECT_EQ(probe.sets, 0);
    EXPECT_EQ(probe.updates, 0);
    Run(18);
    // 1000 + 10 idle steps plus the 18 that count.
    EXPECT_EQ(probe.completedInStep, 1028);
    EXPECT_EQ(probe.value, 8.0f);
}

TEST_F(TweenManagerTest, DelayedCallCannotBeSwitchedToGameTime) {
    int firedIn = 0;
    const TweenHandle call = tweens.DelayedCall(0.1f, [&] { firedIn = step; });
    tweens.SetRealTime(call, false);
    // With game time stopped, a call that had really been switched would still be waiting after
    // these 10 steps.
    Run(10, 0.0f);
    EXPECT_EQ(firedIn, 6);
}

TEST_F(TweenManagerTest, GameTimeAddsUpAcrossChangingTimeScales) {
    Probe probe;
    Watch(probe, 1.0f, 0.3f);  // 18 frames of game time
    Run(10, 1.0f);             // 10
    Run(5, 0.0f);              // 10
    Run(12, 0.5f);             // 16
    EXPECT_EQ(probe.completes, 0);
    Run(1, 2.0f);  // 18
    EXPECT_EQ(probe.completedInStep, 28);
}

TEST_F(TweenManagerTest, RealTimeTweenCountsStepsWhateverTheTimeScale) {
    for (const float timeScale : {0.0f, 0.5f, 1.0f, 3.0f}) {
        SCOPED_TRACE(timeScale);
        Probe probe;
        const TweenHandle tween = Watch(probe, 18.0f, 0.3f);
        tweens.SetRealTime(tween, true);
        const int madeAfter = step;
        for (int k = 1; k < 18; ++k) {
            Run(1, timeScale);
            // The end value equals the number of frames, so the value after step k is k.
            EXPECT_NEAR(probe.value, k, 1e-5) << k;
        }
        Run(1, timeScale);
        EXPECT_EQ(probe.completedInStep, madeAfter + 18);
        EXPECT_EQ(probe.value, 18.0f);
    }
}

TEST_F(TweenManagerTest, SwitchingToRealTimeKeepsTheFramesAlreadyCounted) {
    Probe probe;
    const TweenHandle tween = Watch(probe, 1.0f, 0.3f);
    Run(6);
    tweens.SetRealTime(tween, true);
    // 6 scaled frames + 11 real ones = 17, one short of the 18 needed; at scale 0 the tween can
    // advance in real time alone.
    Run(11, 0.0f);
    EXPECT_EQ(probe.completes, 0);
    Run(1, 0.0f);
    EXPECT_EQ(probe.completedInStep, 18);
}

// --- Values and callbacks -----------------------------------------------------------------

TEST_F(TweenManagerTest, EachStepSetsTheEasedValueOfTheElapsedFraction) {
    struct Case {
        float timeScale;
        int steps;  // 0.3 s of game time
    };
    for (const Ease ease : {Ease::Linear, Ease::SineInOut, Ease::CircOut, Ease::CircIn}) {
        for (const Case c : {Case{1.0f, 18}, Case{0.5f, 36}, Case{2.0f, 9}}) {
            SCOPED_TRACE(testing::Message()
                         << "ease " << static_cast<int>(ease) << " scale " << c.timeScale);
            Probe probe{.value = 2.0f};
            Watch(probe, 10.0f, 0.3f, ease);
            for (int k = 1; k <= c.steps; ++k) {
                Run(1, c.timeScale);
                // k / steps is the elapsed fraction at each scale: at scale 2 there are 9 steps,
                // and step 3 stands at 1/3, as step 6 does at scale 1.
                const double expected = 2.0 + 8.0 * ClosedForm(ease, double(k) / c.steps);
                // Float rounding of the fraction and the curve, times the span of 8.
                EXPECT_NEAR(probe.value, expected, 1e-5) << "step " << k;
                EXPECT_EQ(probe.sets, k);
                EXPECT_EQ(probe.updates, k);
            }
            // Exact, unlike the steps before: the last step must land on the end value itself,
            // without rounding left over.
            EXPECT_EQ(probe.value, 10.0f);
            EXPECT_EQ(probe.completes, 1);
        }
    }
}

TEST_F(TweenManagerTest, Vec3TweenMovesEveryComponentAlongTheSameCurve) {
    glm::vec3 scale(1.0f, 2.0f, 3.0f);
    const glm::vec3 to(-1.0f, 4.0f, 3.0f);
    const TweenHandle tween =
        tweens.TweenVec3([&] { return scale; }, [&](glm::vec3 v) { scale = v; }, to, 0.1f);
    tweens.SetEase(tween, Ease::SineInOut);
    for (int k = 1; k < 6; ++k) {
        Run(1);
        const double f = ClosedForm(Ease::SineInOut, k / 6.0);
        EXPECT_NEAR(scale.x, 1.0 - 2.0 * f, 2e-6) << k;
        EXPECT_NEAR(scale.y, 2.0 + 2.0 * f, 2e-6) << k;
        // Start and end are both 3, so the interpolation must add an exact zero here at each
        // fraction.
        EXPECT_EQ(scale.z, 3.0f) << k;
    }
    Run(1);
    EXPECT_EQ(scale, to);
    EXPECT_FALSE(tweens.IsActive(tween));
}

TEST_F(TweenManagerTest, LastStepSetsTheEndValueThenRunsUpdateThenCompletion) {
    std::vector<std::string> log;
    TweenHandle tween;
    tween = tweens.TweenFloat([] { return 0.0f; },
                              [&](float v) { log.push_back("set " + std::to_string(v)); }, 3.0f,
                              0.05f);  // 3 frames
    tweens.OnUpdate(tween, [&] { log.push_back("update"); });
    tweens.OnComplete(tween, [&] {
        // The handle is already inactive when completion runs, so a Kill on it from there has no
        // effect.
        log.push_back(tweens.IsActive(tween) ? "complete, active" : "complete, ended");
    });
    Run(5);
    EXPECT_THAT(log, ElementsAre("set 1.000000", "update", "set 2.000000", "update", "set 3.000000",
                                 "update", "complete, ended"));
}

TEST_F(TweenManagerTest, StartValueIsReadWhenTheTweenIsMade) {
    float value = 4.0f;
    int reads = 0;
    tweens.TweenFloat(
        [&] {
            ++reads;
            return value;
        },
        [&](float v) { value = v; }, 10.0f, 0.1f);
    EXPECT_EQ(reads, 1);
    value = 100.0f;  // changed behind the tween's back before it moves
    Run(3);
    // From the stored start of 4, half of the way to 10 is 7; a start read again at 100 would give
    // 55.
    EXPECT_NEAR(value, 7.0f, 1e-5);
    EXPECT_EQ(reads, 1);
}

TEST_F(TweenManagerTest, TweenWhoseStartIsItsEndStillRunsItsFullLength) {
    Probe probe{.value = 5.0f};
    Watch(probe, 5.0f, 0.3f);
    Run(17);
    EXPECT_EQ(probe.completes, 0);
    EXPECT_EQ(probe.sets, 17);
    Run(1);
    EXPECT_EQ(probe.completedInStep, 18);
    EXPECT_EQ(probe.value, 5.0f);
}

// --- Creation order and chaining ----------------------------------------------------------

TEST_F(TweenManagerTest, TweensStepInTheOrderTheyWereMadeEvenInReusedStorage) {
    std::vector<std::string> log;
    Named(log, "A", 1.0f);
    const TweenHandle b = Named(log, "B", 1.0f);
    Named(log, "C", 1.0f);
    Run(1);
    tweens.Kill(b);
    Named(log, "D", 1.0f);  // may take B's place in storage, but not B's place in the order
    Named(log, "E", 1.0f);
    log.clear();
    Run(2);
    EXPECT_THAT(log, ElementsAre("A", "C", "D", "E", "A", "C", "D", "E"));
}

TEST_F(TweenManagerTest, TweenMadeDuringStepWaitsForTheNextStep) {
    std::vector<std::string> log;
    bool made = false;
    const TweenHandle first = Named(log, "first", 1.0f);
    tweens.OnUpdate(first, [&] {
        // Without this guard a new tween would be made in each step. The new one first moves in
        // step 2, after those made before it.
        if (made) return;
        made = true;
        log.push_back("make");
        Named(log, "new", 1.0f);
    });
    Named(log, "second", 1.0f);
    Run(2);
    EXPECT_THAT(log, ElementsAre("first", "make", "second", "first", "second", "new"));
}

TEST_F(TweenManagerTest, TweenChainedOnCompletionStartsTheFollowingFrame) {
    // Grow to 1.2 in 0.1 s, then settle to 1 in 0.3 s: 6 + 18 frames.
    glm::vec3 scale(0.0f);
    std::vector<int> setSteps;
    int secondDoneIn = 0;
    // One setter is copied into both tweens, so setSteps holds a single timeline across the
    // hand-over.
    const auto setter = [&](glm::vec3 v) {
        scale = v;
        setSteps.push_back(step);
    };
    const TweenHandle grow = tweens.TweenVec3([&] { return scale; }, setter, glm::vec3(1.2f), 0.1f);
    tweens.SetEase(grow, Ease::CircOut);
    tweens.OnComplete(grow, [&] {
        const TweenHandle settle =
            tweens.TweenVec3([&] { return scale; }, setter, glm::vec3(1.0f), 0.3f);
        tweens.SetEase(settle, Ease::SineInOut);
        tweens.OnComplete(settle, [&] { secondDoneIn = step; });
    });
    Run(6);
    EXPECT_EQ(scale, glm::vec3(1.2f));
    Run(1);
    // The settle tween was made in step 6, after 1.2 had been set, so it starts from 1.2 and has
    // covered 1 of its 18 frames in step 7.
    EXPECT_NEAR(scale.x, 1.2 - 0.2 * ClosedForm(Ease::SineInOut, 1.0 / 18.0), 1e-6);
    Run(30);
    EXPECT_EQ(secondDoneIn, 24);
    EXPECT_EQ(scale, glm::vec3(1.0f));
    // One value per frame, none skipped and none doubled at the hand-over.
    std::vector<int> expected;
    for (int s = 1; s <= 24; ++s) expected.push_back(s);
    EXPECT_EQ(setSteps, expected);
}

TEST_F(TweenManagerTest, DelayedCallMadeInACallbackCountsFromTheFollowingFrame) {
    // Body grows for 0.3 s, then 0.4 s later a button grows for 0.3 s.
    Probe body;
    Probe button;
    const TweenHandle grow = Watch(body, 1.0f, 0.3f, Ease::CircOut);
    tweens.OnComplete(
        grow, [&] { tweens.DelayedCall(0.4f, [&] { Watch(button, 1.0f, 0.3f, Ease::CircOut); }); });
    Run(100);
    EXPECT_EQ(button.sets, 18);
    // The button's tween ends in step 60 when the call's 24 frames begin in step 19 and its own 18
    // in step 43; a callback that counted its own step would bring this forward.
    EXPECT_EQ(button.completedInStep, 18 + 24 + 18);
}

TEST_F(TweenManagerTest, TweenRestartedEveryFrameMovesOnceInEachFrame) {
    // Each frame the old tween is killed and a new one heads for the same value from where the
    // old one left it.
    float fill = 0.0f;
    TweenHandle tween;
    double expected = 0.0;
    for (int frame = 1; frame <= 8; ++frame) {
        // In the first frame the handle is still the none handle, on which Kill does nothing.
        tweens.Kill(tween);
        tween = tweens.TweenFloat([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.2f);
        Run(1);
        // 0.2 s is 12 frames, so each new tween covers a twelfth of what is left before it is
        // replaced: 0.0833 after the first frame, 0.1597 after the second.
        expected += (1.0 - expected) / 12.0;
        EXPECT_NEAR(fill, expected, 1e-6) << frame;
        EXPECT_EQ(tweens.ActiveCount(), 1u);
    }
}

// --- Kill ---------------------------------------------------------------------------------

TEST_F(TweenManagerTest, KillLeavesTheValueWhereItIsAndRunsNoCallback) {
    Probe probe;
    const TweenHandle tween = Watch(probe, 18.0f, 0.3f);
    bool fired = false;
    const TweenHandle call = tweens.DelayedCall(0.2f, [&] { fired = true; });
    Run(5);
    tweens.Kill(tween);
    tweens.Kill(call);
    EXPECT_FALSE(tweens.IsActive(tween));
    EXPECT_FALSE(tweens.IsActive(call));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    Run(60);
    // 5 of 18 frames towards 18: the value stays at 5 through the 60 later steps.
    EXPECT_NEAR(probe.value, 5.0f, 1e-5);
    EXPECT_EQ(probe.sets, 5);
    EXPECT_EQ(probe.updates, 5);
    EXPECT_EQ(probe.completes, 0);
    EXPECT_FALSE(fired);
}

TEST_F(TweenManagerTest, NoneHandleNamesNoTween) {
    const TweenHandle none;
    EXPECT_TRUE(none.IsNone());
    Probe probe;
    const TweenHandle tween = Watch(probe, 1.0f, 0.1f);
    EXPECT_FALSE(tween.IsNone());
    EXPECT_NE(tween, none);
    EXPECT_FALSE(tweens.IsActive(none));
    tweens.Kill(none);
    tweens.SetEase(none, Ease::CircIn);
    // An OnComplete that reached the live tween would replace the probe's callback and leave its
    // count at 0.
    tweens.OnComplete(none, [] {});
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Run(6);
    EXPECT_EQ(probe.completes, 1);
}

TEST_F(TweenManagerTest, HandleOfAnEndedTweenNeverReachesALaterTween) {
    enum class EndedBy { Completing, Kill, KillTarget };
    for (const EndedBy endedBy : {EndedBy::Completing, EndedBy::Kill, EndedBy::KillTarget}) {
        SCOPED_TRACE(static_cast<int>(endedBy));
        TweenManager manager(kFrame);
        // Its address is what matters, as the target that KillTarget looks for.
        const int owner = 0;
        float old = 0.0f;
        const TweenHandle stale =
            manager.TweenFloat([&] { return old; }, [&](float v) { old = v; }, 1.0f, 0.05f, &owner);
        switch (endedBy) {
            case EndedBy::Completing:
                // 0.05 s is 3 steps, so the tween completes here.
                for (int i = 0; i < 3; ++i) manager.Step(1.0f);
                break;
            case EndedBy::Kill:
                manager.Kill(stale);
                break;
            case EndedBy::KillTarget:
                manager.KillTarget(&owner);
                break;
        }
        ASSERT_FALSE(manager.IsActive(stale));

        // Whatever storage the new tweens take, the old handle must not name any of them.
        constexpr int kNew = 8;
        float values[kNew] = {};
        int completions[kNew] = {};
        TweenHandle fresh[kNew];
        for (int i = 0; i < kNew; ++i) {
            fresh[i] = manager.TweenFloat([&values, i] { return values[i]; },
                                          [&values, i](float v) { values[i] = v; }, 1.0f, 0.05f);
            manager.OnComplete(fresh[i], [&completions, i] { ++completions[i]; });
            EXPECT_NE(fresh[i], stale);
        }
        bool staleCallbackRan = false;
        manager.Kill(stale);
        manager.SetEase(stale, Ease::CircIn);
        manager.SetRealTime(stale, true);
        manager.OnUpdate(stale, [&] { staleCallbackRan = true; });
        manager.OnComplete(stale, [&] { staleCallbackRan = true; });
        EXPECT_FALSE(manager.IsActive(stale));
        EXPECT_EQ(manager.ActiveCount(), static_cast<std::size_t>(kNew));

        manager.Step(1.0f);
        // A third of the way on a straight line. Had the CircIn set through the stale handle
        // reached one of them, its value would be about 0.057.
        for (int i = 0; i < kNew; ++i) EXPECT_NEAR(values[i], 1.0f / 3.0f, 1e-6) << i;
        manager.Step(0.0f);  // a real-time or killed tween would show here
        manager.Step(1.0f);
        // With the step at scale 0 not counting, this is the third frame of 0.05 s, on which the
        // new tweens finish.
        manager.Step(1.0f);
        for (int i = 0; i < kNew; ++i) {
            EXPECT_EQ(values[i], 1.0f) << i;
            EXPECT_EQ(completions[i], 1) << i;
        }
        EXPECT_FALSE(staleCallbackRan);
    }
}

TEST_F(TweenManagerTest, KillingTwiceOrAfterCompletionDoesNothing) {
    Probe probe;
    const TweenHandle tween = Watch(probe, 1.0f, 0.1f);
    Run(6);
    ASSERT_EQ(probe.completes, 1);
    tweens.Kill(tween);
    tweens.Kill(tween);
    EXPECT_EQ(probe.value, 1.0f);
    EXPECT_EQ(probe.completes, 1);

    Probe other;
    const TweenHandle killed = Watch(other, 1.0f, 0.1f);
    Run(2);
    tweens.Kill(killed);
    tweens.Kill(killed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, KillTargetStopsEverythingOfThatTargetOnly) {
    // The two targets hold the same value, so they can be told apart by address alone.
    const int ball = 0;
    const int portal = 0;
    Probe ballScale;
    Probe ballFade;
    Probe portalScale;
    Probe loose;
    bool ballCallFired = false;
    Watch(ballScale, 1.0f, 0.3f, Ease::Linear, &ball);
    Watch(portalScale, 1.0f, 0.3f, Ease::Linear, &portal);
    Watch(ballFade, 1.0f, 0.3f, Ease::Linear, &ball);
    Watch(loose, 1.0f, 0.3f);
    tweens.DelayedCall(
        0.1f, [&] { ballCallFired = true; }, &ball);
    Run(3);
    tweens.KillTarget(&ball);
    // loose was made with a null target; treating null as a match would end it here.
    tweens.KillTarget(nullptr);  // untargeted tweens are nobody's
    EXPECT_EQ(tweens.ActiveCount(), 2u);
    Run(30);
    // Three steps before the kill and none after; the call was due in step 6.
    EXPECT_EQ(ballScale.sets, 3);
    EXPECT_EQ(ballFade.sets, 3);
    EXPECT_EQ(ballScale.completes + ballFade.completes, 0);
    EXPECT_FALSE(ballCallFired);
    EXPECT_EQ(portalScale.completedInStep, 18);
    EXPECT_EQ(loose.completedInStep, 18);
}

// --- Making and killing inside callbacks --------------------------------------------------

TEST_F(TweenManagerTest, CallbackKillsATweenLaterInTheOrderBeforeItMoves) {
    std::vector<std::string> log;
    const TweenHandle earlier = Named(log, "earlier", 1.0f);
    const TweenHandle killer = Named(log, "killer", 1.0f);
    const TweenHandle later = Named(log, "later", 1.0f);
    tweens.OnUpdate(killer, [&] {
        // In step 2 later has not moved yet and drops out at once, while earlier has already
        // logged its name and is missing from step 3 on.
        if (step != 2) return;
        tweens.Kill(later);
        tweens.Kill(earlier);
    });
    Run(3);
    EXPECT_THAT(log, ElementsAre("earlier", "killer", "later", "earlier", "killer", "killer"));
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenManagerTest, CallbackKillsAndMakesInTheSameStep) {
    // The new tween may reuse the killed one's storage; neither moves in this step.
    std::vector<std::string> log;
    const TweenHandle killer = Named(log, "killer", 1.0f);
    const TweenHandle victim = Named(log, "victim", 1.0f);
    Named(log, "bystander", 1.0f);
    tweens.OnUpdate(killer, [&] {
        // Acts in the first step alone, so new is made once and, being last in creation order,
        // follows bystander in step 2.
        if (step != 1) return;
        tweens.Kill(victim);
        Named(log, "new", 1.0f);
    });
    Run(2);
    EXPECT_THAT(log, ElementsAre("killer", "bystander", "killer", "bystander", "new"));
}

TEST_F(TweenManagerTest, TweenKilledInItsOwnUpdateCallbackStopsThere) {
    for (const int killInStep : {3, 6}) {  // a middle step and the last one
        SCOPED_TRACE(killInStep);
        TweenManager manager(kFrame);
        int stepNow = 0;
        Probe probe;
        TweenHandle tween = manager.TweenFloat([] { return 0.0f; },
                                               [&](float v) {
                                                   probe.value = v;
                                                   ++probe.sets;
                                               },
                                               6.0f, 0.1f);
        manager.OnUpdate(tween, [&] {
            ++probe.updates;
            // Killed here in step 6, the tween has its end value but no completion: after the
            // update callback the manager must check again that the tween is still alive.
            if (stepNow == killInStep) manager.Kill(tween);
        });
        manager.OnComplete(tween, [&] { ++probe.completes; });
        // stepNow is set before each Step, so the callback compares against the running step.
        for (stepNow = 1; stepNow <= 10; ++stepNow) manager.Step(1.0f);
        EXPECT_EQ(probe.sets, killInStep);
        EXPECT_EQ(probe.updates, killInStep);
        EXPECT_EQ(probe.completes, 0);
        EXPECT_NEAR(probe.value, killInStep, 1e-5);
        EXPECT_EQ(manager.ActiveCount(), 0u);
    }
}

TEST_F(TweenManagerTest, SetterMayKillItsOwnTween) {
    int updates = 0;
    int completes = 0;
    int sets = 0;
    TweenHandle tween;
    tween = tweens.TweenFloat([] { return 0.0f; },
                              [&](float) {
                                  ++sets;
                                  // A zero duration makes the first step also the last, so update
                                  // and completion would both follow this call if the kill did not
                                  // stop them.
                                  tweens.Kill(tween);
                              },
                              1.0f, 0.0f);
    tweens.OnUpdate(tween, [&] { ++updates; });
    tweens.OnComplete(tween, [&] { ++completes; });
    Run(3);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenManagerTest, DelayedCallCancelsAnotherDueInTheSameStep) {
    std::vector<std::string> log;
    TweenHandle second;
    // The lambda refers to first inside first's own initialiser and to second before it is
    // assigned; both are read when the call fires, by which time they are set.
    const TweenHandle first = tweens.DelayedCall(0.1f, [&] {
        log.push_back("first");
        tweens.Kill(second);
        tweens.Kill(first);  // already ended: nothing happens
    });
    second = tweens.DelayedCall(0.1f, [&] { log.push_back("second"); });
    Run(10);
    EXPECT_THAT(log, ElementsAre("first"));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, CompletionCallbackMayStartAndStopTweens) {
    // A completion that hands its handle variable on to a new tween, then a reset that kills it.
    Probe probe;
    // The completion callback overwrites this variable while the old tween is finishing, so the
    // handle afterwards names the second tween.
    TweenHandle current = Watch(probe, 1.0f, 0.05f);
    int secondSets = 0;
    tweens.OnComplete(current, [&] {
        current = tweens.TweenFloat([] { return 1.0f; }, [&](float) { ++secondSets; }, 0.0f, 1.0f);
        // With no delay it would fire in the next step and add to secondSets, had it not been
        // killed at once.
        const TweenHandle doomed = tweens.DelayedCall(0.0f, [&] { ++secondSets; });
        tweens.Kill(doomed);
    });
    Run(3);
    EXPECT_TRUE(tweens.IsActive(current));
    Run(4);
    tweens.Kill(current);
    Run(10);
    // The first tween ends in step 3, the second moves in steps 4 to 7 and is then killed: 4 sets.
    EXPECT_EQ(secondSets, 4);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, UpdateCallbackMayReplaceItself) {
    std::vector<std::string> log;
    const TweenHandle tween = Named(log, "set", 1.0f);
    tweens.OnUpdate(tween, [&] {
        log.push_back("old");
        // Replaces the callback that is running. The old one must stay intact until it returns,
        // and the new one is first called in the next step.
        tweens.OnUpdate(tween, [&] { log.push_back("new"); });
    });
    Run(3);
    EXPECT_THAT(log, ElementsAre("set", "old", "set", "new", "set", "new"));
}

TEST_F(TweenManagerTest, CallbackKillsATargetBeforeItsLaterTweensMove) {
    const int marker = 0;
    std::vector<std::string> log;
    const TweenHandle killer = Named(log, "killer", 1.0f);
    tweens.OnUpdate(killer, [&] { tweens.KillTarget(&marker); });
    tweens.TweenFloat([] { return 0.0f; }, [&](float) { log.push_back("marker"); }, 1.0f, 1.0f,
                      &marker);
    Run(2);
    EXPECT_THAT(log, ElementsAre("killer", "killer"));
}

TEST_F(TweenManagerTest, StorageMayGrowWhileACallbackRuns) {
    // The update callback makes far more tweens than are stored yet; the tween whose callback
    // it is, and the callback's own state, must come through intact.
    constexpr int kMany = 2000;
    std::vector<float> values(kMany, 0.0f);
    const std::string label = "a capture too large for std::function's inline buffer";
    std::vector<std::string> seen;
    int completed = 0;
    Probe probe;
    const TweenHandle maker = Watch(probe, 1.0f, 0.05f);
    // label is captured by copy, so it lives inside the callback. Reading it after the loop shows
    // whether the callback survived while the manager's storage grew around it.
    tweens.OnUpdate(maker, [&, label] {
        if (step == 1) {
            for (int i = 0; i < kMany; ++i) {
                const TweenHandle t = tweens.TweenFloat(
                    [] { return 0.0f; }, [&values, i](float v) { values[i] = v; }, 1.0f, 0.1f);
                tweens.OnComplete(t, [&completed] { ++completed; });
            }
        }
        seen.push_back(label);
    });
    Run(1);
    EXPECT_EQ(tweens.ActiveCount(), static_cast<std::size_t>(kMany) + 1u);
    // Made in step 1, the new tweens use steps 2 to 7 for their 6 frames, while the maker ends in
    // step 3.
    Run(6);
    EXPECT_THAT(seen, ElementsAre(label, label, label));
    EXPECT_EQ(probe.completedInStep, 3);
    EXPECT_EQ(completed, kMany);
    // ASSERT stops at the first wrong value and so avoids up to 2000 failure messages.
    for (int i = 0; i < kMany; ++i) ASSERT_EQ(values[i], 1.0f) << i;
}

}  // namespace
}  // namespace tp
