/*
 * Checks that a MeshOutput shows the mesh of the volume it is linked to, expressed in the space of
 * its own object. The volume's mesh is in world coordinates, so an output placed at the world
 * origin can share it, while one placed elsewhere keeps a converted copy. Its version has to move
 * on whenever the shown mesh changes, including when it becomes empty.
 */
#include "engine/spline/MeshOutput.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/spline/GeneratorRig.h"

namespace tp {
namespace {

using test::GeneratorRig;
using test::Trail;

TEST(MeshOutput, ItsMeshIsInItsObjectsSpace) {
    GeneratorRig r(test::WavyTrack(), false);
    Trail t = r.NewTrail();
    // The generator, and so the trail object at its origin, is moved and turned; the curve's
    // points are world positions and stay where they are.
    r.generatorObject.transform().localPosition = {2.0f, -1.0f, 0.5f};
    // The trail was wired before this move, and its output follows as a child of the generator.
    r.generatorObject.transform().localRotation = glm::angleAxis(0.7f, glm::vec3(0, 0, 1));
    for (float to : {0.5f, 0.8f}) {  // a first build, then a grown trail
        SCOPED_TRACE(to);
        t.extrusion->SetTo(to);
        r.generator.RebuildNow();
        const Mesh& world = t.volume->mesh();
        const Mesh& local = t.output->mesh();
        ASSERT_EQ(local.vertexCount(), world.vertexCount());
        ASSERT_GT(local.vertexCount(), 0u);
        const Transform& tr = t.output->transform();
        for (std::size_t i = 0; i < local.vertexCount(); ++i) {
            // Takes the local vertex back to the world, where it must meet the volume's vertex
            // with the same index.
            const glm::vec3 p = tr.TransformPoint(local.positions[i]);
            ASSERT_NEAR(glm::distance(p, world.positions[i]), 0.0f, 1e-4f) << i;
            // Normals are directions, so they are only rotated; the position of the object must
            // not enter.
            const glm::vec3 n = tr.rotation() * local.normals[i];
            ASSERT_NEAR(glm::distance(n, world.normals[i]), 0.0f, 1e-4f) << i;
        }
        EXPECT_EQ(local.indices, world.indices);
        // Built afresh from the local vertices. Turning the world box instead would give a larger
        // box than the exact one expected here.
        Bounds expected;
        for (const glm::vec3& p : local.positions) expected.Encapsulate(p);
        EXPECT_EQ(local.bounds.min, expected.min);
        EXPECT_EQ(local.bounds.max, expected.max);
    }
}

TEST(MeshOutput, EveryRebuildMovesTheVersionOn) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    auto v = t.output->version();
    // Covers growing, shrinking and an empty range, as each of them has to be noticeable from the
    // version alone.
    for (float to : {0.2f, 0.4f, 0.1f, 0.0f}) {
        t.extrusion->SetTo(to);
        r.generator.RebuildNow();
        EXPECT_GT(t.output->version(), v) << to;
        v = t.output->version();
    }
    EXPECT_EQ(t.output->mesh().vertexCount(), 0u);
}

TEST(MeshOutput, PlacedAsTheWorldItShowsTheBuiltDataWithoutACopy) {
    GeneratorRig r(test::WavyTrack(), false);
    Trail t = r.NewTrail();
    t.extrusion->SetTo(0.7f);
    r.generator.RebuildNow();
    // Compares addresses, not contents: both accessors return the very same mesh.
    EXPECT_EQ(&t.output->mesh(), &t.volume->mesh());
    // Moved away, it holds its own copy from the next rebuild on.
    r.generatorObject.transform().localPosition = {0.0f, 1.0f, 0.0f};
    // Gives the next rebuild a change to work on.
    t.extrusion->SetTo(0.8f);
    r.generator.RebuildNow();
    EXPECT_NE(&t.output->mesh(), &t.volume->mesh());
    // The object sits 1 higher, so the same world points lie 1 lower in its own space.
    EXPECT_NEAR(t.output->mesh().bounds.min.y, t.volume->mesh().bounds.min.y - 1.0f, 1e-4f);
}

TEST(MeshOutput, LosingItsSourceShowsNothingAtOnce) {
    // The source is lost once by unlinking and once by destroying the volume's object. No rebuild
    // follows in either case, so the output must react to the loss itself.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        GeneratorRig r(test::WavyTrack(), false);
        Trail t = r.NewTrail();
        t.extrusion->SetTo(0.7f);
        r.generator.RebuildNow();
        ASSERT_GT(t.output->mesh().vertexCount(), 0u);
        const auto v = t.output->version();
        if (destroy) {
            r.engine.DestroyImmediate(t.volume->gameObject());
        } else {
            Unlink(*t.volume->GetOutput("VMesh"), *t.output->GetInput("VMesh"));
        }
        EXPECT_EQ(t.output->mesh().vertexCount(), 0u);
        EXPECT_TRUE(t.output->mesh().bounds.empty());
        EXPECT_GT(t.output->version(), v);
    }
}

TEST(MeshOutput, ACopyAwayFromTheWorldGrowsInItsFirstBuffers) {
    GeneratorRig r(test::SquareLoop(), true);
    // Away from the origin the output holds its own copy; at the origin it would share the
    // volume's mesh and this test would check the wrong buffer.
    r.generatorObject.transform().localPosition = {1.0f, 2.0f, 0.0f};
    Trail t = r.NewTrail(25);
    r.generator.RebuildNow();  // the empty trail of a level's set-up
    t.extrusion->SetLength(0.05f);
    r.generator.RebuildNow();
    // Taken after the first build that has a length, when the copy has received its buffer.
    const glm::vec3* data = t.output->mesh().positions.data();
    // The length grows in steps of 0.05 up to 1.0. An unchanged address afterwards means that the
    // first buffer had room for all of them and the vertices were not moved to new storage.
    for (int i = 2; i <= 20; ++i) {
        t.extrusion->SetLength(0.05f * static_cast<float>(i));
        r.generator.RebuildNow();
    }
    EXPECT_EQ(t.output->mesh().positions.data(), data);
    EXPECT_EQ(t.output->mesh().vertexCount(), t.volume->mesh().vertexCount());
}

}  // namespace
}  // namespace tp
