#include <iostream>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "game/LevelSolver.h"
#include "game/MatchRunner.h"

namespace tp::app {

// The first level's best placement, found by the solver (on a tutorial level its spots), played
// headless with in-memory preferences so the player's saved game is never touched. Nothing about
// the level is written here, so the demo follows the content when the first level changes.
void AddDemoCommand(CLI::App& app) {
    CLI::App* demo =
        app.add_subcommand("demo", "Play a scripted demo match headless and print its result");
    auto content = std::make_shared<std::string>(DefaultContentDir());
    demo->add_option("--content", *content, "Content directory")->capture_default_str();
    demo->callback([content] {
        MatchOptions options;
        options.contentDir = *content;
        options.levelIndex = 0;
        ContentErrors errors;
        const ContentSet set = LoadGameAndHud(*content, errors);
        if (!set.game.levels.empty()) {  // otherwise the match below reports the content's errors
            SolveOptions solve;
            solve.contentDir = *content;
            solve.level = set.game.levels.front();
            solve.jobs = 1;
            const SolveReport solved = SolveLevel(solve);
            if (!solved.error.empty()) {
                std::cerr << solved.error;
                SetExitCode(2);
                return;
            }
            std::vector<TapSpec> specs;
            for (const std::string& arg : PlacementTapArgs(solved, solved.best))
                specs.push_back({true, arg});
            ParseTaps(specs, options.taps);
        }
        MatchReport report = RunMatch(options);
        if (report.exitCode == 2) {
            std::cerr << report.error;
            SetExitCode(2);
            return;
        }
        std::cout << "trackpaint demo: a scripted match on the first level\n"
                  << SummarizeMatch(report.document);
        SetExitCode(report.exitCode);
    });
}

}  // namespace tp::app
