/*
 * Runs the `play` command as a separate process and judges it by its exit code, its terminal
 * output and the files it leaves behind. Tests that need a window first check that xvfb-run is
 * installed, then start the game under it for a small number of frames so that it ends by itself.
 * Tests of refusals and help remove the display variables instead. Where files matter, each run is
 * pointed at a temporary folder through XDG_DATA_HOME, HOME or explicit options, which keeps the
 * real user's data out of the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

// The window needs a display: a virtual one (Xvfb) stands in for the desktop.
TEST(PlayCommand, RunsTheGameInAWindowAndReportsFrameTimes) {
    // The shell's `command -v` gives status 0 only when the program is found. The assertion ends
    // the test here, so a missing tool is not mistaken for a failure of the game.
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0)
        << "xvfb-run is missing: install the xvfb and xauth packages to run the window check";
    // TP_FIXTURES_DIR is joined to its neighbours at compile time, so it has to be a string
    // literal. The -a option lets xvfb-run pick a free display number, so runs side by side do not
    // collide.
    const test::ProgramRun run = test::RunTrackpaint(
        "play --content '" TP_FIXTURES_DIR "' --no-save --frames 150 --stats --window 270x480",
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 800x600x24'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("OpenGL ES"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("frame: simulation"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("rendering"), std::string::npos) << run.output;
}

// Returns the whole file as text. A file that cannot be opened gives an empty string rather than
// an error, so callers see the problem as a failed comparison, parse or getline.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The level counter and the level events go to the user's data directory: XDG_DATA_HOME when it
// is absolute, otherwise ~/.local/share.
TEST(PlayCommand, KeepsTheLevelAndItsEventsInTheUsersDataDirectory) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing";
    namespace fs = std::filesystem;
    const test::TempFolder folder;
    const fs::path& root = folder.path();
    struct Case {
        std::string env;
        fs::path directory;
    };
    // Each case has its own HOME, so data left by the first cannot satisfy the second. In the
    // second, the relative XDG_DATA_HOME must be passed over and home2/.local/share used.
    const Case cases[] = {
        {"XDG_DATA_HOME='" + (root / "xdg").string() + "' HOME='" + (root / "home1").string() + "'",
         root / "xdg" / "trackpaint"},
        {"XDG_DATA_HOME=relative/dir HOME='" + (root / "home2").string() + "'",
         root / "home2" / ".local" / "share" / "trackpaint"},
    };
    for (const Case& c : cases) {
        // The saved counter is read from there (and so is where a win would store it).
        fs::create_directories(c.directory);
        // A saved level of 1 differs from a fresh start at 0, so a level_start event carrying 1
        // shows that this very file was read.
        std::ofstream(c.directory / "prefs.json") << "{\"level\": 1}\n";
        // The run starts in `root`, so a relative XDG_DATA_HOME, if it were followed, would create
        // root/relative, which the check after the loop looks for.
        const test::ProgramRun run =
            test::RunTrackpaint("play --content '" TP_FIXTURES_DIR "' --frames 5 --window 270x480",
                                "cd '" + root.string() + "' && env ASAN_OPTIONS=detect_leaks=0 " +
                                    c.env + " xvfb-run -a -s '-screen 0 800x600x24'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::istringstream events(ReadAll(c.directory / "events.jsonl"));
        std::string line;
        ASSERT_TRUE(std::getline(events, line)) << "no level event in " << c.directory;
        const nlohmann::json event = nlohmann::json::parse(line);
        // The defaults "" and -1 cannot equal the expected values, so an absent field fails the
        // comparison instead of passing unnoticed.
        EXPECT_EQ(event.value("name", ""), "level_start") << line;
        EXPECT_EQ(event["params"].value("level", -1), 1) << line;
    }
    EXPECT_FALSE(fs::exists(root / "relative")) << "a relative XDG_DATA_HOME is not used";
}

// A data folder others can change is said on the terminal, and a link planted in it never
// makes the game write over the file it names.
TEST(PlayCommand, WarnsOfAnOpenDataFolderAndWritesThroughNoLinkOutOfIt) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing";
    namespace fs = std::filesystem;
    const test::TempFolder folder;
    const fs::path data = folder / "trackpaint";
    fs::create_directory(data);
    // Permissions are set in a separate step because the mode of a newly created directory is cut
    // down by the umask, which usually removes write access for others.
    fs::permissions(data, fs::perms::all);
    std::ofstream(folder / "notes.txt") << "someone's notes\n";
    // Both links carry names the game uses in its data folder and lead to a file one level above
    // it. A write that followed either of them would change notes.txt, which is compared with its
    // first content at the end.
    fs::create_symlink(folder / "notes.txt", data / "prefs.json");
    fs::create_symlink(folder / "notes.txt", data / "play.log");
    const test::ProgramRun run =
        test::RunTrackpaint("play --content '" TP_FIXTURES_DIR "' --frames 5 --window 270x480",
                            "env ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME='" +
                                folder.path().string() + "' xvfb-run -a -s '-screen 0 800x600x24'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("warning: data folder: " + data.string() +
                              " can be changed by other users (world-writable)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("outside the folder"), std::string::npos) << run.output;
    EXPECT_EQ(ReadAll(folder / "notes.txt"), "someone's notes\n");
}

// A designer trying one level file, or a place in the sequence, keeps the player's place.
TEST(PlayCommand, TryingALevelLeavesTheSavedLevelAlone) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing";
    struct Case {
        std::string option;
        int eventLevel;  // the counter the level starts at
    };
    // The saved level is 3 in both cases, while the expected counters are 0 and 1. The event
    // therefore shows that the option decided the level, and the file shows that the 3 was kept.
    const Case cases[] = {
        {"--level '" TP_FIXTURES_DIR "/levels/line.json'", 0},
        {"--level-index 1", 1},
    };
    for (const Case& c : cases) {
        const test::TempFolder folder;
        const std::filesystem::path prefs = folder / "prefs.json";
        std::ofstream(prefs) << "{\"level\": 3}\n";
        const test::ProgramRun run = test::RunTrackpaint(
            "play --content '" TP_FIXTURES_DIR "' " + c.option + " --prefs '" + prefs.string() +
                "' --analytics '" + (folder / "events.jsonl").string() +
                "' --frames 5 --window 270x480",
            "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 800x600x24'");
        ASSERT_EQ(run.exitCode, 0) << c.option << "\n" << run.output;
        // The value is compared after parsing, so the file may be written again with other spacing
        // or more fields as long as the level is still 3.
        EXPECT_EQ(nlohmann::json::parse(ReadAll(prefs)).value("level", -1), 3) << c.option << "\n"
                                                                               << ReadAll(prefs);
        std::istringstream events(ReadAll(folder / "events.jsonl"));
        std::string line;
        ASSERT_TRUE(std::getline(events, line)) << run.output;
        EXPECT_EQ(nlohmann::json::parse(line)["params"].value("level", -1), c.eventLevel)
            << c.option << "\n"
            << line;
    }
}

// A player's terminal shows warnings only: the debug log goes to play.log in the data directory
// (none with --no-save), and --verbose prints it as well.
TEST(PlayCommand, KeepsTheTerminalQuietAndTheDebugLogInTheDataDirectory) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing";
    namespace fs = std::filesystem;
    const test::TempFolder folder;
    const fs::path& root = folder.path();
    const std::string display = "xvfb-run -a -s '-screen 0 800x600x24'";
    // XDG_DATA_HOME is the temporary folder itself, so the log is expected in root/trackpaint. The
    // three runs share this prefix and differ only in the option added to `play`.
    const std::string env = "cd '" + root.string() +
                            "' && env ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME='" + root.string() +
                            "' ";
    const std::string play = "play --content '" TP_FIXTURES_DIR "' --frames 5 --window 270x480";

    const test::ProgramRun quiet = test::RunTrackpaint(play, env + display);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("social:"), std::string::npos) << quiet.output;
    // Only warnings (a machine without a sound card says so once).
    std::istringstream lines(quiet.output);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test: a line with "warning: " further along still fails.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) {
            EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
        }
    const std::string log = ReadAll(root / "trackpaint" / "play.log");
    EXPECT_NE(log.find("social: initialised"), std::string::npos) << log;

    const test::ProgramRun verbose = test::RunTrackpaint(play + " --verbose", env + display);
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("social: initialised"), std::string::npos) << verbose.output;

    // The earlier runs left a play.log here. Without this removal the last check would find that
    // old file and say nothing about --no-save.
    fs::remove_all(root / "trackpaint");
    const test::ProgramRun unsaved = test::RunTrackpaint(play + " --no-save", env + display);
    ASSERT_EQ(unsaved.exitCode, 0) << unsaved.output;
    EXPECT_FALSE(fs::exists(root / "trackpaint" / "play.log"));
}

// Both variables are unset because either one could lead the program to a desktop on the
// developer's machine. This failure exits with 1, while refused arguments exit with 2.
TEST(PlayCommand, WithoutADisplayItSaysSo) {
    const test::ProgramRun run =
        test::RunTrackpaint("play --no-save --frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot open a window"), std::string::npos) << run.output;
}

// With no display, a number checked too late would end in the window error and exit code 1. Exit
// code 2 together with "not in range" shows that the check comes first.
TEST(PlayCommand, OutOfRangeNumbersAreRefusedBeforeAnyWindowOpens) {
    for (const char* bad :
         {"--level-index 2147483647", "--level-index 1000001", "--frames 10000001"}) {
        const test::ProgramRun run = test::RunTrackpaint(std::string("play --no-save ") + bad,
                                                         "env -u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(run.exitCode, 2) << bad << "\n" << run.output;
        EXPECT_NE(run.output.find("not in range"), std::string::npos) << run.output;
    }
}

// Help has to exit with 0 where `play` itself could not open a window, so it must be answered
// before any window is tried.
TEST(PlayCommand, HelpWorksWithoutADisplay) {
    const test::ProgramRun run =
        test::RunTrackpaint("play --help", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("--stats"), std::string::npos);
    EXPECT_NE(run.output.find("play needs a display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scripts/play.sh plays the headless demo match"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace tp
