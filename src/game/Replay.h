#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "game/MatchRunner.h"

namespace tp {

struct ContentSet;

// Bumped whenever a fix changes how matches play out, so replays recorded before it are refused
// instead of silently playing a different match.
inline constexpr int kRulesVersion =
    2;  // 2: branched balls start at their control point's own distance
// The layout of the replay file itself.
inline constexpr int kReplayFormat = 1;

// One press of the primary pointer as the engine saw it.
struct ReplayPress {
    int frame = 1;                  // frames since the level started, the start frame being 1
    glm::vec2 point{0.0f};          // screen pixels, origin bottom-left
    glm::ivec2 screen{1080, 1920};  // the screen size at that press, pixels
};

// A match is its level and its presses: everything else follows from the content.
struct Replay {
    std::string levelFile;      // content-relative ("levels/x.json") or, when alone, as played
    int levelIndex = 0;         // the level counter when the level started
    bool fromRotation = false;  // drawn from randLevels
    bool alone = false;         // played alone (--level), not from the play sequence
    std::string contentHash;    // ContentHash of the content the match was played with
    int rulesVersion = kRulesVersion;
    std::uint64_t seed = 0;
    // Played with each level framed to fill the screen (the game), not through the authored
    // camera (the headless runner's default): the presses' pixels belong to that view.
    bool framed = false;
    std::vector<ReplayPress> presses;
};

nlohmann::ordered_json ReplayToJson(const Replay& replay);
// Reads a replay document as strictly as content: unknown members, a number where an integer
// belongs and values out of range are errors. Returns every error, one a line, each naming
// `shownName` and the JSON pointer; empty on success.
std::string ReplayFromJson(const nlohmann::json& json, Replay& out,
                           const std::string& shownName = "replay");
// Writes / reads a replay file; error texts name the file.
std::string WriteReplayFile(const std::string& path, const Replay& replay);
std::string ReadReplayFile(const std::string& path, Replay& out);

// A hash (16 hex digits) of everything a match on `levelFile` depends on: the level file,
// game.json (tuning, camera, the level picker setting...) and hud.json (what takes presses),
// each as parsed JSON so reformatting a file does not change it.
std::string ContentHash(const ContentSet& content, const std::string& levelFile);
// Where a level of the set lives on disk.
std::string LevelDiskPath(const ContentSet& content, const std::string& levelFile);

// Turns a replay into the options of a headless match on `content`, checking that the content
// and the rules are still those it was recorded with. Returns an error text, empty on success.
std::string ReplayMatchOptions(const Replay& replay, const ContentSet& content,
                               MatchOptions& options);

}  // namespace tp
