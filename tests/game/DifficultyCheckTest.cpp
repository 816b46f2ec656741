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

}  // namespace
}  // namespace tp
