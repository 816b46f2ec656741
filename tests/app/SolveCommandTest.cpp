#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/render/PngFile.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// `solve` runs in the folder given, its standard output to `out`, and returns its exit code.
int SolveIn(const fs::path& cwd, const std::string& args, const fs::path& out = "/dev/null") {
    const std::string command = "cd '" + cwd.string() +
                                "' && '" TP_TRACKPAINT_BIN "' solve --content '" TP_FIXTURES_DIR
                                "' --jobs 2 --quiet " +
                                args + " >'" + out.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SolveCommand, ANegativeJobCountIsRefusedInAFewWords) {
    const test::ProgramRun run = test::RunTrackpaint(
        "solve '" TP_FIXTURES_DIR "/levels/line.json' --content '" TP_FIXTURES_DIR "' --jobs -1");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--jobs: Value -1 not in range 0 to 1024"), std::string::npos)
        << run.output;
    EXPECT_LT(run.output.size(), 300u) << run.output;
}

TEST(SolveCommand, WritesNoFileUnlessAsked) {
    const test::TempFolder cwd;
    ASSERT_EQ(SolveIn(cwd.path(), "levels/line.json"), 0);
    ASSERT_EQ(SolveIn(cwd.path(), "levels/line.json --json"), 0);
    EXPECT_TRUE(fs::is_empty(cwd.path()));
    ASSERT_EQ(SolveIn(cwd.path(), "levels/line.json --replay best.json"), 0);
    EXPECT_TRUE(fs::exists(cwd / "best.json"));
}

// The expected tries of a random player are one over the share of placements that win, and
// null when none wins.
TEST(SolveCommand, JsonGivesExpectedTriesBesideTheDifficulty) {
    test::TempFolder folder;
    for (const char* level : {"levels/line.json", "levels/loop.json"}) {
        const test::ProgramRun run = test::RunTrackpaint(
            std::string("solve ") + level + " --content '" + TP_FIXTURES_DIR +
            "' --json --quiet --jobs 2 --replay '" + (folder / "best.json").string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const nlohmann::json doc = nlohmann::json::parse(run.output);
        const float difficulty = doc["difficulty"].get<float>();
        ASSERT_TRUE(doc.contains("expectedTries")) << level;
        if (difficulty > 0.0f) {
            EXPECT_EQ(doc["expectedTries"].get<float>(), 1.0f / difficulty) << level;
            // Beside it, how narrow the narrowest winning stretch is.
            float narrowest = 1e9f;
            for (const auto& t : doc["tracks"])
                for (const auto& w : t["stretches"])
                    narrowest = std::min(narrowest, w["widthFingers"].get<float>());
            EXPECT_NEAR(doc["narrowestWinFingers"].get<float>(), narrowest, 0.011f) << level;
        } else {
            EXPECT_TRUE(doc["expectedTries"].is_null()) << level;
            EXPECT_TRUE(doc["narrowestWinFingers"].is_null()) << level;
        }
    }
}

// Red stands at 3 on a straight track 10 long (fixtures/solve/stretch.json). A point at p past
// red wins while its open end is the longer run (p < 10 - 3) and is refused within 0.8 of red:
// the winning stretch is (3.8, 7), which cells of half a unit show as 4 to 7.
TEST(SolveCommand, TheWinMapShowsTheWinningStretchKnownByHand) {
    const test::TempFolder folder;
    const fs::path png = folder / "map.png", json = folder / "solve.json";
    const std::string level = TP_FIXTURES_DIR "/solve/stretch.json";
    ASSERT_EQ(
        SolveIn(folder.path(),
                "'" + level + "' --samples 2 --json --screen 540x960 --map '" + png.string() + "'",
                json),
        0);
    std::ifstream in(json);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << text.str();
    ASSERT_EQ(doc["tracks"].size(), 1u) << text.str();
    const nlohmann::json& stretches = doc["tracks"][0]["stretches"];
    ASSERT_EQ(stretches.size(), 1u) << text.str();
    EXPECT_EQ(stretches[0]["from"].get<float>(), 4.0f);
    EXPECT_EQ(stretches[0]["to"].get<float>(), 7.0f);
    EXPECT_NEAR(stretches[0]["widthFingers"].get<float>(), 3.0f / doc["fingerUnits"].get<float>(),
                0.02f);
    EXPECT_GT(stretches[0]["bestMarginPercent"].get<float>(), 0.0f);

    std::string error;
    const auto image = ReadPng(png.string(), error);
    ASSERT_TRUE(image.has_value()) << error;
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);
    // Where the track's centre line is drawn, through the same camera and screen.
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    options.levelFile = level;
    options.frames = 1;
    options.screenWidth = 540;
    options.screenHeight = 960;
    ScriptedMatch match(options);
    ASSERT_TRUE(match.Start()) << match.Report().error;
    match.Step();
    const SplineContainer* track = FindTrack(*match.scene().controller().splineContainers, "line");
    ASSERT_NE(track, nullptr);
    const Camera* camera = match.engine().mainCamera();
    enum Shade { Win, Loss, Grey };
    auto shadeAt = [&](float distance) {
        const glm::vec3 s =
            camera->WorldToScreenPoint(track->spline->curve().PositionAtDistance(distance));
        const glm::vec4 c =
            image->At(static_cast<int>(s.x), image->height - 1 - static_cast<int>(s.y));
        if (c.b > c.r + 0.1f) return Win;
        if (c.r > c.b + 0.1f) return Loss;
        return Grey;
    };
    struct Spot {
        float distance;
        Shade shade;
    };
    // Both ends of the stretch, from either side, and a spot of each kind.
    const Spot spots[] = {{2.6f, Grey}, {3.95f, Grey}, {4.05f, Win}, {5.5f, Win},
                          {6.95f, Win}, {7.05f, Loss}, {8.5f, Loss}, {1.0f, Loss}};
    for (const Spot& s : spots) EXPECT_EQ(shadeAt(s.distance), s.shade) << s.distance;
}

}  // namespace
}  // namespace tp
