#include <iostream>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "game/MatchRunner.h"

namespace tp::app {

// A scripted match on the first level, headless, with in-memory preferences so the player's
// saved game is never touched.
void AddDemoCommand(CLI::App& app) {
    CLI::App* demo = app.add_subcommand("demo", "Play a scripted demo match headless and print its result");
    auto content = std::make_shared<std::string>(DefaultContentDir());
    demo->add_option("--content", *content, "Content directory")->capture_default_str();
    demo->callback([content] {
        MatchOptions options;
        options.contentDir = *content;
        options.levelIndex = 0;
        std::vector<ScriptedTap> taps;
        ParseTaps({{true, "main:5.4@30"}}, taps);
        options.taps = taps;
        MatchReport report = RunMatch(options);
        if (report.exitCode == 2) {
            std::cerr << report.error;
            SetExitCode(2);
            return;
        }
        std::cout << "trackpaint demo: a scripted match on the first level\n" << SummarizeMatch(report.document);
        SetExitCode(report.exitCode);
    });
}

}  // namespace tp::app
