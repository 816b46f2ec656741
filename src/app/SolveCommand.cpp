/*
 * Registers the solve subcommand, which plays a level's placements through SolveLevel and prints
 * how many win, the best one and where the winning stretches lie. Solve runs in a fixed order:
 * check the screen size, search, draw the win map, write the replay, then print a JSON document or
 * a text summary of the same SolveReport. The files come before the printing, so the output names
 * a map or replay only once it is written. Progress and errors go to stderr, results to stdout.
 * Exit code 2 means a bad argument or failed search, 1 a failed write.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/Commands.h"
#include "app/MatchArgs.h"
#include "app/WinMapShot.h"
#include "engine/content/JsonWriter.h"
#include "engine/math/FloatText.h"
#include "game/GameContent.h"
#include "game/LevelRecords.h"
#include "game/LevelSolver.h"

namespace tp::app {

namespace {

struct SolveArgs {
    SolveOptions options;
    std::string map;     // PNG of the win map; empty: none
    std::string screen;  // of the map
    bool preview = false;
    std::string replay;  // empty: no replay written
    bool json = false;
    bool quiet = false;
};

// Rounds to hundredths, so 33.3333 gives 33.33. It neither scales nor adds a percent sign, which
// lets Solve use it for lengths, tries and finger widths as well.
std::string Percent(float v) {
    return FormatFloat(std::round(v * 100.0f) / 100.0f);
}
// Takes 60 frames as one second: 754 frames are 12.5667 s and print as 12.57.
std::string Seconds(float frames) {
    return FormatFloat(std::round(frames / 60.0f * 100.0f) / 100.0f);
}

// tapTrack holds the same strings that the text output prints after --tap-track, so a placement
// can be played again with the sim command.
nlohmann::ordered_json PlacementJson(const SolveReport& r, const SolvedPlacement& p) {
    nlohmann::ordered_json out;
    out["tapTrack"] = PlacementTapArgs(r, p);
    out["win"] = p.win;
    out["playerPercent"] = JsonFloat(p.playerPercent);
    out["marginPercent"] = JsonFloat(p.marginPercent);
    out["lengthFrames"] = p.lengthFrames;
    return out;
}

float Hundredths(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

nlohmann::ordered_json TracksJson(const SolveReport& r) {
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    // Guards the divisions below; without a finger size the finger fields just repeat the plain
    // lengths.
    const float finger = r.fingerUnits > 0.0f ? r.fingerUnits : 1.0f;
    for (const TrackMap& map : r.tracks) {
        nlohmann::ordered_json t;
        t["id"] = map.track;
        t["length"] = JsonFloat(Hundredths(map.length));
        t["closed"] = map.closed;
        nlohmann::ordered_json stretches = nlohmann::ordered_json::array();
        for (const WinningStretch& w : map.stretches) {
            nlohmann::ordered_json j;
            j["from"] = JsonFloat(Hundredths(w.from));
            j["to"] = JsonFloat(Hundredths(w.to));
            // With finger = 0.4, a stretch from 1 to 1.5 of length 0.5 gives 2.5, 3.75 and 1.25
            // fingers. The width comes from w.length, not from to minus from.
            j["fromFingers"] = JsonFloat(Hundredths(w.from / finger));
            j["toFingers"] = JsonFloat(Hundredths(w.to / finger));
            j["widthFingers"] = JsonFloat(Hundredths(w.length / finger));
            j["bestMarginPercent"] = JsonFloat(w.bestMarginPercent);
            stretches.push_back(j);
        }
        t["stretches"] = stretches;
        tracks.push_back(t);
    }
    return tracks;
}

// A total of 0 counts as done and fills the bar. For 45 of 120 the share is 0.375, so 11.25 is cut
// to 11 marks and 19 blanks follow. done must not exceed total, or the number of blanks would fall
// below zero.
void DrawBar(std::size_t done, std::size_t total) {
    constexpr int kWidth = 30;
    const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(share * kWidth);
    std::fprintf(stderr, "\r[%s%s] %zu/%zu",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), done, total);
    std::fflush(stderr);
}

// Empty when the finger size is unknown or no track has a winning stretch; Solve then prints null
// or leaves the sentence out. The first stretch is taken as it is, later ones only if they are
// narrower.
std::optional<float> NarrowestWinFingers(const SolveReport& r) {
    std::optional<float> out;
    if (r.fingerUnits <= 0.0f) return out;
    for (const TrackMap& map : r.tracks)
        for (const WinningStretch& w : map.stretches)
            if (!out || w.length / r.fingerUnits < *out) out = w.length / r.fingerUnits;
    return out;
}

int Solve(SolveArgs args) {
    const bool bar = !args.quiet && isatty(fileno(stderr));
    // DrawBar is hooked in only for a terminal, so a redirected stderr gets no carriage returns.
    if (bar) args.options.progress = DrawBar;
    WinMapRequest picture;
    picture.contentDir = args.options.contentDir;
    picture.out = args.map;
    picture.preview = args.preview;
    // Checked before the search, so that a mistyped size fails at once and not after the matches
    // are played. Without --screen the request keeps the size it was created with.
    if (!args.screen.empty() &&
        !ParseScreenSize(args.screen, picture.screenWidth, picture.screenHeight)) {
        std::cerr << "trackpaint solve: --screen must be WxH, e.g. 1080x1920\n";
        return 2;
    }
    const SolveReport r = SolveLevel(args.options);
    if (bar) std::fprintf(stderr, "\r%*s\r", 60, "");
    if (!r.error.empty()) {
        std::cerr << "trackpaint solve: " << r.error << (r.error.back() == '\n' ? "" : "\n");
        return 2;
    }
    if (!picture.out.empty()) {
        if (bar) std::fprintf(stderr, "drawing the win map...");
        const std::string e = WriteWinMap(r, picture);
        if (bar) std::fprintf(stderr, "\r%*s\r", 60, "");
        if (!e.empty()) {
            std::cerr << "trackpaint solve: " << e << (e.back() == '\n' ? "" : "\n");
            return 1;
        }
    }
    const std::string& replayPath = args.replay;
    // Without a valid best placement there is no replay to write; the option is then passed over
    // and bestReplay in the JSON is null.
    if (r.best.valid && !replayPath.empty()) {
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
        // counted is the base of the wins: after a sampled search it is the number of placements
        // drawn uniformly, which need not equal the matches played.
        doc["counted"] = r.counted;
        doc["wins"] = r.wins;
        doc["difficulty"] = JsonFloat(r.difficulty);
        // null marks that no number of tries can be given, so the key is present in each document.
        const std::optional<float> tries = ExpectedTries(r.difficulty);
        doc["expectedTries"] = tries ? JsonFloat(*tries) : nlohmann::ordered_json(nullptr);
        // How fine a random player's target is: the narrowest winning stretch, in fingers.
        const std::optional<float> narrowest = NarrowestWinFingers(r);
        doc["narrowestWinFingers"] =
            narrowest ? JsonFloat(Hundredths(*narrowest)) : nlohmann::ordered_json(nullptr);
        doc["medianLengthFrames"] = JsonFloat(r.medianLengthFrames);
        doc["best"] = r.best.valid ? PlacementJson(r, r.best) : nlohmann::ordered_json(nullptr);
        doc["bestReplay"] = r.best.valid && !replayPath.empty() ? nlohmann::ordered_json(replayPath)
                                                                : nlohmann::ordered_json(nullptr);
        doc["contentHash"] = r.bestReplay.contentHash;
        doc["map"] = picture.out.empty() ? nlohmann::ordered_json(nullptr)
                                         : nlohmann::ordered_json(picture.out);
        nlohmann::ordered_json sample = nlohmann::ordered_json::array();
        for (const auto& p : r.sample) sample.push_back(PlacementJson(r, p));
        doc["sample"] = sample;
        doc["fingerUnits"] = JsonFloat(Hundredths(r.fingerUnits));
        doc["tracks"] = TracksJson(r);
        nlohmann::ordered_json naive = nlohmann::ordered_json::array();
        for (const NaivePlacement& n : r.naive) {
            nlohmann::ordered_json j;
            j["rule"] = n.rule;
            // A rule that led to no valid placement is listed with its name alone.
            if (n.placement.valid) {
                // Needs a name of its own: items() refers to the object it is called on, and a
                // temporary would be gone before the loop body runs.
                const nlohmann::ordered_json placement = PlacementJson(r, n.placement);
                for (const auto& [key, value] : placement.items()) j[key] = value;
            }
            naive.push_back(j);
        }
        doc["naive"] = naive;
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
    // difficulty is the share of placements that win, so a higher value means an easier level:
    // 0.125 prints as 12.5%.
    std::cout << "Wins: " << r.wins << " of " << r.counted << " (difficulty "
              << Percent(r.difficulty * 100.0f) << "% of placements win";
    if (const std::optional<float> tries = ExpectedTries(r.difficulty)) {
        std::cout << ", a random player needs " << Percent(*tries) << " tries";
        if (const std::optional<float> narrowest = NarrowestWinFingers(r))
            std::cout << "; the narrowest winning stretch is " << Percent(*narrowest)
                      << " fingers wide";
    }
    std::cout << ")\n";
    std::cout << "Median match: " << Seconds(r.medianLengthFrames) << " s\n";
    if (!picture.out.empty()) std::cout << "Win map: " << picture.out << "\n";
    for (const TrackMap& map : r.tracks) {
        // Tracks without a winning stretch are left out here, while the JSON lists them with an
        // empty array.
        if (map.stretches.empty()) continue;
        std::cout << "Wins on \"" << map.track << "\" (" << Percent(map.length) << " long):";
        for (std::size_t i = 0; i < map.stretches.size(); ++i) {
            const WinningStretch& w = map.stretches[i];
            std::cout << (i ? ", " : " ") << Percent(w.from) << " to " << Percent(w.to) << " ("
                      << Percent(w.length / r.fingerUnits) << " fingers, best +"
                      << Percent(w.bestMarginPercent) << ")";
        }
        std::cout << "\n";
    }
    // This does not count as a failure: the exit code stays 0, as it does for the JSON with best
    // as null.
    if (!r.best.valid) {
        std::cout << "No placement could be played.\n";
        return 0;
    }
    // The lines after the result are commands that can be pasted to play the best placement again.
    std::cout << "Best: " << (r.best.win ? "wins" : "loses") << " by "
              << Percent(r.best.marginPercent) << " points (" << Percent(r.best.playerPercent)
              << "%), " << Seconds(static_cast<float>(r.best.lengthFrames))
              << " s\n  trackpaint sim --level " << r.levelFile;
    for (const auto& t : PlacementTapArgs(r, r.best)) std::cout << " --tap-track " << t;
    std::cout << "\n";
    if (!replayPath.empty()) std::cout << "  trackpaint sim --replay " << replayPath << "\n";
    return 0;
}

}  // namespace

void AddSolveCommand(CLI::App& app) {
    // Shared with the callback, because parsing fills it and runs Solve after this function has
    // returned.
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
        ->check(CLI::Range(0, 1024));
    solve
        ->add_option("--budget", args->options.budget,
                     "Most matches for a level with several points; above it the search samples")
        ->capture_default_str();
    solve->add_option("--replay", args->replay,
                      "Write the best placement's replay to this file (default: none)");
    // Kept in a variable so that --screen and --preview can require it; CLI11 refuses them without
    // --map.
    CLI::Option* mapOption = solve->add_option(
        "--map", args->map,
        "Draw the level as the player sees it, each track coloured by the margin a point "
        "there wins or loses by, and write it to this PNG file");
    solve
        ->add_option("--screen", args->screen,
                     "Screen size WxH of the map (default: the content's reference size)")
        ->needs(mapOption);
    solve
        ->add_flag("--preview", args->preview,
                   "Label and hint of the map as the player sees them at the level's place in "
                   "the sequence")
        ->needs(mapOption);
    solve->add_flag("--json", args->json, "Print one JSON document");
    solve->add_flag("--quiet", args->quiet, "No progress bar even on a terminal");
    solve->callback([args] { SetExitCode(Solve(*args)); });
}

}  // namespace tp::app
