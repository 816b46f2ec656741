// Ray casts against a level's worth of colliders: six track bands of 400 triangles under a
// level root, three small decorations and one box on the layer the game's casts leave out.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "AllocationCounter.h"
#include "engine/camera/Camera.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"

namespace tp {
namespace {

// In two's complement -5 is every bit set except bit 2, which is the mask ~(1 << 2).
constexpr int kAllButLayer2 = -5;

// A straight strip along x of 200 quads (400 triangles) in the z = 0 plane.
std::shared_ptr<Mesh> TrackBand() {
    auto mesh = std::make_shared<Mesh>();
    constexpr int kSegments = 200;
    // The inclusive bound gives 201 columns for 200 quads, from x = -6 to x = 6, each adding a
    // lower and then an upper vertex: 402 in all.
    for (int i = 0; i <= kSegments; ++i) {
        const float x = -6.0f + 12.0f * static_cast<float>(i) / kSegments;
        mesh->positions.push_back({x, -0.3f, 0.0f});
        mesh->positions.push_back({x, 0.3f, 0.0f});
    }
    // k is the lower vertex of a column, hence the step of 2. The first quad is triangles 0, 1, 2
    // and 2, 1, 3; the last starts at k = 398 and ends on vertex 401.
    for (std::uint32_t k = 0; k < 2 * kSegments; k += 2)
        mesh->indices.insert(mesh->indices.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3});
    mesh->RecalculateBounds();
    return mesh;
}

// A closed box of half size 0.5 (12 triangles).
std::shared_ptr<Mesh> Box() {
    auto mesh = std::make_shared<Mesh>();
    // The bits of i pick the sign on x, y and z, so corner 5 (binary 101) is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        mesh->positions.push_back(
            {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Six indices to a face, in the order -z, +z, -y, +y, -x, +x; the corners of a face share one
    // bit of their number, as 0 to 3 do for -z.
    mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    mesh->RecalculateBounds();
    return mesh;
}

// The colliders and both ray sets, worked out once so that the timed loops only cast. The raw
// pointers refer to components made through the engine, so they are for use only while this Level
// lives.
struct Level {
    Engine engine;
    Camera* camera = nullptr;
    std::vector<MeshCollider*> tracks;
    std::vector<Ray> screenRays;
    std::vector<Ray> probeRays;

    Level() {
        GameObject& root = engine.CreateGameObject("level");
        root.transform().localPosition = {0.5f, -0.25f, 0.0f};
        const std::shared_ptr<Mesh> band = TrackBand();
        // The tracks sit 3 units apart from y = -7.5 to 7.5 under the root and tilt from -25 to 25
        // degrees. They share one mesh and differ only in their transforms.
        for (int i = 0; i < 6; ++i) {
            GameObject& track = engine.CreateGameObject("track", &root.transform());
            track.transform().localPosition = {0.0f, -7.5f + 3.0f * static_cast<float>(i), 0.0f};
            track.transform().localRotation = glm::angleAxis(
                glm::radians(-25.0f + 10.0f * static_cast<float>(i)), glm::vec3(0, 0, 1));
            tracks.push_back(&track.AddComponent<MeshCollider>(band));
        }
        const std::shared_ptr<Mesh> box = Box();
        const glm::vec3 spots[] = {{-4, 5, -0.5f}, {3, -2, -0.5f}, {5, 8, 1}, {0, 0, -3}};
        for (int i = 0; i < 4; ++i) {
            GameObject& deco = engine.CreateGameObject("decoration", &root.transform());
            deco.transform().localPosition = spots[i];
            if (i == 3) deco.SetLayer(2);  // in front of everything, yet never hit by the game
            deco.AddComponent<MeshCollider>(box);
        }

        GameObject& eye = engine.CreateGameObject("camera");
        eye.transform().localPosition = {0.0f, 0.0f, -16.0f};
        camera = &eye.AddComponent<Camera>();
        // Set before the rays are made, because their points are given in pixels of this screen.
        camera->SetScreenSize(1080, 1920);
        // One ray through the centre of each cell of a 16 by 32 grid, 512 in all; the first goes
        // through pixel (33.75, 30).
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 16; ++i)
                screenRays.push_back(
                    camera->ScreenPointToRay({(static_cast<float>(i) + 0.5f) * 1080.0f / 16,
                                              (static_cast<float>(j) + 0.5f) * 1920.0f / 32, 0}));
        // Start-marker probes: from one unit before points along each track, along +z.
        for (MeshCollider* track : tracks)
            for (int k = 0; k < 16; ++k) {
                // Runs from x = -5.5 to 5.5 on the band's centre line, inside its ends at -6 and
                // 6. TransformPoint brings in the track's tilt and the root's offset.
                const glm::vec3 p =
                    track->transform().TransformPoint({-5.5f + 11.0f * k / 15.0f, 0, 0});
                probeRays.push_back({p - glm::vec3(0, 0, 1), {0, 0, 1}});
            }
    }
};

// Times one cast per iteration, going round the given rays in order. The list must not be empty,
// since rays[0] is read before the loop.
void Cast(benchmark::State& state, Level& level, const std::vector<Ray>& rays) {
    RaycastHit hit;
    std::size_t i = 0;
    std::int64_t hits = 0;
    // Done ahead of the timing and the allocation count, so that the one-off work shows in
    // neither.
    level.engine.physics().Raycast(rays[0], hit, kAllButLayer2);  // bakes every collider
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        hits += level.engine.physics().Raycast(rays[i], hit, kAllButLayer2) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        if (++i == rays.size()) i = 0;
    }
    const auto casts = static_cast<double>(state.iterations());
    state.counters["allocs_per_cast"] =
        static_cast<double>(bench::AllocationCount() - before) / casts;
    // Share of casts that hit, between 0 and 1. A run that stops partway through the list weights
    // its first rays a little more.
    state.counters["hit_share"] = static_cast<double>(hits) / casts;
}

void BM_RaycastLevelScreenRays(benchmark::State& state) {
    Level level;
    Cast(state, level, level.screenRays);
}
BENCHMARK(BM_RaycastLevelScreenRays);

void BM_RaycastLevelTrackProbes(benchmark::State& state) {
    Level level;
    Cast(state, level, level.probeRays);
}
BENCHMARK(BM_RaycastLevelTrackProbes);

// One track moves before every cast, so each cast rebuilds its 400 world triangles and tree.
void BM_RaycastLevelAfterTrackMoved(benchmark::State& state) {
    Level level;
    Transform& moving = level.tracks[2]->transform();
    const glm::vec3 home = moving.localPosition;
    RaycastHit hit;
    // Prepares all colliders up front, leaving only the moved track to be rebuilt inside the loop.
    level.engine.physics().Raycast(level.probeRays[0], hit, kAllButLayer2);
    std::size_t i = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        // Offsets from home rather than from the current position, so the track never drifts. The
        // z offset alternates between 0 and 0.001, so after the first iteration, which leaves the
        // track at home, each cast finds it somewhere new.
        moving.localPosition = home + glm::vec3(0.0f, 0.0f, (i & 1) ? 0.001f : 0.0f);
        benchmark::DoNotOptimize(level.engine.physics().Raycast(
            level.probeRays[i % level.probeRays.size()], hit, kAllButLayer2));
        ++i;
    }
    state.counters["allocs_per_cast"] = static_cast<double>(bench::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastLevelAfterTrackMoved);

}  // namespace
}  // namespace tp
