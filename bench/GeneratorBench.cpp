#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "AllocationCounter.h"

using tp::bench::AllocationTally;
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/MeshGenerator.h"
#include "engine/spline/MeshOutput.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/ShapeInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/VolumeMesh.h"

namespace {

using tp::Engine;
using tp::Link;
using tp::Mesh;
using tp::MeshGenerator;
using tp::MeshOutput;
using tp::PathInput;
using tp::ShapeExtrusion;
using tp::ShapeInput;
using tp::Spline;
using tp::VolumeMesh;

constexpr float kTrackLength = 20.0f;  // world units
constexpr int kResolution = 100;       // the highest setting
constexpr float kBallStep = 0.1f;      // world units a ball runs in one frame (6 per second)

// One track with one trail, wired as a track piece wires it, the trail's buffers reserved.
struct Track {
    Engine engine;
    MeshGenerator& generator;
    Spline& spline;
    ShapeExtrusion& extrusion;
    VolumeMesh& volume;
    MeshOutput& output;

    explicit Track(bool closed)
        : generator(engine.CreateGameObject("generator").AddComponent<MeshGenerator>()),
          spline(engine.CreateGameObject("path", &generator.transform()).AddComponent<Spline>()),
          extrusion(engine.CreateGameObject("extrusion").AddComponent<ShapeExtrusion>()),
          volume(engine.CreateGameObject("volume").AddComponent<VolumeMesh>()),
          output(engine.CreateGameObject("output").AddComponent<MeshOutput>()) {
        // A winding track, scaled so that it is kTrackLength long (the curve scales with its
        // points).
        std::vector<glm::vec3> pts =
            closed
                ? std::vector<glm::vec3>{{0, 0, 0}, {4, -1, 0}, {6, 2, 0}, {3, 4, 0}, {-1, 3, 0}}
                : std::vector<glm::vec3>{{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {9, 1, 0}, {12, 0, 0}};
        spline.SetPoints(pts, closed);
        const float scale = kTrackLength / spline.length();
        for (auto& p : pts) p *= scale;
        spline.SetPoints(pts, closed);

        PathInput& path = spline.gameObject().AddComponent<PathInput>();
        path.spline = &spline;
        ShapeInput& shape =
            engine.CreateGameObject("shape", &generator.transform()).AddComponent<ShapeInput>();
        generator.Attach(path);
        generator.Attach(shape);
        generator.Attach(extrusion);
        generator.Attach(volume);
        generator.Attach(output);
        Link(*path.GetOutput("Path"), *extrusion.GetInput("Path"));
        Link(*shape.GetOutput("Shape"), *extrusion.GetInput("Cross"));
        Link(*extrusion.GetOutput("Volume"), *volume.GetInput("Volume"));
        Link(*volume.GetOutput("VMesh"), *output.GetInput("VMesh"));
        extrusion.SetResolution(kResolution);
        // The whole loop once, so every buffer has been used before measuring.
        extrusion.SetTo(1.0f);
        extrusion.SetLength(1.0f);
        generator.RebuildNow();
    }
};

// Per rebuild: the trail's vertices, the vertices written (a rebuild may keep some) and heap
// allocations; and the vertices written per second ("M/s" is thousands per millisecond).
struct Tally {
    std::size_t vertices = 0;
    std::size_t written = 0;
    AllocationTally allocations;

    void Rebuild(Track& t) {
        allocations.Count([&] { t.generator.RebuildNow(); });
        const Mesh& m = t.output.mesh();
        vertices += m.vertexCount();
        written += t.volume.mesh().vertexCount() - t.volume.firstChangedVertex();
        benchmark::DoNotOptimize(m.positions.data());
    }
    void Report(benchmark::State& state) const {
        const auto n = static_cast<double>(state.iterations());
        state.counters["vertices"] = static_cast<double>(vertices) / n;
        state.counters["written"] = static_cast<double>(written) / n;
        state.counters["written_rate"] =
            benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate);
        state.counters["allocs_per_rebuild"] = static_cast<double>(allocations.Total()) / n;
    }
};

// The whole open track rebuilt from nothing: the start moves a hair every time, so no ring can
// be kept.
void BM_GeneratorFullRebuild(benchmark::State& state) {
    Track t(false);
    Tally tally;
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        t.extrusion.SetFromWrapped(odd ? 1e-4f : 0.0f);
        t.extrusion.SetTo(1.0f);
        tally.Rebuild(t);
    }
    tally.Report(state);
}
BENCHMARK(BM_GeneratorFullRebuild)->Unit(benchmark::kMicrosecond);

// One ball's frame: To moves on by one step while From stays, on a trail between half and the
// whole of the track; only the moving end is rebuilt.
void BM_GeneratorToStep(benchmark::State& state) {
    Track t(false);
    const float step = kBallStep / t.spline.length();
    float to = 0.5f;
    t.extrusion.SetFromWrapped(0.0f);
    t.extrusion.SetTo(to);
    t.generator.RebuildNow();
    Tally tally;
    for (auto _ : state) {
        to += step;
        if (to > 1.0f) to = 0.5f;
        t.extrusion.SetTo(to);
        tally.Rebuild(t);
    }
    tally.Report(state);
}
BENCHMARK(BM_GeneratorToStep)->Unit(benchmark::kMicrosecond);

// A loop pair under way: both ends move every frame (From back, Length on), so the whole trail
// is rebuilt; it grows from nothing to the whole loop.
void BM_GeneratorLoopBothEndsStep(benchmark::State& state) {
    Track t(true);
    const float step = kBallStep / t.spline.length();
    float run = 0.0f;  // share of the loop each ball has run
    const float startPose = 0.3f;
    Tally tally;
    for (auto _ : state) {
        run += step;
        if (run >= 0.5f) run = step;
        t.extrusion.SetFrom(startPose - run);
        t.extrusion.SetLength(2.0f * run);
        tally.Rebuild(t);
    }
    tally.Report(state);
}
BENCHMARK(BM_GeneratorLoopBothEndsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
