// Steady HUD frames allocate nothing: an idle frame, and a frame of live progress for every
// colour in play (each bar stops one tween and starts another).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/scene/Engine.h"
#include "hud/HudBuilder.h"
#include "hud/UiManager.h"

namespace {

using namespace tp;

// The whole HUD with four colours in play, already past its opening frames when the constructor
// returns, so each benchmark starts from the same settled state.
struct Scene {
    Scene() {
        ContentErrors errors;
        const HudContent content = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
        HudOptions options;
        options.decimalSeparator = ".";
        hud = BuildHud(engine, content, options);
        hud.uiManager->Init();
        ColorDataMap colors;
        for (PlayerColor c :
             {PlayerColor::ORANGE, PlayerColor::RED, PlayerColor::BLUE, PlayerColor::GREEN})
            colors.Insert(c, PlayerData{});
        const SessionInfoData data(1, PlayerColor::ORANGE, colors, 3, false, {});
        hud.uiManager->OnLevelInit(data, data.playerProgress);
        for (int i = 0; i < 120; ++i) engine.Frame();  // storage grown, flash over
    }
    // Declared before hud, so the engine exists before the HUD is built in it and is destroyed
    // after the Hud value.
    Engine engine;
    Hud hud;
};

void BM_HudIdleFrame(benchmark::State& state) {
    Scene s;
    // Read after the scene is built, so that only calls made from here on are reported;
    // kAvgIterations divides the difference by the iteration count.
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) s.engine.Frame();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudIdleFrame);

void BM_HudLiveProgressFrame(benchmark::State& state) {
    Scene s;
    float v = 0.0f;
    auto step = [&] {
        // Climbs by 0.001 a frame and drops to 0 once it has reached 1, so no two frames in a row
        // ask for the same progress.
        v = v < 1.0f ? v + 0.001f : 0.0f;
        for (PlayerColor c :
             {PlayerColor::ORANGE, PlayerColor::RED, PlayerColor::BLUE, PlayerColor::GREEN})
            s.hud.uiManager->CalculateProgress(c, v);
        s.engine.Frame();
    };
    // Runs the same step as the timed loop, which then carries on from about 0.06.
    for (int i = 0; i < 60; ++i) step();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) step();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudLiveProgressFrame);

}  // namespace
