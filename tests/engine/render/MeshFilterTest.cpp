/*
 * Checks that a filter hands back the mesh it has, and that one without a mesh makes an empty one
 * and keeps it.
 */
#include "engine/render/MeshFilter.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

TEST(MeshFilter, EnsureMeshKeepsAnExistingMesh) {
    Engine engine;
    auto mesh = test::Quad(1.0f);
    auto& filter = engine.CreateGameObject().AddComponent<MeshFilter>(mesh);
    EXPECT_EQ(&filter.EnsureMesh(), mesh.get());
    filter.mesh = nullptr;
    Mesh& made = filter.EnsureMesh();
    EXPECT_EQ(made.triangleCount(), 0u);
    EXPECT_EQ(filter.mesh.get(), &made);
}

}  // namespace
}  // namespace tp
