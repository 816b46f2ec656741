#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// `solve` runs in the folder given and returns its exit code.
int SolveIn(const fs::path& cwd, const std::string& args) {
    const std::string command = "cd '" + cwd.string() +
                                "' && '" TP_TRACKPAINT_BIN "' solve --content '" TP_FIXTURES_DIR
                                "' --jobs 2 --quiet " +
                                args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        if (difficulty > 0.0f)
            EXPECT_EQ(doc["expectedTries"].get<float>(), 1.0f / difficulty) << level;
        else
            EXPECT_TRUE(doc["expectedTries"].is_null()) << level;
    }
}

}  // namespace
}  // namespace tp
