/*
 * Checks that a recorded match survives being written as JSON and read back, that malformed or
 * outdated replays are refused with a message naming the cause, and that an accepted replay
 * decides which level a match plays. Tests of the text form start from a sample with a made-up
 * content hash; tests that go on to ReplayMatchOptions need a hash computed from real content with
 * ContentHash. The replay functions return an empty string on success, so tests compare with "" or
 * search the message. Tests that alter content work on a temporary copy, so the shared fixtures
 * stay as they are.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/GameContent.h"
#include "game/MatchRunner.h"
#include "game/Replay.h"
#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value: a load error is
// recorded as a failure and the test goes on with whatever was loaded.
ContentSet LoadFixtures(const std::string& dir = TP_FIXTURES_DIR) {
    ContentErrors errors;
    ContentSet set = LoadContent(dir, errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    return set;
}

// The seed is the largest 64-bit value, 2^64 - 1, which would not survive a trip through a double.
// The fractions .25 and .5 are exact in binary, so the points can be compared with plain equality.
// Frames 3 and 7 rise, as a valid replay needs, and the cases of bad documents below rely on these
// two numbers.
Replay SampleReplay() {
    Replay r;
    r.levelFile = "levels/network.json";
    r.levelIndex = 1;
    r.contentHash = "0123456789abcdef";
    r.seed = 18446744073709551615ull;
    r.presses = {{3, {540.25f, 960.5f}, {1080, 1920}}, {7, {10.0f, 20.0f}, {1080, 2340}}};
    return r;
}

TEST(Replay, JsonRoundTripKeepsEveryField) {
    const Replay r = SampleReplay();
    Replay back;
    // Dumping and parsing again puts the real text between writer and reader, so number formatting
    // is tested as well as the member names.
    ASSERT_EQ(ReplayFromJson(nlohmann::json::parse(ReplayToJson(r).dump()), back), "");
    EXPECT_EQ(back.levelFile, r.levelFile);
    EXPECT_EQ(back.levelIndex, 1);
    EXPECT_FALSE(back.fromRotation);
    EXPECT_FALSE(back.alone);
    EXPECT_EQ(back.contentHash, r.contentHash);
    EXPECT_EQ(back.rulesVersion, kRulesVersion);
    EXPECT_EQ(back.seed, r.seed);
    ASSERT_EQ(back.presses.size(), 2u);
    EXPECT_EQ(back.presses[1].frame, 7);
    EXPECT_EQ(back.presses[0].point, glm::vec2(540.25f, 960.5f));
    EXPECT_EQ(back.presses[1].screen, glm::ivec2(1080, 2340));
    // The authored view is the default and is not written; a framed match says so, and its
    // replay is played framed.
    EXPECT_FALSE(back.framed);
    EXPECT_FALSE(ReplayToJson(r).contains("framed"));
    Replay framed = r;
    framed.framed = true;
    // Reads into the same `back`, which held false until now, so the true below must come from the
    // document.
    ASSERT_EQ(ReplayFromJson(nlohmann::json::parse(ReplayToJson(framed).dump()), back), "");
    EXPECT_TRUE(back.framed);
    const ContentSet content = LoadFixtures();
    // The sample's hash is made up and would be refused, so the true one for this level goes in
    // before the options are asked for.
    back.contentHash = ContentHash(content, back.levelFile);
    MatchOptions options;
    ASSERT_EQ(ReplayMatchOptions(back, content, options), "");
    EXPECT_TRUE(options.frame);
}

TEST(Replay, BadDocumentsAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* mentions;
    };
    // Each edit spoils one thing in a valid document, so the message can be traced to it. Setting
    // the second frame to 3 makes it equal to the first, which shows that frames must strictly
    // rise; frame 0 shows that the first must be at least 1. 2^40 is a proper integer in JSON but
    // too large for a 32-bit int, hence a different message from the one for fractions.
    const std::vector<Case> cases = {
        {"no seed", [](nlohmann::json& j) { j.erase("seed"); }, "seed"},
        {"other format", [](nlohmann::json& j) { j["format"] = 99; }, "format"},
        {"frames not increasing", [](nlohmann::json& j) { j["presses"][1]["frame"] = 3; },
         "increase"},
        {"frame 0", [](nlohmann::json& j) { j["presses"][0]["frame"] = 0; }, "increase"},
        {"tiny screen",
         [](nlohmann::json& j) {
             // Two proper integers, so the shape is right and only the size can be refused.
             j["presses"][0]["screen"] = {8, 8};
         },
         "screen"},
        {"point of one number", [](nlohmann::json& j) { j["presses"][0]["point"] = {1.0}; },
         "point"},
        {"index below 0", [](nlohmann::json& j) { j["level"]["index"] = -1; }, "index"},
        {"level not an object", [](nlohmann::json& j) { j["level"] = 3; }, "level"},
        {"framed not a boolean", [](nlohmann::json& j) { j["framed"] = 1; }, "/framed"},
        // Read as strictly as content, with the same words.
        {"unknown member", [](nlohmann::json& j) { j["presses"][0]["fram"] = 2; },
         "/presses/0/fram: unknown member \"fram\" (did you mean \"frame\"?)"},
        {"half a frame", [](nlohmann::json& j) { j["presses"][0]["frame"] = 1.5; },
         "/presses/0/frame: expected an integer, found a number"},
        {"half a pixel",
         [](nlohmann::json& j) {
             j["presses"][0]["screen"] = {1080.5, 1920};
         },
         "/presses/0/screen/0: expected an integer, found a number"},
        {"rules version 1e30", [](nlohmann::json& j) { j["rulesVersion"] = 1e30; },
         "/rulesVersion: expected an integer, found a number"},
        {"frame 2^40", [](nlohmann::json& j) { j["presses"][1]["frame"] = 1ll << 40; },
         "/presses/1/frame: integer out of range"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one edit from leaking into the next.
        nlohmann::json j = nlohmann::json::parse(ReplayToJson(SampleReplay()).dump());
        c.edit(j);
        Replay out;
        const std::string error = ReplayFromJson(j, out);
        // If a bad document were accepted, the error would be empty and the search would find
        // nothing, so that fails here too.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
    }
}

// The doubled key has to be put in as text, since a parsed JSON object holds one value for each
// key.
TEST(Replay, AKeyGivenTwiceInAReplayFileIsAnError) {
    test::TempFolder folder;
    const std::string file = (folder / "twice.replay.json").string();
    std::string text = ReplayToJson(SampleReplay()).dump();
    // Position 1 is just after the opening brace, so the text starts with the extra seed and the
    // sample's own seed follows later.
    text.insert(1, "\"seed\": 1, ");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // file is read back.
    std::ofstream(file) << text;
    Replay out;
    const std::string error = ReadReplayFile(file, out);
    EXPECT_NE(error.find(file + ": /seed: member \"seed\" is given twice"), std::string::npos)
        << error;
}

TEST(Replay, ContentHashFollowsTheLevelGameAndHudButNotTheLayoutOfTheText) {
    const test::TempFolder folder;
    const fs::path dir = folder / "content";
    fs::copy(TP_FIXTURES_DIR, dir, fs::copy_options::recursive);
    // The hash reads the files as they are now on disk.
    const ContentSet set = LoadFixtures(dir.string());
    const std::string before = ContentHash(set, "levels/line.json");
    EXPECT_EQ(before.size(), 16u);
    EXPECT_NE(before, ContentHash(set, "levels/loop.json"));

    // Re-indenting a file is not a change of content.
    auto rewrite = [&](const fs::path& file, int indent) {
        // ordered_json keeps the members in the order of the file. Plain json would sort them, and
        // the rewrite would then change more than the indentation. Parsing is finished before the
        // same file is opened again and truncated.
        std::ifstream in(file);
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
        std::ofstream(file, std::ios::trunc) << j.dump(indent);
    };
    rewrite(dir / "levels/line.json", 7);
    EXPECT_EQ(before, ContentHash(set, "levels/line.json"));

    // Each of the three files is changed and then restored. The restored text is one compact line,
    // so getting the first hash back shows again that layout does not count.
    for (const char* file : {"levels/line.json", "game.json", "hud.json"}) {
        const fs::path path = dir / file;
        std::ifstream in(path);
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
        in.close();
        j["__changed"] = true;
        std::ofstream(path, std::ios::trunc) << j.dump();
        EXPECT_NE(before, ContentHash(set, "levels/line.json")) << file;
        j.erase("__changed");
        std::ofstream(path, std::ios::trunc) << j.dump();
        EXPECT_EQ(before, ContentHash(set, "levels/line.json")) << file;
    }
}

// The first replay is accepted as it stands; each copy after it differs in one respect, so a
// refusal can be put down to that.
TEST(Replay, OptionsRefuseOtherRulesOtherContentAndAWrongSequencePlace) {
    const ContentSet set = LoadFixtures();
    Replay r;
    r.levelFile = "levels/network.json";
    r.levelIndex = 1;
    r.contentHash = ContentHash(set, r.levelFile);
    MatchOptions options;
    EXPECT_EQ(ReplayMatchOptions(r, set, options), "");
    EXPECT_EQ(options.levelIndex, 1);

    Replay rules = r;
    rules.rulesVersion = kRulesVersion + 1;
    EXPECT_NE(ReplayMatchOptions(rules, set, options).find("rules version"), std::string::npos);
    Replay changed = r;
    changed.contentHash = "0000000000000000";
    EXPECT_NE(ReplayMatchOptions(changed, set, options).find("content has changed"),
              std::string::npos);
    Replay moved = r;
    // The fixtures have this level at place 1, as the accepted replay shows, so place 0 does not
    // match the file.
    moved.levelIndex = 0;
    EXPECT_NE(ReplayMatchOptions(moved, set, options).find("is not"), std::string::npos);
    // A rotation level is not tied to a place in the sequence: index 5 is accepted although the
    // fixtures hold only four level files. The hash is taken anew because it depends on the level
    // file.
    Replay rotation = r;
    rotation.levelFile = "levels/loop.json";
    rotation.contentHash = ContentHash(set, rotation.levelFile);
    rotation.fromRotation = true;
    rotation.levelIndex = 5;
    EXPECT_EQ(ReplayMatchOptions(rotation, set, options), "");
    EXPECT_EQ(options.rotationFile, "levels/loop.json");
}

TEST(Replay, SimPlaysARotationLevelOfTheReplayWhateverTheDraw) {
    const ContentSet set = LoadFixtures();
    // Two different files are asked for, so a draw that happened to land on one of them could not
    // pass both rounds.
    for (const char* file : {"levels/loop.json", "levels/line.json"}) {
        Replay r;
        r.levelFile = file;
        r.levelIndex = 4;
        r.fromRotation = true;
        r.contentHash = ContentHash(set, file);
        MatchOptions options;
        options.contentDir = TP_FIXTURES_DIR;
        ASSERT_EQ(ReplayMatchOptions(r, set, options), "");
        // Three frames are enough, since only the report's level entry is looked at.
        options.frames = 3;
        const MatchReport report = RunMatch(options);
        EXPECT_EQ(report.document["level"]["file"], file);
        EXPECT_EQ(report.document["level"]["index"], 4);
        EXPECT_FALSE(report.document["level"]["tutorial"].get<bool>());
    }
}

TEST(Replay, SimAndShotRefuseAReplayWhoseContentChanged) {
    const test::TempFolder folder;
    const fs::path& tmp = folder.path();
    const fs::path dir = tmp / "content";
    fs::copy(TP_FIXTURES_DIR, dir, fs::copy_options::recursive);
    const ContentSet set = LoadFixtures(dir.string());
    Replay r;
    r.levelFile = "levels/line.json";
    r.contentHash = ContentHash(set, r.levelFile);
    r.presses = {{2, {540.0f, 960.0f}, {1080, 1920}}};
    const std::string file = (tmp / "m.json").string();
    ASSERT_EQ(WriteReplayFile(file, r), "");
    const std::string args = "--content '" + dir.string() + "' --replay '" + file + "'";
    // The replay must run on the untouched copy first; otherwise the refusals below could have
    // some other cause.
    EXPECT_EQ(test::RunTrackpaint("sim " + args).exitCode, 0);

    std::ifstream in(dir / "game.json");
    nlohmann::ordered_json game = nlohmann::ordered_json::parse(in);
    in.close();
    // Changes the game settings and leaves the level file alone, so the refusal shows that the
    // hash covers more than the level.
    game["controller"]["startSpeed"] = 2.5;
    std::ofstream(dir / "game.json", std::ios::trunc) << game.dump(2);
    for (const std::string& command :
         {"sim " + args, "shot " + args + " --out '" + (tmp / "s.png").string() + "'"}) {
        const test::ProgramRun run = test::RunTrackpaint(command);
        EXPECT_EQ(run.exitCode, 2) << command;
        EXPECT_NE(run.output.find("content has changed"), std::string::npos) << run.output;
    }
    // The refusal has to come before any picture is written.
    EXPECT_FALSE(fs::exists(tmp / "s.png"));
}

}  // namespace
}  // namespace tp
