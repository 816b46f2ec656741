/*
 * Registers the sim subcommand, which plays one match without a window and prints its report, as
 * JSON or as a summary. The callback does all the work: it resolves the match options, calls
 * RunMatch and passes the report's exit code on.
 */
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "app/MatchArgs.h"
#include "engine/content/JsonWriter.h"
#include "game/MatchRunner.h"

namespace tp::app {

namespace {

struct SimArgs {
    MatchArgs match;
    bool json = false;
};
}  // namespace

void AddSimCommand(CLI::App& app) {
    auto args = std::make_shared<SimArgs>();
    CLI::App* sim = app.add_subcommand("sim", "Play one match headless and print what happened");
    AddMatchOptions(*sim, args->match);
    sim->add_flag("--json", args->json, "Print one JSON document instead of a summary");
    sim->callback([args, sim] {
        MatchOptions options;
        if (std::string err = ResolveMatchOptions(*sim, args->match, options); !err.empty()) {
            std::cerr << "trackpaint sim: " << err << "\n";
            SetExitCode(2);
            return;
        }
        MatchReport report = RunMatch(options);
        // With code 2 only the error is printed; any other code, zero or not, still gets the
        // warnings and the document.
        if (report.exitCode == 2) {
            std::cerr << report.error;
            SetExitCode(2);
            return;
        }
        // As play does: a damaged save or a failed write is worth seeing whatever the output.
        for (const std::string& w : report.warnings) std::cerr << "warning: " << w << "\n";
        if (args->json)
            std::cout << DumpJson(report.document) << "\n";
        else
            std::cout << SummarizeMatch(report.document);
        SetExitCode(report.exitCode);
    });
}

}  // namespace tp::app
