/*
 * Draws small scenes into real offscreen OpenGL ES targets and judges the pixels read back. The
 * base fixture builds context, backend, renderer and camera in that order and takes the GL parts
 * down in reverse; a test then adds objects, draws a frame and looks up the pixel where a world
 * point should appear. The first tests check colours, depth, blending and the HUD against expected
 * looks. The later ones draw one frame along two different paths and demand equal bytes. GL calls
 * act on the current context and the bound framebuffer, so tests that switch either must switch
 * back.
 */
#include "engine/render/GlBackend.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/geometry/Shapes.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdfFont.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Engine.h"
#include "platform/offscreen/OffscreenContext.h"
#include "support/ColorMatch.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;
const glm::vec4 kTop{0.18f, 0.29f, 0.42f, 1.0f};
const glm::vec4 kBottom{0.09f, 0.15f, 0.22f, 1.0f};
const glm::vec4 kRed{0.85f, 0.27f, 0.17f, 1.0f};
const glm::vec4 kGreen{0.07f, 0.64f, 0.48f, 1.0f};
const glm::vec4 kBlue{0.12f, 0.47f, 0.78f, 1.0f};

// Each call makes a new material, so two objects share a look only if the same reference is handed
// to both.
MaterialRef Look(glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->color = color;
    return m;
}

// Draws scenes for real, offscreen, through Mesa's software renderer.
class GlBackendTest : public ::testing::Test {
protected:
    // Virtual so that derived fixtures pick their own target. It is read in SetUp, not in a
    // constructor, where the override would not be reached yet.
    virtual int Samples() const { return 4; }
    void SetUp() override {
        std::string error;
        // The context has to exist first: the backend is given none and works on whichever is
        // current.
        context = OffscreenContext::Create(kWidth, kHeight, Samples(), error);
        ASSERT_NE(context, nullptr)
            << "no offscreen OpenGL ES 3 context (Mesa's EGL is needed): " << error;
        gpu = GlBackend::Create(error);
        ASSERT_NE(gpu, nullptr) << error;
        renderer = std::make_unique<Renderer>(*gpu);
        renderer->SetBackground(kTop, kBottom);
        GameObject& cam = engine.CreateGameObject("camera");
        camera = &cam.AddComponent<Camera>();
        camera->fieldOfView = 40.0f;
        camera->SetScreenSize(kWidth, kHeight);
        // The camera looks along +z from z = -20, so throughout these tests a smaller z is nearer
        // to the viewer.
        cam.transform().localPosition = {0.0f, 0.0f, -20.0f};
        camera->LookAt({0.0f, 0.0f, 0.0f});
        engine.SetMainCamera(camera);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no backend to ask. Otherwise
        // the check makes a test fail on a reported GL error even if its pixels looked right.
        if (gpu) {
            EXPECT_EQ(gpu->TakeError(), "");
        }
        // GL objects go before their context.
        renderer.reset();
        gpu.reset();
        context.reset();
    }
    GameObject& Shown(const std::shared_ptr<Mesh>& mesh, MaterialRef look, glm::vec3 at) {
        // The engine keeps the object and the caller gets a reference, which most tests ignore and
        // some use later to move or hide it.
        GameObject& obj = engine.CreateGameObject("shown");
        obj.transform().localPosition = at;
        obj.AddComponent<MeshFilter>(mesh);
        obj.AddComponent<MeshRenderer>(std::move(look));
        return obj;
    }
    PixelImage Draw(const UiDrawList* ui = nullptr) {
        // Rendering and reading back go together, so the returned image is a frame of its own that
        // later draws can be compared with.
        renderer->Render(engine, kWidth, kHeight, ui);
        return context->Read();
    }
    // The pixel a world point shows at.
    glm::vec4 At(const PixelImage& image, glm::vec3 world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        // Screen points count y up from the bottom while image rows run down from the top: y = 0
        // is row 479 and y = 479 is row 0. The casts drop the fraction to get the pixel that
        // contains the point.
        return image.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    }
    // A plain mean of the channels, enough to tell lighter from darker; it is not weighted for the
    // eye.
    static float Brightness(glm::vec4 c) { return (c.r + c.g + c.b) / 3.0f; }

    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlBackend> gpu;
    std::unique_ptr<Renderer> renderer;
    // Lives until the fixture is destroyed, so the scene's objects are still there while TearDown
    // removes the renderer and the context.
    Engine engine;
    // Borrowed from the camera object, which belongs to the engine.
    Camera* camera = nullptr;
};

// Multisampled targets get the gradient drawn, plain ones a copy of it: both look the same.
class GlBackendTargets : public GlBackendTest, public ::testing::WithParamInterface<int> {
protected:
    int Samples() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Samples, GlBackendTargets, ::testing::Values(0, 4), [](const auto& p) {
    return p.param ? std::string("msaa") : std::string("plain");
});

TEST_P(GlBackendTargets, TheBackgroundIsACalmGradientNotTheClearColour) {
    const PixelImage image = Draw();
    // The uneven steps spread 13 rows by 7 columns of samples over the frame, 91 in all, without
    // reading every pixel.
    for (int y = 0; y < kHeight; y += 37) {
        for (int x = 0; x < kWidth; x += 41) {
            const glm::vec4 p = image.At(x, y);
            ASSERT_EQ(p.a, 1.0f);
            // Row 0 is the top, so t runs from 1 there, giving kTop, down to 0 in row 479, giving
            // kBottom.
            const float t = 1.0f - static_cast<float>(y) / (kHeight - 1);
            const glm::vec4 expected = kBottom + (kTop - kBottom) * t;
            // Within the glow and the vignette's reach of the plain gradient.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], expected[k], 0.06f) << x << "," << y;
            EXPECT_NE(glm::vec3(p), glm::vec3(Renderer::kClearColor)) << x << "," << y;
        }
    }
    EXPECT_GT(Brightness(image.At(kWidth / 2, 5)), Brightness(image.At(kWidth / 2, kHeight - 5)));
    // Every frame starts from the whole background again, the scene on top of it.
    GameObject& quad = Shown(test::Quad(1.0f), Look(kRed), {0.0f, 0.0f, 0.0f});
    const PixelImage withQuad = Draw();
    EXPECT_EQ(test::NearestColor(At(withQuad, {0.0f, 0.0f, 0.0f}), {kRed, kTop}), 0u);
    // With the quad hidden the frame must equal the first one byte for byte, so nothing of the
    // previous frame may linger.
    quad.SetActive(false);
    const PixelImage again = Draw();
    EXPECT_EQ(again.pixels, image.pixels);
    // A new look takes effect at once.
    renderer->SetBackground(kBottom, kTop);
    const PixelImage flipped = Draw();
    EXPECT_LT(Brightness(flipped.At(kWidth / 2, 5)),
              Brightness(flipped.At(kWidth / 2, kHeight - 5)));
}

TEST(GlBackendLooks, PlainAndMultisampledBackgroundsMatch) {
    std::vector<PixelImage> images;
    // Each round has a context and a backend of its own. As locals they are destroyed in reverse
    // order, so the backend goes while its context still exists.
    for (int samples : {0, 4}) {
        std::string error;
        auto context = OffscreenContext::Create(kWidth, kHeight, samples, error);
        ASSERT_NE(context, nullptr) << error;
        auto gpu = GlBackend::Create(error);
        ASSERT_NE(gpu, nullptr) << error;
        Engine engine;
        {
            Renderer renderer(*gpu);
            renderer.SetBackground(kTop, kBottom);
            // The engine is empty, without even a camera, and the background must be drawn all the
            // same.
            renderer.Render(engine, kWidth, kHeight);
            images.push_back(context->Read());
        }
    }
    // Stepping by 997 bytes, one more than a multiple of 4, moves on to the next channel with each
    // sample, so red, green, blue and alpha are all covered. One 8-bit step of difference is
    // allowed, as the two targets get their gradient in different ways.
    for (std::size_t i = 0; i < images[0].pixels.size(); i += 997)
        EXPECT_NEAR(images[0].pixels[i], images[1].pixels[i], 1) << i;
}

TEST_F(GlBackendTest, FrontFacesShowInTheirLitColourAndBackFacesAreCulled) {
    auto front = test::Quad(1.0f);
    // The normals point at the camera, which sits on the -z side. The second quad copies them, so
    // the lighting gives no clue to which one is turned away.
    front->normals.assign(front->positions.size(), {0.0f, 0.0f, -1.0f});
    auto back = std::make_shared<Mesh>(*front);
    // Swapping two corners of a triangle reverses its winding, (0, 1, 2) becoming (0, 2, 1), while
    // its positions stay as they are. Winding alone must decide what is culled.
    for (std::size_t i = 0; i < back->indices.size(); i += 3)
        std::swap(back->indices[i + 1], back->indices[i + 2]);
    Shown(front, Look(kRed), {-2.0f, 0.0f, 0.0f});
    Shown(back, Look(kGreen), {2.0f, 0.0f, 0.0f});
    const PixelImage image = Draw();
    const glm::vec4 lit = At(image, {-2.0f, 0.0f, 0.0f});
    EXPECT_EQ(test::NearestColor(lit, {kRed, kGreen, kBlue, kTop}), 0u);
    // Facing the camera, lit mostly from the front: close to the full colour.
    EXPECT_GT(lit.r, 0.6f * kRed.r);
    EXPECT_LE(lit.r, 1.0f);
    const glm::vec4 culled = At(image, {2.0f, 0.0f, 0.0f});
    // Index 3 is the background colour: the reversed quad leaves no trace, neither its green nor a
    // dark back side.
    EXPECT_EQ(test::NearestColor(culled, {kRed, kGreen, kBlue, kTop}), 3u);
}

TEST_F(GlBackendTest, NearerSurfacesHideFartherOnes) {
    // A trail lies a little in front of its road.
    Shown(test::Band(-3.0f, 3.0f, 0.5f, 12), Look({0.9f, 0.92f, 0.95f, 1.0f}), {0.0f, 0.0f, 0.0f});
    // Only 0.03 nearer, seen from 20 units away, so the depth buffer must resolve small gaps at
    // this range.
    Shown(test::Band(-1.0f, 1.0f, 0.35f, 4), Look(kBlue), {0.0f, 0.0f, -0.03f});
    const PixelImage image = Draw();
    EXPECT_EQ(
        test::NearestColor(At(image, {0.0f, 0.0f, 0.0f}), {kBlue, {0.9f, 0.92f, 0.95f, 1.0f}}), 0u);
    EXPECT_EQ(
        test::NearestColor(At(image, {2.5f, 0.0f, 0.0f}), {kBlue, {0.9f, 0.92f, 0.95f, 1.0f}}), 1u);
}

TEST_F(GlBackendTest, InstancesShowEachInItsOwnPlaceAndColour) {
    // The three objects share one mesh and differ only in place and material. Mixed-up instance
    // data would show a wrong colour at one of the sample points below.
    auto ball = std::make_shared<Mesh>(MakeSphere(0.6f, 12, 20));
    Shown(ball, Look(kRed), {-2.0f, 2.0f, 0.0f});
    Shown(ball, Look(kGreen), {2.0f, 2.0f, 0.0f});
    Shown(ball, Look(kBlue), {0.0f, -2.0f, 0.0f});
    const PixelImage image = Draw();
    const std::vector<glm::vec4> candidates{kRed, kGreen, kBlue, kTop};
    // The sample points lie on the balls' front, one radius of 0.6 towards the camera from their
    // centres.
    EXPECT_EQ(test::NearestColor(At(image, {-2.0f, 2.0f, -0.6f}), candidates), 0u);
    EXPECT_EQ(test::NearestColor(At(image, {2.0f, 2.0f, -0.6f}), candidates), 1u);
    EXPECT_EQ(test::NearestColor(At(image, {0.0f, -2.0f, -0.6f}), candidates), 2u);
    EXPECT_EQ(test::NearestColor(At(image, {0.0f, 2.0f, 0.0f}), candidates), 3u);
    // The light comes from the upper left: that side of a ball is the brighter.
    const glm::vec4 upperLeft = At(image, {-0.35f, -1.65f, -0.3f});
    // Both points are offset by 0.35, 0.35 and 0.3 from the centre, a length of about 0.58, so
    // they stay just inside the ball's radius of 0.6 and away from its outline.
    const glm::vec4 lowerRight = At(image, {0.35f, -2.35f, -0.3f});
    EXPECT_GT(Brightness(upperLeft), Brightness(lowerRight));
}

TEST_F(GlBackendTest, TranslucencyAndGlowBlendButKeepTheFrameOpaque) {
    Shown(test::Quad(1.0f), Look({1.0f, 1.0f, 1.0f, 0.5f}), {-2.0f, 0.0f, 0.0f});
    GameObject& fx = engine.CreateGameObject("glow");
    fx.transform().localPosition = {2.0f, 0.0f, 0.0f};
    auto& ps = fx.AddComponent<ParticleSystem>();
    // One particle with no speed and a long life stays exactly where the object is, so a single
    // pixel can be tested.
    ps.settings.burst = 1;
    ps.settings.speed = 0.0f;
    ps.settings.startSize = 1.0f;
    ps.settings.lifetime = 10.0f;
    ps.settings.additive = true;
    ps.startColor = {1.0f, 0.6f, 0.2f, 1.0f};
    ps.Play();
    // Hidden for the first frame, so that the glass is measured without the glow. No engine frame
    // is run in between, so the particle from Play has to be there already when the object is
    // shown again.
    fx.SetActive(false);
    const PixelImage image = Draw();
    const glm::vec4 glass = At(image, {-2.0f, 0.0f, 0.0f});
    const glm::vec4 background = image.At(5, kHeight / 2);
    EXPECT_EQ(glass.a, 1.0f);
    // The plain gradient has a brightness of about 0.22 at mid height. Half white over that gives
    // about 0.61, well between the two limits.
    EXPECT_GT(Brightness(glass), Brightness(background) + 0.2f);
    EXPECT_LT(Brightness(glass), 0.9f);  // half way to white, not all the way
    fx.SetActive(true);
    const PixelImage lit = Draw();
    const glm::vec4 glow = At(lit, {2.0f, 0.0f, 0.0f});
    // Blending must leave the target's alpha at 1, or the finished frame would itself be
    // see-through.
    EXPECT_EQ(glow.a, 1.0f);
    EXPECT_GT(glow.r, background.r + 0.5f);
    EXPECT_GT(glow.r, glow.b);
}

TEST_F(GlBackendTest, UiShapesAndTextDrawOnTop) {
    std::string error;
    auto font = SdfFont::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
    ASSERT_NE(font, nullptr) << error;
    UiDrawList ui;
    // A height of 60 with a radius of 30 makes the ends half circles. The left one is centred on
    // (50, 330): (22, 302) is about 40 away and outside, (35, 330) is 15 away and inside.
    ui.AddRect({{20.0f, 300.0f}, {220.0f, 360.0f}}, {1.0f, 0.8f, 0.2f, 1.0f}, 30.0f);
    const float width =
        ui.AddText(*font, "Level 1", {40.0f, 100.0f}, 36.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    const PixelImage image = Draw(&ui);
    // UI coordinates count up from the bottom like screen points, hence the same flip of rows as
    // in At.
    const auto px = [&](float x, float y) {
        return image.At(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    };
    EXPECT_GT(px(120.0f, 330.0f).r, 0.95f);
    EXPECT_NEAR(px(120.0f, 330.0f).g, 0.8f, 0.02f);
    // The rounded corner leaves the background showing.
    EXPECT_LT(px(22.0f, 302.0f).r, 0.3f);
    EXPECT_GT(px(35.0f, 330.0f).r, 0.95f);
    // Text: bright pixels inside its box, none just outside it.
    int inside = 0;
    // A green value above 0.9 can only come from the white text here: the background stays near
    // 0.3 or below and the yellow shape has 0.8.
    for (float y = 100.0f; y < 100.0f + font->Ascent(36.0f); y += 1.0f)
        for (float x = 40.0f; x < 40.0f + width; x += 1.0f) inside += px(x, y).g > 0.9f ? 1 : 0;
    EXPECT_GT(inside, 100);
    int outside = 0;
    for (float x = 40.0f; x < 40.0f + width; x += 1.0f)
        outside += px(x, 100.0f + font->Ascent(36.0f) + 4.0f).g > 0.9f;
    for (float y = 90.0f; y < 140.0f; y += 1.0f) outside += px(40.0f + width + 6.0f, y).g > 0.9f;
    EXPECT_EQ(outside, 0);
}

// A plain target, on which a scene asked for alike frame after frame is kept and copied.
class GlBackendKeptScene : public GlBackendTest {
protected:
    int Samples() const override { return 0; }
    void SetUp() override {
        GlBackendTest::SetUp();
        std::string error;
        // A second backend in the same context serves as the reference. With keeping switched off
        // it draws the whole scene each time.
        plainGpu = GlBackend::Create(error);
        ASSERT_NE(plainGpu, nullptr) << error;
        plainGpu->KeepScenes(false);
        plain = std::make_unique<Renderer>(*plainGpu);
    }
    void TearDown() override {
        // The reference objects use the context as well, so they go before the base class destroys
        // it.
        plain.reset();
        plainGpu.reset();
        GlBackendTest::TearDown();
    }
    // The same frame from a renderer that has drawn every frame alike, its scene never kept.
    PixelImage Plain(const UiDrawList* ui) {
        // Set before every frame, so a test that changes these two fields changes the reference
        // along with them.
        plain->SetBackground(top, bottom);
        plain->Render(engine, kWidth, kHeight, ui);
        return context->Read();
    }
    // The look both renderers should have. A test that gives the main renderer another background
    // must store it here too, or the two frames would differ for that reason alone.
    glm::vec4 top = kTop;
    glm::vec4 bottom = kBottom;
    std::unique_ptr<GlBackend> plainGpu;
    std::unique_ptr<Renderer> plain;
};

TEST_F(GlBackendKeptScene, ShowsExactlyWhatDrawingTheSceneShows) {
    auto ball = std::make_shared<Mesh>(MakeSphere(0.6f, 12, 20));
    GameObject& left = Shown(ball, Look(kRed), {-2.0f, 2.0f, 0.0f});
    Shown(ball, Look(kGreen), {2.0f, 2.0f, 0.0f});
    // The wall stands at z = -1 and the particles start at -0.9, just behind it as seen from the
    // camera.
    GameObject& wall = Shown(test::Quad(1.5f), Look(kBlue), {0.0f, -2.0f, -1.0f});
    Shown(test::Quad(1.0f), Look({1.0f, 1.0f, 1.0f, 0.5f}), {0.0f, 0.5f, -0.5f});
    // Particles spreading just behind the wall: hidden by it until they pass its edge, so the
    // kept depth counts.
    GameObject& fx = engine.CreateGameObject("sparks");
    fx.transform().localPosition = {0.0f, -2.0f, -0.9f};
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.settings.burst = 0;
    ps.settings.rate = 80.0f;
    ps.settings.loop = true;
    ps.settings.lifetime = 1.0f;
    ps.settings.speed = 2.0f;
    ps.settings.spread = 1.0f;
    ps.settings.startSize = 0.4f;
    ps.settings.additive = false;
    ps.startColor = {1.0f, 0.9f, 0.3f, 0.8f};
    ps.Play();
    // Lets particles build up and spread before the first comparison.
    for (int frame = 0; frame < 30; ++frame) engine.Frame();
    UiDrawList ui;
    ui.AddRect({{20.0f, 20.0f}, {250.0f, 120.0f}}, {0.1f, 0.1f, 0.2f, 1.0f}, 12.0f);
    // The translucent strip mixes with whatever lies beneath, so a wrongly copied scene would show
    // through it.
    ui.AddRect({{0.0f, 200.0f}, {270.0f, 260.0f}}, {0.0f, 0.0f, 0.0f, 0.4f});

    // Each change to what the scene is drawn from, applied after the scene has been kept.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"nothing", [] {}},
        {"a mesh moves", [&] { wall.transform().localPosition.x += 0.25f; }},
        {"an instance moves", [&] { left.transform().localPosition.y -= 0.5f; }},
        {"an instance hides", [&] { left.SetActive(false); }},
        {"the camera moves",
         [&] {
             camera->transform().localPosition.x += 0.3f;
             camera->LookAt({0.0f, 0.0f, 0.0f});
         }},
        {"the background changes", [&] {
             // Updates the fixture's field as well as the renderer, which keeps the reference
             // frame on the same background.
             top = kGreen;
             renderer->SetBackground(top, bottom);
         }}};
    std::uint64_t copies = gpu->sceneCopies();
    // The changes add up, none is undone. "nothing" has to come first, when no scene has been kept
    // yet; further down it would find the scene kept already and the count of copies would not
    // fit.
    for (const auto& [name, change] : changes) {
        change();
        for (int frame = 0; frame < 5; ++frame) {
            engine.Frame();  // the particles move on
            const PixelImage drawn = Draw(&ui);
            ASSERT_FALSE(ps.particles().empty());
            // Both frames show the same moment, as the engine does not advance between them. The
            // first was read back before the second is drawn over it in the same target.
            EXPECT_EQ(drawn.pixels, Plain(&ui).pixels) << name << ", frame " << frame;
        }
        // Kept from the third frame alike, copied in the later ones.
        EXPECT_EQ(gpu->sceneCopies() - copies, 2u) << name;
        // Moves the baseline on, so that each change is held to its own two copies: five frames,
        // of which the fourth and fifth are copied.
        copies = gpu->sceneCopies();
    }
}

// A window's frame (the default framebuffer, here an EGL pbuffer of 8 bits a channel). Under
// the software renderer it is drawn into a framebuffer of the backend's own and copied to the
// window at the end; the GPU's path, forced here on the same renderer, draws on the window
// itself. Both show what a framebuffer target shows, to the last bit, frame after frame.
class GlBackendWindow : public GlBackendKeptScene,
                        public ::testing::WithParamInterface<GlBackend::Paths> {};

INSTANTIATE_TEST_SUITE_P(Paths, GlBackendWindow,
                         ::testing::Values(GlBackend::Paths::ForRenderer, GlBackend::Paths::Gpu),
                         [](const auto& p) {
                             return p.param == GlBackend::Paths::Gpu ? std::string("gpu")
                                                                     : std::string("software");
                         });

TEST_P(GlBackendWindow, ShowsWhatAFramebufferShows) {
    EGLDisplay display = eglGetCurrentDisplay();
    // Remembered so that the fixture's own context can be made current again, without a surface,
    // after each frame drawn on the window.
    EGLContext offscreen = eglGetCurrentContext();
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES3_BIT,
                             EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    ASSERT_TRUE(eglChooseConfig(display, wanted, configs, 64, &count) && count > 0);
    // The sizes asked for are minimums, and EGL lists configs with more colour bits first, so the
    // first match may be deeper than 8 bits. It is used only if the search finds nothing better.
    EGLConfig config = configs[0];
    for (EGLint i = 0; i < count; ++i) {  // exactly 8 bits a channel, not more
        EGLint red = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
        if (red == 8) {
            config = configs[i];
            break;
        }
    }
    const EGLint size[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
    EGLSurface window = eglCreatePbufferSurface(display, config, size);
    ASSERT_NE(window, EGL_NO_SURFACE);
    const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    // The new context shares no objects with the offscreen one, so the window needs a backend of
    // its own that uploads the same scene again.
    EGLContext windowContext = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    ASSERT_NE(windowContext, EGL_NO_CONTEXT);

    Shown(std::make_shared<Mesh>(MakeSphere(0.6f, 12, 20)), Look(kRed), {-2.0f, 2.0f, 0.0f});
    Shown(test::Quad(1.5f), Look(kBlue), {0.0f, -2.0f, -1.0f});
    GameObject& fx = engine.CreateGameObject("sparks");
    fx.transform().localPosition = {0.0f, -2.0f, -0.9f};
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.settings.burst = 20;
    ps.settings.rate = 80.0f;
    ps.settings.loop = true;
    ps.settings.speed = 2.0f;
    ps.settings.startSize = 0.4f;
    ps.settings.additive = false;
    ps.startColor = {1.0f, 0.9f, 0.3f, 0.8f};
    ps.Play();
    UiDrawList ui;
    ui.AddRect({{0.0f, 0.0f}, {270.0f, 480.0f}}, {0.0f, 0.0f, 0.0f, 0.38f});
    ui.AddRect({{30.0f, 150.0f}, {240.0f, 330.0f}}, {0.12f, 0.14f, 0.25f, 1.0f}, 16.0f);
    // Off the middle: a HUD turned over in a buffer stored the other way up shows.
    ui.AddRect({{40.0f, 380.0f}, {120.0f, 440.0f}}, {0.9f, 0.8f, 0.2f, 1.0f}, 6.0f);
    const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
    std::vector<std::uint8_t> shown(row * kHeight);
    // Declared outside the block because the window's backend, which does the counting, is gone by
    // the time it is checked.
    std::uint64_t copies = 0;
    {
        ASSERT_TRUE(eglMakeCurrent(display, window, window, windowContext));
        std::string error;
        auto windowGpu = GlBackend::Create(error, GetParam());
        ASSERT_NE(windowGpu, nullptr) << error;
        // On any other renderer both parameters could end up on the same path, and the comparison
        // would prove nothing.
        ASSERT_NE(windowGpu->description().find("llvmpipe"), std::string::npos)
            << "these frames compare the two paths under the software renderer";
        EXPECT_EQ(windowGpu->softwarePaths(), GetParam() == GlBackend::Paths::ForRenderer);
        Renderer windowRenderer(*windowGpu);
        windowRenderer.SetBackground(top, bottom);
        for (int frame = 0; frame < 5; ++frame) {
            // Advances once for both drawings, so the window and the reference show the same
            // particles.
            engine.Frame();
            ASSERT_TRUE(eglMakeCurrent(display, window, window, windowContext));
            // Render is told only a size, so the target is chosen by binding; 0 stands for the
            // window itself.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            windowRenderer.Render(engine, kWidth, kHeight, &ui);
            EXPECT_EQ(windowGpu->TakeError(), "");
            // Has to happen while the window's context is still current, since reading takes from
            // the bound framebuffer.
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
            ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, offscreen));
            // Making the context current is not enough: the fixture's offscreen target must be
            // bound again before the reference is drawn.
            context->Bind();
            const PixelImage expected = Plain(&ui);
            int different = 0;
            for (int y = 0; y < kHeight; ++y)  // read bottom up; the image's rows from the top
                different +=
                    std::memcmp(&expected.pixels[static_cast<std::size_t>(kHeight - 1 - y) * row],
                                &shown[static_cast<std::size_t>(y) * row], row) != 0
                        ? 1
                        : 0;
            EXPECT_EQ(different, 0) << "rows differ in frame " << frame;
        }
        copies = windowGpu->sceneCopies();
        // The window's renderer and backend are destroyed at the end of this block and must delete
        // their GL objects in the context that made them.
        ASSERT_TRUE(eglMakeCurrent(display, window, window, windowContext));
    }
    EXPECT_GT(copies, 0u) << "the window's scene was kept too";
    // Leaves the window's context before destroying it, as EGL would otherwise put the deletion
    // off until it is no longer current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, offscreen);
    eglDestroyContext(display, windowContext);
    eglDestroySurface(display, window);
    context->Bind();
}

// A plain offscreen target is stored blue first, and its HUD is drawn into its colour buffer
// without the depth buffer (where a software renderer has its fast paths); a target stored red
// first with the depth buffer attached gets the HUD drawn on it directly. Both look the same to
// the last bit.
TEST(GlBackendHud, LooksTheSameOnTargetsOfEitherChannelOrder) {
    std::string error;
    auto context = OffscreenContext::Create(kWidth, kHeight, 0, error);
    ASSERT_NE(context, nullptr) << error;
    GLint order = 0;
    // The answer depends on the framebuffer bound at the moment, so it describes the offscreen
    // target here and the hand-made one when asked again below.
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &order);
    EXPECT_EQ(order, 0x80E1) << "Mesa stores a plain offscreen target blue first";
    auto font = SdfFont::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
    ASSERT_NE(font, nullptr) << error;
    Engine engine;
    GameObject& cam = engine.CreateGameObject("camera");
    auto& camera = cam.AddComponent<Camera>();
    camera.SetScreenSize(kWidth, kHeight);
    cam.transform().localPosition = {0.0f, 0.0f, -20.0f};
    camera.LookAt({0.0f, 0.0f, 0.0f});
    engine.SetMainCamera(&camera);
    GameObject& ball = engine.CreateGameObject("ball");
    ball.AddComponent<MeshFilter>(std::make_shared<Mesh>(MakeSphere(2.0f, 12, 20)));
    ball.AddComponent<MeshRenderer>(Look(kRed));
    UiDrawList ui;
    ui.AddRect({{0.0f, 0.0f}, {270.0f, 480.0f}}, {0.0f, 0.0f, 0.0f, 0.38f});              // a fader
    ui.AddRect({{30.0f, 150.0f}, {240.0f, 330.0f}}, {0.12f, 0.14f, 0.25f, 1.0f}, 16.0f);  // panel
    ui.AddRect({{50.0f, 200.0f}, {220.0f, 215.0f}}, {0.9f, 0.5f, 0.1f, 0.8f}, 7.5f);
    // A square of 70 with a radius of 35 is a circle, so this draws a ring 4 thick with curved
    // edges all round.
    ui.AddOutline({{100.0f, 40.0f}, {170.0f, 110.0f}}, kGreen, 35.0f, 4.0f);
    ui.AddText(*font, "Level 4", {60.0f, 260.0f}, 30.0f, {1.0f, 1.0f, 1.0f, 1.0f});

    // ASSERT macros return without a value and cannot be used in a lambda that returns an image,
    // hence the EXPECT and the empty image when there is no backend. A new backend for each
    // drawing carries nothing over from an earlier target.
    const auto draw = [&] {
        auto gpu = GlBackend::Create(error);
        EXPECT_NE(gpu, nullptr) << error;
        if (!gpu) return PixelImage{};
        Renderer renderer(*gpu);
        renderer.SetBackground(kTop, kBottom);
        renderer.Render(engine, kWidth, kHeight, &ui);
        EXPECT_EQ(gpu->TakeError(), "");
        return context->Read();
    };
    const PixelImage blueFirst = draw();
    // The same frame drawn into a red-first target with a depth buffer.
    GLuint framebuffer = 0, buffers[2] = {0, 0};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, buffers);
    // Stays bound while the second backend is created and draws, which is what sends the frame to
    // this target.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    // An incomplete framebuffer takes no drawing, so the comparison would be meaningless.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &order);
    EXPECT_EQ(order, GL_RGBA);
    std::vector<std::uint8_t> redFirst(blueFirst.pixels.size());
    {
        auto gpu = GlBackend::Create(error);
        ASSERT_NE(gpu, nullptr) << error;
        Renderer renderer(*gpu);
        renderer.SetBackground(kTop, kBottom);
        renderer.Render(engine, kWidth, kHeight, &ui);
        EXPECT_EQ(gpu->TakeError(), "");
        // Read directly with GL, because the context's own Read belongs to the offscreen target.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, redFirst.data());
    }
    // The backend is gone by now, so the target can be unbound and deleted, and the offscreen one
    // bound again in its place.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, buffers);
    context->Bind();
    const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
    // Counts single bytes, so a failure tells how far apart the images are: a few stray values or
    // most of the 518400.
    int different = 0;
    for (int y = 0; y < kHeight; ++y)  // read bottom up; the image's rows run from the top
        for (std::size_t i = 0; i < row; ++i)
            different += blueFirst.pixels[static_cast<std::size_t>(kHeight - 1 - y) * row + i] !=
                                 redFirst[static_cast<std::size_t>(y) * row + i]
                             ? 1
                             : 0;
    EXPECT_EQ(different, 0);
}

}  // namespace
}  // namespace tp
