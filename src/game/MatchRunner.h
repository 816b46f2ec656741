#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace tp {

// One scripted press: a screen pixel, or the screen point of a track's centre line.
struct ScriptedTap {
    std::optional<glm::vec2> screen;  // pixels, origin bottom-left
    std::string track;                // track id, when aiming at a track
    float distance = 0.0f;            // world units along that track
    int frame = 0;                    // the frame it is pressed on (1-based)
    glm::ivec2 screenSize{0, 0};      // the screen size from this press on; 0: unchanged
};

struct ContentSet;

struct MatchOptions {
    std::string contentDir;
    std::optional<int> levelIndex;              // the stored counter before start-up
    std::optional<std::string> levelFile;       // play this one level file (content name or path)
    std::optional<std::string> rotationFile;    // the rotation holds only this content level file
    std::shared_ptr<const ContentSet> content;  // already loaded content (contentDir unused)
    std::optional<std::string> prefsFile;       // a file-backed preference store
    std::optional<std::string> analyticsFile;
    std::uint64_t seed = 0;
    std::vector<ScriptedTap> taps;  // frames strictly increasing
    int tail = 90;                  // frames after the result panel is shown
    int frames = 36000;             // at most this many frames
    int screenWidth = 0;            // 0: the content's reference size
    int screenHeight = 0;
    std::string decimalSeparator = ".";
    bool levelPicker = false;  // show the debug level picker
    // Help after losses, off unless asked: with `losses` the first level counts as lost that
    // many times in a row and the hint follows game.json; `allowSkip` lets the loss panel
    // offer the skip.
    std::optional<int> losses;
    bool allowSkip = false;
    bool coach = false;  // the first-run coach, as a first run of the game shows it
    // Each level framed as the game frames it (game.json camera.frame); off, the authored
    // camera, so screen pixels stay where they always were.
    bool frame = false;
    // Play this level of the sequence again, as from the level map (its id: the file name
    // without ".json"); it must be reached (at most the counter at the start).
    std::optional<std::string> mapLevel;
    // Play the daily level of this date (YYYY-MM-DD).
    std::optional<std::string> daily;
    // Frames will be drawn (shot, tests that look at the picture): trail meshes and particles
    // are computed. The match plays out the same either way.
    bool drawn = false;
};

struct MatchReport {
    int exitCode = 0;                   // 0 ended, 3 frames ran out, 2 bad arguments or content
    std::string error;                  // for exit code 2
    nlohmann::ordered_json document;    // the run's result, keys in a fixed order
    std::vector<std::string> warnings;  // the log's warnings (a damaged save, a failed write...)
};

// Plays one match headless through the real start-up and frame loop, as `trackpaint sim` does.
MatchReport RunMatch(const MatchOptions& options);

// One tap as written on the command line: "X,Y[@F]" (screen) or "ID:D[@F]" (track).
struct TapSpec {
    bool onTrack = false;
    std::string text;
};
// Parses taps in the order given; frames default to one after the previous tap (the first on
// frame 1) and must increase. Returns an error text, empty on success.
std::string ParseTaps(const std::vector<TapSpec>& specs, std::vector<ScriptedTap>& out);

// A short human-readable summary of a report's document.
std::string SummarizeMatch(const nlohmann::ordered_json& document);

}  // namespace tp
