/*
 * Checks a volume mesh through a small generator graph in which an extrusion feeds it and an
 * output draws it. A test changes a trail, calls RebuildNow and then reads the meshes, since
 * geometry follows on a rebuild, while a material set on the volume reaches the output without
 * one.
 */
#include "engine/spline/VolumeMesh.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/spline/GeneratorRig.h"

namespace tp {
namespace {

using test::GeneratorRig;
using test::Trail;

TEST(VolumeMesh, TextureCoordinatesRunAcrossTheSectionAndAlongThePath) {
    GeneratorRig r(test::StraightTrack(), false);
    // Uneven spacing separates distance from index: over a width of 2, the middle point gives u =
    // (0 + 0.5) / 2 = 0.25, where an even split would give 0.5.
    r.shape.SetPoints({{-0.5f, 0.0f}, {0.0f, 0.0f}, {1.5f, 0.0f}}, false);
    Trail t = r.NewTrail(2);
    t.extrusion->SetFromWrapped(0.25f);
    t.extrusion->SetTo(0.6f);
    r.generator.RebuildNow();
    const Mesh& m = t.volume->mesh();
    const auto& rings = t.extrusion->rings();
    ASSERT_EQ(m.uvs.size(), rings.size() * 3);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.uvs[i * 3 + 0], glm::vec2(0.0f, rings[i].distance));
        EXPECT_EQ(m.uvs[i * 3 + 1], glm::vec2(0.25f, rings[i].distance));
        EXPECT_EQ(m.uvs[i * 3 + 2], glm::vec2(1.0f, rings[i].distance));
        // On a straight track along x, v is x.
        EXPECT_NEAR(m.uvs[i * 3].y, m.positions[i * 3].x, 1e-4f);
    }
    // The track is 10 long, so the fractions 0.25 and 0.6 become distances 2.5 and 6.
    EXPECT_NEAR(m.uvs.front().y, 2.5f, 1e-4f);
    EXPECT_NEAR(m.uvs.back().y, 6.0f, 1e-4f);
}

TEST(VolumeMesh, ItsMaterialIsWhatTheOutputsDraw) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    EXPECT_EQ(t.volume->material(), nullptr);
    EXPECT_EQ(t.output->material(), nullptr);
    auto red = std::make_shared<const Material>(Material{"red", {1, 0, 0, 1}});
    t.volume->SetMaterial(red);
    EXPECT_EQ(t.volume->material(), red);
    EXPECT_EQ(t.output->material(), red);
    // The look needs no rebuild of the geometry.
    r.generator.RebuildNow();
    t.volume->SetMaterial(red);
    EXPECT_FALSE(r.generator.HasChanges());
    // An output fed by nothing draws nothing.
    Unlink(*t.volume->GetOutput("VMesh"), *t.output->GetInput("VMesh"));
    EXPECT_EQ(t.output->material(), nullptr);
}

TEST(VolumeMesh, ALonelyVolumeMeshIsEmpty) {
    GeneratorRig r(test::StraightTrack(), false);
    Trail t = r.NewTrail();
    t.extrusion->SetTo(1.0f);
    r.generator.RebuildNow();
    // A filled mesh first, so the zero counts below prove that the rebuild cleared it.
    ASSERT_GT(t.volume->mesh().vertexCount(), 0u);
    Unlink(*t.extrusion->GetOutput("Volume"), *t.volume->GetInput("Volume"));
    r.generator.RebuildNow();
    EXPECT_EQ(t.volume->mesh().vertexCount(), 0u);
    EXPECT_TRUE(t.volume->mesh().bounds.empty());
    EXPECT_EQ(t.output->mesh().vertexCount(), 0u);
}

}  // namespace
}  // namespace tp
