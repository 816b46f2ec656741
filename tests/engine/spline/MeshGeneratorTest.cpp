/*
 * Checks how a MeshGenerator takes in modules, gives them up again and decides when to rebuild
 * them. The rig supplies a path and a shape; a trail of extrusion, volume and output is linked
 * behind them, and a change of the extrusion's range must reach the output's mesh through a
 * rebuild. The first tests cover attaching, moving to another generator and destruction. The later
 * ones change the range frame by frame and use the output's version to tell in which frames a
 * rebuild took place.
 */
#include "engine/spline/MeshGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/spline/GeneratorRig.h"

namespace tp {
namespace {

using test::GeneratorRig;
using test::Trail;

constexpr float kTol = 1e-4f;

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Attaching keeps the local values, so the module moves in the world. The generator is shifted,
// turned and scaled so that keeping the world placement instead would alter the local position,
// rotation and scale.
TEST(MeshGenerator, AttachKeepsLocalPlacementUnderTheGenerator) {
    GeneratorRig r(test::StraightTrack(), false);
    r.generatorObject.transform().localPosition = {10.0f, -2.0f, 0.0f};
    r.generatorObject.transform().localRotation = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
    r.generatorObject.transform().localScale = glm::vec3(2.0f);

    Trail t = r.NewModules();
    Transform& m = t.extrusion->transform();
    const glm::vec3 pos{1.0f, 2.0f, 3.0f};
    const glm::quat rot = glm::angleAxis(1.0f, glm::normalize(glm::vec3(1, 1, 0)));
    const glm::vec3 scale{0.5f, 3.0f, 1.5f};
    m.localPosition = pos;
    m.localRotation = rot;
    m.localScale = scale;

    r.generator.Attach(*t.extrusion);
    EXPECT_EQ(m.parent(), &r.generatorObject.transform());
    EXPECT_EQ(t.extrusion->generator(), &r.generator);
    // Exact comparison: the local values must be left untouched, not computed back to nearly the
    // same.
    EXPECT_EQ(m.localPosition, pos);
    EXPECT_EQ(m.localRotation, rot);
    EXPECT_EQ(m.localScale, scale);
    ExpectNear(m.position(), r.generatorObject.transform().TransformPoint(pos));
}

TEST(MeshGenerator, ANewTrailObjectSitsAtTheGeneratorsOrigin) {
    GeneratorRig r(test::StraightTrack(), false);
    r.generatorObject.transform().localPosition = {3.0f, 4.0f, -0.1f};
    Trail t = r.NewModules();
    t.output->transform().localPosition = {7.0f, 7.0f, 7.0f};  // where the pool left it
    // Wire sets the local position to zero before attaching, and Attach keeps it, so the output
    // ends up exactly at the generator's place.
    t = r.Wire(t);
    ExpectNear(t.output->transform().position(), r.generatorObject.transform().position());
}

TEST(MeshGenerator, ModulesAlreadyBelowTheGeneratorStayWhereTheyAre) {
    GeneratorRig r(test::StraightTrack(), false);
    // The rig's path input sits on a child of the generator's object; the rig attached it.
    EXPECT_EQ(r.path.transform().parent(), &r.generatorObject.transform());
    EXPECT_EQ(r.path.generator(), &r.generator);
    // A module on the generator's own object.
    ShapeInput& own = r.generatorObject.AddComponent<ShapeInput>();
    // This module shares the generator's transform, which cannot become its own child, so
    // attaching must leave the parent alone.
    r.generator.Attach(own);
    EXPECT_EQ(own.generator(), &r.generator);
    EXPECT_EQ(r.generatorObject.transform().parent(), &r.level.transform());
}

TEST(MeshGenerator, AModuleAttachedElsewhereLeavesTheFirstGenerator) {
    GeneratorRig first(test::StraightTrack(), false);
    Trail t = first.NewTrail();
    // A wired trail starts with an empty range from 0 to 0 and would have no vertices to check.
    t.extrusion->SetTo(1.0f);
    first.generator.RebuildNow();
    ASSERT_GT(t.output->mesh().vertexCount(), 0u);

    // A second track's generator in the same scene.
    GameObject& g2Object = first.engine.CreateGameObject("generator 2");
    MeshGenerator& g2 = g2Object.AddComponent<MeshGenerator>();
    g2.Attach(*t.extrusion);
    EXPECT_EQ(t.extrusion->generator(), &g2);
    EXPECT_FALSE(first.generator.Has(*t.extrusion));
    EXPECT_TRUE(g2.Has(*t.extrusion));
    EXPECT_EQ(t.extrusion->transform().parent(), &g2Object.transform());
    // It came without its old links, so the first track's modules no longer reach it.
    EXPECT_EQ(t.extrusion->GetInput("Path")->source(), nullptr);
    // The link is gone from both ends: the input has no source, and the path's output no longer
    // lists the extrusion.
    EXPECT_TRUE(first.path.GetOutput("Path")->links().empty());
    EXPECT_TRUE(t.extrusion->GetOutput("Volume")->links().empty());

    // The first generator's rebuild does not touch it; the second one's does.
    const std::size_t rings = t.extrusion->rings().size();
    first.generator.RebuildNow();
    EXPECT_EQ(t.extrusion->rings().size(), rings);
    // Without a path the extrusion builds to nothing, and the emptied rings prove that this
    // generator did rebuild it.
    g2.RebuildNow();
    EXPECT_TRUE(t.extrusion->rings().empty());  // no path any more
}

TEST(MeshGenerator, AnAttachedOutputShowsNothingUntilItsNewGeneratorRebuildsIt) {
    GeneratorRig a(test::StraightTrack(), false);
    Trail t = a.NewTrail();
    t.extrusion->SetTo(1.0f);
    a.generator.RebuildNow();
    ASSERT_GT(t.output->mesh().vertexCount(), 0u);
    // Taken before the move, so that the check at the end shows the clearing itself counts as a
    // new version.
    const auto before = t.output->version();

    // The pool lends the output to another track's generator.
    GameObject& g2Object = a.engine.CreateGameObject("generator 2");
    MeshGenerator& g2 = g2Object.AddComponent<MeshGenerator>();
    // No rebuild follows. The old mesh belongs to the first track and has to vanish in the Attach
    // call itself.
    g2.Attach(*t.output);
    EXPECT_EQ(t.output->mesh().vertexCount(), 0u);
    EXPECT_TRUE(t.output->mesh().indices.empty());
    EXPECT_GT(t.output->version(), before);
}

TEST(MeshGenerator, DestroyingTheGeneratorKeepsItsModulesAliveAndUnlinked) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    t.extrusion->SetTo(1.0f);
    r.generator.RebuildNow();
    GameObject& pathObject = r.pathObject;
    const std::vector<GameObject*> modules = {&t.extrusion->gameObject(), &t.volume->gameObject(),
                                              &t.output->gameObject()};

    r.engine.Destroy(r.level);  // the level instance goes, the generator with it
    // Frees the destroyed objects now, without running a frame, so the object count below is
    // final.
    r.engine.CollectDestroyed();

    for (GameObject* m : modules) {
        SCOPED_TRACE(m->name());
        EXPECT_FALSE(m->destroyed());
        // The modules were below the destroyed generator. They survive only because they are moved
        // to the scene root rather than destroyed along with their parent.
        EXPECT_EQ(m->transform().parent(), nullptr);
        EXPECT_TRUE(m->activeInHierarchy());
    }
    EXPECT_EQ(t.extrusion->generator(), nullptr);
    EXPECT_EQ(t.output->generator(), nullptr);
    for (GeneratorModule* m : std::vector<GeneratorModule*>{t.extrusion, t.volume, t.output}) {
        for (const auto& s : m->inputs()) EXPECT_TRUE(s->links().empty()) << m->name();
        for (const auto& s : m->outputs()) EXPECT_TRUE(s->links().empty()) << m->name();
    }
    // The level's own inputs went with the level.
    const auto roots = r.engine.RootObjects();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), &pathObject), 0);
    // Extrusion, volume and output remain; level, generator, path and shape are gone.
    EXPECT_EQ(r.engine.ObjectCount(), 3u);
}

TEST(MeshGenerator, ModulesTakenBackBeforeTheLevelGoesStayWithTheirPool) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    GameObject& poolParent = r.engine.CreateGameObject("pool");
    // Only the parent changes here, as a pool would do it; nothing tells the generator's Attach
    // bookkeeping directly. When the generator goes, it must still clear the module's links and
    // back pointer, but leave the new parent as it is.
    t.extrusion->transform().SetParent(&poolParent.transform());
    r.engine.Destroy(r.level);
    r.engine.CollectDestroyed();
    EXPECT_EQ(t.extrusion->transform().parent(), &poolParent.transform());
    EXPECT_FALSE(t.extrusion->gameObject().destroyed());
    EXPECT_EQ(t.extrusion->generator(), nullptr);
    EXPECT_TRUE(t.extrusion->GetOutput("Volume")->links().empty());
    // The others were still below the generator and were handed to the scene root.
    EXPECT_EQ(t.volume->transform().parent(), nullptr);
    EXPECT_FALSE(t.volume->gameObject().destroyed());
}

TEST(MeshGenerator, RemovingTheGeneratorComponentLeavesItsModulesInPlace) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    // Only the component goes. Its object lives on, so there is no need to move the modules below
    // it, though they still lose their generator and links.
    r.generatorObject.RemoveComponent(r.generator);
    EXPECT_EQ(t.extrusion->generator(), nullptr);
    EXPECT_EQ(t.extrusion->transform().parent(), &r.generatorObject.transform());
    EXPECT_TRUE(t.extrusion->GetInput("Path")->links().empty());
}

// Frames (1-based) in which the trail's mesh was rebuilt, when `change` runs before every frame.
template <class Change>
std::vector<int> RebuildFrames(GeneratorRig& r, Trail t, int frames, Change change) {
    std::vector<int> out;
    // Starts from the current version, so rebuilds made before this call are not recorded.
    auto last = t.output->version();
    for (int f = 1; f <= frames; ++f) {
        // Runs before the frame, so a change made for frame f can be rebuilt in that same frame,
        // and a RebuildNow made here is recorded under f too.
        change(f);
        r.engine.Frame();
        if (t.output->version() != last) out.push_back(f);
        last = t.output->version();
    }
    return out;
}

// The delay is counted in whole frames of 1/60 second, and the first change needs no wait. With
// 0.1 seconds, or 6 frames, rebuilds fall in frames 1, 7 and 13.
TEST(MeshGenerator, AutomaticRefreshWaitsForTheDelayAfterEachRebuild) {
    struct Case {
        float delay;
        int frames;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {0.05f, 10, {1, 4, 7, 10}},  // 3 frames
        {0.0f, 4, {1, 2, 3, 4}},    {1.0f / 60.0f, 3, {1, 2, 3}},
        {0.1f, 14, {1, 7, 13}},     {0.04f, 6, {1, 3, 5}},  // 2.4 frames round to 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        GeneratorRig r(test::StraightTrack(), false);
        Trail t = r.NewTrail();
        r.generator.refreshDelay = c.delay;
        r.generator.autoRefresh = true;
        // The range grows in every frame, so a change is always pending and the delay alone sets
        // the rhythm.
        const auto frames = RebuildFrames(
            r, t, c.frames, [&](int f) { t.extrusion->SetTo(0.05f * static_cast<float>(f)); });
        EXPECT_EQ(frames, c.expected);
        // The last rebuild took the latest range.
        if (frames.back() == c.frames) {
            // The track is 10 long and runs along x, so the mesh ends at 10 times the range: after
            // 10 frames 0.05 * 10 * 10 = 5. Cases whose last frame had no rebuild are left out,
            // since their mesh still shows an older range.
            EXPECT_NEAR(t.output->mesh().bounds.max.x, 0.05f * 10.0f * c.frames, kTol);
        }
    }
}

// The change of frame 2 falls within the 3 frames after the first rebuild and waits until frame 4.
// By frame 9 the wait is long over, so that change is built in its own frame.
TEST(MeshGenerator, AChangeAfterAQuietSpellIsRebuiltAtOnce) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    r.generator.refreshDelay = 0.05f;
    r.generator.autoRefresh = true;
    const auto frames = RebuildFrames(r, t, 12, [&](int f) {
        if (f == 1 || f == 2 || f == 9) t.extrusion->SetTo(0.1f * static_cast<float>(f));
    });
    EXPECT_EQ(frames, (std::vector<int>{1, 4, 9}));
    EXPECT_EQ(r.generator.rebuildCount(), 3u);
    EXPECT_NEAR(t.output->mesh().bounds.max.x, 9.0f, kTol);
}

TEST(MeshGenerator, NothingIsRebuiltWithoutAChange) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    t.extrusion->SetTo(0.5f);
    r.generator.refreshDelay = 0.05f;
    r.generator.autoRefresh = true;
    // Uses up the changes made while the trail was set up, which gives one rebuild as the starting
    // point.
    r.engine.Frame();
    const auto count = r.generator.rebuildCount();
    const auto version = t.output->version();
    ASSERT_EQ(count, 1u);
    for (int i = 0; i < 10; ++i) r.engine.Frame();
    EXPECT_EQ(r.generator.rebuildCount(), count);
    EXPECT_EQ(t.output->version(), version);
    // Setting a value to what it already is changes nothing either.
    t.extrusion->SetTo(0.5f);
    // Zero is also what the rig set when wiring the trail, so this is no change either.
    t.extrusion->SetFromWrapped(0.0f);
    for (int i = 0; i < 5; ++i) r.engine.Frame();
    EXPECT_EQ(t.output->version(), version);
}

TEST(MeshGenerator, OnlyAnEnabledGeneratorOnAnActiveObjectRefreshesByItself) {
    enum class Off { Disabled, Inactive, InactiveParent, NoAutoRefresh };
    // Each round has one single reason not to refresh, so none can hide behind another.
    for (Off off : {Off::Disabled, Off::Inactive, Off::InactiveParent, Off::NoAutoRefresh}) {
        SCOPED_TRACE(static_cast<int>(off));
        GeneratorRig r(test::StraightTrack(), false);
        Trail t = r.NewTrail();
        r.generator.refreshDelay = 0.05f;
        r.generator.autoRefresh = off != Off::NoAutoRefresh;
        if (off == Off::Disabled) r.generator.SetEnabled(false);
        if (off == Off::Inactive) r.generatorObject.SetActive(false);
        if (off == Off::InactiveParent) r.level.SetActive(false);
        t.extrusion->SetTo(1.0f);
        for (int i = 0; i < 10; ++i) r.engine.Frame();
        EXPECT_EQ(r.generator.rebuildCount(), 0u);
        // The change is not dropped while the generator is off; it stays pending for a later
        // rebuild.
        EXPECT_TRUE(t.extrusion->changed());
        EXPECT_EQ(t.output->mesh().vertexCount(), 0u);
        // A tool can still ask.
        r.generator.RebuildNow();
        // An explicit call works in all four cases, including the disabled and inactive ones.
        EXPECT_GT(t.output->mesh().vertexCount(), 0u);
    }
}

TEST(MeshGenerator, RebuildNowIgnoresTheDelayAndCountsAsARebuild) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    // The delay is 3 frames. Counted from the explicit rebuild at the time of frame 3, the next
    // automatic ones fall in frames 6 and 9.
    r.generator.refreshDelay = 0.05f;
    r.generator.autoRefresh = true;
    const auto frames = RebuildFrames(r, t, 9, [&](int f) {
        // Set before the explicit call, so in frame 4 there is a new range for it to build.
        t.extrusion->SetTo(0.1f * static_cast<float>(f));
        if (f == 4) r.generator.RebuildNow();  // after frame 3, shows in the record of frame 4
    });
    // Without the call: 1, 4, 7. The call rebuilt at the time of frame 3, so the wait for the
    // next automatic rebuild runs from there.
    EXPECT_EQ(frames, (std::vector<int>{1, 4, 6, 9}));
}

TEST(MeshGenerator, UpstreamModulesAreRebuiltBeforeTheirConsumers) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewModules();
    // Attached in reverse order: the generator must still build the extrusion first.
    r.generator.Attach(*t.output);
    // Wire is not used here because it attaches the extrusion first, which would give the right
    // order by itself. The links have to decide the order instead.
    r.generator.Attach(*t.volume);
    r.generator.Attach(*t.extrusion);
    Link(*r.path.GetOutput("Path"), *t.extrusion->GetInput("Path"));
    Link(*r.shape.GetOutput("Shape"), *t.extrusion->GetInput("Cross"));
    Link(*t.extrusion->GetOutput("Volume"), *t.volume->GetInput("Volume"));
    Link(*t.volume->GetOutput("VMesh"), *t.output->GetInput("VMesh"));
    t.extrusion->SetTo(1.0f);
    r.generator.RebuildNow();
    // Had the output been built before the volume, it would have taken over an empty mesh.
    EXPECT_EQ(t.output->mesh().vertexCount(), t.volume->mesh().vertexCount());
    EXPECT_GT(t.output->mesh().vertexCount(), 0u);
    // One rebuild must settle the whole chain, with no module left marked as changed.
    EXPECT_FALSE(r.generator.HasChanges());
}

}  // namespace
}  // namespace tp
