/*
 * Checks MeshCollider ray casts against an exhaustive search and pins the tie, bounds and
 * mesh-sharing rules around them. In the parameterised test, WorldTriangles moves the mesh into
 * world space, BruteForce finds the winning triangle there, and both the collider's own cast and
 * the engine-wide cast must report that same triangle. The remaining tests use tiny meshes whose
 * answers can be worked out by hand. Every test builds its own Engine, so no colliders carry over
 * from one to the next.
 */
#include "engine/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/Physics.h"
#include "engine/physics/RayQuery.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Engine.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

// The answer every search must give: each world triangle tried in turn, nearest first and the
// lowest index among equals.
struct Reference {
    bool hit = false;
    // Starting at infinity lets the first finite hit win without a special case.
    double distance = std::numeric_limits<double>::infinity();
    int triangle = -1;
};

// Keeps the index order of the mesh, so position t in the result is the same triangle that a hit
// reports as triangleIndex t.
std::vector<Triangle> WorldTriangles(const Mesh& mesh, const glm::mat4& toWorld) {
    auto world = [&](std::uint32_t i) {
        // The fourth component is 1 so that the matrix's translation applies to the point.
        return glm::vec3(toWorld * glm::vec4(mesh.positions[i], 1));
    };
    std::vector<Triangle> out;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t)
        out.push_back({world(mesh.indices[3 * t]), world(mesh.indices[3 * t + 1]),
                       world(mesh.indices[3 * t + 2])});
    return out;
}

// The strict comparison keeps the earlier triangle on an exact tie, which is the lowest-index rule
// the collider is held to. Distances are compared as doubles; narrowing them to float first could
// turn near misses into ties. Intersection itself is left to RayQuery, so this is a reference for
// which triangle wins, not for the intersection arithmetic.
Reference BruteForce(const std::vector<Triangle>& triangles, const Ray& ray) {
    const RayQuery query(ray.origin, ray.direction);
    Reference best;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        double d = 0.0;
        if (!query.HitsTriangle(triangles[t].a, triangles[t].b, triangles[t].c, d)) continue;
        if (d < best.distance) best = {true, d, static_cast<int>(t)};
    }
    return best;
}

struct Terrain {
    const char* name;
    float bumps;         // height range of the grid, world units
    glm::vec3 position;  // placement of the grid object
    glm::quat rotation;
    glm::vec3 scale;
};

// GoogleTest appends this to the test name, so each terrain name must be unique and hold only
// letters, digits or underscores.
std::string TerrainName(const ::testing::TestParamInfo<Terrain>& case_) {
    return case_.param.name;
}

class MeshColliderTree : public ::testing::TestWithParam<Terrain> {};

// A 40 × 40 grid, once bumpy and turned so that no triangle is axis-aligned, once flat and
// unmoved like a track, where leaf boxes share faces with triangle edges. Every triangle is
// listed twice (the copy after all originals), so each hit ties exactly with a twin that the
// tree may reach first.
TEST_P(MeshColliderTree, FindsTheSameHitAsTryingEveryTriangle) {
    const Terrain& terrain = GetParam();
    Engine engine;
    // The fixed seed repeats the same run on a given build. Standard library distributions may
    // differ in how they use the generator, so the exact rays are not the same everywhere.
    std::mt19937 rng(1234);
    // Heights lie between -bumps and +bumps: up to 0.4 either way for "turned", and 0 throughout
    // for "flat".
    std::uniform_real_distribution<float> bump(-terrain.bumps, terrain.bumps);
    auto mesh = test::Grid(40, 20.0f, [&](float, float) { return bump(rng); });
    // The copy is needed because a vector may not insert a range of its own elements: growth would
    // invalidate the source iterators.
    const std::vector<std::uint32_t> once = mesh->indices;
    mesh->indices.insert(mesh->indices.end(), once.begin(), once.end());
    // Triangle t has its twin at t + originals, so an index at or above this count means the wrong
    // one of a tied pair was chosen.
    const int originals = static_cast<int>(once.size() / 3);

    GameObject& object = engine.CreateGameObject(terrain.name);
    object.transform().localPosition = terrain.position;
    object.transform().localRotation = terrain.rotation;
    object.transform().localScale = terrain.scale;
    MeshCollider& collider = object.AddComponent<MeshCollider>(mesh);
    // Without this check the test could pass on a plain linear search and say nothing about the
    // tree.
    ASSERT_TRUE(collider.usesTree());
    // Taken after the placement is set; the object must not move from here on, or the reference
    // triangles would go stale.
    const glm::mat4 toWorld = object.transform().localToWorldMatrix();
    const std::vector<Triangle> triangles = WorldTriangles(*mesh, toWorld);

    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The upper bound of an integer distribution is inclusive, hence size() - 1.
    std::uniform_int_distribution<std::size_t> vertex(0, mesh->positions.size() - 1);
    // Each of the three kinds of ray is cast 400 times, so the final demand for more than 600 hits
    // cannot be met by one kind alone.
    int hits = 0;
    for (int i = 0; i < 1200; ++i) {
        const glm::vec3 origin =
            terrain.position + 25.0f * glm::vec3(unit(rng), unit(rng), unit(rng));
        glm::vec3 target;
        switch (i % 3) {
            case 0:  // somewhere on or near the surface
                target = object.transform().TransformPoint({10 * unit(rng), 10 * unit(rng), 0});
                break;
            case 1:  // exactly through a vertex, where neighbouring triangles and boxes meet
                target = glm::vec3(toWorld * glm::vec4(mesh->positions[vertex(rng)], 1));
                break;
            default:  // anywhere
                target = origin + glm::vec3(unit(rng), unit(rng), unit(rng));
                break;
        }
        const Ray ray{origin, glm::normalize(target - origin)};
        const Reference expected = BruteForce(triangles, ray);
        RaycastHit hit;
        ASSERT_EQ(collider.Raycast(ray, hit), expected.hit) << "ray " << i;
        RaycastHit worldHit;
        ASSERT_EQ(engine.physics().Raycast(ray, worldHit, -1), expected.hit) << "ray " << i;
        if (!expected.hit) continue;
        ++hits;
        // Checks the reference itself: the lower index of each tied pair is an original, never a
        // copy.
        ASSERT_LT(expected.triangle, originals);
        EXPECT_EQ(hit.triangleIndex, expected.triangle) << "ray " << i;
        // Compared exactly, because a tolerance could hide that a neighbouring triangle was
        // picked.
        EXPECT_EQ(hit.distance, static_cast<float>(expected.distance)) << "ray " << i;
        EXPECT_EQ(worldHit.triangleIndex, expected.triangle) << "ray " << i;
        EXPECT_EQ(worldHit.point, hit.point) << "ray " << i;
    }
    // The rays must have put the search to work, not just missed the grid.
    EXPECT_GT(hits, 600);
}

// The turned terrain has a different scale on each axis, so distances measured in object space
// would not match world distances. GLM's quaternion constructor takes w first by default, so {1,
// 0, 0, 0} is no rotation.
INSTANTIATE_TEST_SUITE_P(
    Placements, MeshColliderTree,
    ::testing::Values(
        Terrain{"turned",
                0.4f,
                {3.0f, -1.0f, 12.0f},
                glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f))),
                {1.5f, 0.8f, 2.0f}},
        Terrain{"flat", 0.0f, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}),
    TerrainName);

// A band has two triangles per segment, so counts go up in twos: 64 still does without a tree and
// 66 has one.
TEST(MeshCollider, TreeOnlyForLargeMeshes) {
    Engine engine;
    auto& small = engine.CreateGameObject().AddComponent<MeshCollider>(test::Band(0, 1, 1, 32));
    auto& large = engine.CreateGameObject().AddComponent<MeshCollider>(test::Band(0, 1, 1, 33));
    EXPECT_FALSE(small.usesTree());  // 64 triangles
    EXPECT_TRUE(large.usesTree());   // 66 triangles
}

TEST(MeshCollider, TiesInsideOneMeshGoToTheLowerTriangle) {
    Engine engine;
    // Two coincident triangles listed twice, and a ray through their shared area.
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}};
    // All three triples name the same three corners in different orders, so the ray meets each at
    // distance 3 and only the list order can decide.
    mesh->indices = {0, 1, 2, 2, 1, 0, 0, 2, 1};
    auto& collider = engine.CreateGameObject().AddComponent<MeshCollider>(mesh);
    RaycastHit hit;
    ASSERT_TRUE(collider.Raycast({{-0.5f, -0.5f, -3.0f}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
}

TEST(MeshCollider, BoundsFollowThePlacement) {
    Engine engine;
    GameObject& object = engine.CreateGameObject();
    auto& collider = object.AddComponent<MeshCollider>(test::Band(0.0f, 4.0f, 1.0f, 2));
    EXPECT_EQ(collider.bounds().min, glm::vec3(0, -1, 0));
    EXPECT_EQ(collider.bounds().max, glm::vec3(4, 1, 0));
    object.transform().localPosition = {0, 0, 5};
    object.transform().localScale = {2, 3, 1};
    // The band spans x 0 to 4 and y -1 to 1. Scaling by (2, 3, 1) and moving by 5 along z gives x
    // 0 to 8, y -3 to 3 and z 5, without a frame or any call to the collider in between.
    EXPECT_EQ(collider.bounds().min, glm::vec3(0, -3, 5));
    EXPECT_EQ(collider.bounds().max, glm::vec3(8, 3, 5));
    collider.SetMesh(nullptr);
    EXPECT_TRUE(collider.bounds().empty());
}

// A cast on one collider asks only about its geometry and the distance limit. Layer masks and the
// enabled state belong to the engine-wide cast.
TEST(MeshCollider, SingleColliderCastHonoursMaxDistanceButNotLayerOrActivity) {
    Engine engine;
    GameObject& object = engine.CreateGameObject();
    object.transform().localPosition = {0, 0, 4};
    object.SetLayer(2);
    auto& collider = object.AddComponent<MeshCollider>(test::Quad(1.0f));
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    EXPECT_TRUE(collider.Raycast(ray, hit, 4.0f));  // exactly at the limit counts
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_FALSE(collider.Raycast(ray, hit, 3.99f));
    collider.SetEnabled(false);
    EXPECT_TRUE(collider.Raycast(ray, hit));
    // The mask admits every layer, so it is the disabled state that hides the collider here.
    EXPECT_FALSE(engine.physics().Raycast(ray, hit, -1));
}

TEST(MeshCollider, SharesTheMeshFilterMeshAndSeesItsRebuilds) {
    Engine engine;
    GameObject& object = engine.CreateGameObject("track");
    auto& filter = object.AddComponent<MeshFilter>(test::Quad(1.0f));
    // Given no mesh of its own, the collider takes the one from the MeshFilter on the same object.
    auto& collider = object.AddComponent<MeshCollider>();
    EXPECT_EQ(collider.mesh().get(), filter.mesh.get());

    RaycastHit hit;
    EXPECT_TRUE(engine.physics().Raycast({0, 0, -1}, {0, 0, 1}, hit, -1));
    // The mesh is edited in place, so the collider still holds the same object and has to notice
    // the new contents. The quad covered x -1 to 1 and the band covers 5 to 7, so the hit moves
    // from x = 0 to x = 6.
    Mesh& mesh = filter.EnsureMesh();
    const auto moved = test::Band(5.0f, 7.0f, 1.0f, 1);
    mesh.Clear();
    mesh.positions = moved->positions;
    mesh.indices = moved->indices;
    EXPECT_FALSE(engine.physics().Raycast({0, 0, -1}, {0, 0, 1}, hit, -1));
    EXPECT_TRUE(engine.physics().Raycast({6, 0, -1}, {0, 0, 1}, hit, -1));
}

// A collider without a mesh may sit in the world and simply cannot be hit; setting a mesh later
// makes it count from the next cast.
TEST(MeshCollider, WithoutMeshNothingIsHit) {
    Engine engine;
    auto& collider = engine.CreateGameObject().AddComponent<MeshCollider>();
    EXPECT_EQ(collider.mesh(), nullptr);
    RaycastHit hit;
    EXPECT_FALSE(engine.physics().Raycast({0, 0, -1}, {0, 0, 1}, hit, -1));
    collider.SetMesh(test::Quad(1.0f));
    EXPECT_TRUE(engine.physics().Raycast({0, 0, -1}, {0, 0, 1}, hit, -1));
}

}  // namespace
}  // namespace tp
