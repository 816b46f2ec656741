#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/render/GlBackend.h"
#include "game/GameContent.h"
#include "game/GameView.h"
#include "game/ScriptedMatch.h"
#include "platform/offscreen/OffscreenContext.h"

namespace {

using Clock = std::chrono::steady_clock;

// The largest level of the shipped content, its points placed at once, played over and over.
tp::MatchOptions BusyMatch(int width, int height) {
    tp::MatchOptions options;
    options.contentDir = TP_SOURCE_CONTENT_DIR;
    // Crossroads: the most tracks, colours and balls. Named by file, since the play sequence
    // is reordered as levels are added.
    options.levelFile = std::string(TP_SOURCE_CONTENT_DIR) + "/levels/crossroads.json";
    options.screenWidth = width;
    options.screenHeight = height;
    options.tail = 0;
    options.drawn = true;
    tp::ParseTaps({{true, "east-west:2@2"}, {true, "ramp:1.5@4"}}, options.taps);
    return options;
}

// One game frame and one drawn frame per iteration, as the window's loop runs them, at the
// screen size and multisampling given by the arguments. The counters split the time:
// sim_ms is the simulation, render_ms the drawing up to the GPU's finish. Under Mesa's
// software renderer the drawing runs on LP_NUM_THREADS threads.
void BM_GameFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::string error;
    auto context =
        tp::OffscreenContext::Create(width, height, static_cast<int>(state.range(2)), error);
    if (!context) {
        state.SkipWithError(("no offscreen OpenGL ES context: " + error).c_str());
        return;
    }
    auto gpu = tp::GlBackend::Create(error);
    if (!gpu) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<tp::ScriptedMatch> match;
    std::unique_ptr<tp::GameView> view;
    double simSeconds = 0.0, renderSeconds = 0.0;
    std::uint64_t triangles = 0;
    int draws = 0;
    for (auto _ : state) {
        if (!match || match->done()) {
            state.PauseTiming();
            view.reset();
            match = std::make_unique<tp::ScriptedMatch>(BusyMatch(width, height));
            match->Start();
            view = std::make_unique<tp::GameView>(*gpu, match->content().game);
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        match->Step();
        const auto t1 = Clock::now();
        view->Draw(match->engine(), width, height);
        gpu->Finish();
        const auto t2 = Clock::now();
        simSeconds += std::chrono::duration<double>(t1 - t0).count();
        renderSeconds += std::chrono::duration<double>(t2 - t1).count();
        triangles = std::max<std::uint64_t>(triangles, view->stats().triangles());
        draws = std::max(draws, view->stats().drawCalls());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sim_ms"] = 1000.0 * simSeconds / n;
    state.counters["render_ms"] = 1000.0 * renderSeconds / n;
    state.counters["fps"] = n / (simSeconds + renderSeconds);
    state.counters["max_draws"] = draws;
    state.counters["max_triangles"] = static_cast<double>(triangles);
    view.reset();
    match.reset();
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"w", "h", "msaa"})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 4})
    ->Args({1080, 1920, 4})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
