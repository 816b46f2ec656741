#include "game/GameView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/NullBackend.h"
#include "platform/spline/MeshOutput.h"
#include "support/DrawnGeometry.h"

namespace tp {
namespace {

// Every trail mesh in the scene and its version.
std::vector<std::pair<const MeshOutput*, std::uint64_t>> Trails(Engine& engine) {
    std::vector<std::pair<const MeshOutput*, std::uint64_t>> out;
    for (GameObject* root : engine.RootObjects())
        for (const MeshOutput* m : root->GetComponentsInChildren<MeshOutput>())
            if (m->isActiveAndEnabled()) out.emplace_back(m, m->version());
    return out;
}

// Taps that place every player point of a level: its tutorial spots first, then spots spread
// over its tracks (some may be refused; later ones make up for them).
std::vector<TapSpec> PlacingTaps(const LevelFile& level) {
    std::vector<TapSpec> taps;
    int frame = 10;
    if (level.tutorialPoints)
        for (const auto& t : *level.tutorialPoints)
            if (t.place.track)
                taps.push_back({true, level.tracks[static_cast<std::size_t>(*t.place.track)].id +
                                          ":" + std::to_string(t.place.distance) + "@" +
                                          std::to_string(frame += 5)});
    for (int attempt = 0; attempt < 12; ++attempt) {
        const auto& track = level.tracks[static_cast<std::size_t>(attempt) % level.tracks.size()];
        taps.push_back({true, track.id + ":" +
                                  std::to_string(0.6f + 0.9f * static_cast<float>(attempt / 2)) +
                                  "@" + std::to_string(frame += 5)});
    }
    return taps;
}

// A whole match on every level of the shipped content, drawn every frame: a mid-range
// phone's budget holds throughout.
TEST(GameView, EveryContentLevelStaysWithinTheDrawBudget) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    for (std::size_t i = 0; i < content.levels.size(); ++i) {
        const LevelFile& level = content.levelFiles[static_cast<std::size_t>(content.levels[i])];
        MatchOptions options;
        options.contentDir = TP_SOURCE_CONTENT_DIR;
        options.levelIndex = static_cast<int>(i);
        options.tail = 30;
        ASSERT_EQ(ParseTaps(PlacingTaps(level), options.taps), "");
        ScriptedMatch match(options);
        ASSERT_TRUE(match.Start());
        NullBackend gpu;
        int mostDraws = 0;
        std::uint64_t mostTriangles = 0;
        int mostParticles = 0;
        {
            GameView view(gpu, match.content().game);
            while (match.Step()) {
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
        EXPECT_GT(mostParticles, 0) << level.file;
        for (const std::string& e : gpu.errors()) ADD_FAILURE() << level.file << ": " << e;
        EXPECT_EQ(gpu.bufferCount(), 0u) << "the view frees what it made";
    }
}

// Trails are uploaded on the frames their generator rebuilt them, and only then.
TEST(GameView, TrailsAreUploadedOnlyWhenRebuilt) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    ASSERT_EQ(ParseTaps({{true, "line:4.5@2"}}, options.taps), "");
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    NullBackend gpu;
    GameView view(gpu, match.content().game);
    const std::uint32_t orange =
        PackColor(match.content().game.playerMaterial.Find(PlayerColor::ORANGE)->mat->color);

    GpuBuffer trailVertices = 0, trailIndices = 0;
    int rebuiltFrames = 0, stillFrames = 0;
    auto before = Trails(match.engine());
    while (match.Step()) {
        const auto now = Trails(match.engine());
        const bool rebuilt = now != before;
        before = now;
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
            if (!trailVertices) continue;
        }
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
    EXPECT_GT(rebuiltFrames, 5);
    EXPECT_GT(stillFrames, 5);
}

// The painted track shows the trail colours where the match painted them.
TEST(GameView, PaintedStretchesCarryTheirTrailColour) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    ASSERT_EQ(ParseTaps({{true, "line:4.5@2"}}, options.taps), "");
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    while (match.Step()) {
    }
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
            const float x = static_cast<float>(t.corners[0].x) / 10000.0f;
            if (t.color == orange) orangeX.push_back(x);
            if (t.color == red) redX.push_back(x);
        }
    }
    ASSERT_FALSE(orangeX.empty());
    ASSERT_FALSE(redX.empty());
    EXPECT_LT(*std::max_element(redX.begin(), redX.end()),
              *std::min_element(orangeX.begin(), orangeX.end()) + 0.05f);
    EXPECT_LT(*std::min_element(redX.begin(), redX.end()), -2.8f);
    EXPECT_GT(*std::max_element(orangeX.begin(), orangeX.end()), 2.8f);
}

TEST(GameView, TheHudIsPaintedEachFrameAndDrawnOnTop) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start());
    ASSERT_TRUE(match.Step());
    NullBackend gpu;
    GameView view(gpu, match.content().game);
    view.Draw(match.engine(), 540, 960);
    for (const DrawCall& d : gpu.draws())
        EXPECT_NE(d.pass, RenderPass::Ui) << "no HUD painter, no HUD";
    int painted = 0;
    view.paintHud = [&](Engine& engine, UiDrawList& ui, int width, int height) {
        EXPECT_EQ(&engine, &match.engine());
        EXPECT_EQ(width, 540);
        EXPECT_EQ(height, 960);
        ui.AddRect({{0.0f, 900.0f}, {540.0f, 960.0f}}, {1.0f, 1.0f, 1.0f, 0.8f}, 12.0f);
        ++painted;
    };
    view.Draw(match.engine(), 540, 960);
    view.Draw(match.engine(), 540, 960);
    EXPECT_EQ(painted, 2);
    ASSERT_FALSE(gpu.draws().empty());
    EXPECT_EQ(gpu.draws().back().pass, RenderPass::Ui);
    EXPECT_EQ(gpu.draws().back().triangles, 2u);  // painted afresh, not piled up
    EXPECT_EQ(view.ui().vertices().size(), 4u);
}

}  // namespace
}  // namespace tp
