/*
 * Draws small scenes through the renderer into a NullBackend and checks the recorded draw calls,
 * frame parameters, buffer contents and upload counts. The fixture owns an engine whose main
 * camera stands on the negative z axis and looks at the origin, so a larger z is farther away.
 * Tests fill the scene through helpers, call Render and read back the latest frame, as each render
 * replaces the list of draws. Scene, renderer and backend last for the whole test, so a second
 * render shows what is kept between frames.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/Camera.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/geometry/Shapes.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdfFont.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Engine.h"
#include "support/DrawnGeometry.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

// Each call makes a new material, so objects of the same colour still hold different ones. Merging
// and instancing therefore cannot depend on a shared material here. The defaults match the shading
// values checked in the instancing test.
MaterialRef Look(glm::vec4 color, float ambient = 0.45f, float rim = 0.25f) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->ambient = ambient;
    m->rim = rim;
    return m;
}

const glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kBlue{0.1f, 0.2f, 0.9f, 1.0f};
// The alpha of 0.5 is what sends a mesh to the transparent pass; the two colours above are fully
// opaque.
const glm::vec4 kGlass{1.0f, 1.0f, 1.0f, 0.5f};

class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        GameObject& cam = engine.CreateGameObject("camera");
        camera = &cam.AddComponent<Camera>();
        engine.SetMainCamera(camera);
        // The same size that Render() passes, so the camera's projection agrees with the frame
        // drawn.
        camera->SetScreenSize(540, 960);
        // The position has to be set before LookAt, which turns the camera from where it stands
        // towards the target.
        cam.transform().localPosition = {0.0f, 0.0f, -20.0f};
        camera->LookAt({0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        // Reports each backend error as its own failure, which makes any test fail that issues a
        // bad call, even if its own checks pass.
        for (const std::string& e : gpu.errors()) ADD_FAILURE() << e;
    }

    GameObject& Shown(const std::shared_ptr<Mesh>& mesh, MaterialRef look,
                      glm::vec3 at = {0.0f, 0.0f, 0.0f}, Transform* parent = nullptr) {
        GameObject& obj = engine.CreateGameObject("shown", parent);
        // The position is local: with a parent given, it is relative to that parent.
        obj.transform().localPosition = at;
        obj.AddComponent<MeshFilter>(mesh);
        obj.AddComponent<MeshRenderer>(std::move(look));
        return obj;
    }
    ParticleSystem& Particles(bool additive, int count, glm::vec3 at = {0.0f, 0.0f, 0.0f}) {
        GameObject& obj = engine.CreateGameObject("fx");
        obj.transform().localPosition = at;
        auto& ps = obj.AddComponent<ParticleSystem>();
        // Burst and maximum are equal, so the whole burst fits and tests can count on exactly this
        // many particles.
        ps.settings.burst = count;
        ps.settings.maxParticles = count;
        ps.settings.additive = additive;
        // Longer than the time any test simulates, so no particle dies before it is counted.
        ps.settings.lifetime = 10.0f;
        ps.startColor = {0.2f, 0.8f, 0.4f, 0.9f};
        // The settings must be in place by now, because Play emits the burst: tests count
        // particles without simulating first.
        ps.Play();
        return ps;
    }
    void Render(const UiDrawList* ui = nullptr) { renderer.Render(engine, 540, 960, ui); }
    // Keeps the order in which the draws were issued, which the tests on sorting and blending rely
    // on.
    std::vector<DrawCall> DrawsIn(RenderPass pass) const {
        std::vector<DrawCall> out;
        for (const DrawCall& d : gpu.draws())
            if (d.pass == pass) out.push_back(d);
        return out;
    }

    Engine engine;
    Camera* camera = nullptr;
    NullBackend gpu;
    // Declared last, so it is destroyed first, while the backend and the scene still exist.
    Renderer renderer{gpu};
};

TEST_F(RendererTest, PassesComeInOrderEachWithItsBlendingAndDepth) {
    // One sphere mesh is shared by two objects, which leads to an instanced draw, while the band,
    // shown once, goes into the merged one.
    auto sphere = std::make_shared<Mesh>(MakeSphere(0.2f, 6, 8));
    Shown(test::Band(-2.0f, 2.0f, 0.3f, 8), Look(kRed));
    Shown(sphere, Look(kBlue), {1.0f, 0.0f, -0.2f});
    Shown(sphere, Look(kRed), {-1.0f, 0.0f, -0.2f});
    Shown(test::Quad(0.5f), Look(kGlass), {0.0f, 1.0f, -0.5f});
    Particles(false, 5);
    Particles(true, 7);
    UiDrawList ui;
    ui.AddRect({{10.0f, 10.0f}, {100.0f, 40.0f}}, {1.0f, 1.0f, 1.0f, 1.0f}, 8.0f);
    Render(&ui);

    const auto& draws = gpu.draws();
    // The six are the background, the merged and the instanced opaque draw, the glass quad, and
    // one draw for each of the two particle systems.
    ASSERT_EQ(draws.size(), 6u + ui.segments().size()) << "the panel: flat inside, shaded edges";
    // Passes are compared by their enum values, so the order of the enumerators has to be the
    // order of the frame.
    for (std::size_t i = 1; i < draws.size(); ++i) EXPECT_LE(draws[i - 1].pass, draws[i].pass) << i;
    EXPECT_EQ(draws.front().program, GpuProgram::Background);
    EXPECT_FALSE(draws.front().depthTest);
    for (const DrawCall& d : draws) {
        switch (d.pass) {
            case RenderPass::Opaque:
                EXPECT_EQ(d.blend, BlendMode::Opaque);
                EXPECT_TRUE(d.depthTest && d.depthWrite);
                break;
            case RenderPass::Transparent:
                EXPECT_EQ(d.blend, BlendMode::Alpha);
                EXPECT_TRUE(d.depthTest);
                // Writing depth would let a near translucent surface hide others drawn after it.
                EXPECT_FALSE(d.depthWrite);
                break;
            case RenderPass::Particles:
                EXPECT_TRUE(d.depthTest);
                EXPECT_FALSE(d.depthWrite);
                EXPECT_FALSE(d.cullBackFaces);
                break;
            case RenderPass::Ui:
                // Flat quads of full opacity replace what they cover: no blending.
                EXPECT_EQ(d.blend,
                          d.program == GpuProgram::UiFlat ? BlendMode::Opaque : BlendMode::Alpha);
                EXPECT_FALSE(d.depthTest);
                break;
            case RenderPass::Background:
                break;
        }
    }
    const auto particles = DrawsIn(RenderPass::Particles);
    ASSERT_EQ(particles.size(), 2u);
    // Alpha-blended particles come before additive ones; other tests index the draws by this
    // order.
    EXPECT_EQ(particles[0].blend, BlendMode::Alpha);
    EXPECT_EQ(particles[0].instanceCount, 5u);
    EXPECT_EQ(particles[1].blend, BlendMode::Additive);
    EXPECT_EQ(particles[1].instanceCount, 7u);
    EXPECT_EQ(renderer.stats().drawCalls(), static_cast<int>(draws.size()));
    EXPECT_EQ(renderer.stats().particles, 12);
}

TEST_F(RendererTest, FrameParametersComeFromTheMainCameraAndTheLook) {
    renderer.SetBackground({0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f});
    // Given with length 2 on purpose: the frame has to receive it normalised, as (0, 1, 0).
    renderer.SetLightDirection({0.0f, 2.0f, 0.0f});
    Render();
    const FrameParams& f = gpu.frame();
    const glm::mat4 expected = camera->ProjectionMatrix() * camera->ViewMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(f.viewProjection[c][r], expected[c][r]);
    EXPECT_EQ(f.width, 540);
    EXPECT_EQ(f.height, 960);
    EXPECT_EQ(f.backgroundTop, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(f.backgroundBottom, glm::vec4(0.4f, 0.5f, 0.6f, 1.0f));
    EXPECT_EQ(f.lightDirection, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(f.clearColor, Renderer::kClearColor);
    // The camera looks along +z with +x on its right and +y up, so the view is left-handed.
    // Particle quads that face the camera need these two axes.
    EXPECT_NEAR(glm::distance(f.cameraRight, glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(f.cameraUp, glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST_F(RendererTest, MeshesShownOnceAreMergedIntoOneDraw) {
    std::vector<std::pair<std::shared_ptr<Mesh>, glm::vec3>> shown;
    // Sizes, places and colours all differ, and still none of them may split the merged draw.
    for (int i = 0; i < 6; ++i) {
        auto mesh = test::Band(0.0f, 1.0f + static_cast<float>(i), 0.2f, 2 + i);
        const glm::vec3 at(0.0f, static_cast<float>(i) - 3.0f, 0.0f);
        Shown(mesh, Look(i % 2 ? kRed : kBlue), at);
        shown.emplace_back(mesh, at);
    }
    Render();
    const auto opaque = DrawsIn(RenderPass::Opaque);
    ASSERT_EQ(opaque.size(), 1u);
    EXPECT_EQ(opaque[0].program, GpuProgram::Lit);
    std::vector<test::DrawnTriangle> expected;
    for (int i = 0; i < 6; ++i)
        expected = test::Merge(
            expected,
            test::MeshTriangles(*shown[i].first, glm::translate(glm::mat4(1.0f), shown[i].second),
                                PackColor(i % 2 ? kRed : kBlue)));
    EXPECT_EQ(test::DrawnTriangles(gpu, opaque[0]), expected);
    // Counts the meshes shown, not the draws: six meshes went into one call.
    EXPECT_EQ(renderer.stats().meshes, 6);
}

TEST_F(RendererTest, AMeshShownManyTimesIsOneInstancedDraw) {
    auto ball = std::make_shared<Mesh>(MakeSphere(0.2f, 6, 8));
    auto marker = std::make_shared<Mesh>(MakeSphere(0.3f, 5, 7));
    std::vector<GameObject*> balls;
    for (int i = 0; i < 10; ++i)
        balls.push_back(&Shown(ball, Look(i < 5 ? kRed : kBlue),
                               {static_cast<float>(i) * 0.5f - 2.5f, 1.0f, -0.2f}));
    for (int i = 0; i < 3; ++i) Shown(marker, Look(kBlue), {static_cast<float>(i), -1.0f, -0.25f});
    balls[3]->transform().localScale = glm::vec3(0.0f);  // shrunk away: nothing to draw
    Render();

    const auto opaque = DrawsIn(RenderPass::Opaque);
    ASSERT_EQ(opaque.size(), 2u);
    for (const DrawCall& d : opaque) EXPECT_EQ(d.program, GpuProgram::LitInstanced);
    // The order of the two opaque draws is left open, so they are told apart by instance count.
    // Nine is the ten balls less the one scaled to zero.
    const DrawCall& ballDraw = opaque[0].instanceCount == 9 ? opaque[0] : opaque[1];
    const DrawCall& markerDraw = opaque[0].instanceCount == 9 ? opaque[1] : opaque[0];
    EXPECT_EQ(ballDraw.instanceCount, 9u);
    EXPECT_EQ(markerDraw.instanceCount, 3u);
    // The count covers the indices of a single ball, while the triangles are summed over all
    // instances.
    EXPECT_EQ(ballDraw.count, ball->indices.size());
    EXPECT_EQ(ballDraw.triangles, 9 * ball->triangleCount());

    const auto instances = gpu.Read<LitInstance>(ballDraw.instances);
    // The buffer may have spare room behind the instances in use, so only a minimum size is
    // required.
    ASSERT_GE(instances.size(), 9u);
    // Instances are packed without a gap for the shrunk ball, so k falls behind i: ball 4 is found
    // at instance 3.
    std::size_t k = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 3) continue;
        const LitInstance& inst = instances[k++];
        // The matrix is stored as three rows, so the translation sits in their w components.
        const glm::vec3 at(inst.row0.w, inst.row1.w, inst.row2.w);
        EXPECT_NEAR(glm::distance(at, balls[i]->transform().position()), 0.0f, 1e-5f) << i;
        EXPECT_EQ(inst.color, PackColor(i < 5 ? kRed : kBlue)) << i;
        EXPECT_EQ(inst.shading, PackShading(0.45f, 0.25f, false)) << i;
    }
    // The mesh goes up once, as it is, in its own space.
    auto vertices = gpu.Read<MeshVertex>(ballDraw.vertices);
    ASSERT_GE(vertices.size(), ball->positions.size());
    for (std::size_t v = 0; v < ball->positions.size(); ++v) {
        EXPECT_EQ(vertices[v].position, ball->positions[v]);
        EXPECT_EQ(vertices[v].normal, ball->normals[v]);
    }
    auto indices = gpu.Read<std::uint32_t>(ballDraw.indices);
    ASSERT_GE(indices.size(), ball->indices.size());
    // Cuts off spare room at the end of the buffer before the whole lists are compared.
    indices.resize(ball->indices.size());
    EXPECT_EQ(indices, ball->indices);
}

TEST_F(RendererTest, TranslucentInstancesDrawBackToFront) {
    auto ring = std::make_shared<Mesh>(MakeRing(0.5f, 0.3f, 12));
    // Added in neither sorted order. With the camera at z = -20 the distances are 19, 22 and 20.5,
    // so the draw has to run 2, 0.5, -1.
    for (float z : {-1.0f, 2.0f, 0.5f}) Shown(ring, Look(kGlass), {0.0f, 0.0f, z});
    Render();
    const auto translucent = DrawsIn(RenderPass::Transparent);
    ASSERT_EQ(translucent.size(), 1u);
    ASSERT_EQ(translucent[0].instanceCount, 3u);
    const auto instances = gpu.Read<LitInstance>(translucent[0].instances);
    // These depths are exact in binary floating point, so plain equality works.
    EXPECT_EQ(instances[0].row2.w, 2.0f);
    EXPECT_EQ(instances[1].row2.w, 0.5f);
    EXPECT_EQ(instances[2].row2.w, -1.0f);
    EXPECT_TRUE(DrawsIn(RenderPass::Opaque).empty());
}

// The hide function changes a scene that has been drawn once already, and the two numbers are what
// must be left in the next frame.
struct HiddenCase {
    const char* what;
    std::function<void(GameObject& parent, GameObject& shown, ParticleSystem& fx)> hide;
    int meshes;     // still drawn
    int particles;  // still drawn
};

class RendererHidden : public RendererTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(RendererHidden, OnlyEnabledComponentsOnActiveObjectsAreDrawn) {
    const HiddenCase& c = GetParam();
    GameObject& parent = engine.CreateGameObject("parent");
    auto ball = std::make_shared<Mesh>(MakeSphere(0.2f, 6, 8));
    GameObject& shown = Shown(ball, Look(kRed), {0.0f, 0.0f, 0.0f}, &parent.transform());
    Shown(ball, Look(kRed), {1.0f, 0.0f, 0.0f});
    Shown(test::Quad(1.0f), Look(kBlue), {0.0f, 0.0f, 0.0f});
    ParticleSystem& fx = Particles(true, 4);
    // The particles hang under the same parent as the first ball, so switching off or destroying
    // the parent has to remove both.
    fx.transform().SetParent(&parent.transform());
    // A full frame first, so that hiding must also undo whatever the renderer kept from it, not
    // just skip new objects.
    Render();
    // Two balls and a quad. The second ball and the quad have no parent, so no case hides them.
    ASSERT_EQ(renderer.stats().meshes, 3);
    ASSERT_EQ(renderer.stats().particles, 4);
    c.hide(parent, shown, fx);
    Render();
    // In the destroyed case shown and fx may no longer refer to live objects, so only the renderer
    // and the backend are read from here on.
    EXPECT_EQ(renderer.stats().meshes, c.meshes) << c.what;
    EXPECT_EQ(renderer.stats().particles, c.particles) << c.what;
    int instances = 0;
    for (const DrawCall& d : gpu.draws())
        if (d.program == GpuProgram::LitInstanced) instances += static_cast<int>(d.instanceCount);
    // The quad is drawn through the merged batch, so the instances are the meshes less one. With
    // one ball hidden, the other is still drawn instanced, with a count of 1.
    EXPECT_EQ(instances, c.meshes - 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererHidden,
    ::testing::Values(
        HiddenCase{"nothing hidden", [](GameObject&, GameObject&, ParticleSystem&) {}, 3, 4},
        HiddenCase{"renderer disabled",
                   [](GameObject&, GameObject& s, ParticleSystem&) {
                       s.GetComponent<MeshRenderer>()->SetEnabled(false);
                   },
                   2, 4},
        HiddenCase{"object inactive",
                   [](GameObject&, GameObject& s, ParticleSystem&) { s.SetActive(false); }, 2, 4},
        HiddenCase{"parent inactive",
                   [](GameObject& p, GameObject&, ParticleSystem&) { p.SetActive(false); }, 2, 0},
        HiddenCase{"particles disabled",
                   [](GameObject&, GameObject&, ParticleSystem& fx) { fx.SetEnabled(false); }, 3,
                   0},
        HiddenCase{"material removed",
                   [](GameObject&, GameObject& s, ParticleSystem&) {
                       s.GetComponent<MeshRenderer>()->material = nullptr;
                   },
                   2, 4},
        HiddenCase{
            "destroyed",
            [](GameObject& p, GameObject&, ParticleSystem&) { p.engine().DestroyImmediate(p); }, 2,
            0}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, so spaces are replaced:
        // "parent inactive" becomes parent_inactive.
        std::string name = param.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(RendererTest, ParticlesAreCameraFacingQuadsWithTheirSizeAndColour) {
    ParticleSystem& glow = Particles(true, 6, {1.0f, 2.0f, 0.0f});
    ParticleSystem& dust = Particles(false, 6, {0.0f, 0.0f, 0.0f});
    dust.Simulate(0.5f);  // spread them out, some nearer the camera than others
    glow.Simulate(0.25f);
    Render();
    const auto draws = DrawsIn(RenderPass::Particles);
    ASSERT_EQ(draws.size(), 2u);
    for (const DrawCall& d : draws) {
        EXPECT_EQ(d.program, GpuProgram::Particle);
        EXPECT_EQ(d.count, 6u);  // one quad, two triangles
        EXPECT_EQ(d.triangles, 2u * d.instanceCount);
    }
    // Index 1 is the additive draw, as the alpha-blended one comes first.
    const auto additive = gpu.Read<ParticleInstance>(draws[1].instances);
    // Additive particles are expected in the order of their system: adding light gives the same
    // sum in any order, so they need no sorting.
    for (std::size_t i = 0; i < glow.particles().size(); ++i) {
        const Particle& p = glow.particles()[i];
        EXPECT_EQ(additive[i].position, p.position);
        EXPECT_FLOAT_EQ(additive[i].size, glow.SizeOf(p));
        EXPECT_EQ(additive[i].color, PackColor(glow.ColorOf(p)));
    }
    const auto alpha = gpu.Read<ParticleInstance>(draws[0].instances);
    ASSERT_EQ(draws[0].instanceCount, 6u);
    // A larger z is farther from this camera, so z may only fall or stay equal from one instance
    // to the next.
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_GE(alpha[i - 1].position.z, alpha[i].position.z) << "back to front";
}

TEST_F(RendererTest, LocalSpaceParticlesFollowTheirObject) {
    ParticleSystem& fx = Particles(true, 3);
    fx.settings.worldSpace = false;
    // The helper has already emitted a burst under the old setting, so it is dropped and a new one
    // is emitted in local space.
    fx.Clear();
    fx.Play();
    // Moved after the burst: particles in world space would stay behind, while these have to come
    // along.
    fx.transform().localPosition = {2.0f, -1.0f, 0.0f};
    Render();
    const auto draws = DrawsIn(RenderPass::Particles);
    ASSERT_EQ(draws.size(), 1u);
    const auto instances = gpu.Read<ParticleInstance>(draws[0].instances);
    // The system keeps local positions and the object's offset is added only for drawing, so the
    // instances differ from the particles by exactly that offset.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(instances[i].position, fx.particles()[i].position + glm::vec3(2.0f, -1.0f, 0.0f));
}

TEST_F(RendererTest, AStillSceneUploadsNothing) {
    auto ball = std::make_shared<Mesh>(MakeSphere(0.2f, 6, 8));
    Shown(ball, Look(kRed), {0.0f, 0.0f, 0.0f});
    Shown(ball, Look(kRed), {1.0f, 0.0f, 0.0f});
    // Shown once, so the merged batch is covered as well as the instanced balls and the interface.
    Shown(test::Quad(1.0f), Look(kBlue));
    UiDrawList ui;
    ui.AddRect({{0.0f, 0.0f}, {50.0f, 50.0f}}, {1.0f, 1.0f, 1.0f, 0.5f});
    Render(&ui);
    gpu.ResetUploads();
    Render(&ui);
    EXPECT_EQ(gpu.uploads(), 0);
    // A moved ball uploads its instances again, but not its mesh.
    GameObject& moved = Shown(ball, Look(kBlue), {2.0f, 0.0f, 0.0f});
    // This frame pays for the newly added ball, so the count that follows covers the move alone.
    Render(&ui);
    gpu.ResetUploads();
    moved.transform().localPosition.x = 3.0f;
    Render(&ui);
    EXPECT_GT(gpu.uploadedBytes(), 0u);
    // Three balls share the mesh, so rewriting all their instances is the most that is allowed.
    EXPECT_LE(gpu.uploadedBytes(), 3 * sizeof(LitInstance));
}

// Reserving for more balls than are shown remakes their GPU buffers; a mesh long unused keeps
// its copy aside and takes it back when shown again. Either way the draw is the scene's.
TEST_F(RendererTest, ReservedAndLongUnusedMeshesStillDrawWhatIsShown) {
    auto ball = std::make_shared<Mesh>(MakeSphere(0.2f, 6, 8));
    std::vector<GameObject*> balls;
    for (int i = 0; i < 60; ++i) {
        // Balls are placed 0.1 apart with alternating colours, so an instance can be matched to
        // its ball by position and colour.
        balls.push_back(&Shown(ball, Look(i % 2 ? kRed : kBlue), {0.1f * i, 0.0f, 0.0f}));
        if (i >= 3) balls.back()->SetActive(false);  // pooled
    }
    // A failed ASSERT returns from the lambda only, so the later stages still run; the label tells
    // which stage went wrong.
    const auto check = [&](int shown, const char* when) {
        const auto opaque = DrawsIn(RenderPass::Opaque);
        ASSERT_EQ(opaque.size(), 1u) << when;
        ASSERT_EQ(opaque[0].instanceCount, static_cast<std::uint32_t>(shown)) << when;
        const auto instances = gpu.Read<LitInstance>(opaque[0].instances);
        // Opaque instances are expected in the order the balls were created, so instance i belongs
        // to ball i.
        for (int i = 0; i < shown; ++i) {
            EXPECT_NEAR(instances[i].row0.w, 0.1f * i, 1e-6f) << when << " " << i;
            EXPECT_EQ(instances[i].color, PackColor(i % 2 ? kRed : kBlue)) << when << " " << i;
        }
        const auto vertices = gpu.Read<MeshVertex>(opaque[0].vertices);
        ASSERT_GE(vertices.size(), ball->positions.size()) << when;
        for (std::size_t v = 0; v < ball->positions.size(); ++v)
            ASSERT_EQ(vertices[v].position, ball->positions[v]) << when << " " << v;
        auto indices = gpu.Read<std::uint32_t>(opaque[0].indices);
        ASSERT_GE(indices.size(), ball->indices.size()) << when;
        indices.resize(ball->indices.size());
        EXPECT_EQ(indices, ball->indices) << when;
    };
    Render();
    check(3, "before reserving");
    // The scene holds 60 balls at this point, only 3 of them active.
    renderer.Reserve(engine, 0, {});
    Render();
    check(3, "after reserving");
    // From 3 to 60 instances in one step, the largest jump the reserved buffers have to take.
    for (int i = 3; i < 60; ++i) balls[i]->SetActive(true);
    Render();
    check(60, "every ball out");
    for (GameObject* b : balls) b->SetActive(false);
    // Hundreds of frames without a single ball, so that its mesh counts as long unused.
    for (int frame = 0; frame < 320; ++frame) Render();
    EXPECT_TRUE(DrawsIn(RenderPass::Opaque).empty());
    // Five return, a number not shown before, so leftover instance data could not pass as correct.
    for (int i = 0; i < 5; ++i) balls[i]->SetActive(true);
    Render();
    check(5, "shown again");
}

TEST_F(RendererTest, WithoutAMainCameraOnlyTheBackgroundAndTheUiAreDrawn) {
    Shown(test::Quad(1.0f), Look(kBlue));
    engine.SetMainCamera(nullptr);
    UiDrawList ui;
    ui.AddRect({{0.0f, 0.0f}, {50.0f, 50.0f}}, {1.0f, 1.0f, 1.0f, 1.0f});
    Render(&ui);
    // The quad is in the scene but must not be drawn, which leaves the background and one draw for
    // each interface segment.
    ASSERT_EQ(gpu.draws().size(), 1u + ui.segments().size());
    EXPECT_EQ(gpu.draws()[0].pass, RenderPass::Background);
    for (std::size_t i = 1; i < gpu.draws().size(); ++i) {
        EXPECT_EQ(gpu.draws()[i].pass, RenderPass::Ui);
        // Draw 0 is the background, so interface draw i belongs to segment i - 1.
        EXPECT_EQ(gpu.draws()[i].program, ui.segments()[i - 1].program);
    }
}

// The warm-up draws every kind of draw a frame makes, the background apart, and keeps nothing;
// the background is prepared on its own, in the colours set by then.
TEST_F(RendererTest, TheWarmUpDrawsEveryStateOfAFrameAndKeepsNothing) {
    std::string error;
    // The font is read from the content directory named by the build, so the test cannot run
    // without that file.
    const auto font =
        SdfFont::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
    ASSERT_NE(font, nullptr) << error;
    auto ball = std::make_shared<Mesh>(MakeSphere(0.2f, 6, 8));
    auto ring = std::make_shared<Mesh>(MakeRing(0.5f, 0.3f, 12));
    Shown(test::Band(-2.0f, 2.0f, 0.3f, 8), Look(kRed));
    Shown(test::Quad(0.5f), Look(kGlass), {0.0f, 1.0f, -0.5f});
    // Two of each, so balls and rings are drawn instanced, while the band and the quad above go
    // through the merged batches.
    for (float x : {-1.0f, 1.0f}) {
        Shown(ball, Look(kBlue), {x, 0.0f, -0.2f});
        Shown(ring, Look(kGlass), {x, -1.0f, -0.3f});
    }
    Particles(false, 5);
    Particles(true, 7);
    UiDrawList ui;
    ui.AddRect({{10.0f, 10.0f}, {100.0f, 40.0f}}, {1.0f, 1.0f, 1.0f, 1.0f}, 8.0f);
    ui.AddText(*font, "Level 1", {20.0f, 300.0f}, 40.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    Render(&ui);

    using State = std::tuple<RenderPass, GpuProgram, BlendMode, bool, bool, bool, bool, bool>;
    // Reduces draws to their distinct states. Texture and instance count become yes or no, as
    // handles and numbers differ between frames without changing the state. The background is left
    // out because it is prepared separately.
    const auto states = [](const std::vector<DrawCall>& draws) {
        std::set<State> out;
        for (const DrawCall& d : draws)
            if (d.pass != RenderPass::Background)
                out.insert({d.pass, d.program, d.blend, d.depthTest, d.depthWrite, d.cullBackFaces,
                            d.texture != 0, d.instanceCount > 0});
        return out;
    };
    const std::set<State> drawn = states(gpu.draws());
    // Four mesh states, merged and instanced in both the opaque and the transparent pass, two for
    // particles and three for the interface: flat fill, shaded edges and text.
    ASSERT_EQ(drawn.size(), 9u) << "every kind of draw is in the frame";

    // A backend of its own, so no buffer, texture or draw of the scene above can be mistaken for
    // the warm-up's.
    NullBackend fresh;
    {
        // The inner scope destroys this renderer before the errors are read, so mistakes made
        // while it releases its resources are reported too.
        Renderer warm(fresh);
        // Taken after construction, so the buffers a renderer holds from the start are not counted
        // against the warm-up.
        const std::size_t buffers = fresh.bufferCount();
        warm.WarmUp(540, 960);
        const std::set<State> warmed = states(fresh.draws());
        // States beyond those of the scene would pass here; what matters is that none of the
        // scene's is missing.
        for (const State& s : drawn) EXPECT_TRUE(warmed.count(s)) << "not warmed up";
        // The set drops duplicates, so equal sizes mean that no state was drawn twice.
        EXPECT_EQ(warmed.size(), fresh.draws().size()) << "each state once";
        EXPECT_TRUE(fresh.frame().warmUp) << "the backend may leave the target as it is";
        EXPECT_EQ(fresh.bufferCount(), buffers);
        EXPECT_EQ(fresh.textureCount(), 0u);

        // The colours are set after the warm-up, so the background can only show them if it is
        // prepared from the current values.
        warm.SetBackground({0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f});
        warm.PrepareBackground(540, 960);
        // A single draw: this frame replaced the warm-up's list and holds nothing but the
        // background.
        ASSERT_EQ(fresh.draws().size(), 1u);
        EXPECT_EQ(fresh.draws()[0].program, GpuProgram::Background);
        EXPECT_EQ(fresh.frame().backgroundTop, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
        EXPECT_EQ(fresh.frame().width, 540);
        EXPECT_TRUE(fresh.frame().warmUp);
    }
    for (const std::string& e : fresh.errors()) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace tp
