#pragma once

#include <string>

#include "game/LevelSolver.h"

namespace tp::app {

struct WinMapRequest {
    std::string contentDir;
    std::string out;      // PNG file
    int screenWidth = 0;  // 0: the content's reference size
    int screenHeight = 0;
    bool preview = false;  // the label and hint of the level's place in the sequence
};

// Draws the solved level as the player sees it at the start, every track coloured by what a
// point there wins or loses, and writes it as PNG. Returns an error text, empty on success.
std::string WriteWinMap(const SolveReport& report, const WinMapRequest& request);

}  // namespace tp::app
