/*
 * Checks how slots connect generator modules. A rig supplies a path and a shape, and NewTrail
 * hangs a chain of extrusion, volume and output modules on them, already linked. The tests then
 * link, unlink or destroy parts of that chain. They read the outcome at once in the link lists and
 * change flags, and after RebuildNow in the output mesh, since data moves along links at a
 * rebuild.
 */
#include "engine/spline/ModuleSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/spline/GeneratorRig.h"

namespace tp {
namespace {

using test::GeneratorRig;
using test::Trail;

TEST(ModuleSlot, SlotsAreFoundByNameAndCarryTheirKind) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    struct Case {
        GeneratorModule* module;
        bool input;
        std::string name;
        SlotData data;
    };
    // Both ends of a link carry the same kind, but the names may differ: the shape's "Shape"
    // output feeds the extrusion's "Cross" input, and both hold SlotData::Shape.
    const std::vector<Case> cases = {
        {&r.path, false, "Path", SlotData::Path},
        {&r.shape, false, "Shape", SlotData::Shape},
        {t.extrusion, true, "Path", SlotData::Path},
        {t.extrusion, true, "Cross", SlotData::Shape},
        {t.extrusion, false, "Volume", SlotData::Volume},
        {t.volume, true, "Volume", SlotData::Volume},
        {t.volume, false, "VMesh", SlotData::VMesh},
        {t.output, true, "VMesh", SlotData::VMesh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module->name() + " " + c.name);
        ModuleSlot* slot = c.input ? c.module->GetInput(c.name) : c.module->GetOutput(c.name);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->name(), c.name);
        EXPECT_EQ(slot->isInput(), c.input);
        EXPECT_EQ(slot->data(), c.data);
        EXPECT_EQ(&slot->owner(), c.module);
        // The other direction of the same name is not there.
        EXPECT_EQ(c.input ? c.module->GetOutput(c.name) : c.module->GetInput(c.name), nullptr);
    }
    EXPECT_EQ(t.extrusion->GetInput("path"), nullptr);  // names are exact
    EXPECT_EQ(t.output->GetOutput("VMesh"), nullptr);
    EXPECT_EQ(r.path.inputs().size(), 0u);
}

TEST(ModuleSlot, LinkingAgainIsNothing) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    // The rebuild clears the flags raised by setting up the trail. Without it they would still be
    // up, and the checks below could not tell what the second Link did.
    t.extrusion->SetTo(0.5f);
    r.generator.RebuildNow();
    ASSERT_FALSE(r.generator.HasChanges());

    ModuleSlot& out = *r.path.GetOutput("Path");
    ModuleSlot& in = *t.extrusion->GetInput("Path");
    Link(out, in);
    EXPECT_EQ(out.links(), std::vector<ModuleSlot*>{&in});
    EXPECT_EQ(in.links(), std::vector<ModuleSlot*>{&out});
    // Not even a rebuild is due.
    EXPECT_FALSE(t.extrusion->changed());
    EXPECT_FALSE(r.generator.HasChanges());
}

TEST(ModuleSlot, AnInputTakesOneLinkAndTheNewOneWins) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    t.extrusion->SetTo(1.0f);
    r.generator.RebuildNow();
    ASSERT_NEAR(t.output->mesh().bounds.min.y, -0.5f, 1e-4f);

    // A second path, 5 units higher.
    GameObject& other = r.engine.CreateGameObject("other path", &r.generatorObject.transform());
    PathInput& path2 = other.AddComponent<PathInput>();
    Spline& spline2 = other.AddComponent<Spline>();
    spline2.SetPoints({{0, 5, 0}, {10, 5, 0}}, false);
    path2.spline = &spline2;
    r.generator.Attach(path2);

    // The input already has r.path as its source. Linking it anew has to drop the old link at both
    // ends, or r.path's output would go on listing an input that no longer reads it.
    Link(*path2.GetOutput("Path"), *t.extrusion->GetInput("Path"));
    EXPECT_TRUE(r.path.GetOutput("Path")->links().empty());
    EXPECT_EQ(t.extrusion->GetInput("Path")->source(), path2.GetOutput("Path"));
    EXPECT_TRUE(t.extrusion->changed());

    // The data follows the new link at the next rebuild, not before.
    EXPECT_NEAR(t.output->mesh().bounds.min.y, -0.5f, 1e-4f);
    r.generator.RebuildNow();
    // The band is 1 unit wide around the curve, so a path at y = 5 gives 4.5 to 5.5.
    EXPECT_NEAR(t.output->mesh().bounds.min.y, 4.5f, 1e-4f);
    EXPECT_NEAR(t.output->mesh().bounds.max.y, 5.5f, 1e-4f);
}

TEST(ModuleSlot, AnOutputFeedsManyInputs) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail a = r.NewTrail();
    Trail b = r.NewTrail();
    EXPECT_EQ(r.path.GetOutput("Path")->links().size(), 2u);
    EXPECT_EQ(r.shape.GetOutput("Shape")->links().size(), 2u);
    // The two trails share the path but keep their own range: on the 10 unit track a covers x from
    // 0 to 5 and b from 5 to 10.
    a.extrusion->SetTo(0.5f);
    b.extrusion->SetFromWrapped(0.5f);
    b.extrusion->SetTo(1.0f);
    r.generator.RebuildNow();
    EXPECT_NEAR(a.output->mesh().bounds.max.x, 5.0f, 1e-4f);
    EXPECT_NEAR(b.output->mesh().bounds.min.x, 5.0f, 1e-4f);
    EXPECT_NEAR(b.output->mesh().bounds.max.x, 10.0f, 1e-4f);
}

TEST(ModuleSlot, UnlinkingEmptiesWhatFollowsAtTheNextRebuild) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    t.extrusion->SetTo(1.0f);
    r.generator.RebuildNow();
    ASSERT_GT(t.output->mesh().vertexCount(), 0u);

    Unlink(*r.path.GetOutput("Path"), *t.extrusion->GetInput("Path"));
    EXPECT_EQ(t.extrusion->GetInput("Path")->source(), nullptr);
    EXPECT_TRUE(r.generator.HasChanges());
    r.generator.RebuildNow();
    EXPECT_EQ(t.output->mesh().vertexCount(), 0u);
    EXPECT_TRUE(t.output->mesh().indices.empty());

    // Unlinking what is not linked changes nothing.
    Unlink(*r.path.GetOutput("Path"), *t.extrusion->GetInput("Path"));
    // The rebuild above cleared the flags, so a needless mark by the second Unlink would show
    // here.
    EXPECT_FALSE(r.generator.HasChanges());
}

TEST(ModuleSlot, ADestroyedModuleLeavesNoLinksBehind) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    // Takes away the middle of the chain. t.volume dangles from here on and must not be used; the
    // neighbours on both sides have to lose their link to it.
    r.engine.DestroyImmediate(t.volume->gameObject());
    EXPECT_TRUE(t.extrusion->GetOutput("Volume")->links().empty());
    EXPECT_EQ(t.output->GetInput("VMesh")->source(), nullptr);
    EXPECT_EQ(r.generator.modules().size(), 4u);  // path, shape, extrusion, output
    t.extrusion->SetTo(1.0f);
    r.generator.RebuildNow();  // must not reach the freed module
    EXPECT_EQ(t.output->mesh().vertexCount(), 0u);
    EXPECT_GT(t.extrusion->rings().size(), 1u);
}

}  // namespace
}  // namespace tp
