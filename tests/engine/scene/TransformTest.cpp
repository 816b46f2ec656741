/*
 * Checks how a transform's local values and its world placement relate when parents change. Each
 * test starts from a parent that is moved, turned and scaled and a child that is still at the
 * scene root, then re-parents the child with or without keeping its world placement. Expected
 * values are worked out by hand and compared within a tolerance, except where exact equality is
 * the point.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Engine.h"

namespace tp {
namespace {

// Float tolerance for composed rotations and scales (a few ulps of values around 10).
constexpr float kTol = 1e-5f;

void ExpectVec(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, kTol);
    EXPECT_NEAR(a.y, b.y, kTol);
    EXPECT_NEAR(a.z, b.z, kTol);
}

// The engine must stay the first member: members are initialised in order of declaration, and both
// references are to objects it creates.
struct Rig {
    Engine engine;
    GameObject& parent = engine.CreateGameObject("parent");
    GameObject& child = engine.CreateGameObject("child");
    Rig() {
        parent.transform().localPosition = {10.0f, -2.0f, 3.0f};
        parent.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
        parent.transform().localScale = {2.0f, 2.0f, 2.0f};
        child.transform().localPosition = {1.0f, 0.0f, 0.0f};
    }
};

// The local position is (1,0,0) - (10,-2,3) = (-9,2,-3), turned by -90 degrees to (2,9,-3), then
// halved.
TEST(Transform, SetParentKeepingWorldPositionKeepsPlacement) {
    Rig r;
    r.child.transform().SetParent(&r.parent.transform(), true);
    ExpectVec(r.child.transform().position(), {1.0f, 0.0f, 0.0f});
    ExpectVec(r.child.transform().lossyScale(), {1.0f, 1.0f, 1.0f});
    // In the parent's frame: rotated by -90 degrees about z and halved.
    ExpectVec(r.child.transform().localPosition, {1.0f, 4.5f, -1.5f});
}

TEST(Transform, SetParentWithoutKeepingMovesWithParent) {
    Rig r;
    r.child.transform().SetParent(&r.parent.transform(), false);
    ExpectVec(r.child.transform().localPosition, {1.0f, 0.0f, 0.0f});
    // (1,0,0) scaled by 2, rotated 90 degrees about z is (0,2,0), then moved by the parent.
    ExpectVec(r.child.transform().position(), {10.0f, 0.0f, 3.0f});
}

TEST(Transform, DetachingKeepsWorldPositionAndSetPositionIsExactAtRoot) {
    Rig r;
    r.child.transform().SetParent(&r.parent.transform(), false);
    // A copy taken before detaching, as the comparison needs the old placement.
    const glm::vec3 world = r.child.transform().position();
    r.child.transform().SetParent(nullptr, true);
    ExpectVec(r.child.transform().position(), world);
    r.child.transform().SetPosition({0.1f, 0.2f, 0.3f});
    // Compared exactly: without a parent there is no conversion that could round the value.
    EXPECT_EQ(r.child.transform().position(), glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST(Transform, ChildrenKeepOrderAndRootsUpdate) {
    Rig r;
    GameObject& other = r.engine.CreateGameObject("other");
    r.child.transform().SetParent(&r.parent.transform());
    other.transform().SetParent(&r.parent.transform());
    ASSERT_EQ(r.parent.transform().childCount(), 2u);
    EXPECT_EQ(r.parent.transform().GetChild(0), &r.child.transform());
    EXPECT_EQ(r.parent.transform().GetChild(1), &other.transform());
    // Both other objects now have a parent, so just one of the three is left as a root.
    const auto roots = r.engine.RootObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], &r.parent);
    EXPECT_TRUE(other.transform().IsChildOf(r.parent.transform()));
}

}  // namespace
}  // namespace tp
