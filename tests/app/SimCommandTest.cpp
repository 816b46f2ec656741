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
    const fs::path out = folder / "sim.out", err = folder / "sim.err";
    const std::string command =
        "'" TP_TRACKPAINT_BIN "' sim " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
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

}  // namespace
}  // namespace tp
