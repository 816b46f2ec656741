#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/camera/Camera.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "support/ColorMatch.h"
#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMatch =
    "--content '" TP_FIXTURES_DIR "' --tap-track line:4.5@2 --screen 540x960";

class ShotCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<test::TempFolder>();
        dir = folder->path();
        ContentErrors errors;
        content = LoadContent(TP_FIXTURES_DIR, errors);
        ASSERT_TRUE(errors.empty()) << errors.ToString();
        for (PlayerColor c :
             {PlayerColor::ORANGE, PlayerColor::RED, PlayerColor::BLUE, PlayerColor::GREEN,
              PlayerColor::PINK, PlayerColor::BLACK, PlayerColor::VIOLET, PlayerColor::BROWN})
            candidates.push_back(content.game.playerMaterial.Find(c)->mat->color);
        candidates.push_back(content.game.look.track->color);
        candidates.push_back(content.game.look.backgroundTop);
        candidates.push_back(content.game.look.backgroundBottom);
    }

    // Shoots the fixture's line match after `frames` frames (0: at the end of the run).
    PixelImage Shoot(int frames) {
        const std::string out = (dir / "shot.png").string();
        const std::string framesArg = frames > 0 ? " --frames " + std::to_string(frames) : "";
        // LeakSanitizer's exit-time scan can die on the software GL driver's threads under load;
        // leaks of our own code are covered by every other test.
        const test::ProgramRun run =
            test::RunTrackpaint(std::string("shot ") + kMatch + framesArg + " --out '" + out + "'",
                                "ASAN_OPTIONS=detect_leaks=0");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::string error;
        auto image = ReadPng(out, error);
        EXPECT_TRUE(image.has_value()) << error << "\n" << run.output;
        output = run.output;
        return image ? *image : PixelImage{};
    }
    // Where the centre line of the line track at distance d lands on a 540x960 screen.
    glm::ivec2 TrackPixel(float d) {
        MatchOptions options;
        options.contentDir = TP_FIXTURES_DIR;
        options.screenWidth = 540;
        options.screenHeight = 960;
        options.frames = 1;
        options.drawn = true;  // the frames are drawn
        ScriptedMatch match(options);
        EXPECT_TRUE(match.Start());
        match.Step();
        if (SplineContainer* c = FindTrack(*match.scene().controller().splineContainers, "line")) {
            const glm::vec3 s = match.engine().mainCamera()->WorldToScreenPoint(
                c->spline->curve().PositionAtDistance(d));
            return {static_cast<int>(s.x), 959 - static_cast<int>(s.y)};
        }
        ADD_FAILURE() << "no line track";
        return {0, 0};
    }
    // The candidate colour nearest to the pixel at p; an index of none when p is off the image (a
    // failed shot leaves it empty).
    std::size_t Shows(const PixelImage& image, glm::ivec2 p) const {
        if (!image.Contains(p.x, p.y)) {
            ADD_FAILURE() << "pixel " << p.x << "," << p.y << " is off the " << image.width << "x"
                          << image.height << " image";
            return candidates.size();
        }
        return test::NearestColor(image.At(p.x, p.y), candidates);
    }

    std::unique_ptr<test::TempFolder> folder;
    fs::path dir;
    ContentSet content;
    std::vector<glm::vec4> candidates;  // the eight trail colours, then track and background
    std::string output;
};

constexpr std::size_t kOrange = 0, kRed = 1, kTrack = 8;
// The match is over (it ends on frame 47) and the result panel, 1.5 s later, is not up yet.
constexpr int kPaintedFrame = 60;

TEST_F(ShotCommandTest, TheEndOfTheMatchShowsEachStretchInTheColourThatPaintedIt) {
    const PixelImage image = Shoot(kPaintedFrame);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    // Red started at 1 and met orange, which started at 4.5, a little before 3.
    for (float d : {0.3f, 1.0f, 2.0f}) EXPECT_EQ(Shows(image, TrackPixel(d)), kRed) << "at " << d;
    for (float d : {3.6f, 4.5f, 5.7f})
        EXPECT_EQ(Shows(image, TrackPixel(d)), kOrange) << "at " << d;
    EXPECT_NE(output.find("wrote"), std::string::npos) << output;
}

TEST_F(ShotCommandTest, TheBackgroundIsDrawnNotLeftAtTheClearColour) {
    // Under way: no backdrop of a result panel darkens it yet.
    const PixelImage image = Shoot(20);
    ASSERT_FALSE(image.empty());
    const glm::vec4 top = content.game.look.backgroundTop;
    const glm::vec4 bottom = content.game.look.backgroundBottom;
    for (const auto& [x, y, expected] :
         {std::tuple{5, 5, top}, std::tuple{534, 5, top}, std::tuple{270, 950, bottom},
          std::tuple{5, 954, bottom}}) {
        const glm::vec4 p = image.At(x, y);
        EXPECT_NE(glm::vec3(p), glm::vec3(Renderer::kClearColor)) << x << "," << y;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], expected[k], 0.06f) << x << "," << y;
        EXPECT_EQ(p.a, 1.0f);
    }
}

// The HUD is drawn over the scene: the last frame of the run has the win panel up.
TEST_F(ShotCommandTest, TheFinalFrameShowsTheResultPanel) {
    const PixelImage image = Shoot(0);
    ASSERT_EQ(image.width, 540);
    const glm::vec3 body(content.hud.win.body.image.color);
    // Left of the result bars, and between the title and the bars.
    for (const glm::ivec2 p : {glm::ivec2(55, 480), glm::ivec2(270, 320)})
        EXPECT_LT(glm::distance(glm::vec3(image.At(p.x, p.y)), body), 0.02f) << p.x << "," << p.y;
    // The track under the panel does not show through.
    EXPECT_GT(
        glm::distance(glm::vec3(image.At(TrackPixel(4.5f).x, TrackPixel(4.5f).y)),
                      glm::vec3(content.game.playerMaterial.Find(PlayerColor::ORANGE)->mat->color)),
        0.2f);
}

TEST_F(ShotCommandTest, FramesPicksTheFrameThatIsSaved) {
    // On the first frame nothing is painted yet: the track shows its own colour.
    const PixelImage first = Shoot(1);
    ASSERT_EQ(first.width, 540);
    ASSERT_EQ(first.height, 960);
    EXPECT_NE(output.find("after frame 1:"), std::string::npos) << output;
    EXPECT_EQ(Shows(first, TrackPixel(5.7f)), kTrack);
    EXPECT_EQ(Shows(first, TrackPixel(0.3f)), kTrack);
}

TEST_F(ShotCommandTest, BadArgumentsAreRefusedWithoutWritingAnything) {
    const std::string out = (dir / "never.png").string();
    for (const std::string& args :
         {std::string("shot --content '") + TP_FIXTURES_DIR + "' --screen 10 --out '" + out + "'",
          std::string("shot --content no/such/dir --out '") + out + "'",
          std::string("shot --content '") + TP_FIXTURES_DIR + "'"}) {
        const test::ProgramRun run = test::RunTrackpaint(args);
        EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.output;
        EXPECT_FALSE(fs::exists(out)) << args;
    }
}

// --preview draws the label and hint of the file's place in the sequence (network is second).
TEST_F(ShotCommandTest, PreviewDrawsTheLabelOfTheFilesPlaceInTheSequence) {
    std::optional<PixelImage> shots[2];
    for (int preview = 0; preview < 2; ++preview) {
        const std::string out = (dir / ("preview" + std::to_string(preview) + ".png")).string();
        const test::ProgramRun run = test::RunTrackpaint("shot --content '" TP_FIXTURES_DIR
                                                         "' --level levels/network.json --frames 1 "
                                                         "--screen 270x480 --msaa 1 --out '" +
                                                         out + "'" + (preview ? " --preview" : ""));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string error;
        shots[preview] = ReadPng(out, error);
        ASSERT_TRUE(shots[preview]) << error;
    }
    // The label at the top ("Level 1" becomes "Level 2"), the hint further down (hidden there).
    int label = 0, rest = 0;
    for (int y = 0; y < shots[0]->height; ++y)
        for (int x = 0; x < shots[0]->width; ++x)
            if (shots[0]->At(x, y) != shots[1]->At(x, y))
                ++(y < shots[0]->height / 8 ? label : rest);
    EXPECT_GT(label, 20);
    EXPECT_GT(rest, 20);
}

}  // namespace
}  // namespace tp
