// A running match, frame by frame: time per frame and heap allocations in frames in which
// nothing is launched or branched (pools and reused buffers should make that zero).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace {

using namespace tp;

// A match on a fixed level with two presses already played. The scene is declared last, so it is
// destroyed before the engine and content it was built from.
struct RunningMatch {
    ContentSet content;
    Engine engine;
    std::unique_ptr<GameScene> scene;

    RunningMatch() {
        ContentErrors errors;
        content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
        engine.log().SetEchoToStderr(false);
        // Stored before the GameScene is made, so the setting is in place when its constructor
        // runs.
        engine.prefs().SetInt("level", 2);  // "The loop": a loop, a tail, a junction
        scene = std::make_unique<GameScene>(engine, content, SceneOptions{});
        engine.Frame();
        Press("loop", 1.0f);
        engine.Frame();
        Press("tail", 0.8f);
        engine.Frame();
    }
    // Presses the screen where the point at distance d along the named track appears, so the
    // launch goes through the input queue. An unknown name queues nothing, and the match simply
    // runs on without that press.
    void Press(const char* track, float d) {
        SplineContainer* c = FindTrack(*scene->controller().splineContainers, track);
        if (!c) return;
        const glm::vec3 s =
            engine.mainCamera()->WorldToScreenPoint(c->spline->curve().PositionAtDistance(d));
        engine.input().QueuePress({s.x, s.y});
    }
};

void BM_MatchFrame(benchmark::State& state) {
    auto m = std::make_unique<RunningMatch>();
    std::size_t quietFrames = 0;
    std::size_t quietAllocations = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        if (m->scene->controller().gameOverFrame() > 0) {
            state.PauseTiming();
            // Destroys the finished match first; assigning the new one directly would keep both
            // alive while it is built. The allocation count is read further down, so the restart
            // is not charged to a frame.
            m.reset();
            m = std::make_unique<RunningMatch>();
            state.ResumeTiming();
        }
        ClickController& c = m->scene->controller();
        const std::size_t balls = c.balls.size();
        const std::size_t before = bench::AllocationCount();
        m->engine.Frame();
        const std::size_t made = bench::AllocationCount() - before;
        ++frames;
        // A frame that takes the ball count from 3 to 4, or ends the match, is left out along with
        // its allocations.
        if (c.balls.size() == balls && c.gameOverFrame() == 0) {
            ++quietFrames;
            quietAllocations += made;
        }
    }
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames)
                    : 0.0;
}
// The fixed count keeps quiet_frames, a plain total, comparable between runs.
BENCHMARK(BM_MatchFrame)->Iterations(600);

}  // namespace
