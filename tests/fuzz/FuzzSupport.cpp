/*
 * Gives the fuzz targets their shared set-up: content loaded once per process, a temporary folder
 * for input files, and the checks run after loading. Expensive results sit in function-local
 * statics, built on first use. A set-up failure aborts, so that a run cannot go on without testing
 * anything.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "game/LevelWarnings.h"
#include "game/ScreenFit.h"

namespace tp::fuzz {

namespace fs = std::filesystem;

namespace {
[[noreturn]] void Die(const std::string& why) {
    std::cerr << "fuzz set-up: " << why << "\n";
    std::abort();
}

struct Scratch {
    std::string dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "trackpaint-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer it is given, so the string must be
        // writable and afterwards holds the real folder name.
        if (!mkdtemp(pattern.data())) Die("cannot make a temporary folder");
        dir = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which matters in a destructor that
        // runs at exit.
        fs::remove_all(dir, ec);
    }
};

ContentSet LoadChecked(bool levels) {
    ContentErrors errors;
    ContentSet set =
        levels ? LoadContent(ContentDir(), errors) : LoadGameAndHud(ContentDir(), errors);
    if (!errors.empty()) Die("the shipped content has errors:\n" + errors.ToString());
    return set;
}
}  // namespace

const std::string& ContentDir() {
    static const std::string dir = [] {
        // An unset or empty variable falls back to the folder fixed at build time. The choice is
        // made on the first call and kept.
        const char* env = std::getenv("TRACKPAINT_CONTENT");
        return std::string(env && *env ? env : TP_FUZZ_CONTENT_DIR);
    }();
    return dir;
}

const std::string& ScratchDir() {
    static const Scratch scratch;
    return scratch.dir;
}

void WriteFile(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Flushing before the test brings out errors still held in the buffer; a failed open is caught
    // here too.
    if (!out.flush()) Die("cannot write " + path);
}

const ContentSet& ShippedGameAndHud() {
    static const ContentSet set = LoadChecked(false);
    return set;
}

const ContentSet& ShippedContent() {
    static const ContentSet set = LoadChecked(true);
    return set;
}

void RunCheckCommandChecks(const ContentSet& content, ContentErrors& errors) {
    // The fit and level checks run on a set without errors, so a broken one is left as it is.
    if (!errors.empty()) return;
    for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
        const LevelFile& file = content.levelFiles[i];
        // The overreach names a track by id, which is turned into its index for the path: the
        // third track gives "/tracks/2".
        for (const FitOverreach& o : CheckLevelFit(content, static_cast<int>(i)))
            errors.Warn(ContentErrorKind::Geometry, file.file,
                        "/tracks/" + std::to_string(file.TrackIndex(o.track)), o.ToString());
        WarnLevel(content, file, errors, FramedFingerWorldUnits(content, file));
    }
}

void Consume(const ContentErrors& errors) {
    const std::string report = errors.Report();
    // Recorded errors must produce some text, so an empty report counts as a failure and stops the
    // fuzzer.
    if (!errors.empty() && report.empty()) Die("errors without a report");
}

}  // namespace tp::fuzz
