#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/spline/Spline.h"
#include "engine/spline/SplineCurve.h"
#include "pools/ModulePools.h"
#include "support/MatchHarness.h"

namespace tp {
namespace {

using test::MatchHarness;

struct Storage {
    const void* rings;
    const void* positions;
    const void* indices;
    friend bool operator==(const Storage&, const Storage&) = default;
};

// Where every pooled trail module keeps its buffers, idle ones first, in pool order.
std::vector<Storage> TrailStorage(ClickController& c) {
    std::vector<Storage> out;
    std::vector<ShapeExtrusion*> extrusions(c.extrusionPool->pool.begin(),
                                            c.extrusionPool->pool.end());
    std::vector<VolumeMesh*> meshes(c.meshPool->pool.begin(), c.meshPool->pool.end());
    for (const auto& [t, e] : c.extrusionPool->activeBulletsDic) extrusions.push_back(e);
    for (const auto& [t, v] : c.meshPool->activeBulletsDic) meshes.push_back(v);
    EXPECT_EQ(extrusions.size(), meshes.size());
    for (std::size_t i = 0; i < extrusions.size() && i < meshes.size(); ++i)
        out.push_back({extrusions[i]->rings().data(), meshes[i]->mesh().positions.data(),
                       meshes[i]->mesh().indices.data()});
    return out;
}

// Trail modules pass from track to track, level after level. Each has room for the longest
// trail from the start, so none reallocates when it meets a longer track than it served before
// (which made memory creep up over a long session).
TEST(TrailModulePool, ModulesNeverReallocateOverEveryLevel) {
    MatchHarness m(0, nullptr, TP_SOURCE_CONTENT_DIR);
    m.Frame();
    ClickController& c = m.c();
    auto byAddress = [](std::vector<Storage> s) {
        std::sort(s.begin(), s.end(),
                  [](const Storage& a, const Storage& b) { return a.positions < b.positions; });
        return s;
    };
    const std::vector<Storage> first = byAddress(TrailStorage(c));
    ASSERT_EQ(first.size(), static_cast<std::size_t>(c.meshPool->poolCount));
    for (const Storage& s : first) ASSERT_NE(s.positions, nullptr);
    // Twice through every level (the pools lend in turn), with a ball on the first track.
    const int levels = static_cast<int>(c.levels.size());
    for (int pass = 0; pass < 2 * levels; ++pass) {
        c.LoadLevelDebug(pass % levels);
        m.Frame();
        const SplineCurve& curve = c.splineContainers->front()->spline->curve();
        m.PressWorld(curve.PositionAtDistance(curve.Length() * 0.5f));
        for (int frame = 0; frame < 240 && c.gameOverFrame() == 0; ++frame) m.Frame();
        EXPECT_EQ(byAddress(TrailStorage(c)), first) << "level " << pass % levels;
    }
}

// Without drawing no trail mesh is built: nothing is set aside for one.
TEST(TrailModulePool, HeadlessEnginesSetNothingAside) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    Engine engine;
    engine.log().SetEchoToStderr(false);
    engine.drawn = false;
    GameScene scene(engine, content, SceneOptions{});
    engine.Frame();
    for (const VolumeMesh* v : scene.controller().meshPool->pool)
        EXPECT_EQ(v->mesh().positions.capacity(), 0u);
}

}  // namespace
}  // namespace tp
