/*
 * Exercises ray casts through an engine's physics world: which collider wins, what the hit
 * reports, and how soon scene changes count. Most tests place quads along the z axis with QuadAt
 * and cast along kForward, so the expected distance is plain subtraction. Casts follow directly
 * after a change, usually with no frame in between, because the world must answer from the current
 * state of the scene. Parameterised suites cover layer masks, the ways to switch a collider off,
 * and probes at the border of a track.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/MeshCollider.h"
#include "engine/scene/Engine.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

// In two's complement -5 is ~4, so every bit is set except bit 2, the one worth 4.
constexpr int kAllButLayer2 = -5;
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// A quad of side 2 facing the ray, at `z` on the z axis.
MeshCollider& QuadAt(Engine& engine, float z, int layer = 0, const std::string& name = "quad") {
    GameObject& object = engine.CreateGameObject(name);
    object.transform().localPosition = {0.0f, 0.0f, z};
    object.SetLayer(layer);
    // The quad reaches from -1 to 1 in x and y, so rays along z with both coordinates inside that
    // range meet it.
    return object.AddComponent<MeshCollider>(test::Quad(1.0f));
}

TEST(Physics, HitsNearestColliderWhateverTheCreationOrder) {
    Engine engine;
    // The far quad is created first, so a search that stopped at its first hit would return the
    // wrong one.
    MeshCollider& far = QuadAt(engine, 8.0f, 0, "far");
    MeshCollider& near = QuadAt(engine, 3.0f, 0, "near");
    QuadAt(engine, -2.0f, 0, "behind");  // behind the origin: never hit
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0.2f, -0.3f, 0.0f}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_EQ(hit.gameObject, &near.gameObject());
    // The hit's object and transform must be those of the winning collider, not left from another
    // candidate.
    EXPECT_EQ(hit.transform, &near.transform());
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
    EXPECT_EQ(hit.point, glm::vec3(0.2f, -0.3f, 3.0f));
    // Seen from behind, the far quad is nearest: triangles count from both sides.
    ASSERT_TRUE(engine.physics().Raycast({0.0f, 0.0f, 20.0f}, -kForward, hit, -1));
    // From z = 20 looking back, the quads lie 12, 17 and 22 units away, so the one at z = 8 wins.
    EXPECT_EQ(hit.collider, &far);
    EXPECT_FLOAT_EQ(hit.distance, 12.0f);
}

// One quad seen from both sides gives opposite normals, so the reported normal depends on the ray
// and not just on the triangle's winding.
TEST(Physics, NormalFacesTheRayOnEitherSide) {
    Engine engine;
    QuadAt(engine, 5.0f);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1));
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 9}, -kForward, hit, -1));
    EXPECT_EQ(hit.normal, glm::vec3(0, 0, 1));
}

TEST(Physics, DirectionNeedNotBeUnitAndDistanceIsInWorldUnits) {
    Engine engine;
    QuadAt(engine, 4.0f);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, {0, 0, 0.25f}, hit, -1));
    // Measured in lengths of the direction vector the distance would be 4 / 0.25 = 16; the result
    // has to be 4 world units.
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    // A slanted ray: 3-4-5 triangle in the xz plane.
    ASSERT_TRUE(engine.physics().Raycast({-2.25f, 0, 1}, {3, 0, 4}, hit, -1));
    // The unit direction is (0.6, 0, 0.8) and the plane is 3 units away in z, so the distance is 3
    // / 0.8 = 3.75 and x ends at -2.25 + 0.6 * 3.75 = 0.
    EXPECT_NEAR(hit.distance, 3.75f, 1e-6f);
    EXPECT_NEAR(hit.point.x, 0.0f, 1e-6f);
}

TEST(Physics, MissResetsTheHitAndDegenerateRaysHitNothing) {
    Engine engine;
    QuadAt(engine, 4.0f);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_FALSE(engine.physics().Raycast({5, 0, 0}, kForward, hit, -1));  // passes beside it
    // The same hit object was filled by the successful cast before, so null pointers here show
    // that a miss clears it.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.gameObject, nullptr);
    // A zero direction cannot be normalised, so it has to come back as an ordinary miss.
    EXPECT_FALSE(engine.physics().Raycast({0, 0, 0}, {0, 0, 0}, hit, -1));
    EXPECT_FALSE(engine.physics().Raycast({0, 0, 0}, {1, 0, 0}, hit, -1));  // parallel, in plane
}

// One collider on `layer`, cast at with `mask`; it should be hit exactly when bit `layer` of the
// mask is set.
struct MaskCase {
    int layer;
    int mask;
    bool hit;
};

class PhysicsMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PhysicsMask, LayerBitDecides) {
    Engine engine;
    QuadAt(engine, 2.0f, GetParam().layer);
    RaycastHit hit;
    EXPECT_EQ(engine.physics().Raycast({0, 0, 0}, kForward, hit, GetParam().mask), GetParam().hit);
}

// Layer 31 is the sign bit of the mask: INT_MAX has every bit but that one and misses, while
// INT_MIN has only that one and hits. A mask of 0 admits no layer at all.
INSTANTIATE_TEST_SUITE_P(
    Layers, PhysicsMask,
    ::testing::Values(MaskCase{0, kAllButLayer2, true}, MaskCase{1, kAllButLayer2, true},
                      MaskCase{2, kAllButLayer2, false}, MaskCase{3, kAllButLayer2, true},
                      MaskCase{31, kAllButLayer2, true}, MaskCase{2, -1, true},
                      MaskCase{0, 0, false}, MaskCase{5, 1 << 5, true}, MaskCase{4, 1 << 5, false},
                      MaskCase{31, INT_MAX, false}, MaskCase{31, INT_MIN, true}));

// The mask has to be applied while searching. Choosing the nearest collider first and checking its
// layer afterwards would find the quad at z = 1 and report a miss instead of the track at z = 6.
TEST(Physics, MaskedColliderInFrontDoesNotHideTheOneBehind) {
    Engine engine;
    MeshCollider& ignored = QuadAt(engine, 1.0f, 2, "ignore ray cast");
    MeshCollider& track = QuadAt(engine, 6.0f, 0, "track");
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, kAllButLayer2));
    EXPECT_EQ(hit.collider, &track);
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &ignored);
    // The layer is read at cast time.
    ignored.gameObject().SetLayer(0);
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, kAllButLayer2));
    EXPECT_EQ(hit.collider, &ignored);
}

// The three ways a collider can drop out of casts; ParentInactive covers the state inherited from
// above, where neither the object nor the collider was touched.
enum class Off { ObjectInactive, ParentInactive, ColliderDisabled };

class PhysicsInactive : public ::testing::TestWithParam<Off> {};

TEST_P(PhysicsInactive, OnlyActiveEnabledCollidersAreHit) {
    Engine engine;
    GameObject& parent = engine.CreateGameObject("parent");
    MeshCollider& front = QuadAt(engine, 1.0f, 0, "front");
    // The parent stays at the origin, so the quad remains at z = 1 after being attached.
    front.transform().SetParent(&parent.transform());
    MeshCollider& back = QuadAt(engine, 6.0f, 0, "back");

    // Applies the state under test in either direction, so the same case checks both leaving the
    // world and coming back.
    auto set = [&](bool on) {
        switch (GetParam()) {
            case Off::ObjectInactive:
                front.gameObject().SetActive(on);
                break;
            case Off::ParentInactive:
                parent.SetActive(on);
                break;
            case Off::ColliderDisabled:
                front.SetEnabled(on);
                break;
        }
    };
    RaycastHit hit;
    set(false);
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    // The ray passes on to the quad at z = 6, which shows that the inactive one neither wins nor
    // blocks.
    EXPECT_EQ(hit.collider, &back);
    set(true);
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    // Switched on again, the front quad is the nearest once more, with no frame needed.
    EXPECT_EQ(hit.collider, &front);
}

INSTANTIATE_TEST_SUITE_P(States, PhysicsInactive,
                         ::testing::Values(Off::ObjectInactive, Off::ParentInactive,
                                           Off::ColliderDisabled));

TEST(Physics, DestroyedOrRemovedCollidersAreGoneAtOnce) {
    Engine engine;
    MeshCollider& first = QuadAt(engine, 1.0f, 0, "first");
    MeshCollider& second = QuadAt(engine, 2.0f, 0, "second");
    MeshCollider& third = QuadAt(engine, 3.0f, 0, "third");
    RaycastHit hit;
    // The quads stand in order of distance, so each removal should uncover the next one. Destroy
    // defers the cleanup, yet casts must skip the collider from this moment.
    engine.Destroy(first.gameObject());  // memory stays until the frame ends
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &second);
    // Here only the component goes; its object lives on without a collider.
    second.gameObject().RemoveComponent(second);
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &third);
    engine.Frame();
    // Counted after the frame, when the deferred destruction has been carried out: only the third
    // collider is left.
    EXPECT_EQ(engine.physics().colliderCount(), 1u);
    engine.DestroyImmediate(third.gameObject());
    EXPECT_FALSE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    // DestroyImmediate has no deferred part, so the count is checked without running another
    // frame.
    EXPECT_EQ(engine.physics().colliderCount(), 0u);
}

TEST(Physics, HitAsSoonAsBuiltBeforeAnyFrame) {
    Engine engine;
    RaycastHit hit;
    EXPECT_FALSE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    MeshCollider& made = QuadAt(engine, 2.0f);
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &made);

    // Built in a load scope (a template instance): hit once the scope closes.
    MeshCollider* loaded = nullptr;
    {
        // The inner braces matter: the scope must be closed before the cast below, since objects
        // made inside it count only from then on.
        Engine::LoadScope scope(engine);
        loaded = &QuadAt(engine, 1.0f);
    }
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    // The loaded quad stands at z = 1, in front of the one at z = 2, so it wins only if it has
    // really joined the world.
    EXPECT_EQ(hit.collider, loaded);
    // Confirms that no frame ran, so nothing above relied on per-frame work.
    EXPECT_EQ(engine.time().frameCount, 0);
}

TEST(Physics, PlacementChangesAreSeenByTheNextCast) {
    Engine engine;
    GameObject& parent = engine.CreateGameObject("level");
    MeshCollider& quad = QuadAt(engine, 2.0f);
    quad.transform().SetParent(&parent.transform(), false);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);

    // Written straight into the transform's field, with no call that tells physics about it; the
    // cast has to pick up the change itself.
    quad.transform().localPosition.z = 5.0f;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);

    parent.transform().localPosition = {10.0f, 0.0f, 1.0f};  // moves the child with it
    EXPECT_FALSE(engine.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    ASSERT_TRUE(engine.physics().Raycast({10, 0, 0}, kForward, hit, -1));
    // The parent's z of 1 plus the child's local 5 gives 6.
    EXPECT_FLOAT_EQ(hit.distance, 6.0f);

    // Scaled by 3 the quad reaches x = 13; turned edge-on it cannot be hit along z.
    parent.transform().localScale = glm::vec3(3.0f);
    // The half width of 1 becomes 3 around x = 10, so x = 12.5 is inside. The child's offset is
    // scaled too, which puts the quad at z = 1 + 3 * 5 = 16.
    EXPECT_TRUE(engine.physics().Raycast({12.5f, 0, 0}, kForward, hit, -1));
    // The turn also swings the child's offset of 15 from z onto x, so the quad now lies in the
    // plane x = 25, parallel to the ray.
    parent.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_FALSE(engine.physics().Raycast({12.5f, 0, 0}, kForward, hit, -1));
}

TEST(Physics, RebuiltMeshIsSeenOnceItsVersionChanges) {
    Engine engine;
    auto mesh = test::Quad(1.0f);
    GameObject& object = engine.CreateGameObject("trail");
    object.AddComponent<MeshCollider>(mesh);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, -1}, kForward, hit, -1));

    // Rebuilt in place as a strip further right, the way generators rebuild their output.
    const auto strip = test::Band(4.0f, 8.0f, 1.0f, 4);
    // The two assignments below write directly into the mesh's vectors, so Clear is the one call
    // in this rebuild that can mark the mesh as changed. Filling the vectors without it would
    // leave the collider no such sign.
    mesh->Clear();
    mesh->positions = strip->positions;
    mesh->indices = strip->indices;
    // The strip covers x 4 to 8, so the old spot at x = 0 must now be empty and x = 5 must hit.
    EXPECT_FALSE(engine.physics().Raycast({0, 0, -1}, kForward, hit, -1));
    ASSERT_TRUE(engine.physics().Raycast({5, 0, -1}, kForward, hit, -1));
    EXPECT_EQ(hit.point, glm::vec3(5, 0, 0));
}

TEST(Physics, EachEngineCastsIntoItsOwnWorld) {
    Engine a;
    Engine b;
    MeshCollider& inA = QuadAt(a, 2.0f);
    RaycastHit hit;
    EXPECT_FALSE(b.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    MeshCollider& inB = QuadAt(b, 3.0f);
    ASSERT_TRUE(a.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &inA);
    ASSERT_TRUE(b.physics().Raycast({0, 0, 0}, kForward, hit, -1));
    // Were the worlds shared, this cast would return the quad of the other engine, which is nearer
    // at z = 2.
    EXPECT_EQ(hit.collider, &inB);
}

// Two identical quads in the same place: the distance ties exactly.
TEST(Physics, ExactTieGoesToTheColliderCreatedFirst) {
    Engine engine;
    MeshCollider& first = QuadAt(engine, 3.0f, 0, "first");
    MeshCollider& second = QuadAt(engine, 3.0f, 0, "second");
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0.1f, 0.1f, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &first);
    // Switching the first one off and on again does not send it to the back.
    first.SetEnabled(false);
    ASSERT_TRUE(engine.physics().Raycast({0.1f, 0.1f, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &second);
    first.SetEnabled(true);
    second.gameObject().SetActive(false);
    second.gameObject().SetActive(true);
    ASSERT_TRUE(engine.physics().Raycast({0.1f, 0.1f, 0}, kForward, hit, -1));
    EXPECT_EQ(hit.collider, &first);
    // Creation order, not position in the scene, decides: a later one at the same spot loses.
    MeshCollider& third = QuadAt(engine, 3.0f, 0, "third");
    first.gameObject().SetActive(false);
    ASSERT_TRUE(engine.physics().Raycast({0.1f, 0.1f, 0}, kForward, hit, -1));
    // With the first quad inactive, the second and third tie at distance 3 and the older of the
    // two wins.
    EXPECT_EQ(hit.collider, &second);
    EXPECT_NE(hit.collider, &third);
}

// A start marker's probe: from one unit in front of the marker along +z onto a track lying in
// the z = 0 plane.
struct ProbeCase {
    glm::vec2 at;
    bool hit;
};

class PhysicsTrackProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(PhysicsTrackProbe, RayFromOneUnitBackFindsTheBand) {
    Engine engine;
    GameObject& track = engine.CreateGameObject("track");
    // The band spans x -10 to 10 and y -0.5 to 0.5. Its 40 segments give 80 triangles, enough for
    // the tree, so these probes also test the tree at the mesh border.
    MeshCollider& band = track.AddComponent<MeshCollider>(test::Band(-10.0f, 10.0f, 0.5f, 40));
    ASSERT_TRUE(band.usesTree());
    const glm::vec3 marker(GetParam().at, 0.0f);
    RaycastHit hit;
    const bool found =
        engine.physics().Raycast(marker - glm::vec3(0, 0, 1), kForward, hit, kAllButLayer2);
    ASSERT_EQ(found, GetParam().hit);
    // The fields checked below have a meaning only for a hit.
    if (!found) return;
    EXPECT_EQ(hit.collider, &band);
    EXPECT_EQ(hit.point, marker);
    // The ray starts exactly one unit back and runs along a unit axis, so point and distance come
    // out exact and need no tolerance.
    EXPECT_EQ(hit.distance, 1.0f);
}

// The border belongs to the track: y = 0.5 and the corner (10, -0.5) hit, while y = 0.51 and x =
// 10.01 already miss.
INSTANTIATE_TEST_SUITE_P(Spots, PhysicsTrackProbe,
                         ::testing::Values(ProbeCase{{0.0f, 0.0f}, true},
                                           ProbeCase{{3.3f, -0.2f}, true},
                                           ProbeCase{{-9.99f, 0.49f}, true},
                                           ProbeCase{{7.5f, 0.5f}, true},    // on the edge
                                           ProbeCase{{10.0f, -0.5f}, true},  // corner
                                           ProbeCase{{2.0f, 0.51f}, false},
                                           ProbeCase{{10.01f, 0.0f}, false},
                                           ProbeCase{{-12.0f, 0.0f}, false}));

}  // namespace
}  // namespace tp
