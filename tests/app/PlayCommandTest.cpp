#include <gtest/gtest.h>

#include <cstdlib>

#include "support/RunTrackpaint.h"

namespace tp {
namespace {

// The window needs a display: a virtual one (Xvfb) stands in for the desktop.
TEST(PlayCommand, RunsTheGameInAWindowAndReportsFrameTimes) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0)
        << "xvfb-run is missing: install the xvfb and xauth packages to run the window check";
    const test::ProgramRun run = test::RunTrackpaint(
        "play --content '" TP_FIXTURES_DIR "' --no-save --frames 150 --stats --window 270x480",
        "xvfb-run -a -s '-screen 0 800x600x24'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("OpenGL ES"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("frame: simulation"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("rendering"), std::string::npos) << run.output;
}

TEST(PlayCommand, WithoutADisplayItSaysSo) {
    const test::ProgramRun run =
        test::RunTrackpaint("play --no-save --frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot open a window"), std::string::npos) << run.output;
}

TEST(PlayCommand, HelpWorksWithoutADisplay) {
    const test::ProgramRun run =
        test::RunTrackpaint("play --help", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("--stats"), std::string::npos);
}

}  // namespace
}  // namespace tp
