/*
 * Runs the program's check command on private copies of the shipped or fixture content, some of
 * them damaged first, and compares exit code and printed text. Warnings leave the exit code at 0,
 * while errors make it 2. The copies are checked from their parent folder under the relative name
 * "content", so expected messages need no temporary path. Tests write their changes to disk before
 * the run, since the program is a separate process that sees only the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped content in a folder of this run's own; checked from that folder as
// "content", which messages then name it.
struct ContentCopy {
    test::TempFolder folder;
    // The copy is made in the constructor body, when `folder` already exists; fs::copy with the
    // recursive option creates "content" itself.
    ContentCopy() { fs::copy(TP_SOURCE_CONTENT_DIR, content(), fs::copy_options::recursive); }
    fs::path content() const { return folder / "content"; }
    // The second argument goes in front of the command, so the shell changes folder first and
    // "content" resolves inside the copy.
    [[nodiscard]] test::ProgramRun Check() const {
        return test::RunTrackpaint("check --content content",
                                   "cd '" + folder.path().string() + "' &&");
    }
};

TEST(CheckCommand, ShippedContentFitsEveryScreenWithoutWarnings) {
    const test::ProgramRun run =
        test::RunTrackpaint(std::string("check --content '") + TP_SOURCE_CONTENT_DIR + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
    // The newline in front matters: without it "10 errors, 0 warnings" would match as well.
    EXPECT_NE(run.output.find("\n0 errors, 0 warnings\n"), std::string::npos) << run.output;
}

// The shipped framing brings a level widened past the authored view back onto every screen;
// through the authored camera (no frame in game.json) the same level reaches out of view on the
// phones, which keep the reference width, and on the tablet, and check says so once per track
// and screen, naming the track, the screen and how far it reaches, and still passes.
TEST(CheckCommand, WarnsOfATrackOutOfViewAndStillPasses) {
    ContentCopy copy;
    // A level of its own at the end of the rotation.
    nlohmann::json game = nlohmann::json::parse(std::ifstream(copy.content() / "game.json"));
    // `game` stays in memory after this write, because the second half of the test removes the
    // frame from it and writes it again.
    game["randLevels"].push_back("levels/two-lanes.json");
    std::ofstream(copy.content() / "game.json") << game.dump(2);
    const fs::path level = copy.content() / "levels/two-lanes.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(level));
    // Scales x alone, so ends at ±3.2 move to ±4.8 while the track keeps its height. Only track 0
    // changes.
    for (auto& p : j["tracks"][0]["points"]) p[0] = p[0].get<double>() * 1.5;  // "top", to x ±4.8
    std::ofstream(level) << j.dump(2);
    // The level checked alone, as the shipped game.json frames it.
    const test::ProgramRun framed =
        test::RunTrackpaint("check --content content content/levels/two-lanes.json",
                            "cd '" + copy.folder.path().string() + "' &&");
    EXPECT_EQ(framed.exitCode, 0) << framed.output;
    // " reaches " is part of the out-of-view warning looked for further down, so its absence here
    // means that no such warning was printed.
    EXPECT_EQ(framed.output.find(" reaches "), std::string::npos) << framed.output;
    // Shown smaller, its touch bands are narrower than a finger now.
    EXPECT_NE(framed.output.find("track \"top\" takes touches 1 world units across, less than a "
                                 "finger"),
              std::string::npos)
        << framed.output;

    // Erasing a missing key would do nothing, and the run below would then use the same framing as
    // the one above. This stops the test instead.
    ASSERT_TRUE(game["camera"].contains("frame"));
    game["camera"].erase("frame");
    std::ofstream(copy.content() / "game.json") << game.dump(2);
    const test::ProgramRun run = copy.Check();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The screens on which the widened track must be reported, each looked up by its size in the
    // output.
    for (const char* shape : {"720x1280", "1080x2400", "1170x2532", "1082x2402", "1640x2360"}) {
        const std::string line =
            "warning: content/levels/two-lanes.json: /tracks/0: track \"top\" reaches ";
        const std::size_t at = run.output.find(std::string(shape) + ", near");
        ASSERT_NE(at, std::string::npos) << shape << "\n" << run.output;
        // Cuts out the whole line around the match, so that track, file and screen are proved to
        // stand in one message. On the first line rfind gives npos, and npos + 1 wraps to 0, the
        // start of the text.
        const std::size_t start = run.output.rfind('\n', at) + 1;
        const std::string text = run.output.substr(start, run.output.find('\n', at) - start);
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_NE(text.find(" edge at "), std::string::npos) << text;
    }
    // The phone held sideways shows the most width: ±4.8 fits there.
    EXPECT_EQ(run.output.find("2532x1170"), std::string::npos) << run.output;
    // The five screens, and the level's record, made before the change.
    EXPECT_NE(run.output.find("0 errors, 6 warnings"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the record of \"two-lanes\" is stale"), std::string::npos)
        << run.output;
    // The other track was not widened, so naming it would be a false report.
    EXPECT_EQ(run.output.find("track \"bottom\""), std::string::npos) << run.output;
}

// A record made before its level changed is reported, naming the level; the check still passes.
TEST(CheckCommand, WarnsOfAStaleLevelRecord) {
    ContentCopy copy;
    const fs::path level = copy.content() / "levels/first-steps.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(level));
    // The name has no effect on the tracks' shape, so the stale record is the one warning expected
    // below.
    j["name"] = "First steps, renamed";  // any change of the file counts
    std::ofstream(level) << j.dump(2);
    const test::ProgramRun run = copy.Check();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(
        run.output.find("warning: content/records.json: /levels/first-steps/hash: the "
                        "record of \"first-steps\" is stale: content/levels/first-steps.json"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("0 errors, 1 warning\n"), std::string::npos) << run.output;
}

// A copy of the fixture content to break, checked from its folder as "content".
struct FixtureCopy {
    // `folder` must stay above `dir`: members are initialised in declaration order, and `dir` is
    // built from `folder`.
    test::TempFolder folder;
    fs::path dir = folder / "content";
    FixtureCopy() { fs::copy(TP_FIXTURES_DIR, dir, fs::copy_options::recursive); }
    // Replaces the whole file or creates it, but not its parent folder, which must exist. The
    // stream closes at the end of the statement, so a following Run reads the finished text.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir / relative) << text;
    }
    [[nodiscard]] std::string Args() const { return "check --content content"; }
    // Relative paths in `arguments` are resolved inside the copy's parent folder, while absolute
    // ones work unchanged.
    [[nodiscard]] test::ProgramRun Run(const std::string& arguments) const {
        return test::RunTrackpaint(arguments, "cd '" + folder.path().string() + "' &&");
    }
};

// A level that passes but warns: its start point has the player's own colour, ORANGE.
const char* kLineWithWarning = R"({"name": "Line", "playerColor": "ORANGE", "playerPointCount": 1,
  "tracks": [{"id": "line", "points": [[-3, 0, 0], [0, 0, 0], [3, 0, 0]]}],
  "startPoints": [{"color": "ORANGE", "track": "line", "distance": 1.0}]})";
// A level that fails: "Closed" differs from the accepted "closed" only in its capital letter. The
// start point is RED here, so the warning about the player's colour does not apply.
const char* kBrokenLine = R"({"name": "Line", "playerColor": "ORANGE", "playerPointCount": 1,
  "tracks": [{"id": "line", "Closed": true, "points": [[-3, 0, 0], [0, 0, 0], [3, 0, 0]]}],
  "startPoints": [{"color": "RED", "track": "line", "distance": 1.0}]})";

TEST(CheckCommand, WarningsArePrintedButNeverFail) {
    FixtureCopy content;
    content.Write("levels/line.json", kLineWithWarning);
    const test::ProgramRun run = content.Run(content.Args());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(
                  "warning: content/levels/line.json: /startPoints/0/color: start point in the "
                  "player's colour ORANGE"),
              std::string::npos)
        << run.output;
    // A run without errors also prints a line for each level it checked; this one was left as
    // copied.
    EXPECT_NE(run.output.find("content/levels/network.json: \"Network\""), std::string::npos)
        << run.output;
    // Pins the singular "1 warning" for a count of one, on a line of its own.
    EXPECT_NE(run.output.find("\n0 errors, 1 warning\n"), std::string::npos) << run.output;
}

TEST(CheckCommand, ErrorsComeFirstThenWarningsThenTheSummary) {
    FixtureCopy content;
    content.Write("levels/line.json", kLineWithWarning);
    // The misspelt "widht" is the one error wanted. It sits in tutorial.json because by file name
    // line.json, with the warning, would come first; the order seen must then come from severity.
    content.Write("levels/tutorial.json",
                  R"({"name": "T", "playerColor": "ORANGE", "playerPointCount": 1,
      "tracks": [{"id": "a", "points": [[0, 0, 0], [1, 0, 0]], "widht": 0.3}], "startPoints": []})");
    const test::ProgramRun run = content.Run(content.Args());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    const auto warning = run.output.find("warning: content/levels/line.json: /startPoints/0/color");
    const auto summary = run.output.find("1 error, 1 warning\n");
    ASSERT_NE(warning, std::string::npos) << run.output;
    ASSERT_NE(summary, std::string::npos) << run.output;
    // Position 0 means that the error is the very first thing printed, with nothing before it.
    EXPECT_EQ(run.output.find(
                  "error: content/levels/tutorial.json: /tracks/0/widht: unknown member \"widht\" "
                  "(did you mean \"width\"?)\n"),
              0u)
        << run.output;
    EXPECT_LT(warning, summary);
    // The first newline after the summary's start must be the last character of the output, so no
    // line can follow.
    EXPECT_EQ(run.output.find('\n', summary), run.output.size() - 1)
        << "the summary is the last line";
    // No level lines when there are errors.
    EXPECT_EQ(run.output.find("\"Network\""), std::string::npos) << run.output;
}

TEST(CheckCommand, FilesAreCheckedAloneAgainstTheContentsGameAndHud) {
    FixtureCopy content;
    // This level would fail if it were checked; that its name is missing from the output shows
    // that only the file asked for was read as a level.
    content.Write("levels/tutorial.json", R"({"name": "broken but not asked for"})");
    content.Write("new.json", kBrokenLine);
    // The path is absolute and differs from run to run, so the expected messages start at
    // "/new.json".
    const test::ProgramRun broken =
        content.Run(content.Args() + " '" + (content.dir / "new.json").string() + "'");
    EXPECT_EQ(broken.exitCode, 2) << broken.output;
    EXPECT_NE(
        broken.output.find(
            "/new.json: /tracks/0/Closed: unknown member \"Closed\" (did you mean \"closed\"?)"),
        std::string::npos)
        << broken.output;
    EXPECT_EQ(broken.output.find("tutorial.json"), std::string::npos) << broken.output;

    // The same file name now holds a valid level. It brings the one warning counted below, so the
    // fixture's own line.json must bring none.
    content.Write("new.json", kLineWithWarning);
    const std::string line = (content.dir / "levels/line.json").string();
    const test::ProgramRun fine = content.Run(
        content.Args() + " '" + (content.dir / "new.json").string() + "' '" + line + "'");
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
    EXPECT_NE(fine.output.find("/new.json: \"Line\", 1 track"), std::string::npos) << fine.output;
    EXPECT_NE(fine.output.find("/levels/line.json: \"Line\", 1 track"), std::string::npos)
        << fine.output;
    EXPECT_EQ(fine.output.find("Network"), std::string::npos) << fine.output;
    EXPECT_NE(fine.output.find("0 errors, 1 warning"), std::string::npos) << fine.output;

    // What the file needs from game.json counts: a colour without a look.
    content.Write("game.json", "{}");
    // Only a level is named on the command line, yet the error is about game.json: a level is
    // checked against the content's game settings too.
    const test::ProgramRun noGame = content.Run(content.Args() + " '" + line + "'");
    EXPECT_EQ(noGame.exitCode, 2) << noGame.output;
    EXPECT_NE(
        noGame.output.find("error: content/game.json: /controller: required member is missing"),
        std::string::npos)
        << noGame.output;
}

// The content folder as typed, with one separator before the file's name, whether typed with a
// trailing slash or not, absolute or relative.
TEST(CheckCommand, EveryFileIsNamedTheSameWayWithOrWithoutATrailingSlash) {
    FixtureCopy content;
    // Both files are valid JSON of the wrong kind, a number for the list and an array for the
    // object. Each gives an error that names its file, and both must appear in one run.
    content.Write("game.json", "{\"levels\": 1}");
    content.Write("hud.json", "[]");
    const std::string abs = content.dir.string();
    // Each pair is the folder as typed and as messages must show it. "content/" gives
    // "content/game.json", but "content/." keeps its dot and gives "content/./game.json".
    const std::pair<std::string, std::string> cases[] = {
        {"content", "content"},     {"content/", "content"}, {"content/.", "content/."},
        {"./content", "./content"}, {"'" + abs + "'", abs},  {"'" + abs + "/'", abs}};
    for (const auto& [dir, shown] : cases) {
        const test::ProgramRun run = content.Run("check --content " + dir);
        // Starting the match at "error: " pins the whole path: with "content" typed, a message
        // naming "./content/game.json" would not match.
        EXPECT_NE(run.output.find("error: " + shown + "/game.json: /levels: expected an array"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("error: " + shown + "/hud.json: hud.json holds one JSON object"),
                  std::string::npos)
            << run.output;
    }
}

TEST(CheckCommand, FilesystemTroubleIsAnErrorNotACrash) {
    FixtureCopy content;
    nlohmann::json game = nlohmann::json::parse(std::ifstream(content.dir / "game.json"));
    // With its ending the file name has 305 characters, more than the 255 bytes that common Linux
    // file systems allow, so the system refuses the path.
    const std::string longName = "levels/" + std::string(300, 'x') + ".json";
    // The link's target is relative to the link's own folder, so it points to itself and following
    // it never ends.
    fs::create_symlink("self.json", content.dir / "levels/self.json");
    fs::create_directory(content.dir / "levels/folder.json");
    // The order sets the indices in the expected messages: line.json at 0 is sound, and the three
    // bad entries are /levels/1, /levels/2 and /levels/3.
    game["levels"] = {"levels/line.json", longName, "levels/self.json", "levels/folder.json"};
    std::ofstream(content.dir / "game.json") << game.dump(2);
    // The file has to go first, since a directory cannot be created under a name that a file still
    // holds.
    fs::remove(content.dir / "fonts/DejaVuSans.ttf");
    fs::create_directory(content.dir / "fonts/DejaVuSans.ttf");
    const test::ProgramRun run = content.Run(content.Args());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // Every problem must be reported in the same run, so one bad entry may not end the check. The
    // endings "File name too long" and "Too many levels of symbolic links" are the system's own
    // error texts.
    for (const std::string& expected :
         {"error: content/game.json: /levels/1: cannot reach level file \"" + longName +
              "\": File name too long",
          std::string("error: content/game.json: /levels/2: cannot reach level file "
                      "\"levels/self.json\": Too many "
                      "levels of symbolic links"),
          std::string("error: content/game.json: /levels/3: \"levels/folder.json\" is a directory, "
                      "not a level file"),
          std::string("fonts/DejaVuSans.ttf: is a directory, not a file")})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
}

// Track lengths, in the units --tap-track takes, one line per level after the level's line.
TEST(CheckCommand, LengthsPrintsEachTracksLength) {
    const test::ProgramRun run =
        test::RunTrackpaint("check --content '" TP_FIXTURES_DIR "' --lengths '" TP_FIXTURES_DIR
                            "/levels/line.json' '" TP_FIXTURES_DIR "/levels/loop.json'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // One string spans both lines, which proves that the lengths come directly after their level's
    // line.
    EXPECT_NE(run.output.find("\"Line\", 1 track, 0 junctions, 2 colours, 1 player point\n"
                              "  track lengths: \"line\" 6\n"),
              std::string::npos)
        << run.output;
    // The loop's length itself is left open; only the form of the line and the "(loop)" mark are
    // required.
    EXPECT_NE(run.output.find("  track lengths: \"loop\" "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" (loop)\n"), std::string::npos) << run.output;
    const test::ProgramRun plain = test::RunTrackpaint("check --content '" TP_FIXTURES_DIR
                                                       "' '" TP_FIXTURES_DIR "/levels/line.json'");
    // Without --lengths the same level prints no such line, so the default output stays short.
    EXPECT_EQ(plain.output.find("track lengths"), std::string::npos) << plain.output;
}

// The difficulty rules warn, naming the level and the rule, and fail nothing.
TEST(CheckCommand, DifficultyWarnsNamingTheLevelAndTheRule) {
    const test::ProgramRun run =
        test::RunTrackpaint("check --content '" TP_FIXTURES_DIR "' --difficulty '" TP_FIXTURES_DIR
                            "/solve/hairline.json'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The search stops before the margin's number, so the test does not depend on its exact value.
    const std::size_t at =
        run.output.find("difficulty (hairline): the best placement wins by only ");
    ASSERT_NE(at, std::string::npos) << run.output;
    // Goes back to the start of the line holding the match. Its first 9 characters must be
    // "warning: ", and the file's name must stand between there and the rule's text.
    const std::size_t line = run.output.rfind('\n', at) + 1;
    EXPECT_EQ(run.output.compare(line, 9, "warning: "), 0) << run.output;
    EXPECT_NE(run.output.substr(line, at - line).find("hairline.json"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace tp
