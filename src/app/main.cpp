/*
 * Registers the subcommands, parses the arguments and turns the outcome into the process's exit
 * status. A subcommand hands its result over through SetExitCode, which main reads back after
 * parsing.
 */
#include <chrono>

#include <CLI/CLI.hpp>

#include "app/Commands.h"

namespace tp::app {
namespace {
int gExitCode = 0;  // what the subcommand that ran leaves for main to return
// Set during static initialisation; the steady clock keeps elapsed time unaffected by changes to
// the system time.
const std::chrono::steady_clock::time_point gLaunch = std::chrono::steady_clock::now();
}  // namespace
double SecondsSinceLaunch() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gLaunch).count();
}
void SetExitCode(int code) {
    gExitCode = code;
}
int ExitCode() {
    return gExitCode;
}
}  // namespace tp::app

int main(int argc, char** argv) {
    CLI::App app{"trackpaint: place your start points, paint the tracks, outpaint the rivals"};
    app.set_version_flag("--version", std::string("trackpaint ") + TP_VERSION);
    app.require_subcommand(1);
    tp::app::AddDemoCommand(app);
    tp::app::AddSimCommand(app);
    tp::app::AddCheckCommand(app);
    tp::app::AddAuthorCommand(app);
    tp::app::AddShotCommand(app);
    tp::app::AddPlayCommand(app);
    tp::app::AddSolveCommand(app);
    tp::app::AddRecordsCommand(app);
    tp::app::AddServeCommand(app);
    tp::app::AddReportCommand(app);
    tp::app::AddGenerateCommand(app);
    tp::app::AddOrderCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Bad arguments exit 2, as content errors do.
        const int code = app.exit(e);
        // CLI11 also throws for --help and --version, with code 0, which stays a success; its
        // various error codes all become 2.
        return code == 0 ? 0 : 2;
    }
    return tp::app::ExitCode();
}
