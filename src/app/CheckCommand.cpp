#include <iostream>
#include <memory>
#include <set>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "hud/HudContrast.h"
#include "game/ScreenFit.h"

namespace tp::app {

void AddCheckCommand(CLI::App& app) {
    CLI::App* check = app.add_subcommand("check", "Check all content; print one line per level, or every error");
    auto dir = std::make_shared<std::string>(DefaultContentDir());
    check->add_option("--content", *dir, "Content directory")->capture_default_str();
    check->callback([dir] {
        ContentErrors errors;
        ContentSet content = LoadContent(*dir, errors);
        if (!errors.empty()) {
            std::cerr << errors.ToString();
            std::cerr << errors.size() << (errors.size() == 1 ? " error\n" : " errors\n");
            SetExitCode(2);
            return;
        }
        std::size_t warnings = 0;
        // Hard-to-read texts are worth a look, not a failure.
        for (const std::string& w :
             TextContrastWarnings(content.hud, content.game.playerMaterial, content.game.look.backgroundTop)) {
            std::cerr << content.hud.file << ": warning: " << w << "\n";
            ++warnings;
        }
        for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
            const LevelFile& file = content.levelFiles[i];
            std::set<PlayerColor> colors{file.playerColor};
            for (const auto& s : file.startPoints) colors.insert(s.color);
            auto count = [](std::size_t n, const char* one, const char* many) {
                return std::to_string(n) + " " + (n == 1 ? one : many);
            };
            std::cout << file.file << ": \"" << file.name << "\", " << count(file.tracks.size(), "track", "tracks")
                      << ", " << count(file.junctions.size(), "junction", "junctions") << ", "
                      << count(colors.size(), "colour", "colours") << ", "
                      << count(static_cast<std::size_t>(file.playerPointCount), "player point", "player points")
                      << (file.tutorialLevel ? ", tutorial" : "") << "\n";
            // Playable but partly hidden on some phone: worth a designer's look, not a failure.
            for (const FitOverreach& o : CheckLevelFit(content, static_cast<int>(i))) {
                std::cerr << file.file << ": warning: " << o.ToString() << "\n";
                ++warnings;
            }
        }
        if (warnings > 0) std::cerr << warnings << (warnings == 1 ? " warning\n" : " warnings\n");
        SetExitCode(0);
    });
}

}  // namespace tp::app
