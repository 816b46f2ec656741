#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "game/GeneratorRecipe.h"
#include "game/LevelRecords.h"
#include "track/LevelFile.h"

namespace tp {

struct ContentSet;

// A level candidate's draws: the same recipe, family, seed and candidate index make the same
// level, on every platform (our own generator of random numbers and our own maths).
nlohmann::ordered_json MakeCandidateLevel(const GeneratorRecipe& recipe,
                                          const GeneratorRecipe::Family& family, int seed,
                                          int candidate);
// The text a level document is written as: two-space indents, numbers as 32-bit floats.
std::string GeneratedLevelText(const nlohmann::ordered_json& level);

// What makes two levels near-copies: the same signature (track count, loops, crossings, rival
// colours, player points, the junction graph up to isomorphism as a canonical text) and a shape
// distance under the recipe's threshold.
struct LevelShape {
    std::string signature;
    std::vector<glm::vec2> samples;  // points along every track, 0.25 world units apart
};
LevelShape ShapeOf(const LevelFile& level);
// The mean distance from the samples of one to the nearest of the other, both ways, the smaller
// over the level as it is and mirrored left to right, top to bottom and both.
float ShapeDistance(const LevelShape& a, const LevelShape& b);

struct GenerateOptions {
    std::string contentDir;
    std::string recipeFile;
    int seed = 0;
    int count = 1;
    std::string outDir;
    int jobs = 0;
    std::string family;  // empty: every family, drawn by weight
    // Levels a kept one must not copy besides those kept in the run (content-relative names).
    std::vector<std::string> against;
    // Levels already read that a kept one must not copy either (a daily list's levels).
    std::vector<LevelFile> againstLevels;
    // Called after every candidate, from the calling thread.
    std::function<void(int candidates, int kept, int count, int budget)> progress;
};

struct GeneratedLevel {
    std::string file;  // written path
    std::string family;
    std::string name;
    int candidate = 0;
    LevelRecord record;
    float medianSeconds = 0.0f;
    float bestSeconds = 0.0f;
    std::vector<std::string>
        naiveWins;  // the naive placements that win (when the recipe lets them)
};

struct GenerateReport {
    std::string error;  // bad arguments, content or recipe; nothing else is set
    std::string recipeHash;
    int candidates = 0;
    int budget = 0;
    std::map<std::string, int> rejected;  // why, how many
    std::vector<GeneratedLevel> kept;
};

// Makes candidates until `count` are kept or the recipe's budget is spent; every kept level
// passes check without an error or a warning and the recipe's rules under the solver, and is
// written to outDir as <family>-<seed>-<candidate>.json. The same for any number of jobs.
GenerateReport GenerateLevels(const GenerateOptions& options);

}  // namespace tp
