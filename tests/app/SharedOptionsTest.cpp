/*
 * Runs the trackpaint program as a separate process and judges it by its exit code and printed
 * text. A bad level index goes to three commands in turn, then the help of play and sim is
 * searched for their differing --prefs defaults and the option names they have in common.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/RunTrackpaint.h"

namespace tp {
namespace {

// play, sim and shot define their shared options once: the same checks and texts, with the
// defaults that differ named in each command's help.
TEST(SharedOptions, PlaySimAndShotCheckTheirSharedOptionsAlike) {
    for (const char* command : {"play", "sim", "shot --out x.png"}) {
        const test::ProgramRun run = test::RunTrackpaint(std::string(command) + " --level-index -1",
                                                         "env -u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(run.exitCode, 2) << command << "\n" << run.output;
        EXPECT_NE(run.output.find("--level-index: must be 0 or more"), std::string::npos)
            << command << "\n"
            << run.output;
    }
    const test::ProgramRun play = test::RunTrackpaint("play --help");
    const test::ProgramRun sim = test::RunTrackpaint("sim --help");
    EXPECT_NE(
        play.output.find("Preference file to read and write (default: the user's data directory)"),
        std::string::npos)
        << play.output;
    EXPECT_NE(sim.output.find("Preference file to read and write (default: in memory)"),
              std::string::npos)
        << sim.output;
    // The trailing space in "--level " keeps the search from being satisfied by "--level-index",
    // which would hide a missing --level option.
    for (const char* option : {"--content", "--level-index", "--level ", "--prefs", "--analytics",
                               "--seed", "--replay"}) {
        EXPECT_NE(play.output.find(option), std::string::npos) << option;
        EXPECT_NE(sim.output.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace tp
