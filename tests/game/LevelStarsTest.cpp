#include "game/LevelStars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "game/StarTracker.h"
#include "hud/StarsRow.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

float Below(float v) {
    return std::nextafter(v, -1e9f);
}

TEST(LevelStars, MarginAgainstTheBestMarginAtTheBoundaries) {
    struct Case {
        float margin;
        float best;
        int stars;
    };
    const Case cases[] = {
        {11.5f, 12.5f, 3},         // exactly one point under the best margin
        {Below(11.5f), 12.5f, 2},  // just under that
        {12.5f, 12.5f, 3},         // the best itself
        {30.0f, 12.5f, 3},         // better than the solver
        {6.25f, 12.5f, 2},         // exactly half
        {Below(6.25f), 12.5f, 1},  // just under half
        {0.1f, 12.5f, 1},          // the narrowest win
        {0.1f, 0.8f, 3},           // a best margin under one point: every win is within it
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarsForMargin(c.margin, c.best), c.stars) << c.margin << " vs " << c.best;
}

TEST(LevelStars, MarginIsTheShareOverTheBestRival) {
    ColorResultMap result;
    result.Insert(PlayerColor::RED, PlayersProgressStatus(0.5f, 20.0f));
    result.Insert(PlayerColor::BLUE, PlayersProgressStatus(0.8f, 30.0f));
    result.Insert(PlayerColor::ORANGE, PlayersProgressStatus(1.0f, 50.0f));
    const MatchMargin m = MarginOf(result, PlayerColor::ORANGE);
    EXPECT_EQ(m.playerPercent, 50.0f);
    EXPECT_EQ(m.marginPercent, 20.0f);
}

TEST(StarBook, KeepsTheMostStarsAndTheBestShare) {
    MemoryPreferenceStore prefs;
    StarBook book(prefs, nullptr);
    const std::string key = StarBook::KeyOf("the-fork");
    EXPECT_EQ(key, "stars.the-fork");
    EXPECT_FALSE(book.Get(key));

    StarOutcome a = book.Record(key, true, 41.234f, 2);
    EXPECT_TRUE(a.newBest);
    EXPECT_TRUE(a.newStar);
    EXPECT_EQ(a.after.stars, 2);
    EXPECT_EQ(a.after.bestHundredths, 4123);
    EXPECT_EQ(prefs.GetInt(key, -1), 41232);

    // A loss with a better share: a new best, the stars stay.
    StarOutcome b = book.Record(key, false, 45.0f, 3);
    EXPECT_EQ(b.earned, 0);
    EXPECT_TRUE(b.newBest);
    EXPECT_FALSE(b.newStar);
    EXPECT_EQ(b.after.stars, 2);
    // A win with fewer stars and a smaller share changes nothing.
    StarOutcome c = book.Record(key, true, 40.0f, 1);
    EXPECT_FALSE(c.newBest);
    EXPECT_FALSE(c.newStar);
    EXPECT_EQ(prefs.GetInt(key, -1), 45002);
    StarOutcome d = book.Record(key, true, 44.0f, 3);
    EXPECT_TRUE(d.newStar);
    EXPECT_FALSE(d.newBest);
    EXPECT_EQ(book.StarsOf(key), 3);
}

TEST(StarBook, DamagedRecordMeansNoStarsAndOneWarning) {
    MemoryPreferenceStore prefs;
    std::vector<std::string> warnings;
    StarBook book(prefs, [&](std::string_view w) { warnings.emplace_back(w); });
    for (int bad : {-1, 7, 100019, 2147483647}) {
        SCOPED_TRACE(bad);
        warnings.clear();
        const std::string key = "stars.level-" + std::to_string(bad);
        prefs.SetInt(key, bad);
        EXPECT_FALSE(book.Get(key));
        EXPECT_EQ(book.StarsOf(key), 0);
        EXPECT_EQ(book.StarsOf(key), 0);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(key), std::string::npos) << warnings[0];
        // The next finished match replaces it.
        book.Record(key, true, 30.0f, 1);
        EXPECT_EQ(book.StarsOf(key), 1);
        EXPECT_EQ(warnings.size(), 1u);
    }
}

// A damaged preference file: the store starts empty with its own warning, and no level shows
// stars; nothing crashes and the next win's record is kept for the session.
TEST(StarBook, CorruptPreferenceFileGivesNoStars) {
    const test::TempFolder dir;
    const auto file = dir / "prefs.json";
    { std::ofstream(file) << "{\"level\": 3, \"stars.the-fork\": 3"; }
    std::vector<std::string> warnings;
    FilePreferenceStore prefs(file, [&](std::string_view w) { warnings.emplace_back(w); });
    StarBook book(prefs, [&](std::string_view w) { warnings.emplace_back(w); });
    EXPECT_EQ(book.StarsOf("stars.the-fork"), 0);
    EXPECT_EQ(warnings.size(), 1u);
    const StarOutcome won = book.Record("stars.the-fork", true, 50.0f, 2);
    EXPECT_TRUE(won.newStar);
    EXPECT_EQ(book.StarsOf("stars.the-fork"), 2);
}

// A whole match on the fixture content: the stars follow the level's best margin, are kept
// under the level's id and pop in on the win panel one by one.
struct StarredMatch {
    std::unique_ptr<ScriptedMatch> match;
    explicit StarredMatch(float bestMarginOverMargin, float factor) {
        ContentErrors errors;
        auto content = std::make_shared<ContentSet>(LoadContent(TP_FIXTURES_DIR, errors));
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        // The line level's margin with one press at 4.5, from a first run.
        MatchOptions o;
        o.content = content;
        EXPECT_EQ(ParseTaps({{true, "line:4.5@2"}}, o.taps), "");
        {
            ScriptedMatch probe(o);
            EXPECT_TRUE(probe.Start());
            while (probe.Step()) {
            }
            const auto& c = probe.scene().controller();
            margin = MarginOf(c.lastResult(), c.playerColor).marginPercent;
        }
        LevelRecord record;
        record.id = "line";
        record.marginPercent = margin * factor + bestMarginOverMargin;
        content->records.levels["line"] = record;
        o.content = content;
        o.tail = 120;
        match = std::make_unique<ScriptedMatch>(o);
        EXPECT_TRUE(match->Start());
        while (match->Step()) {
        }
    }
    float margin = 0.0f;
};

TEST(StarTracker, WinEarnsTheStarsOfItsMarginAndShowsThem) {
    struct Case {
        float factor;
        float over;
        int stars;
    };
    // B = m: 3 stars; B = 2m: exactly half, 2 stars; B = 2m + 2: under half, 1 star.
    for (const Case& c : {Case{1.0f, 0.0f, 3}, Case{2.0f, 0.0f, 2}, Case{2.0f, 2.0f, 1}}) {
        SCOPED_TRACE(c.stars);
        StarredMatch m(c.over, c.factor);
        ASSERT_GT(m.margin, 2.0f);
        GameScene& scene = m.match->scene();
        ASSERT_TRUE(scene.stars().last());
        EXPECT_EQ(scene.stars().last()->earned, c.stars);
        EXPECT_EQ(scene.stars().key(), "stars.line");
        const int stored = scene.controller().engine().prefs().GetInt("stars.line", -1);
        EXPECT_EQ(stored % 10, c.stars);
        const StarsRow* row = scene.hud().stars;
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->gameObject().activeInHierarchy());
        EXPECT_EQ(row->shown(), c.stars);
        EXPECT_EQ(row->newsText->text, "New best!  New star!");
        EXPECT_EQ(row->bestText->text.rfind("Best ", 0), 0u);
    }
}

}  // namespace
}  // namespace tp
