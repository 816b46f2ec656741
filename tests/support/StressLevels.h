#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "game/MatchRunner.h"

namespace tp::test {

// The stress levels of bench/levels/, each with the player's press that starts its match.
struct StressLevel {
    std::string file;  // path on disk
    std::string tap;   // "track:distance"
};

inline std::vector<StressLevel> StressLevels() {
    std::ifstream in(std::string(TP_BENCH_DIR) + "/levels/taps.json");
    const nlohmann::json taps = nlohmann::json::parse(in);
    std::vector<StressLevel> out;
    for (auto it = taps.begin(); it != taps.end(); ++it)
        out.push_back(
            {std::string(TP_BENCH_DIR) + "/levels/" + it.key(), it.value().get<std::string>()});
    return out;
}

// A match of one stress level with the bench's game settings (pools sized for it).
inline MatchOptions StressMatch(const StressLevel& level) {
    MatchOptions o;
    o.contentDir = TP_BENCH_DIR;
    o.levelFile = level.file;
    std::vector<ScriptedTap> taps;
    ParseTaps({{true, level.tap + "@2"}}, taps);
    o.taps = taps;
    o.tail = 10;
    return o;
}

// The bench content, loaded and checked, for a test that starts many matches of it through
// MatchOptions::content (each start would otherwise load and check every stress level again).
// Null when it has errors.
inline std::shared_ptr<const ContentSet> LoadBenchContent() {
    ContentErrors errors;
    auto set = std::make_shared<const ContentSet>(LoadContent(TP_BENCH_DIR, errors));
    return errors.empty() ? set : nullptr;
}

}  // namespace tp::test
