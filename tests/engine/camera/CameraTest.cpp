/*
 * Checks the camera's mapping between world and screen from several sides that have to agree:
 * WorldToScreenPoint, ScreenToWorldPoint, ScreenPointToRay and the view and projection matrices.
 * Expected values come from plain trigonometry or from sending a point through one mapping and
 * back through another. Screen points have their origin at the bottom left, y upwards, and carry
 * the depth along the camera's forward direction in z. The last test covers how the engine picks
 * its main camera.
 */
#include "engine/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

// A portrait screen with an aspect of 0.5625; tests that set no other size get it from MakeCamera.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
// Pixels are around 1e3 and world values around 10: a few float ulps of each.
constexpr float kPixelTol = 1e-3f;
constexpr float kWorldTol = 1e-4f;

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The camera faces +z until LookAt is called, and isMain is left alone, so the engine does not
// take it as its main camera.
Camera& MakeCamera(Engine& engine, glm::vec3 position) {
    GameObject& object = engine.CreateGameObject("camera");
    object.transform().localPosition = position;
    Camera& camera = object.AddComponent<Camera>();
    camera.SetScreenSize(kWidth, kHeight);
    return camera;
}

TEST(Camera, LookingAlongZProjectsRightAndUpAsOnScreen) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {0, 0, -10});
    // Half of the default vertical field of view, so the default is 60 degrees.
    const float tanHalf = std::tan(glm::radians(30.0f));
    const float aspect = static_cast<float>(kWidth) / kHeight;
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    // At depth 10 the view's half height is 10 * 0.577 = 5.77 units and its half width 5.77 *
    // 0.5625 = 3.25. One unit is thus 960 / 5.77 = 540 / 3.25 = about 166 pixels both ways, and
    // half of that at depth 20.
    const Case cases[] = {
        {{0, 0, 0}, {540, 960, 10}},
        {{1, 0, 0}, {540 + 540 / (10 * tanHalf * aspect), 960, 10}},  // right of centre
        {{0, 1, 0}, {540, 960 + 960 / (10 * tanHalf), 10}},           // above centre
        {{-1, -1, 10}, {540 - 540 / (20 * tanHalf * aspect), 960 - 960 / (20 * tanHalf), 20}},
        {{0, 10 * tanHalf, 0}, {540, 1920, 10}},  // top edge of the view
        {{10 * tanHalf * aspect, 0, 0}, {1080, 960, 10}},
    };
    for (const Case& c : cases) ExpectVec(camera.WorldToScreenPoint(c.world), c.screen, kPixelTol);
}

// Depth is the projection onto forward, not the straight distance to the camera. The two agree for
// the point looked at, sqrt(4 + 25 + 144) = 13.15 away, but points off the axis have a depth
// smaller than their distance.
TEST(Camera, DepthIsTheDistanceAlongForward) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {2, 5, -8});
    camera.LookAt({0, 0, 4});
    const glm::vec3 forward = glm::normalize(glm::vec3(0, 0, 4) - glm::vec3(2, 5, -8));
    ExpectVec(camera.forward(), forward, 1e-6f);
    for (const glm::vec3 p : {glm::vec3(0, 0, 4), glm::vec3(3, -2, 7), glm::vec3(-6, 1, 20)})
        EXPECT_NEAR(camera.WorldToScreenPoint(p).z, glm::dot(p - glm::vec3(2, 5, -8), forward),
                    kWorldTol);
}

// A target to the camera's right and above, and its mirror image to the left and below, both
// facing the camera; a view flipped in x or y swaps them.
TEST(Camera, ScreenRaysFindWhatTheProjectionShows) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {4, 3, -12});
    camera.LookAt({1, 0, 2});
    const glm::quat facing = camera.transform().rotation();
    const glm::vec3 right = facing * glm::vec3(1, 0, 0);
    const glm::vec3 up = facing * glm::vec3(0, 1, 0);
    EXPECT_GT(right.x, 0.9f);  // looking roughly along +z, right is roughly +x
    EXPECT_GT(up.y, 0.9f);

    auto target = [&](glm::vec3 centre, const char* name) -> MeshCollider& {
        GameObject& object = engine.CreateGameObject(name);
        object.transform().localPosition = centre;
        // These objects have no parent, so the camera's world rotation can be used as their local
        // one.
        object.transform().localRotation = facing;
        return object.AddComponent<MeshCollider>(test::Quad(0.5f));
    };
    const glm::vec3 rightUp = glm::vec3(1, 0, 2) + 3.0f * right + 2.0f * up;
    const glm::vec3 leftDown = glm::vec3(1, 0, 2) - 3.0f * right - 2.0f * up;
    MeshCollider& a = target(rightUp, "right-up");
    MeshCollider& b = target(leftDown, "left-down");

    const glm::vec3 pa = camera.WorldToScreenPoint(rightUp);
    const glm::vec3 pb = camera.WorldToScreenPoint(leftDown);
    EXPECT_GT(pa.x, kWidth / 2.0f);
    EXPECT_GT(pa.y, kHeight / 2.0f);
    EXPECT_LT(pb.x, kWidth / 2.0f);
    EXPECT_LT(pb.y, kHeight / 2.0f);

    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast(camera.ScreenPointToRay(pa), hit, -5));
    EXPECT_EQ(hit.collider, &a);
    ExpectVec(hit.point, rightUp, kWorldTol);
    ASSERT_TRUE(engine.physics().Raycast(camera.ScreenPointToRay(pb), hit, -5));
    EXPECT_EQ(hit.collider, &b);
    ExpectVec(hit.point, leftDown, kWorldTol);
    // The centre ray goes through the point looked at, (1, 0, 2). Both targets lie sqrt(9 + 4) =
    // 3.6 units from it, so the ray passes between them.
    EXPECT_FALSE(engine.physics().Raycast(
        camera.ScreenPointToRay({kWidth / 2.0f, kHeight / 2.0f, 0}), hit, -5));
}

TEST(Camera, ScreenRayStartsOnTheNearPlaneAndPassesThroughThePixel) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {1, 2, -3});
    camera.LookAt({-2, 0, 5});
    for (const glm::vec3 pixel :
         {glm::vec3(0, 0, 0), glm::vec3(100, 1700, 0), glm::vec3(1080, 1920, 0)}) {
        const Ray ray = camera.ScreenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
        // Projecting the ray's origin back must give the same pixel at the near plane's depth,
        // which places the origin on that plane.
        ExpectVec(camera.WorldToScreenPoint(ray.origin), {pixel.x, pixel.y, camera.nearClipPlane},
                  kPixelTol);
        // The direction has length 1, so going the measured distance along it must end on the far
        // point. At depth 50 a small error in direction grows, hence the looser tolerance.
        const glm::vec3 far = camera.ScreenToWorldPoint({pixel.x, pixel.y, 50.0f});
        const glm::vec3 along = ray.origin + ray.direction * glm::distance(ray.origin, far);
        ExpectVec(along, far, kWorldTol * 10);
    }
}

TEST(Camera, ScreenAndWorldRoundTrip) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {-3, 6, -9});
    camera.LookAt({0, 1, 0});
    // Changed after the screen size and the aim were set: the conversions have to use the current
    // value, not one stored earlier.
    camera.fieldOfView = 45.0f;
    // The last point is outside the screen on both axes; the mapping must carry on past the edges
    // without clamping.
    for (const glm::vec3 screen : {glm::vec3(10, 20, 1), glm::vec3(540, 960, 12),
                                   glm::vec3(1000, 100, 30), glm::vec3(-50, 2000, 7)}) {
        ExpectVec(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen)), screen, kPixelTol);
    }
    for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(2, -1, 4), glm::vec3(-5, 3, 11)})
        ExpectVec(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), world, kWorldTol);
}

TEST(Camera, MatricesAgreeWithTheProjection) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {5, 4, -6});
    camera.LookAt({0, 0, 3});
    const glm::mat4 clipFromWorld = camera.ProjectionMatrix() * camera.ViewMatrix();
    for (const glm::vec3 world : {glm::vec3(0, 0, 3), glm::vec3(2, -1, 8), glm::vec3(-4, 2, 1)}) {
        const glm::vec4 clip = clipFromWorld * glm::vec4(world, 1.0f);
        const glm::vec3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(clip.w, screen.z, kWorldTol);  // view space looks along +z
        // Dividing by w gives -1 to 1 across the screen; adding 1 and halving gives 0 to 1, so a
        // clip x of 0 lands on pixel 540. There is no flip in y, as both spaces count upwards.
        EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * kWidth, screen.x, kPixelTol);
        EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * kHeight, screen.y, kPixelTol);
    }
    // A screen narrower than the framing widens the drawn view exactly as it widens the rays.
    camera.referenceAspect = 0.75f;
    // The screen's 0.5625 is below the 0.75 just set, so the widening takes effect. The matrices
    // are fetched again because clipFromWorld still holds the view from before.
    const glm::mat4 widened = camera.ProjectionMatrix() * camera.ViewMatrix();
    for (const glm::vec3 world : {glm::vec3(2, -1, 8), glm::vec3(-4, 2, 1)}) {
        const glm::vec4 clip = widened * glm::vec4(world, 1.0f);
        const glm::vec3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * kWidth, screen.x, kPixelTol);
        EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * kHeight, screen.y, kPixelTol);
    }
    // Depth runs from -1 on the near plane to 1 on the far plane.
    for (const auto& [depth, ndc] :
         {std::pair{camera.nearClipPlane, -1.0f}, std::pair{camera.farClipPlane, 1.0f}}) {
        // clipFromWorld predates the widening that ScreenToWorldPoint now applies. That changes
        // the scale of x and y but not z or w, so the depth can still be compared.
        const glm::vec4 clip =
            clipFromWorld * glm::vec4(camera.ScreenToWorldPoint({300, 700, depth}), 1);
        EXPECT_NEAR(clip.z / clip.w, ndc, 1e-4f);
    }
}

// An off-centre view: the axis lands where viewCentre says, and rays, projection and matrices
// all shift alike.
TEST(Camera, AViewCentreShiftsTheViewAcrossTheScreen) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {0, 0, -10});
    camera.LookAt({0, 0, 0});
    const glm::vec3 centred = camera.WorldToScreenPoint({1, 2, 0});
    camera.viewCentre = glm::vec2(0.25f, 0.5f);
    // The point looked at is on the axis, so it lands at 0.25 * 1080 = 270 across and stays at
    // half the height.
    ExpectVec(camera.WorldToScreenPoint({0, 0, 0}), {270, 960, 10}, kPixelTol);
    // The shift is the same number of pixels at any depth: 540 - 270 = 270 to the left.
    ExpectVec(camera.WorldToScreenPoint({1, 2, 0}), centred - glm::vec3(270, 0, 0), kPixelTol);
    for (const glm::vec3 screen : {glm::vec3(10, 20, 1), glm::vec3(900, 1500, 12)})
        ExpectVec(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen)), screen, kPixelTol);
    const Ray ray = camera.ScreenPointToRay({270, 960, 0});
    ExpectVec(ray.direction, camera.forward(), kWorldTol);
    const glm::mat4 clipFromWorld = camera.ProjectionMatrix() * camera.ViewMatrix();
    for (const glm::vec3 world : {glm::vec3(2, -1, 8), glm::vec3(-4, 2, 1)}) {
        const glm::vec4 clip = clipFromWorld * glm::vec4(world, 1.0f);
        const glm::vec3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * kWidth, screen.x, kPixelTol);
        EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * kHeight, screen.y, kPixelTol);
    }
}

// Framed for 1080 x 1920: every screen keeps the reference's width, taller ones show more
// height, wider ones more width.
TEST(Camera, KeepsTheReferenceWidthOnNarrowerScreensAndTheHeightOnWiderOnes) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {0, 0, -10});
    camera.fieldOfView = 40.0f;
    camera.referenceAspect = 1080.0f / 1920.0f;
    const float tanHalf = std::tan(glm::radians(20.0f));
    // With tan 20° = 0.364 the reference view at depth 10 reaches 2.05 units to the side and 3.64
    // up. The two points projected below sit exactly on those edges.
    const float halfWidth = 10 * tanHalf * camera.referenceAspect;  // at depth 10
    const float halfHeight = 10 * tanHalf;
    struct Case {
        int width, height;
        bool keepsWidth, keepsHeight;
    };
    // An aspect below 0.5625 keeps the width, one above it keeps the height, and an equal one
    // keeps both. On 1080 x 2340 the old top edge lands at 1170 + 960 = 2130, with more in view
    // above; on 1536 x 2048 the old right edge lands at 768 + 576 = 1344.
    const Case cases[] = {
        {1080, 1920, true, true},  {1080, 2340, true, false}, {1440, 3200, true, false},
        {1536, 2048, false, true}, {1920, 1080, false, true}, {540, 960, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        camera.SetScreenSize(c.width, c.height);
        const float right = camera.WorldToScreenPoint({halfWidth, 0, 0}).x;
        const float top = camera.WorldToScreenPoint({0, halfHeight, 0}).y;
        const float w = static_cast<float>(c.width);
        const float h = static_cast<float>(c.height);
        if (c.keepsWidth) {
            EXPECT_NEAR(right, w, kPixelTol * 4);
        } else {
            EXPECT_LT(right, w - 1);  // more than the reference width is in view
        }
        if (c.keepsHeight) {
            EXPECT_NEAR(top, h, kPixelTol * 4);
        } else {
            EXPECT_LT(top, h - 1);
        }
        // The field set on the camera is a lower bound: narrower screens open it up, to about 47.8
        // degrees on 1080 x 2340, and wider ones leave it at 40.
        EXPECT_GE(camera.EffectiveFieldOfView(), 40.0f - 1e-4f);
        // Taps: the ray through the projected point runs through the world point.
        for (const glm::vec3 world : {glm::vec3(halfWidth, 0, 0), glm::vec3(-1.5f, 2.5f, 3)}) {
            const Ray ray = camera.ScreenPointToRay(camera.WorldToScreenPoint(world));
            const glm::vec3 along = ray.origin + ray.direction * glm::distance(ray.origin, world);
            ExpectVec(along, world, kWorldTol * 10);
        }
    }
    camera.referenceAspect = 0.0f;  // none: the vertical field holds everywhere
    camera.SetScreenSize(1080, 2340);
    // The same point landed at 2130 on this screen while the reference aspect was in force; now it
    // reaches the top edge again.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, halfHeight, 0}).y, 2340.0f, kPixelTol * 4);
}

// One direction to look in from the origin. The expected forward and right are unit vectors, while
// the targets lie at different distances, so LookAt has to normalise.
struct LookCase {
    glm::vec3 target;
    glm::vec3 forward;
    glm::vec3 right;  // screen right in world space
};

class CameraLookAt : public ::testing::TestWithParam<LookCase> {};

// From the origin with y up, in a left-handed world: facing +x, the right hand points to -z.
TEST_P(CameraLookAt, TurnsForwardToTheTargetKeepingYUp) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {0, 0, 0});
    camera.LookAt(GetParam().target);
    const glm::quat r = camera.transform().rotation();
    ExpectVec(camera.forward(), GetParam().forward, 1e-6f);
    ExpectVec(r * glm::vec3(1, 0, 0), GetParam().right, 1e-6f);
    // A point off to the right lands right of the centre.
    const glm::vec3 p = camera.WorldToScreenPoint(GetParam().forward * 5.0f + GetParam().right);
    // The point is 5 ahead and 1 to the right at the camera's own height, so it must stay on the
    // horizontal centre line.
    EXPECT_GT(p.x, kWidth / 2.0f);
    EXPECT_NEAR(p.y, kHeight / 2.0f, kPixelTol);
}

INSTANTIATE_TEST_SUITE_P(Directions, CameraLookAt,
                         ::testing::Values(LookCase{{0, 0, 5}, {0, 0, 1}, {1, 0, 0}},
                                           LookCase{{3, 0, 0}, {1, 0, 0}, {0, 0, -1}},
                                           LookCase{{0, 0, -2}, {0, 0, -1}, {-1, 0, 0}},
                                           LookCase{{-7, 0, 0}, {-1, 0, 0}, {0, 0, 1}}));

// Looking along -y runs parallel to the up axis, where a cross product with up would be zero. The
// test asks for a right vector of length 1 at a right angle to forward and leaves open which way
// it points.
TEST(Camera, LookingStraightDownStillGivesAnUprightBasis) {
    Engine engine;
    Camera& camera = MakeCamera(engine, {0, 10, 0});
    camera.LookAt({0, 0, 0});
    ExpectVec(camera.forward(), {0, -1, 0}, 1e-6f);
    const glm::quat r = camera.transform().rotation();
    EXPECT_NEAR(glm::dot(r * glm::vec3(1, 0, 0), camera.forward()), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(r * glm::vec3(1, 0, 0)), 1.0f, 1e-6f);
}

TEST(Camera, MainCameraFollowsEnabling) {
    Engine engine;
    EXPECT_EQ(engine.mainCamera(), nullptr);
    GameObject& object = engine.CreateGameObject("main");
    Camera* main = nullptr;
    {
        Engine::LoadScope scope(engine);
        main = &object.AddComponent<Camera>();
        // The flag is set while the load scope is still open; mainCamera() is asked after the
        // scope has closed.
        main->isMain = true;
    }
    EXPECT_EQ(engine.mainCamera(), main);
    MakeCamera(engine, {0, 0, 0});  // not main
    EXPECT_EQ(engine.mainCamera(), main);

    main->SetEnabled(false);
    // The second camera is still enabled here, yet it does not step in, because it was never
    // marked as main.
    EXPECT_EQ(engine.mainCamera(), nullptr);
    main->SetEnabled(true);
    EXPECT_EQ(engine.mainCamera(), main);
    engine.Destroy(object);
    // Destroying the object must clear the engine's main camera too, or it would go on handing out
    // a pointer to a destroyed component.
    EXPECT_EQ(engine.mainCamera(), nullptr);
}

}  // namespace
}  // namespace tp
