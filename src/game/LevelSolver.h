#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/Replay.h"

namespace tp {

struct ContentSet;

struct SolveOptions {
    std::string contentDir;
    std::string level;            // content-relative name or a level file's path
    float samplesPerUnit = 2.0f;  // candidate points per world unit of track
    int jobs = 0;                 // worker threads; 0: every core
    // Most placements played for a level with several player points; more ordered placements
    // than this and the search samples them (see LevelSolver.cpp).
    std::size_t budget = 3000;
    std::size_t sampleSize = 12;  // placements kept in the report's fixed sample
    // Called now and then from the calling thread while matches run.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// A spot the player can press: the screen point of a track's centre line at a distance.
struct SolveCandidate {
    std::string track;
    float distance = 0.0f;  // world units along the track, rounded to 0.01
    glm::vec3 hit{0.0f};    // where the press's ray meets the track
};

// One ordered placement (indices into the candidates, in press order) and its match.
struct SolvedPlacement {
    std::vector<int> points;
    bool valid = false;  // every press placed a point
    bool win = false;
    float playerPercent = 0.0f;
    float marginPercent = 0.0f;  // player's share minus the best opponent's
    int lengthFrames = 0;        // launch to the frame in which no ball moves
};

struct SolveReport {
    std::string error;  // bad arguments or content; nothing else is set
    std::string levelFile;
    std::string name;
    bool tutorial = false;
    int playerPointCount = 0;
    std::vector<SolveCandidate> candidates;
    bool exhaustive = true;
    std::size_t placements = 0;  // ordered placements that exist (valid pairs of points)
    std::size_t played = 0;      // matches played in all
    std::size_t counted = 0;     // placements behind the figures (all, or the uniform sample)
    std::size_t wins = 0;        // winning placements among `counted`
    float difficulty = 0.0f;     // wins / counted: the share of placements that win
    float medianLengthFrames = 0.0f;
    SolvedPlacement best;  // the largest margin over everything played
    Replay bestReplay;
    std::vector<SolvedPlacement> sample;  // a fixed spread of the counted placements
};

// Searches the player's placements on one level: every ordered placement when there are at
// most `budget`, otherwise a sample and a local search. Matches run headless on the fixed
// clock, exactly as `trackpaint sim --tap-track` plays them, in parallel; the report is the
// same for any number of jobs.
SolveReport SolveLevel(const SolveOptions& options);

// The --tap-track arguments ("ID:D@F") of a placement, pressed on frames 1, 2, ...
std::vector<std::string> PlacementTapArgs(const SolveReport& report,
                                          const SolvedPlacement& placement);

}  // namespace tp
