#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/MatchRunner.h"

namespace tp::app {

// Longest run --frames and --tail may ask for.
constexpr long kMaxFrames = 10000000;

// The options of every command that plays the game (play, sim, shot), defined once. Their
// defaults differ where the commands do: play saves in the user's data directory and seeds
// from the clock, sim and shot keep everything in memory and seed 0.
struct SharedArgs {
    std::string content;
    std::optional<int> levelIndex;
    std::string level;
    std::string prefs;
    std::string analytics;
    std::optional<std::uint64_t> seed;
    std::string replay;
    bool levelPicker = false;  // show the debug level picker whatever game.json says
    std::string mapLevel;      // replay this reached level of the sequence, by its id
    std::string daily;         // play the daily level of this date, YYYY-MM-DD
};
struct SharedDefaults {
    const char* prefs;      // help text: where the level counter goes without --prefs
    const char* analytics;  // the same for the level events
    const char* seed;       // the seed without --seed
};
inline constexpr SharedDefaults kScriptedDefaults{"in memory", "in memory", "0"};
void AddSharedOptions(CLI::App& command, SharedArgs& args, const SharedDefaults& defaults);

// The options of a scripted match, shared by the commands that play one (sim, shot).
struct MatchArgs {
    MatchOptions options;
    SharedArgs shared;
    std::string screen;
    std::string locale;
    std::vector<std::string> screenTaps;
    std::vector<std::string> trackTaps;
    CLI::Option* tap = nullptr;
    CLI::Option* tapTrack = nullptr;
};

// Registers the match options on `command`.
void AddMatchOptions(CLI::App& command, MatchArgs& args);
// Turns what was parsed into MatchOptions; returns an error text, empty on success.
std::string ResolveMatchOptions(const CLI::App& command, const MatchArgs& args, MatchOptions& out);
// "WxH" with both at least 16.
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace tp::app
