/*
 * Adds the `check` command, which loads the content or a few given level files, prints a line per
 * level and gathers every finding in one ContentErrors. The stages run from cheap to slow, and
 * later ones start only while no error has been found, since they work on content that has loaded
 * properly. Warnings go into the same list but do not stop a stage or change the exit code. The
 * difficulty stage runs last and on request, because it solves each level.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "app/Commands.h"
#include "engine/math/FloatText.h"
#include "engine/spline/SplineCurve.h"
#include "game/DifficultyCheck.h"
#include "game/GameContent.h"
#include "game/LevelRecords.h"
#include "game/LevelWarnings.h"
#include "game/ScreenFit.h"
#include "hud/HudContrast.h"
#include "hud/HudGlyphCheck.h"
#include "hud/HudTouchSizes.h"

namespace tp::app {

namespace {

std::string LevelLine(const LevelFile& file) {
    // A set counts each colour once, the player's included: a player of colour A with start points
    // A, B and B gives 2 colours.
    std::set<PlayerColor> colors{file.playerColor};
    for (const auto& s : file.startPoints) colors.insert(s.color);
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return file.file + ": \"" + file.name + "\", " + count(file.tracks.size(), "track", "tracks") +
           ", " + count(file.junctions.size(), "junction", "junctions") + ", " +
           count(colors.size(), "colour", "colours") + ", " +
           count(static_cast<std::size_t>(file.playerPointCount), "player point", "player points") +
           (file.tutorialLevel ? ", tutorial" : "");
}

// Each track's length in world units, the unit --tap-track distances are given in.
std::string LengthsLine(const LevelFile& file) {
    // The curves are read by the same index as file.tracks, so both must keep the same order and
    // length.
    const std::vector<SplineCurve> curves = file.Curves();
    std::string out = "  track lengths:";
    for (std::size_t t = 0; t < file.tracks.size(); ++t) {
        const LevelFile::Track& track = file.tracks[t];
        // Rounds to hundredths by scaling: 12.3456 becomes 1234.56, then 1235, then 12.35.
        out += (t ? ", \"" : " \"") + track.id + "\" " +
               FormatFloat(std::round(curves[t].Length() * 100.0f) / 100.0f) +
               (track.closed ? " (loop)" : "") + (track.active ? "" : " (inactive)");
    }
    return out;
}

// Solves every level checked (that is the slow part) and turns the rules' findings into
// warnings. `names` are what the solver finds each level file by, in the order of the files.
void WarnDifficulty(const std::string& dir, const ContentSet& content,
                    const std::vector<std::string>& names, bool byPath, ContentErrors& warnings) {
    namespace fs = std::filesystem;
    // Progress is written over itself with carriage returns, which would only clutter a log, so it
    // is shown only when stderr is a terminal.
    const bool terminal = isatty(fileno(stderr));
    std::vector<LevelDifficulty> levels;
    for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
        LevelDifficulty level;
        level.file = content.levelFiles[i].file;
        const fs::path disk = byPath ? fs::path(names[i]) : fs::path(dir) / names[i];
        std::error_code ec;
        // Compares the files on disk, not the spelling of their paths, so a level given as
        // ./x/../a.json still matches its entry in the sequence. The search stops at the first
        // match; a level outside the sequence, or a path that cannot be compared, leaves the index
        // negative.
        for (std::size_t j = 0; j < content.game.levels.size() && level.sequenceIndex < 0; ++j)
            if (fs::equivalent(disk, fs::path(dir) / content.game.levels[j], ec))
                level.sequenceIndex = static_cast<int>(j);
        if (terminal)
            std::fprintf(stderr, "\rdifficulty: solving %zu of %zu", i + 1,
                         content.levelFiles.size());
        level.report = SolveLevel(DifficultySolveOptions(dir, names[i]));
        // A level that could not be solved has no report to judge, so it is warned about and left
        // out of the rules below, and the other levels are still checked.
        if (!level.report.error.empty()) {
            warnings.Warn(ContentErrorKind::Inconsistent, level.file, "",
                          "the difficulty check could not solve it: " + level.report.error);
            continue;
        }
        levels.push_back(std::move(level));
    }
    // Pads an empty string to 40 columns to blank the progress line, then returns to its start so
    // the report begins on a clean line.
    if (terminal) std::fprintf(stderr, "\r%*s\r", 40, "");
    // The rules get all solved levels in one call, after the loop, not one at a time.
    for (const DifficultyWarning& w : CheckDifficulty(levels))
        warnings.Warn(ContentErrorKind::OutOfRange, w.file, "",
                      "difficulty (" + std::string(w.rule) + "): " + w.message);
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
    CLI::App* check = app.add_subcommand(
        "check",
        "Check the content, or just the given level files against its game.json and hud.json; "
        "print one line per level checked, then every error and warning");
    // The option targets are shared with the callback, which runs after this function has
    // returned.
    auto dir = std::make_shared<std::string>(DefaultContentDir());
    auto files = std::make_shared<std::vector<std::string>>();
    check->add_option("--content", *dir, "Content directory")->capture_default_str();
    check->add_option("files", *files,
                      "Level files to check (default: every level game.json lists)");
    auto lengths = std::make_shared<bool>(false);
    auto difficulty = std::make_shared<bool>(false);
    check->add_flag("--lengths", *lengths,
                    "Print each track's length (world units, as --tap-track takes them)");
    check->add_flag("--difficulty", *difficulty,
                    "Solve each level and warn of a hairline best margin, a naive tap that wins "
                    "and a best spot narrower than a finger");
    // One `errors` runs through all the stages, so the report at the end holds load errors and
    // later warnings together.
    check->callback([dir, files, lengths, difficulty] {
        ContentErrors errors;
        ContentSet content;
        // Given files replace the level list of the content but are still judged against its game
        // and HUD settings.
        if (files->empty()) {
            content = LoadContent(*dir, errors);
        } else {
            content = LoadGameAndHud(*dir, errors);
            for (const std::string& f : *files) AddLevelFile(content, f, errors);
        }
        // After a load error none of this runs, so not even the level lines are printed, only the
        // report.
        if (errors.empty()) {
            // Hard-to-read texts are worth a look, not a failure.
            for (const TextContrastWarning& w : TextContrastWarnings(
                     content.hud, content.game.playerMaterial, content.game.look.backgroundTop))
                errors.Warn(ContentErrorKind::OutOfRange, content.hud.file, w.path, w.message);
            // Too small to hit or to read on a phone's browser.
            for (const HudSizeWarning& w : HudSizeWarnings(content.hud, content.game.levelPicker))
                errors.Warn(ContentErrorKind::OutOfRange, content.hud.file, "",
                            w.widget + " is " + w.message);
            for (const HudSizeWarning& w :
                 HudOverlapWarnings(content.hud, content.game.levelPicker))
                errors.Warn(ContentErrorKind::OutOfRange, content.hud.file, "",
                            w.widget + " is " + w.message);
            // The index is needed as well as the file, because CheckLevelFit takes the level by
            // its place in the content.
            for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
                const LevelFile& file = content.levelFiles[i];
                std::cout << LevelLine(file) << "\n";
                if (*lengths) std::cout << LengthsLine(file) << "\n";
                // Playable but partly hidden on some phone: worth a designer's look, not a failure.
                for (const FitOverreach& o : CheckLevelFit(content, static_cast<int>(i)))
                    errors.Warn(ContentErrorKind::Geometry, file.file,
                                "/tracks/" + std::to_string(file.TrackIndex(o.track)),
                                o.ToString());
                WarnLevel(content, file, errors, FramedFingerWorldUnits(content, file));
            }
            WarnStaleRecords(content, content.records, errors);
            CheckDailyLevels(content, errors);
        }
        // Asked again because the checks above write to the same list and may have added errors.
        if (errors.empty()) CheckHudGlyphs(*dir, content.hud, errors);
        if (errors.empty() && *difficulty) {
            // Files given on the command line are solved by their paths.
            std::vector<std::string> names = content.levelFileNames;
            // Must agree with the byPath argument below: given files are used as paths as they
            // stand, while names from the content are joined to its directory.
            if (!files->empty()) names = *files;
            // WarnDifficulty reads names[i] for each level file, so the two lists must have the
            // same length.
            names.resize(content.levelFiles.size());
            WarnDifficulty(*dir, content, names, !files->empty(), errors);
        }
        // Standard output is buffered and stderr is not; flushing first puts the level lines ahead
        // of the report when both go to one terminal or log.
        std::cout.flush();
        // Warnings tell; only errors fail.
        std::cerr << errors.Report();
        // A run with warnings alone exits with 0, so a script that tests the exit code stops only
        // on errors.
        SetExitCode(errors.empty() ? 0 : 2);
    });
}

}  // namespace tp::app
