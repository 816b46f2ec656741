#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/DifficultyCheck.h"

namespace tp {
namespace {

LevelDifficulty Measure(const std::string& fixture) {
    LevelDifficulty level;
    level.file = fixture;
    SolveOptions options =
        DifficultySolveOptions(TP_FIXTURES_DIR, TP_FIXTURES_DIR "/solve/" + fixture);
    options.jobs = 2;
    level.report = SolveLevel(options);
    EXPECT_EQ(level.report.error, "") << fixture;
    return level;
}

// One small level per rule, each breaking only that rule.
TEST(DifficultyCheck, EachFixtureBreaksItsOwnRule) {
    struct Case {
        const char* fixture;
        const char* rule;
    };
    const Case cases[] = {
        // Only a spot just past red wins, by about 3 points: blue and green hold 5.5 each.
        {"hairline.json", "hairline"},
        // Red sits near an end: the middle of the track wins by far.
        {"naive-win.json", "naive-win"},
        // Start points beside track "a" leave one spot a quarter finger wide, the only win.
        {"narrow.json", "narrow-best"},
    };
    for (const Case& c : cases) {
        const std::vector<DifficultyWarning> warnings = CheckDifficulty({Measure(c.fixture)});
        std::set<std::string> rules;
        for (const DifficultyWarning& w : warnings) {
            rules.insert(std::string(w.rule));
            EXPECT_EQ(w.file, c.fixture);
            EXPECT_FALSE(w.message.empty());
        }
        EXPECT_EQ(rules, std::set<std::string>{c.rule}) << c.fixture;
    }
}

// The staircase rules look at the level before in the play sequence: the share of winning
// placements stands for a whole solve here.
TEST(DifficultyCheck, StaircaseRulesWarnOfASteepStepAndAChapterThatStartsHard) {
    auto at = [](int index, float winShare) {
        LevelDifficulty d;
        d.file = "level-" + std::to_string(index);
        d.sequenceIndex = index;
        d.report.difficulty = winShare;
        return d;
    };
    struct Case {
        std::vector<LevelDifficulty> levels;
        std::set<std::string> rules;
    };
    const std::vector<Case> cases = {
        {{at(3, 0.5f), at(4, 0.25f)}, {}},                  // twice as hard: the limit
        {{at(3, 0.5f), at(4, 0.24f)}, {"steep"}},           // a little more
        {{at(19, 0.2f), at(20, 0.25f)}, {}},                // a chapter begins easier
        {{at(19, 0.2f), at(20, 0.2f)}, {"chapter-start"}},  // as hard as the last one ended
        {{at(18, 0.2f), at(19, 0.2f)}, {}},                 // inside a chapter: no rule
        {{at(7, 0.5f), at(9, 0.1f)}, {}},                   // not neighbours in the sequence
    };
    for (const Case& c : cases) {
        std::set<std::string> rules;
        for (const DifficultyWarning& w : CheckDifficulty(c.levels)) {
            rules.insert(std::string(w.rule));
            EXPECT_EQ(w.file, c.levels.back().file);
        }
        EXPECT_EQ(rules, c.rules) << c.levels.front().sequenceIndex << ".."
                                  << c.levels.back().sequenceIndex;
    }
}

}  // namespace
}  // namespace tp
