#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/MatchRunner.h"

namespace tp::app {

// The options of a scripted match, shared by the commands that play one (sim, shot).
struct MatchArgs {
    MatchOptions options;
    std::optional<int> levelIndex;
    std::string level;
    std::string prefs;
    std::string analytics;
    std::string screen;
    std::string locale;
    std::vector<std::string> screenTaps;
    std::vector<std::string> trackTaps;
    std::string replay;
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
