#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tp {

// One stored level event, as the funnel reads it.
struct FunnelEvent {
    std::string install;
    std::string name;  // "level_start" or "level_finish"
    int level = 0;
    std::optional<bool> win;
    std::string time;       // "2026-12-23T07:40:00Z"
    std::string levelHash;  // of the level played
};

// What players did on one level of the sequence (one value of "level").
struct LevelFunnelRow {
    int level = 0;
    std::string levelHash;  // the one most events of this level carry
    int started = 0;        // installs with a level_start of it
    int finished = 0;       // installs with a level_finish of it
    int won = 0;            // installs that won it
    // Installs that started it, never won it and sent nothing in the 7 days before the last
    // event of the data.
    int stopped = 0;
    // Attempts per win: the starts of this level up to (and with) an install's first win of it,
    // over the installs that won it.
    std::optional<double> medianAttempts;
    std::optional<double> meanAttempts;
    std::map<int, int> attempts;  // attempts -> installs; kAttemptsCap stands for "or more"
    // Seconds from an install's first start of the level to its first win, median over winners.
    std::optional<double> medianSecondsToWin;
    // Seconds spent on the level by every install together: from its first start to its first
    // win, or to its last event of the level when it never won.
    double secondsSpent = 0;
    std::optional<double> expectedTries;  // the solver's, for the level's hash
    // log(meanAttempts / expectedTries), when both are known.
    std::optional<double> logRatio;
};

struct LevelFunnel {
    static constexpr int kAttemptsCap = 10;
    static constexpr int kRankedMinInstalls = 20;
    static constexpr int kStoppedDays = 7;

    int installs = 0;
    long long events = 0;
    std::string firstTime;
    std::string lastTime;
    std::vector<LevelFunnelRow> levels;  // by level
    // Levels with at least kRankedMinInstalls installs and a prediction, by |logRatio|, largest
    // first (ties by level).
    std::vector<int> ranked;
};

// Builds the funnel from every event (any order). `expectedTries` gives the solver's expected
// tries for a level hash, if it has one.
LevelFunnel BuildLevelFunnel(
    const std::vector<FunnelEvent>& events,
    const std::function<std::optional<double>(const std::string& levelHash)>& expectedTries);

// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SSZ"; empty when it is not one.
std::optional<long long> ParseUtcSeconds(const std::string& time);

}  // namespace tp
