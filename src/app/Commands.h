#pragma once

#include <CLI/CLI.hpp>

namespace tp::app {

// Each subcommand registers itself and runs from its callback, leaving its exit code here.
void AddDemoCommand(CLI::App& app);
void AddSimCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);
void AddAuthorCommand(CLI::App& app);
void AddShotCommand(CLI::App& app);
void AddPlayCommand(CLI::App& app);
void AddSolveCommand(CLI::App& app);
void AddRecordsCommand(CLI::App& app);
void AddServeCommand(CLI::App& app);
void AddReportCommand(CLI::App& app);
void AddGenerateCommand(CLI::App& app);
void AddOrderCommand(CLI::App& app);

void SetExitCode(int code);
int ExitCode();
// Seconds on a monotonic clock since the program started (its static initialisation).
double SecondsSinceLaunch();

}  // namespace tp::app
