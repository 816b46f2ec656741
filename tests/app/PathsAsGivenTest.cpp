/*
 * Runs a table of command lines inside a temporary folder and looks in the output of each one for
 * the file name spelled exactly as it was typed. "{F}" is filled in with the same folder in the
 * command and in the expected text, so absolute spellings are tested next to relative ones. A
 * match anywhere in the output is enough.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Replaces every "{F}" of `text` with `folder`.
std::string WithFolder(std::string text, const std::string& folder) {
    // Each search starts again at the beginning, so `folder` must not contain "{F}" itself, or the
    // loop would never end. With /tmp/a, "{F}/d" becomes "/tmp/a/d".
    for (std::size_t at; (at = text.find("{F}")) != std::string::npos;) text.replace(at, 3, folder);
    return text;
}

// Every command names a file in its messages as the user typed it, run from the folder the
// relative paths start at: absolute stays absolute, relative stays relative, "a/../b" stays so.
TEST(PathsAsGiven, EveryCommandNamesFilesAsTheUserGaveThem) {
    test::TempFolder folder;
    const std::string f = folder.path().string();
    // The system enters d before going back up, so "./d/../empty" resolves only while d exists.
    fs::create_directories(folder / "d");
    fs::create_directories(folder / "empty");
    // Valid JSON, so the expected complaint is about the document's root, "/", and hud.json is
    // left out for the "does not exist" case.
    std::ofstream(folder / "empty/game.json") << "{}";
    std::ofstream(folder / "d/prefs.json") << "not json";
    std::ofstream(folder / "d/ev.txt") << "no newline at all";
    const struct {
        const char* command;
        const char* named;  // in the output, "{F}" the folder
    } cases[] = {
        {"check --content {F}/nowhere", "error: {F}/nowhere/game.json: does not exist"},
        {"check --content nowhere/", "error: nowhere/game.json: does not exist"},
        {"check --content ./d/../empty", "error: ./d/../empty/game.json: /"},
        {"check --content ./d/../empty", "error: ./d/../empty/hud.json: does not exist"},
        {"check ./d/../missing.json", "error: ./d/../missing.json: does not exist"},
        {"sim --level ./d/../missing.json", "./d/../missing.json: does not exist"},
        {"sim --content ./d/../empty", "./d/../empty/game.json: /"},
        {"sim --replay ./d/../none.json",
         "cannot read the replay ./d/../none.json: it does not exist"},
        {"shot --out x.png --level {F}/d/../missing.json", "{F}/d/../missing.json: does not exist"},
        {"solve ./d/../missing.json", "./d/../missing.json: does not exist"},
        {"sim --frames 1 --prefs ./d/../d/prefs.json",
         "preferences: cannot use ./d/../d/prefs.json"},
        {"sim --frames 1 --level-index 0 --analytics ./d/../d/ev.txt",
         "analytics: ./d/../d/ev.txt has no line"},
        {"generate --recipe ./d/../none.json --seed 1 --count 1 --out made",
         "./d/../none.json: does not exist"},
    };
    for (const auto& c : cases) {
        const std::string command = WithFolder(c.command, f);
        const test::ProgramRun run = test::RunTrackpaint(command, "cd '" + f + "' &&");
        EXPECT_NE(run.output.find(WithFolder(c.named, f)), std::string::npos) << command << "\n"
                                                                              << run.output;
    }
}

}  // namespace
}  // namespace tp
