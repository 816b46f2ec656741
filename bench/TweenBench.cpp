#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "AllocationCounter.h"

using tp::bench::AllocationTally;
#include "engine/tween/TweenManager.h"

namespace {

using tp::Ease;
using tp::TweenHandle;
using tp::TweenManager;

constexpr float kForever = 1.0e6f;  // seconds: long enough never to end during a run

// Seconds per tween per step (shown with an SI prefix, "n" for nanoseconds) and heap
// allocations per step.
void Report(benchmark::State& state, std::size_t tweensPerStep, const AllocationTally& tally) {
    state.counters["per_tween"] = benchmark::Counter(
        static_cast<double>(tweensPerStep),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] =
        static_cast<double>(tally.Total()) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tweensPerStep));
}

// Float tweens that never end, each writing its own value: the cost of running tweens.
void BM_TweenStepFloat(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    TweenManager tweens;
    for (std::size_t i = 0; i < count; ++i) {
        float* value = &values[i];
        const TweenHandle t = tweens.TweenFloat([value] { return *value; },
                                                [value](float v) { *value = v; }, 1.0f, kForever);
        tweens.SetEase(t, i % 2 == 0 ? Ease::CircOut : Ease::SineInOut);
    }
    tweens.Step(1.0f);  // the first step after creation is part of the setup
    AllocationTally tally;
    for (auto _ : state) {
        tally.Count([&] { tweens.Step(1.0f); });
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, count, tally);
}
BENCHMARK(BM_TweenStepFloat)->Arg(1000)->Arg(10000);

// The same with an update callback on every tween, as a count-up text has.
void BM_TweenStepFloatWithUpdate(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    std::size_t updates = 0;
    TweenManager tweens;
    for (std::size_t i = 0; i < count; ++i) {
        float* value = &values[i];
        const TweenHandle t = tweens.TweenFloat([value] { return *value; },
                                                [value](float v) { *value = v; }, 1.0f, kForever);
        tweens.SetEase(t, i % 2 == 0 ? Ease::CircOut : Ease::SineInOut);
        tweens.OnUpdate(t, [&updates] { ++updates; });
    }
    tweens.Step(1.0f);
    AllocationTally tally;
    for (auto _ : state) {
        tally.Count([&] { tweens.Step(1.0f); });
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(updates);
    }
    Report(state, count, tally);
}
BENCHMARK(BM_TweenStepFloatWithUpdate)->Arg(1000)->Arg(10000);

// Scale tweens of 3D vectors.
void BM_TweenStepVec3(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<glm::vec3> scales(count, glm::vec3(0.0f));
    TweenManager tweens;
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec3* scale = &scales[i];
        const TweenHandle t =
            tweens.TweenVec3([scale] { return *scale; }, [scale](glm::vec3 v) { *scale = v; },
                             glm::vec3(1.0f), kForever);
        tweens.SetEase(t, i % 2 == 0 ? Ease::CircOut : Ease::SineInOut);
    }
    tweens.Step(1.0f);
    AllocationTally tally;
    for (auto _ : state) {
        tally.Count([&] { tweens.Step(1.0f); });
        benchmark::DoNotOptimize(scales.data());
    }
    Report(state, count, tally);
}
BENCHMARK(BM_TweenStepVec3)->Arg(1000)->Arg(10000);

// Every frame each tween is killed and remade toward a new value, as a progress bar is: the
// cost of the churn and whether it allocates once storage has grown.
void BM_TweenRestartEveryFrame(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    std::vector<TweenHandle> handles(count);
    TweenManager tweens;
    float target = 0.0f;
    const auto frame = [&] {
        target = target > 0.5f ? 0.0f : 1.0f;
        for (std::size_t i = 0; i < count; ++i) {
            float* value = &values[i];
            tweens.Kill(handles[i]);
            handles[i] = tweens.TweenFloat([value] { return *value; },
                                           [value](float v) { *value = v; }, target, 0.2f);
        }
        tweens.Step(1.0f);
    };
    frame();
    frame();
    AllocationTally tally;
    for (auto _ : state) {
        tally.Count(frame);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, count, tally);
}
BENCHMARK(BM_TweenRestartEveryFrame)->Arg(10)->Arg(1000);

// Short tweens that each start their successor on completion, so tweens end and are made
// inside every step.
void BM_TweenChainOnCompletion(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    TweenManager tweens;
    struct Chain {
        TweenManager* tweens;
        float* value;
        void Start(float duration) const {
            const Chain next = *this;
            const TweenHandle t =
                tweens->TweenFloat([v = value] { return *v; }, [v = value](float x) { *v = x; },
                                   *value > 0.5f ? 0.0f : 1.0f, duration);
            tweens->OnComplete(t, [next] { next.Start(0.1f); });
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        // Spread the lengths so that a few tweens end in every step.
        Chain{&tweens, &values[i]}.Start(0.1f * static_cast<float>(i % 6 + 1) / 6.0f);
    }
    for (int i = 0; i < 12; ++i) tweens.Step(1.0f);
    AllocationTally tally;
    for (auto _ : state) {
        tally.Count([&] { tweens.Step(1.0f); });
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, count, tally);
}
BENCHMARK(BM_TweenChainOnCompletion)->Arg(1000)->Arg(10000);

}  // namespace
