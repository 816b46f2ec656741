#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "AllocationCounter.h"
#include "engine/spline/SplineCurve.h"

namespace tp {
namespace {

// A loop of 12 points around a circle of radius 20 with uneven radii and heights.
std::vector<glm::vec3> SmallLoop() {
    std::vector<glm::vec3> points;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wobble(-3.0f, 3.0f);
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 12.0f;
        const float r = 20.0f + wobble(rng);
        points.emplace_back(r * std::cos(a), 0.3f * wobble(rng), r * std::sin(a));
    }
    return points;
}

// An open track of 1,000 segments: a steered random walk with steps of 2 world units that
// crosses and runs alongside itself, the worst case for pruning.
std::vector<glm::vec3> LongTrack() {
    std::vector<glm::vec3> points;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> steer(-0.35f, 0.35f);
    std::uniform_real_distribution<float> rise(-0.2f, 0.2f);
    glm::vec3 p(0.0f);
    float heading = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        points.push_back(p);
        heading += steer(rng);
        // Pull back toward the origin so the walk stays in a 120 x 120 field.
        const float toCentre = std::atan2(-p.z, -p.x);
        if (glm::length(p) > 60.0f)
            heading += 0.3f * std::remainder(toCentre - heading, 2.0f * std::numbers::pi_v<float>);
        p += glm::vec3(2.0f * std::cos(heading), rise(rng), 2.0f * std::sin(heading));
    }
    return points;
}

// Query points within about a track width (0.7 units) of the curve.
std::vector<glm::vec3> QueriesNear(const SplineCurve& spline) {
    std::vector<glm::vec3> queries;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> along(0.0f, 1.0f);
    std::uniform_real_distribution<float> offset(-0.4f, 0.4f);
    for (int i = 0; i < 1024; ++i) {
        queries.push_back(spline.PositionAtRelative(along(rng)) +
                          glm::vec3(offset(rng), offset(rng), offset(rng)));
    }
    return queries;
}

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs_per_iter"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void NearestRelative(benchmark::State& state, const SplineCurve& spline) {
    const std::vector<glm::vec3> queries = QueriesNear(spline);
    std::size_t i = 0;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.NearestRelative(queries[i]));
        i = (i + 1) & 1023;
    }
    ReportAllocations(state, before);
}

void PositionAtDistance(benchmark::State& state, const SplineCurve& spline) {
    std::vector<float> distances;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> along(0.0f, spline.Length());
    for (int k = 0; k < 1024; ++k) distances.push_back(along(rng));
    std::size_t i = 0;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.PositionAtDistance(distances[i]));
        i = (i + 1) & 1023;
    }
    ReportAllocations(state, before);
}

void BM_SplineNearestRelative12Points(benchmark::State& state) {
    NearestRelative(state, SplineCurve(SmallLoop(), true));
}
BENCHMARK(BM_SplineNearestRelative12Points);

void BM_SplineNearestRelative1000Segments(benchmark::State& state) {
    NearestRelative(state, SplineCurve(LongTrack(), false));
}
BENCHMARK(BM_SplineNearestRelative1000Segments);

void BM_SplinePositionAtDistance12Points(benchmark::State& state) {
    PositionAtDistance(state, SplineCurve(SmallLoop(), true));
}
BENCHMARK(BM_SplinePositionAtDistance12Points);

void BM_SplinePositionAtDistance1000Segments(benchmark::State& state) {
    PositionAtDistance(state, SplineCurve(LongTrack(), false));
}
BENCHMARK(BM_SplinePositionAtDistance1000Segments);

// What a mesh extruder does: 64 frames along a 10-unit stretch of track.
void BM_SplineFrameSweep64(benchmark::State& state) {
    const SplineCurve spline(LongTrack(), false);
    float from = 0.0f;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (int k = 0; k < 64; ++k) {
            benchmark::DoNotOptimize(
                spline.FrameAtDistance(from + 10.0f * static_cast<float>(k) / 63.0f));
        }
        from = from + 37.0f > spline.Length() - 10.0f ? 0.0f : from + 37.0f;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SplineFrameSweep64);

// Rebuilding after the points change (loading a level), not a per-frame cost.
void BM_SplineSetPoints1000Segments(benchmark::State& state) {
    const std::vector<glm::vec3> points = LongTrack();
    SplineCurve spline;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        spline.SetPoints(points, false);
        benchmark::DoNotOptimize(spline.Length());
    }
    // Not zero: a rebuild allocates its tables, which also shows that the counter counts.
    ReportAllocations(state, before);
}
BENCHMARK(BM_SplineSetPoints1000Segments)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tp
