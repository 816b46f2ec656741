/*
 * Checks that the window and the headless runner produce the same match from the same presses. A
 * `sim` run supplies the reference log and the touches, which are written as a replay file. `play`
 * shows that replay and records its own, and the recording then goes back through `sim`, whose log
 * must equal the first. Each stage needs the output of the one before it, so assertions stop the
 * test at the first broken link.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "game/Replay.h"
#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// The "P COLOUR SHARE" lines of a run's output, in order.
std::vector<std::string> ShareLines(const std::string& output) {
    // Lines keep their order and repeats are kept too, so comparing two lists also compares the
    // sequence of shares. The prefix must stand at the very start of a line.
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("P ", 0) == 0) lines.push_back(line);
    return lines;
}

// The window shows a replay, records what it played, and that recording is the same match again
// in the headless runner: the window and `sim` play one game.
TEST(PlayReplay, TheWindowPlaysAReplayAndItsOwnRecordingIsTheSameMatchInSim) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing";
    const test::TempFolder folder;
    const fs::path& dir = folder.path();

    ContentErrors errors;
    const ContentSet set = LoadContent(TP_FIXTURES_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    // Two points on the network level, pressed at the screen points of its tracks.
    const std::string taps = "--tap-track main:2@2 --tap-track loop:1@3";
    const test::ProgramRun original = test::RunTrackpaint(
        "sim --content '" TP_FIXTURES_DIR "' --level-index 1 " + taps + " --json");
    ASSERT_EQ(original.exitCode, 0) << original.output;
    const auto doc = nlohmann::json::parse(original.output);
    Replay r;
    r.levelFile = "levels/network.json";
    r.levelIndex = 1;
    // The hash is taken for the level named in `levelFile`, so that field has to be set before
    // this call.
    r.contentHash = ContentHash(set, r.levelFile);
    // Each reported touch becomes a press on the same frame, with its point given for a screen of
    // 1080 by 1920.
    for (const auto& t : doc["touches"])
        r.presses.push_back({t["frame"].get<int>(),
                             {t["rtPose"][0].get<float>(), t["rtPose"][1].get<float>()},
                             {1080, 1920}});
    const std::string replay = (dir / "in.json").string();
    ASSERT_EQ(WriteReplayFile(replay, r), "");

    const test::ProgramRun window = test::RunTrackpaint(
        "play --content '" TP_FIXTURES_DIR "' --replay '" + replay + "' --record '" +
            (dir / "out.json").string() + "' --frames 400 --window 270x480 --verbose",
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 800x600x24'");
    ASSERT_EQ(window.exitCode, 0) << window.output;
    std::vector<std::string> expected;
    for (const auto& line : doc["log"])
        if (line.get<std::string>().rfind("P ", 0) == 0)
            expected.push_back(line.get<std::string>());
    // Two empty lists would compare equal, so the reference must hold at least one share line for
    // the next check to mean anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ShareLines(window.output), expected);

    // The recording is looked for under out-1.json although --record was given out.json.
    ASSERT_TRUE(fs::exists(dir / "out-1.json")) << window.output;
    Replay recorded;
    ASSERT_EQ(ReadReplayFile((dir / "out-1.json").string(), recorded), "");
    ASSERT_EQ(recorded.presses.size(), 2u);
    // The recording carries the window's own size, a quarter of the 1080 by 1920 in the input
    // replay along each side. The later comparison thus also covers presses given at another
    // resolution.
    EXPECT_EQ(recorded.presses[0].screen, glm::ivec2(270, 480));
    const test::ProgramRun again =
        test::RunTrackpaint("sim --content '" TP_FIXTURES_DIR "' --replay '" +
                            (dir / "out-1.json").string() + "' --json");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto againDoc = nlohmann::json::parse(again.output);
    // The whole log is compared here, not just the share lines that were checked for the window.
    EXPECT_EQ(againDoc["log"], doc["log"]);
    EXPECT_EQ(againDoc["level"], doc["level"]);
}

}  // namespace
}  // namespace tp
