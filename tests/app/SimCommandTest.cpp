#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SimRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `trackpaint sim ARGS` with its standard output and error kept apart.
SimRun Sim(const test::TempFolder& folder, const std::string& args) {
    // Each call in the same folder overwrites these two files; the texts are copied into the
    // result before that.
    const fs::path out = folder / "sim.out", err = folder / "sim.err";
    const std::string command =
        "'" TP_TRACKPAINT_BIN "' sim " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; -1 stands for a shell that did not exit
    // normally.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

constexpr const char* kLine = "--content '" TP_FIXTURES_DIR "' --tap-track line:4.5@2";

TEST(SimCommand, WarningsGoToStandardErrorWithOrWithoutJson) {
    const test::TempFolder folder;
    for (const std::string json : {"", " --json"}) {
        std::ofstream(folder / "prefs.json") << "{ \"level\": ";  // cut short by a crash
        const SimRun run = Sim(folder, std::string(kLine) + json + " --prefs '" +
                                           (folder / "prefs.json").string() + "'");
        EXPECT_EQ(run.exitCode, 0) << json << run.err;
        EXPECT_NE(run.err.find("warning: preferences: cannot use"), std::string::npos)
            << json << "\n"
            << run.err;
        EXPECT_EQ(run.out.find("warning"), std::string::npos) << json << "\n" << run.out;
    }
    const SimRun clean = Sim(folder, kLine);
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.err, "");
}

// A won match of one level file does not move the player's saved place in the sequence.
TEST(SimCommand, PlayingOneLevelFileLeavesTheSavedLevelAlone) {
    const test::TempFolder folder;
    const fs::path prefs = folder / "prefs.json";
    std::ofstream(prefs) << "{\"level\": 3}\n";
    const SimRun run =
        Sim(folder, std::string(kLine) +
                        " --json --level '" TP_FIXTURES_DIR "/levels/line.json' --prefs '" +
                        prefs.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    ASSERT_EQ(doc["win"], true) << run.out;
    EXPECT_EQ(doc["level"]["index"], 0);
    EXPECT_EQ(nlohmann::json::parse(ReadAll(prefs)).value("level", -1), 3) << ReadAll(prefs);
}

// --tap-track keeps its contract (past an open end the press lands just inside; a loop wraps) and
// says so on stderr, never in the document; a distance that is no finite number is refused.
TEST(SimCommand, TapTrackPastAnOpenEndWarnsAndANonFiniteDistanceIsRefused) {
    const test::TempFolder folder;
    struct Case {
        std::string args;
        int exitCode;     // -1: whatever the match gives
        std::string err;  // expected in stderr; empty: stderr has no tap warning
    };
    const std::string content = "--content '" TP_FIXTURES_DIR "' --json ";
    const std::string loop = "--level '" TP_FIXTURES_DIR "/levels/loop.json' ";
    const Case cases[] = {
        {content + "--tap-track line:99@2", 0,
         "warning: --tap-track line:99 lies past the end of track \"line\", which is 6 long: "
         "pressed 0.01 inside its end"},
        {content + "--tap-track line:1e30@2", 0, "past the end of track \"line\", which is 6 long"},
        {content + "--tap-track line:4.5@2", 0, ""},
        {content + loop + "--tap-track loop:99@2", -1, ""},
        {content + "--tap-track line:inf@2", 2,
         "the distance in \"line:inf@2\" is not a finite 32-bit number"},
        {content + "--tap-track line:-nan@2", 2, "is not a finite 32-bit number"},
        {content + "--tap-track line:1e40@2", 2, "is not a finite 32-bit number"},
        {content + "--tap-track line:far@2", 2, "expected ID:D[@F]"},
    };
    for (const Case& c : cases) {
        const SimRun run = Sim(folder, c.args);
        if (c.exitCode >= 0) {
            EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.err;
        }
        if (c.err.empty()) {
            EXPECT_EQ(run.err.find("past the end"), std::string::npos) << c.args << "\n" << run.err;
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << "\n" << run.err;
        }
        EXPECT_EQ(run.out.find("past the end"), std::string::npos) << c.args << "\n" << run.out;
    }
}

}  // namespace
}  // namespace tp
