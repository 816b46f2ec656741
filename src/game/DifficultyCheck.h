#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/LevelSolver.h"

namespace tp {

// What the difficulty rules look at for one level: the solver's report of it and where it
// stands in the play sequence.
struct LevelDifficulty {
    std::string file;        // shown name, as check names the level
    int sequenceIndex = -1;  // its first place in game.json's levels; -1 outside them
    SolveReport report;
};

// One rule of the difficulty check. `previous` is the level before this one in the play
// sequence (null for the first, and for a level outside the sequence). Returns the warning
// text, or nothing when the level keeps the rule.
struct DifficultyRule {
    std::string_view name;
    std::optional<std::string> (*check)(const LevelDifficulty& level,
                                        const LevelDifficulty* previous);
};

// Below this margin, in points, a level's best win is a hairline.
inline constexpr float kHairlineMarginPoints = 10.0f;

// Every rule, in the order their warnings are listed.
[[nodiscard]] std::span<const DifficultyRule> DifficultyRules();

struct DifficultyWarning {
    std::string file;
    std::string_view rule;
    std::string message;
};

// The rules over levels given in the order they were checked.
[[nodiscard]] std::vector<DifficultyWarning> CheckDifficulty(
    const std::vector<LevelDifficulty>& levels);

// The solver settings the check measures with: fine enough cells to tell a stretch narrower
// than a finger.
[[nodiscard]] SolveOptions DifficultySolveOptions(const std::string& contentDir,
                                                  const std::string& level);

}  // namespace tp
