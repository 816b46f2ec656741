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
    // Content already loaded (game.json and hud.json at least), used instead of contentDir.
    std::shared_ptr<const ContentSet> baseContent;
    std::string level;            // content-relative name or a level file's path
    float samplesPerUnit = 2.0f;  // candidate points per world unit of track
    int jobs = 0;                 // worker threads; 0: every core; 1: on the calling thread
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

// What a press at one spot of a track gives; the spots are the centres of equal cells.
enum class SpotKind {
    Playable,  // the press places a point: the cell's margin is a match's
    TooClose,  // within CheckDistanceStartPoints of one of the level's start points
    Refused,   // the press meets another object or track first, or (tutorial) no marked spot
};

// One cell of a track: [from, to) in world units along it, around its spot.
struct TrackCell {
    float from = 0.0f;
    float to = 0.0f;
    SpotKind kind = SpotKind::Refused;
    int candidate = -1;          // index into the candidates, for a playable cell
    bool played = false;         // a match with a point here was played
    bool win = false;            // the best such match wins
    float marginPercent = 0.0f;  // of the best match with a point here
};

// Neighbouring winning cells of one track. On a loop a stretch across the seam has to < from.
struct WinningStretch {
    float from = 0.0f;  // world units along the track
    float to = 0.0f;
    float length = 0.0f;  // world units
    float bestMarginPercent = 0.0f;
};

struct TrackMap {
    std::string track;
    float length = 0.0f;  // world units
    bool closed = false;
    std::vector<TrackCell> cells;  // in order along the track, covering it
    std::vector<WinningStretch> stretches;
};

// A placement a player who does not think would try, and its match.
struct NaivePlacement {
    std::string rule;  // how it was chosen
    SolvedPlacement placement;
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
    // Every active track's cells and winning stretches. With several player points a cell's
    // margin is that of the best match played with a point there (a spot no search match used
    // is played as the best placement with one point moved there).
    std::vector<TrackMap> tracks;
    float fingerUnits = 0.0f;  // one finger in world units on the reference screen
    // The middle of the longest tracks, and the spots farthest from every start point.
    std::vector<NaivePlacement> naive;
};

// Sets the stretches of `map` from its cells: runs of neighbouring winning cells, joined across a
// loop's seam.
void FindWinningStretches(TrackMap& map);

// The stretch of `map` holding the cell of a candidate, or null when that cell does not win.
[[nodiscard]] const WinningStretch* StretchOf(const TrackMap& map, int candidate);

// Searches the player's placements on one level: every ordered placement when there are at
// most `budget`, otherwise a sample and a local search. Matches run headless on the fixed
// clock, exactly as `trackpaint sim --tap-track` plays them, in parallel; the report is the
// same for any number of jobs.
SolveReport SolveLevel(const SolveOptions& options);

// The --tap-track arguments ("ID:D@F") of a placement, pressed on frames 1, 2, ...
std::vector<std::string> PlacementTapArgs(const SolveReport& report,
                                          const SolvedPlacement& placement);

}  // namespace tp
