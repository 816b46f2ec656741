#include "game/DailyLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/services/PreferenceStore.h"
#include "game/GameContent.h"
#include "game/LevelStars.h"
#include "game/MatchRunner.h"
#include "platform/locale/LocalDate.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

int Day(const char* date) {
    const std::optional<int> d = ParseDate(date);
    EXPECT_TRUE(d) << date;
    return d.value_or(0);
}

TEST(LocalDate, DatesAreRealDaysThatFollowEachOther) {
    EXPECT_EQ(Day("1970-01-01"), 0);
    EXPECT_EQ(Day("2027-03-01") - Day("2027-02-28"), 1);
    EXPECT_EQ(Day("2028-03-01") - Day("2028-02-28"), 2);  // a leap year
    EXPECT_EQ(Day("2028-01-01") - Day("2027-12-31"), 1);
    for (const char* date : {"2027-01-03", "2028-02-29", "2099-12-31"})
        EXPECT_EQ(FormatDate(Day(date)), date);
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-01", "27-01-01",
                            "2027/01/01", "1969-12-31", "2027-01-01x", ""})
        EXPECT_FALSE(ParseDate(bad)) << bad;
}

struct Calendar {
    ContentSet content;
    MemoryPreferenceStore prefs;
    StarBook book{prefs, nullptr};
    DailyCalendar calendar{content, book};
    Calendar() {
        content.dailyEpoch = Day("2027-01-01");
        for (int i = 0; i < 3; ++i) content.daily.push_back({i, std::nullopt});
    }
    void Win(const char* date) { book.Record("stars.daily." + std::string(date), true, 50.0f, 2); }
};

TEST(DailyCalendar, EveryDateHasItsLevelTheSameEverywhere) {
    Calendar c;
    EXPECT_EQ(c.calendar.LevelOf(Day("2027-01-01"))->file, 0);
    EXPECT_EQ(c.calendar.LevelOf(Day("2027-01-02"))->file, 1);
    EXPECT_EQ(c.calendar.LevelOf(Day("2027-01-04"))->file, 0);
    EXPECT_EQ(c.calendar.LevelOf(Day("2026-12-31"))->file, 2) << "before the epoch it wraps too";
    // Another device, another store: the same level for the same date.
    Calendar other;
    other.Win("2027-05-16");
    EXPECT_EQ(other.calendar.LevelOf(Day("2027-05-17"))->file,
              c.calendar.LevelOf(Day("2027-05-17"))->file);
}

TEST(DailyCalendar, TheStreakFollowsTheDatesWon) {
    struct Case {
        const char* what;
        std::set<std::string> won;
        const char* today;
        int streak;
    };
    const Case cases[] = {
        {"none", {}, "2027-01-10", 0},
        {"today", {"2027-01-10"}, "2027-01-10", 1},
        {"three days up to today", {"2027-01-08", "2027-01-09", "2027-01-10"}, "2027-01-10", 3},
        {"up to yesterday, today not played yet", {"2027-01-08", "2027-01-09"}, "2027-01-10", 2},
        {"a day missed breaks it", {"2027-01-06", "2027-01-08", "2027-01-09"}, "2027-01-09", 2},
        {"the last win before yesterday", {"2027-01-07", "2027-01-08"}, "2027-01-10", 0},
        {"across a month's end", {"2027-01-31", "2027-02-01"}, "2027-02-01", 2},
        // The clock set back two days: the days won stay won.
        {"clock set back", {"2027-01-08", "2027-01-09", "2027-01-10"}, "2027-01-08", 3},
        // A date far in the future (a clock that was wrong) is not today's streak.
        {"a win years ahead", {"2030-01-01"}, "2027-01-10", 0},
    };
    for (const Case& c : cases) {
        Calendar cal;
        for (const std::string& d : c.won) cal.Win(d.c_str());
        EXPECT_EQ(cal.calendar.Streak(Day(c.today)), c.streak) << c.what;
    }
}

// The daily level played through sim on the fixture content, with one saved game: a new date
// plays the next level of the list, a clock set back plays its own date's level again, and no
// star of any date is lost; the sequence's counter never moves.
TEST(DailyLevels, ADateChangeAndAClockSetBackKeepEveryStar) {
    const test::TempFolder folder;
    const std::string prefs = (folder / "prefs.json").string();
    const auto play = [&](const char* date, std::vector<TapSpec> taps) {
        MatchOptions o;
        o.contentDir = TP_FIXTURES_DIR;
        o.prefsFile = prefs;
        o.daily = date;
        EXPECT_EQ(ParseTaps(taps, o.taps), "");
        MatchReport r = RunMatch(o);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        return r.document;
    };
    const auto line = std::vector<TapSpec>{{true, "line:4.5@2"}};
    const auto network = std::vector<TapSpec>{{true, "loop:1@2"}, {true, "up:1@3"}};
    const auto first = play("2027-01-03", line);
    EXPECT_EQ(first["level"]["file"], "levels/line.json");
    EXPECT_EQ(first["path"]["kind"], "daily");
    EXPECT_EQ(first["path"]["streak"], 1);
    EXPECT_EQ(first["analytics"][0]["name"], "daily_start");
    EXPECT_EQ(first["analytics"][1]["params"],
              nlohmann::ordered_json({{"date", "2027-01-03"}, {"current", 0}, {"win", true}}));
    EXPECT_EQ(first["stars"]["bestMargin"], 30);
    const int firstStars = first["stars"]["kept"].get<int>();
    ASSERT_GE(firstStars, 1);

    const auto next = play("2027-01-04", network);
    EXPECT_EQ(next["level"]["file"], "levels/network.json");
    EXPECT_EQ(next["path"]["streak"], 2);
    EXPECT_EQ(next["stars"]["newStar"], true);

    // Back to the 3rd: its own level, its stars still there, the 4th's too.
    const auto back = play("2027-01-03", line);
    EXPECT_EQ(back["level"]["file"], "levels/line.json");
    EXPECT_EQ(back["stars"]["newStar"], false);
    EXPECT_EQ(back["stars"]["kept"], firstStars);
    EXPECT_EQ(back["path"]["streak"], 2);
    FilePreferenceStore saved(prefs, nullptr);
    EXPECT_GE(saved.GetInt("stars.daily.2027-01-04", 0) % 10, 1);
    EXPECT_FALSE(saved.HasKey("level")) << "daily levels never store the counter";
}

TEST(DailyLevels, ADateThatIsNoneOrContentWithoutDailyLevelsIsRefused) {
    const test::TempFolder folder;
    std::filesystem::copy(TP_FIXTURES_DIR, folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder / "daily.json");
    MatchOptions o;
    o.contentDir = folder.path().string();
    o.daily = "2027-01-03";
    MatchReport none = RunMatch(o);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.error.find("no daily levels"), std::string::npos) << none.error;
    o.contentDir = TP_FIXTURES_DIR;
    o.daily = "2027-02-30";
    MatchReport bad = RunMatch(o);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.error.find("no date"), std::string::npos) << bad.error;
}

}  // namespace
}  // namespace tp
