#include <sstream>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "game/MatchRunner.h"
#include "platform/content/JsonWriter.h"

namespace tp::app {

namespace {
int gExitCode = 0;

struct SimArgs {
    MatchOptions options;
    std::optional<int> levelIndex;
    std::string level;
    std::string prefs;
    std::string analytics;
    std::string screen;
    std::string locale;
    bool json = false;
    std::vector<std::string> screenTaps;
    std::vector<std::string> trackTaps;
};
}  // namespace

void SetExitCode(int code) { gExitCode = code; }
int ExitCode() { return gExitCode; }

void AddSimCommand(CLI::App& app) {
    auto args = std::make_shared<SimArgs>();
    args->options.contentDir = DefaultContentDir();
    CLI::App* sim = app.add_subcommand("sim", "Play one match headless and print what happened");
    sim->add_option("--content", args->options.contentDir, "Content directory")->capture_default_str();
    sim->add_option("--level-index", args->levelIndex, "Start at this level of the play sequence (N >= 0)");
    sim->add_option("--level", args->level, "Play this one level file (counter at 0, empty rotation)");
    sim->add_option("--prefs", args->prefs, "Preference file to read and write (default: in memory)");
    sim->add_option("--analytics", args->analytics, "Append analytics events to this file (default: in memory)");
    sim->add_option("--seed", args->options.seed, "Seed of the random source")->capture_default_str();
    CLI::Option* tap = sim->add_option("--tap", args->screenTaps, "A press at screen pixel X,Y[@FRAME] (origin bottom-left)");
    CLI::Option* tapTrack =
        sim->add_option("--tap-track", args->trackTaps, "A press on track ID at distance D: ID:D[@FRAME]");
    sim->add_option("--tail", args->options.tail, "Frames to run after the result panel is shown")->capture_default_str();
    sim->add_option("--frames", args->options.frames, "Stop after this many frames")->capture_default_str();
    sim->add_option("--screen", args->screen, "Screen size WxH in pixels (default: the content's reference size)");
    sim->add_option("--locale", args->locale, "Decimal separator of percentages (default \".\")");
    sim->add_flag("--json", args->json, "Print one JSON document instead of a summary");
    // Taps keep the order given, across both options.
    sim->callback([args, sim, tap, tapTrack] {
        MatchOptions options = args->options;
        std::vector<TapSpec> specs;
        std::size_t si = 0, ti = 0;
        for (CLI::Option* o : sim->parse_order()) {
            if (o == tap && si < args->screenTaps.size()) specs.push_back({false, args->screenTaps[si++]});
            else if (o == tapTrack && ti < args->trackTaps.size()) specs.push_back({true, args->trackTaps[ti++]});
        }
        auto fail = [](const std::string& message) {
            std::cerr << "trackpaint sim: " << message << "\n";
            SetExitCode(2);
        };
        if (std::string err = ParseTaps(specs, options.taps); !err.empty()) return fail(err);
        if (args->levelIndex) {
            if (*args->levelIndex < 0) return fail("--level-index must be 0 or more");
            options.levelIndex = args->levelIndex;
        }
        if (!args->level.empty()) options.levelFile = args->level;
        if (!args->prefs.empty()) options.prefsFile = args->prefs;
        if (!args->analytics.empty()) options.analyticsFile = args->analytics;
        if (options.tail < 0) return fail("--tail must be 0 or more");
        if (options.frames < 1) return fail("--frames must be 1 or more");
        if (!args->screen.empty()) {
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(args->screen);
            if (!(in >> w >> x >> h) || x != 'x' || w < 16 || h < 16 || !in.eof())
                return fail("--screen must be WxH, e.g. 1080x1920");
            options.screenWidth = w;
            options.screenHeight = h;
        }
        if (!args->locale.empty()) options.decimalSeparator = args->locale;
        MatchReport report = RunMatch(options);
        if (report.exitCode == 2) {
            std::cerr << report.error;
            SetExitCode(2);
            return;
        }
        if (args->json) std::cout << DumpJson(report.document) << "\n";
        else std::cout << SummarizeMatch(report.document);
        SetExitCode(report.exitCode);
    });
}

}  // namespace tp::app
