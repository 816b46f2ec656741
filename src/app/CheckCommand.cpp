#include <iostream>
#include <memory>
#include <set>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "game/LevelWarnings.h"
#include "game/ScreenFit.h"
#include "hud/HudContrast.h"
#include "hud/HudGlyphCheck.h"

namespace tp::app {

namespace {

std::string LevelLine(const LevelFile& file) {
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

}  // namespace

void AddCheckCommand(CLI::App& app) {
    CLI::App* check = app.add_subcommand(
        "check",
        "Check the content, or just the given level files against its game.json and hud.json; "
        "print one line per level checked, then every error and warning");
    auto dir = std::make_shared<std::string>(DefaultContentDir());
    auto files = std::make_shared<std::vector<std::string>>();
    check->add_option("--content", *dir, "Content directory")->capture_default_str();
    check->add_option("files", *files,
                      "Level files to check (default: every level game.json lists)");
    check->callback([dir, files] {
        ContentErrors errors;
        ContentSet content;
        if (files->empty()) {
            content = LoadContent(*dir, errors);
        } else {
            content = LoadGameAndHud(*dir, errors);
            for (const std::string& f : *files) AddLevelFile(content, f, errors);
        }
        if (errors.empty()) {
            // Hard-to-read texts are worth a look, not a failure.
            for (const TextContrastWarning& w : TextContrastWarnings(
                     content.hud, content.game.playerMaterial, content.game.look.backgroundTop))
                errors.Warn(ContentErrorKind::OutOfRange, content.hud.file, w.path, w.message);
            for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
                const LevelFile& file = content.levelFiles[i];
                std::cout << LevelLine(file) << "\n";
                // Playable but partly hidden on some phone: worth a designer's look, not a failure.
                for (const FitOverreach& o : CheckLevelFit(content, static_cast<int>(i)))
                    errors.Warn(ContentErrorKind::Geometry, file.file,
                                "/tracks/" + std::to_string(file.TrackIndex(o.track)),
                                o.ToString());
                WarnLevel(content, file, errors);
            }
        }
        if (errors.empty()) CheckHudGlyphs(*dir, content.hud, errors);
        std::cout.flush();
        // Warnings tell; only errors fail.
        std::cerr << errors.Report();
        SetExitCode(errors.empty() ? 0 : 2);
    });
}

}  // namespace tp::app
