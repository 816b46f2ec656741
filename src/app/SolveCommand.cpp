#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/Commands.h"
#include "engine/content/JsonWriter.h"
#include "engine/math/FloatText.h"
#include "game/GameContent.h"
#include "game/LevelSolver.h"

namespace tp::app {

namespace {

namespace fs = std::filesystem;

struct SolveArgs {
    SolveOptions options;
    std::string replay;  // empty: LEVEL-best.replay.json in the current folder
    bool json = false;
    bool quiet = false;
};

std::string Percent(float v) {
    return FormatFloat(std::round(v * 100.0f) / 100.0f);
}
std::string Seconds(float frames) {
    return FormatFloat(std::round(frames / 60.0f * 100.0f) / 100.0f);
}

nlohmann::ordered_json PlacementJson(const SolveReport& r, const SolvedPlacement& p) {
    nlohmann::ordered_json out;
    out["tapTrack"] = PlacementTapArgs(r, p);
    out["win"] = p.win;
    out["playerPercent"] = JsonFloat(p.playerPercent);
    out["marginPercent"] = JsonFloat(p.marginPercent);
    out["lengthFrames"] = p.lengthFrames;
    return out;
}

void DrawBar(std::size_t done, std::size_t total) {
    constexpr int kWidth = 30;
    const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(share * kWidth);
    std::fprintf(stderr, "\r[%s%s] %zu/%zu",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), done, total);
    std::fflush(stderr);
}

int Solve(SolveArgs args) {
    const bool bar = !args.quiet && isatty(fileno(stderr));
    if (bar) args.options.progress = DrawBar;
    const SolveReport r = SolveLevel(args.options);
    if (bar) std::fprintf(stderr, "\r%*s\r", 60, "");
    if (!r.error.empty()) {
        std::cerr << "trackpaint solve: " << r.error << (r.error.back() == '\n' ? "" : "\n");
        return 2;
    }
    std::string replayPath = args.replay;
    if (replayPath.empty())
        replayPath = fs::path(r.levelFile).stem().string() + "-best.replay.json";
    if (r.best.valid) {
        if (std::string e = WriteReplayFile(replayPath, r.bestReplay); !e.empty()) {
            std::cerr << "trackpaint solve: " << e << "\n";
            return 1;
        }
    }
    if (args.json) {
        nlohmann::ordered_json doc;
        doc["level"] = r.levelFile;
        doc["name"] = r.name;
        doc["tutorial"] = r.tutorial;
        doc["playerPointCount"] = r.playerPointCount;
        doc["samplesPerUnit"] = JsonFloat(args.options.samplesPerUnit);
        doc["candidates"] = r.candidates.size();
        doc["search"] = r.exhaustive ? "exhaustive" : "sampled";
        doc["placements"] = r.placements;
        doc["played"] = r.played;
        doc["counted"] = r.counted;
        doc["wins"] = r.wins;
        doc["difficulty"] = JsonFloat(r.difficulty);
        doc["medianLengthFrames"] = JsonFloat(r.medianLengthFrames);
        doc["best"] = r.best.valid ? PlacementJson(r, r.best) : nlohmann::ordered_json(nullptr);
        doc["bestReplay"] =
            r.best.valid ? nlohmann::ordered_json(replayPath) : nlohmann::ordered_json(nullptr);
        doc["contentHash"] = r.bestReplay.contentHash;
        nlohmann::ordered_json sample = nlohmann::ordered_json::array();
        for (const auto& p : r.sample) sample.push_back(PlacementJson(r, p));
        doc["sample"] = sample;
        std::cout << DumpJson(doc) << "\n";
        return 0;
    }
    std::cout << r.name << " (" << r.levelFile << ")" << (r.tutorial ? ", tutorial" : "") << ": "
              << r.playerPointCount << " player point" << (r.playerPointCount == 1 ? "" : "s")
              << ", " << r.candidates.size() << " candidate spots\n";
    std::cout << (r.exhaustive ? "Every placement played: " : "Sampled search: ") << r.played
              << " matches";
    if (!r.exhaustive)
        std::cout << " (about " << r.placements << " placements exist; " << r.counted
                  << " drawn uniformly behind the figures)";
    std::cout << "\n";
    std::cout << "Wins: " << r.wins << " of " << r.counted << " (difficulty "
              << Percent(r.difficulty * 100.0f) << "% of placements win)\n";
    std::cout << "Median match: " << Seconds(r.medianLengthFrames) << " s\n";
    if (!r.best.valid) {
        std::cout << "No placement could be played.\n";
        return 0;
    }
    std::cout << "Best: " << (r.best.win ? "wins" : "loses") << " by "
              << Percent(r.best.marginPercent) << " points (" << Percent(r.best.playerPercent)
              << "%), " << Seconds(static_cast<float>(r.best.lengthFrames))
              << " s\n  trackpaint sim --level " << r.levelFile;
    for (const auto& t : PlacementTapArgs(r, r.best)) std::cout << " --tap-track " << t;
    std::cout << "\n  trackpaint sim --replay " << replayPath << "\n";
    return 0;
}

}  // namespace

void AddSolveCommand(CLI::App& app) {
    auto args = std::make_shared<SolveArgs>();
    CLI::App* solve = app.add_subcommand(
        "solve", "Play a level's placements headless: how many win, the best one, the difficulty");
    args->options.contentDir = DefaultContentDir();
    solve
        ->add_option("LEVEL", args->options.level,
                     "Level file (a path, or a name like levels/x.json)")
        ->required();
    solve->add_option("--content", args->options.contentDir, "Content directory")
        ->capture_default_str();
    solve
        ->add_option("--samples", args->options.samplesPerUnit,
                     "Candidate spots per world unit of track")
        ->capture_default_str();
    solve->add_option("--jobs", args->options.jobs, "Matches played at once (default: every core)")
        ->check(CLI::NonNegativeNumber);
    solve
        ->add_option("--budget", args->options.budget,
                     "Most matches for a level with several points; above it the search samples")
        ->capture_default_str();
    solve->add_option("--replay", args->replay,
                      "Where to write the best placement's replay "
                      "(default: LEVEL-best.replay.json here)");
    solve->add_flag("--json", args->json, "Print one JSON document");
    solve->add_flag("--quiet", args->quiet, "No progress bar even on a terminal");
    solve->callback([args] { SetExitCode(Solve(*args)); });
}

}  // namespace tp::app
