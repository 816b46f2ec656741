// Drawing a running match with its HUD: the UI pass alone (time and heap allocations per frame,
// which should be zero once warm), and whole frames drawn offscreen through OpenGL ES, with the
// HUD and without it, at a phone's two common sizes. Under Mesa's software renderer the GL
// figures are the CPU's share of a frame that a GPU would take.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/camera/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiPass.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "platform/offscreen/OffscreenContext.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace {

using namespace tp;

const ContentSet& Content() {
    static const ContentSet content = [] {
        ContentErrors errors;
        return LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    }();
    return content;
}

// "Crossroads" with four colours, under way: trails growing, bars moving. Matches share one
// content set, so its fonts are baked once.
struct RunningMatch {
    const ContentSet& content = Content();
    Engine engine;
    std::unique_ptr<GameScene> scene;

    RunningMatch(int width, int height) {
        engine.log().SetEchoToStderr(false);
        engine.prefs().SetInt("level", 3);
        SceneOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        options.decimalSeparator = ".";
        scene = std::make_unique<GameScene>(engine, content, options);
        engine.Frame();
        Press("east-west", 4.5f);
        engine.Frame();
        Press("ramp", 1.0f);
        for (int i = 0; i < 40; ++i) engine.Frame();
    }
    void Press(const char* track, float d) {
        SplineContainer* c = FindTrack(*scene->controller().splineContainers, track);
        if (!c) return;
        const glm::vec3 s =
            engine.mainCamera()->WorldToScreenPoint(c->spline->curve().PositionAtDistance(d));
        engine.input().QueuePress({s.x, s.y});
    }
};

void BM_UiPassFrame(benchmark::State& state) {
    RunningMatch m(1080, 1920);
    UiPass pass;
    UiDrawList list;
    for (int i = 0; i < 3; ++i) {  // fonts baked, storage grown
        list.Clear();
        pass.Add(m.engine, list);
    }
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        list.Clear();
        pass.Add(m.engine, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["quads"] = static_cast<double>(list.vertices().size() / 4);
}
BENCHMARK(BM_UiPassFrame);

// Whole frames offscreen; the match advances a frame between draws (not timed). Arguments: the
// screen size, and whether the HUD is drawn.
void BM_GlFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool hud = state.range(2) != 0;
    std::string error;
    auto context = OffscreenContext::Create(width, height, 4, error);
    auto gpu = context ? GlBackend::Create(error) : nullptr;
    if (!gpu) {
        state.SkipWithError(("no offscreen OpenGL ES 3 context: " + error).c_str());
        return;
    }
    {
        auto m = std::make_unique<RunningMatch>(width, height);
        GameView view(*gpu, m->content.game);
        Renderer sceneOnly(*gpu);
        sceneOnly.SetBackground(m->content.game.look.backgroundTop,
                                m->content.game.look.backgroundBottom);
        // Fonts are baked and buffers made on the first draw, not in the timed ones.
        view.Draw(m->engine, width, height);
        sceneOnly.Render(m->engine, width, height);
        gpu->Finish();
        int drawCalls = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (m->scene->controller().gameOverFrame() > 0) {
                m = std::make_unique<RunningMatch>(width, height);
            }
            m->engine.Frame();
            state.ResumeTiming();
            if (hud) {
                view.Draw(m->engine, width, height);
                drawCalls = view.stats().drawCalls();
            } else {
                sceneOnly.Render(m->engine, width, height);
                drawCalls = sceneOnly.stats().drawCalls();
            }
            gpu->Finish();
        }
        state.counters["draw calls"] = drawCalls;
    }
    gpu.reset();
    context.reset();
}
BENCHMARK(BM_GlFrame)
    ->ArgNames({"w", "h", "hud"})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
