#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace tp
