/*
 * Plays scripted matches and checks what the view makes of them, by recorded draw calls in some
 * tests and by pixels read back in others. In both, a match is configured, started and stepped,
 * and the view then draws from the match's engine without advancing it. The tests on NullBackend
 * read its list of draws, buffers and upload counts. The pixel tests need an offscreen context
 * first, then a GlBackend on it, then a view, and let them go in the reverse order.
 */
#include "game/GameView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/camera/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/scene/Engine.h"
#include "engine/spline/MeshOutput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "hud/InGamePanel.h"
#include "hud/UiManager.h"
#include "hud/WinPanel.h"
#include "platform/offscreen/OffscreenContext.h"
#include "support/DrawnGeometry.h"
#include "support/PlacingTaps.h"
#include "support/Sweep.h"

namespace tp {
namespace {

using test::PlacingTaps;

// Every trail mesh in the scene and its version.
std::vector<std::pair<const MeshOutput*, std::uint64_t>> Trails(Engine& engine) {
    // Two of these lists compare unequal when a mesh appears, goes, is disabled or has its version
    // raised, so a single != between frames tells whether some trail was rebuilt. The pointers
    // serve only as identities.
    std::vector<std::pair<const MeshOutput*, std::uint64_t>> out;
    for (GameObject* root : engine.RootObjects())
        for (const MeshOutput* m : root->GetComponentsInChildren<MeshOutput>())
            if (m->isActiveAndEnabled()) out.emplace_back(m, m->version());
    return out;
}

// A whole match on every level of the shipped content, drawn every frame: a mid-range
// phone's budget holds throughout.
TEST(GameView, EveryContentLevelStaysWithinTheDrawBudget) {
    // The content is loaded here apart from the match, because the taps must be worked out from
    // the level file before the match that plays them can be built.
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    for (const std::size_t i : test::SweepIndices(content.levels.size(), 3)) {
        // Two kinds of index meet here: i is the place in the level sequence, which levelIndex
        // takes, while content.levels[i] is the place of that level in levelFiles. Swapping them
        // would pair one level's taps with another level.
        const LevelFile& level = content.levelFiles[static_cast<std::size_t>(content.levels[i])];
        MatchOptions options;
        options.contentDir = TP_SOURCE_CONTENT_DIR;
        options.levelIndex = static_cast<int>(i);
        options.tail = 30;
        ASSERT_EQ(ParseTaps(PlacingTaps(level, &content.records), options.taps), "");
        options.drawn = true;  // the frames are drawn
        ScriptedMatch match(options);
        ASSERT_TRUE(match.Start());
        // Declared outside the block below so that it outlives the view: its buffer count is read
        // after the view's destructor has run, when it must be back to zero.
        NullBackend gpu;
        int mostDraws = 0;
        std::uint64_t mostTriangles = 0;
        int mostParticles = 0;
        {
            GameView view(gpu, match.content().game);
            while (match.Step()) {
                // The statistics are read after each Draw and kept as maxima, not sums, since the
                // budget is per frame: frames of 12, 38 and 20 draw calls give 38, which passes
                // the limit of 40.
                view.Draw(match.engine(), 1080, 1920);
                mostDraws = std::max(mostDraws, view.stats().drawCalls());
                mostTriangles = std::max(mostTriangles, view.stats().triangles());
                mostParticles = std::max(mostParticles, view.stats().particles);
            }
        }
        const MatchReport report = match.Report();
        EXPECT_FALSE(report.document["launchFrame"].is_null()) << level.file << " never launched";
        EXPECT_EQ(report.exitCode, 0) << level.file;
        EXPECT_LE(mostDraws, 40) << level.file;
        EXPECT_LE(mostTriangles, 60000u) << level.file;
        // The upper limits alone would also be met by a view that left out the effects, so at
        // least one frame must have shown particles.
        EXPECT_GT(mostParticles, 0) << level.file;
        for (const std::string& e : gpu.errors()) ADD_FAILURE() << level.file << ": " << e;
        EXPECT_EQ(gpu.bufferCount(), 0u) << "the view frees what it made";
    }
}

// Trails are uploaded on the frames their generator rebuilt them, and only then.
TEST(GameView, TrailsAreUploadedOnlyWhenRebuilt) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    // The flag true gives the tap as a place on a track, here 4.5 along "line", rather than as a
    // screen position. ParseTaps returns an error text, which is empty on success.
    ASSERT_EQ(ParseTaps({{true, "line:4.5@2"}}, options.taps), "");
    options.drawn = true;  // the frames are drawn
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    NullBackend gpu;
    GameView view(gpu, match.content().game);
    // Packed in the same form as the triangle colours, so the two can be compared exactly. The
    // result of Find is dereferenced unchecked: the fixture content must have a material for this
    // colour.
    const std::uint32_t orange =
        PackColor(match.content().game.playerMaterial.Find(PlayerColor::ORANGE)->mat->color);

    // Zero means not found yet. The handles are learned from the first frame with a lit draw that
    // contains an orange triangle, and are kept for the rest of the match.
    GpuBuffer trailVertices = 0, trailIndices = 0;
    int rebuiltFrames = 0, stillFrames = 0;
    auto before = Trails(match.engine());
    while (match.Step()) {
        const auto now = Trails(match.engine());
        const bool rebuilt = now != before;
        // Moved on before the early continue below, so frames skipped while no orange trail is
        // drawn still advance the baseline. Otherwise the first checked frame could count an older
        // rebuild as its own.
        before = now;
        // Must come before Draw, so that the bytes read afterwards belong to this frame alone.
        gpu.ResetUploads();
        view.Draw(match.engine(), 540, 960);
        if (!trailVertices) {
            for (const DrawCall& d : gpu.draws()) {
                if (d.program != GpuProgram::Lit) continue;
                for (const auto& t : test::DrawnTriangles(gpu, d))
                    if (t.color == orange) {
                        trailVertices = d.vertices;
                        trailIndices = d.indices;
                    }
            }
            // Frames without a known trail buffer count neither as rebuilt nor as still. The frame
            // on which the buffer is found falls through and is checked at once.
            if (!trailVertices) continue;
        }
        // The flag covers all active trails but the bytes are those of the orange draw's two
        // buffers, so this relies on the trails sharing those buffers or being rebuilt together.
        // Uploading either buffer satisfies a rebuilt frame; a still frame must upload neither.
        const std::size_t uploaded =
            gpu.uploadedBytes(trailVertices) + gpu.uploadedBytes(trailIndices);
        if (rebuilt) {
            ++rebuiltFrames;
            EXPECT_GT(uploaded, 0u) << "frame " << match.frame();
        } else {
            ++stillFrames;
            EXPECT_EQ(uploaded, 0u) << "frame " << match.frame();
        }
    }
    ASSERT_NE(trailVertices, 0u) << "no orange trail was ever drawn";
    // Both kinds of frame must occur several times, or one half of the rule would pass without
    // having been tried.
    EXPECT_GT(rebuiltFrames, 5);
    EXPECT_GT(stillFrames, 5);
}

// The painted track shows the trail colours where the match painted them.
TEST(GameView, PaintedStretchesCarryTheirTrailColour) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    ASSERT_EQ(ParseTaps({{true, "line:4.5@2"}}, options.taps), "");
    options.drawn = true;  // the frames are drawn
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    while (match.Step()) {
    }
    // Made only after the last step: the finished track has to come out right from the engine's
    // present state, in a view that saw none of the earlier frames.
    NullBackend gpu;
    GameView view(gpu, match.content().game);
    view.Draw(match.engine(), 540, 960);
    const auto& colors = match.content().game.playerMaterial;
    const std::uint32_t orange = PackColor(colors.Find(PlayerColor::ORANGE)->mat->color);
    const std::uint32_t red = PackColor(colors.Find(PlayerColor::RED)->mat->color);
    // Orange from its point at 4.5 to both sides until the meeting; red the rest.
    std::vector<float> orangeX, redX;
    for (const DrawCall& d : gpu.draws()) {
        if (d.program != GpuProgram::Lit) continue;
        for (const auto& t : test::DrawnTriangles(gpu, d)) {
            // Corner coordinates are integers in ten-thousandths, so 28000 becomes 2.8. One corner
            // of each triangle is enough to tell how far a colour reaches.
            const float x = static_cast<float>(t.corners[0].x) / 10000.0f;
            if (t.color == orange) orangeX.push_back(x);
            if (t.color == red) redX.push_back(x);
        }
    }
    ASSERT_FALSE(orangeX.empty());
    ASSERT_FALSE(redX.empty());
    // Red must lie to the left of orange, with an overlap below 0.05 allowed where they meet: if
    // orange starts at 0.40, red must end before 0.45. The next two checks make the colours reach
    // the outer ends, so two short stretches in the right order would not pass.
    EXPECT_LT(*std::max_element(redX.begin(), redX.end()),
              *std::min_element(orangeX.begin(), orangeX.end()) + 0.05f);
    EXPECT_LT(*std::min_element(redX.begin(), redX.end()), -2.8f);
    EXPECT_GT(*std::max_element(orangeX.begin(), orangeX.end()), 2.8f);
}

// The HUD reaches the GPU as UI draws over the scene, a few runs of flat quads, shape edges and
// glyphs; a hidden panel sends nothing.
TEST(GameView, TheHudIsDrawnLastAndAHiddenPanelSendsNothing) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    // The same size is passed to Draw below, so the label's screen rectangle and the glyph vertex
    // positions can be compared directly.
    options.screenWidth = 540;
    options.screenHeight = 960;
    options.frames = 20;
    options.drawn = true;  // the frames are drawn
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    while (match.Step()) {
    }
    NullBackend gpu;
    GameView view(gpu, match.content().game);
    const InGamePanel& panel = *match.scene().ui().inGamePanel;
    const UiRect label = panel.levelText->gameObject().GetComponent<RectTransform>()->ScreenRect();
    // Glyph corners drawn inside the level label's rectangle.
    const auto labelGlyphs = [&] {
        int n = 0;
        for (const DrawCall& d : gpu.draws()) {
            if (d.program != GpuProgram::UiGlyph) continue;
            const auto vertices = gpu.Read<UiVertex>(d.vertices);
            const auto indices = gpu.Read<std::uint32_t>(d.indices);
            // Walks the index range of the draw, so a corner shared by two triangles is counted
            // once for each of them.
            for (std::uint32_t i = d.first; i < d.first + d.count; ++i)
                n += label.Contains(vertices.at(indices.at(i)).position) ? 1 : 0;
        }
        return n;
    };

    view.Draw(match.engine(), 540, 960);
    ASSERT_FALSE(gpu.draws().empty());
    int uiDraws = 0;
    for (std::size_t i = 0; i < gpu.draws().size(); ++i) {
        const DrawCall& d = gpu.draws()[i];
        if (d.pass != RenderPass::Ui) continue;
        ++uiDraws;
        EXPECT_TRUE(d.program == GpuProgram::UiFlat || d.program == GpuProgram::UiShape ||
                    d.program == GpuProgram::UiGlyph);
        EXPECT_EQ(d.texture != 0u, d.program == GpuProgram::UiGlyph)
            << "glyph draws, and only they, have a font atlas bound";
        EXPECT_FALSE(d.depthTest);
        for (std::size_t k = i + 1; k < gpu.draws().size(); ++k)
            EXPECT_EQ(gpu.draws()[k].pass, RenderPass::Ui)
                << "nothing of the scene is drawn over the HUD";
    }
    // Ties the recorded draws to the view's own account: each segment of the UI costs exactly one
    // draw.
    EXPECT_EQ(uiDraws, static_cast<int>(view.ui().segments().size()));
    // The level map's button adds a rounded image and a label of its own.
    EXPECT_LE(uiDraws, 15) << "a few runs (opaque and translucent flat quads apart)";
    // The space has no visible glyph, which leaves six. As two triangles each they give 36 indices
    // when wholly inside the label, so the floor of 24 leaves room for corners that stick out of
    // it.
    EXPECT_GT(labelGlyphs(), 4 * 6) << "\"Level 1\": six glyphs at least";
    for (const std::string& e : gpu.errors()) ADD_FAILURE() << e;

    // The same view draws again, so UI geometry left over from the first frame would show up here.
    // The backend's list holds the latest frame's draws, which is why the count can fall to zero.
    panel.gameObject().SetActive(false);
    view.Draw(match.engine(), 540, 960);
    EXPECT_EQ(labelGlyphs(), 0);
}

// Every kind of draw a whole match makes, to its result screen, was warmed up before it.
TEST(GameView, EveryDrawOfAMatchIsOfAWarmedUpKind) {
    MatchOptions options;
    options.contentDir = TP_SOURCE_CONTENT_DIR;
    // Must name the same level as content.levels[3] below, since the taps are placed on that
    // level's tracks.
    options.levelIndex = 3;
    // Keeps the match running after its end, long enough for the result screen to appear; the
    // check on resultShownFrame below confirms that it did.
    options.tail = 120;
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_EQ(
        ParseTaps(PlacingTaps(content.levelFiles[static_cast<std::size_t>(content.levels[3])]),
                  options.taps),
        "");
    options.drawn = true;  // the frames are drawn
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    using Kind = std::tuple<RenderPass, GpuProgram, BlendMode, bool, bool, bool, bool, bool>;
    // Reduces a draw to the state that sets it apart. Texture and instance count become yes or no,
    // so draws of 3 and of 300 instances are one kind, as are draws with different textures.
    const auto kind = [](const DrawCall& d) {
        return Kind{d.pass,       d.program,       d.blend,         d.depthTest,
                    d.depthWrite, d.cullBackFaces, d.texture != 0u, d.instanceCount > 0};
    };
    NullBackend gpu;
    // Built without the game's look, so WarmUp has to manage before the match's colours are known.
    // SetLook follows, and must come before PrepareBackground, which prepares the background of
    // that look.
    GameView view(gpu);
    std::set<Kind> warmed;
    view.WarmUp(1080, 1920);
    for (const DrawCall& d : gpu.draws()) warmed.insert(kind(d));
    view.SetLook(match.content().game);
    view.PrepareBackground(1080, 1920);
    // Collected a second time because the list is replaced as drawing goes on: the kinds seen
    // after WarmUp must be saved before the background is prepared.
    for (const DrawCall& d : gpu.draws()) warmed.insert(kind(d));
    std::set<Kind> drawn;
    while (match.Step()) {
        view.Draw(match.engine(), 1080, 1920);
        for (const DrawCall& d : gpu.draws()) drawn.insert(kind(d));
    }
    ASSERT_GT(match.scene().controller().resultShownFrame(), 0);
    // Guards the loop below against passing on an almost empty set. The inclusion is checked one
    // way only, so warming up kinds that this match does not use is allowed.
    EXPECT_GE(drawn.size(), 7u);
    for (const Kind& k : drawn)
        EXPECT_TRUE(warmed.count(k)) << "program " << int(std::get<1>(k)) << ", blend "
                                     << int(std::get<2>(k)) << " drawn but not warmed up";
    for (const std::string& e : gpu.errors()) ADD_FAILURE() << e;
}

// Warming up shows nothing, and the frame after it is the frame drawn without it, pixel for
// pixel, on a target with a copied background and on a multisampled one.
TEST(GameView, AFrameAfterTheWarmUpIsTheFrameWithoutIt) {
    constexpr int kWidth = 540, kHeight = 960;
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    ASSERT_EQ(ParseTaps({{true, "line:4.5@2"}}, options.taps), "");
    options.drawn = true;  // the frames are drawn
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    // Stops in mid-match. The match is not stepped again, so the cold and warm images at both
    // sample counts show the same engine state.
    while (match.frame() < 40 && match.Step()) {
    }
    for (const int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        // Each call makes its own context, backend and view, so nothing warmed up in one run can
        // help the other. The locals are destroyed in reverse order, the backend before the
        // context it works on.
        const auto draw = [&](bool warm) {
            std::string error;
            auto context = OffscreenContext::Create(kWidth, kHeight, samples, error);
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value. An empty image is returned instead, and the size check after
            // the two calls stops the test.
            EXPECT_NE(context, nullptr) << "no offscreen OpenGL ES 3 context: " << error;
            auto gpu = context ? GlBackend::Create(error) : nullptr;
            EXPECT_NE(gpu, nullptr) << error;
            if (!gpu) return PixelImage{};
            PixelImage image;
            {
                GameView view(*gpu);
                if (warm) {
                    // Read before anything is drawn, so that the comparison shows whether the
                    // warm-up left a mark on the target.
                    const PixelImage before = context->Read();
                    view.WarmUp(kWidth, kHeight);
                    view.SetLook(match.content().game);
                    view.PrepareBackground(kWidth, kHeight);
                    const PixelImage warmed = context->Read();
                    int shown = 0;
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x)
                            shown += warmed.At(x, y) != before.At(x, y);
                    EXPECT_EQ(shown, 0) << "pixels the warm-up changed";
                } else {
                    view.SetLook(match.content().game);
                }
                view.Draw(match.engine(), kWidth, kHeight);
                image = context->Read();
            }
            // Asked for after the view's block has closed, so errors raised while the view frees
            // its objects are caught too.
            EXPECT_EQ(gpu->TakeError(), "");
            return image;
        };
        const PixelImage cold = draw(false);
        const PixelImage warm = draw(true);
        // Four components for each of 540 x 960 pixels, 2,073,600 in all. Without this, two empty
        // images would compare equal.
        ASSERT_EQ(cold.pixels.size(), std::size_t{4} * kWidth * kHeight);
        EXPECT_TRUE(cold.pixels == warm.pixels);
    }
}

// The fixture's line match drawn for real, offscreen, with its HUD and without it.
class GameViewPixels : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        options.contentDir = TP_FIXTURES_DIR;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        ASSERT_EQ(ParseTaps({{true, "line:4.5@2"}}, options.taps), "");
        std::string error;
        context = OffscreenContext::Create(kWidth, kHeight, 4, error);
        ASSERT_NE(context, nullptr)
            << "no offscreen OpenGL ES 3 context (Mesa's EGL is needed): " << error;
        gpu = GlBackend::Create(error);
        ASSERT_NE(gpu, nullptr) << error;
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed part way, so the backend may be null here. It is
        // released before the context, which its GL objects need while they are being deleted.
        if (gpu) {
            EXPECT_EQ(gpu->TakeError(), "");
        }
        gpu.reset();
        context.reset();
    }
    PixelImage WithHud(ScriptedMatch& match) {
        // A new view for each picture carries nothing over from an earlier one. The match is not
        // stepped, so this and SceneOnly, called at the same frame, can be compared pixel by
        // pixel.
        GameView view(*gpu, match.content().game);
        view.Draw(match.engine(), kWidth, kHeight);
        return context->Read();
    }
    PixelImage SceneOnly(ScriptedMatch& match) {
        Renderer renderer(*gpu);
        // The renderer is used without a GameView, so the background colours have to be handed
        // over here. With them equal, what differs from WithHud is the HUD.
        renderer.SetBackground(match.content().game.look.backgroundTop,
                               match.content().game.look.backgroundBottom);
        renderer.Render(match.engine(), kWidth, kHeight);
        return context->Read();
    }
    // The pixels of a screen rectangle (pixels, origin bottom-left) that pass `test`, 0..1.
    template <class Test>
    static float Share(const PixelImage& image, const UiRect& rect, Test test) {
        int passed = 0, all = 0;
        // The rectangle is cut to the screen, with its upper edges excluded; nothing left gives 0.
        // Image rows run from the top, hence the flip: y = 0 is row 959. A rectangle at (200, 600)
        // of size 140 x 100 covers columns 200 to 339 and rows 260 to 359, 14,000 pixels. The test
        // receives image coordinates, so it can look up the same pixel in another image.
        for (int y = std::max(0, int(rect.min.y)); y < std::min(kHeight, int(rect.max().y)); ++y)
            for (int x = std::max(0, int(rect.min.x)); x < std::min(kWidth, int(rect.max().x));
                 ++x, ++all)
                passed += test(image.At(x, kHeight - 1 - y), x, kHeight - 1 - y) ? 1 : 0;
        return all > 0 ? float(passed) / float(all) : 0.0f;
    }
    static UiRect ScreenRectOf(const Component& widget) {
        return widget.gameObject().GetComponent<RectTransform>()->ScreenRect();
    }

    MatchOptions options;
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlBackend> gpu;
};

TEST_F(GameViewPixels, TheLevelLabelShowsOverTheScene) {
    options.drawn = true;  // the frames are drawn
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    while (match.frame() < 20 && match.Step()) {
    }
    const Text& label = *match.scene().ui().inGamePanel->levelText;
    ASSERT_EQ(label.text, "Level 1");
    const UiRect rect = ScreenRectOf(label);
    // Share gives 0 for an empty rectangle, so the label must first be shown to have a real area.
    ASSERT_GT(rect.size.x * rect.size.y, 1000.0f);
    const PixelImage hud = WithHud(match);
    const PixelImage scene = SceneOnly(match);
    // White glyphs where the scene alone shows the dark background.
    const float bright =
        Share(hud, rect, [](glm::vec4 p, int, int) { return p.r + p.g + p.b > 2.7f; });
    const float changed =
        Share(hud, rect, [&](glm::vec4 p, int x, int y) { return p != scene.At(x, y); });
    EXPECT_GT(bright, 0.03f);
    // The scene has no bright pixel here, so each bright one is also a changed one. The changed
    // share must be larger still because of the dimmer pixels at the glyphs' edges.
    EXPECT_GT(changed, bright);
    EXPECT_EQ(Share(scene, rect, [](glm::vec4 p, int, int) { return p.r + p.g + p.b > 2.7f; }),
              0.0f);
    // The middle of the screen, between the bars and the track, is the scene's once the level's
    // intro banner has faded (within 1.5 s).
    while (match.frame() < 100 && match.Step()) {
    }
    // Frame 100 is about 1.67 s at 60 frames a second, past the banner's fade. Both pictures are
    // taken anew because the scene has moved on since frame 20.
    const PixelImage hudLater = WithHud(match);
    const PixelImage sceneLater = SceneOnly(match);
    const UiRect gap{{200.0f, 600.0f}, {140.0f, 100.0f}};
    EXPECT_EQ(
        Share(hudLater, gap, [&](glm::vec4 p, int x, int y) { return p != sceneLater.At(x, y); }),
        0.0f);
}

TEST_F(GameViewPixels, TheResultPanelShowsWhenTheResultIsOnScreen) {
    options.drawn = true;  // the frames are drawn
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    const WinPanel& panel = *match.scene().ui().winPanel;
    const glm::vec4 body = match.content().hud.win.body.image.color;
    // The tolerance covers a difference of three 8-bit steps in one channel (3/255 is about
    // 0.0118) but not four (about 0.0157). Alpha is ignored.
    const auto bodyColour = [&](glm::vec4 p, int, int) {
        return glm::distance(glm::vec3(p), glm::vec3(body)) < 0.012f;
    };
    while (match.frame() < 20 && match.Step()) {
    }
    // The size in layout units, taken before the panel has grown on screen. This screen shows it
    // at half scale, which the later check of the grown width confirms.
    const UiRect hidden = panel.winPanel->gameObject().GetComponent<RectTransform>()->rect();
    ASSERT_GT(hidden.size.x, 0.0f);
    // Where the body will be, while the match is under way.
    const UiRect area{glm::vec2(kWidth, kHeight) * 0.5f - 0.25f * hidden.size, 0.5f * hidden.size};
    EXPECT_LT(Share(WithHud(match), area, bodyColour), 0.05f);

    while (match.Step()) {
    }
    ASSERT_GT(match.scene().controller().resultShownFrame(), 0);
    ASSERT_TRUE(match.scene().controller().lastWin());
    const UiRect rect = ScreenRectOf(*panel.winPanel->gameObject().GetComponent<RectTransform>());
    EXPECT_NEAR(rect.size.x, 0.5f * hidden.size.x, 1.0f) << "grown to its full size";
    const PixelImage shown = WithHud(match);
    // Text and buttons cover part of the body, so only half of the rectangle has to show its
    // colour. The scene alone must show hardly any of it there, which proves that the colour comes
    // from the HUD.
    EXPECT_GT(Share(shown, rect, bodyColour), 0.5f);
    EXPECT_LT(Share(SceneOnly(match), rect, bodyColour), 0.05f);
}

// "The fork" won as the README's screenshots play it, drawn every frame from just before the
// win through the celebration, the result panel's growth and the settled result screen, on a
// plain target (where a still scene is kept and copied) and by a view whose backend draws every
// scene: every frame is the same to the last bit.
TEST(GameViewKeptScene, TheResultScreenLooksAsWhenEveryFrameIsDrawn) {
    constexpr int kWidth = 540, kHeight = 960;
    MatchOptions options;
    options.contentDir = TP_SOURCE_CONTENT_DIR;
    options.levelIndex = 3;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.drawn = true;
    options.tail = 120;
    // The flag false gives the taps as screen positions, so they fit only this level at this
    // screen size.
    ASSERT_EQ(ParseTaps({{false, "255.93,463.41@20"}, {false, "387.18,553.13@40"}}, options.taps),
              "");
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    std::string error;
    auto context = OffscreenContext::Create(kWidth, kHeight, 0, error);
    ASSERT_NE(context, nullptr) << "no offscreen OpenGL ES 3 context: " << error;
    // The two backends share one context and one target but keep their own state, so only the
    // first can reuse a kept scene.
    auto keeping = GlBackend::Create(error);
    auto drawing = GlBackend::Create(error);
    ASSERT_TRUE(keeping && drawing) << error;
    drawing->KeepScenes(false);
    {
        GameView kept(*keeping, match.content().game);
        GameView drawn(*drawing, match.content().game);
        int compared = 0, different = 0;
        while (match.Step()) {
            // Earlier frames are stepped but drawn by neither view, so both begin their drawing
            // history on the same frame.
            if (match.frame() < 380) continue;
            kept.Draw(match.engine(), kWidth, kHeight);
            // Has to be read before the other view draws, because that overwrites the same target.
            const PixelImage a = context->Read();
            drawn.Draw(match.engine(), kWidth, kHeight);
            const PixelImage b = context->Read();
            ++compared;
            if (a.pixels != b.pixels) ADD_FAILURE() << "frame " << match.frame() << " differs";
            different += a.pixels != b.pixels ? 1 : 0;
        }
        ASSERT_GT(match.scene().controller().resultShownFrame(), 0);
        EXPECT_GT(compared, 200);
        EXPECT_EQ(different, 0);
        // Once the balls have stopped (the match is decided on frame 402), the scene stands
        // still under the celebration and the panel: kept and copied from then on.
        EXPECT_GT(keeping->sceneCopies(), 150u);
        // Shows that the reference really drew each scene, while the count above shows that the
        // other backend really copied. Without both, the images could agree simply because the two
        // worked alike.
        EXPECT_EQ(drawing->sceneCopies(), 0u);
    }
    EXPECT_EQ(keeping->TakeError(), "");
    EXPECT_EQ(drawing->TakeError(), "");
}

}  // namespace
}  // namespace tp
