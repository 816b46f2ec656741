/*
 * Tests the levels of the day from date arithmetic up to whole matches: turning dates into day
 * numbers, picking a level by date, counting the streak of won dates and refusing bad input. The
 * calendar tests run in memory on a three-entry list, while the match tests go through RunMatch
 * and read the report it returns. Wins pass from one play to the next through a preference store,
 * so the order of plays inside a test matters. SeedContent generates a list with solver records,
 * which two tests then play back or make stale. The last test feeds corrupt lists to both the
 * loader and a match.
 */
#include "game/DailyLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/content/JsonWriter.h"
#include "engine/math/FloatText.h"
#include "engine/services/PreferenceStore.h"
#include "game/GameContent.h"
#include "game/LevelGenerator.h"
#include "game/LevelStars.h"
#include "game/MatchRunner.h"
#include "platform/locale/LocalDate.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

// EXPECT and a fallback are used because gtest's ASSERT macros return without a value and cannot
// stand in a function that returns one. A date that does not parse fails the test, which then goes
// on with day 0, 1970-01-01.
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
    // Formatting must undo parsing exactly, for a leap day and a year's end as well.
    for (const char* date : {"2027-01-03", "2028-02-29", "2099-12-31"})
        EXPECT_EQ(FormatDate(Day(date)), date);
    // 2027 is no leap year, so it has no 29 February, and 1969-12-31 lies one day before day 0.
    // Missing leading zeros, other separators and trailing characters are refused rather than read
    // leniently.
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-01", "27-01-01",
                            "2027/01/01", "1969-12-31", "2027-01-01x", ""})
        EXPECT_FALSE(ParseDate(bad)) << bad;
}

// Members are built in the order they are declared: book takes prefs, and calendar takes content
// and book, so calendar has to stay last. The list is filled after calendar is built, so the tests
// count on calendar seeing later changes to content and to the stars.
struct Calendar {
    ContentSet content;
    MemoryPreferenceStore prefs;
    StarBook book{prefs, nullptr};
    DailyCalendar calendar{content, book};
    Calendar() {
        content.dailyEpoch = Day("2027-01-01");
        for (int i = 0; i < 3; ++i) {
            DailyLevel level;
            level.file = i;
            content.daily.push_back(level);
        }
    }
    // The key has the same form as the one a played daily match leaves in its preference file,
    // such as "stars.daily.2027-01-04".
    void Win(const char* date) { book.Record("stars.daily." + std::string(date), true, 50.0f, 2); }
};

TEST(DailyCalendar, EveryDateHasItsLevelTheSameEverywhere) {
    Calendar c;
    EXPECT_EQ(c.calendar.LevelOf(Day("2027-01-01"))->file, 0);
    EXPECT_EQ(c.calendar.LevelOf(Day("2027-01-02"))->file, 1);
    // The entry is the number of days since the epoch modulo the list's length: this is day 3 of a
    // list of 3, so entry 0 again.
    EXPECT_EQ(c.calendar.LevelOf(Day("2027-01-04"))->file, 0);
    // Day -1 must give entry 2. C++'s % alone would give -1, which is no index into the list.
    EXPECT_EQ(c.calendar.LevelOf(Day("2026-12-31"))->file, 2) << "before the epoch it wraps too";
    // Another device, another store: the same level for the same date.
    Calendar other;
    // The extra win makes the two stores differ, so a choice that depended on the player's stars
    // would show up here.
    other.Win("2027-05-16");
    EXPECT_EQ(other.calendar.LevelOf(Day("2027-05-17"))->file,
              c.calendar.LevelOf(Day("2027-05-17"))->file);
}

// A run counts if it reaches today or yesterday, since today may still be played: wins on the 8th
// and 9th give 2 on the 10th, but wins on the 7th and 8th give 0. A run that goes on past today
// counts whole, so the 8th to the 10th still give 3 when today is the 8th.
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
        // A new calendar for each case keeps the wins of one case out of the next one's streak.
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
    // Each call is a separate match run, and the preference file passed to all of them carries the
    // stars from one to the next.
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
    // Taps are written as track:distance@number, the form SeedContent's Play also builds from a
    // record. The numbers start at 2 and go up by one for each further tap.
    const auto line = std::vector<TapSpec>{{true, "line:4.5@2"}};
    const auto network = std::vector<TapSpec>{{true, "loop:1@2"}, {true, "up:1@3"}};
    const auto first = play("2027-01-03", line);
    EXPECT_EQ(first["level"]["file"], "levels/line.json");
    EXPECT_EQ(first["path"]["kind"], "daily");
    EXPECT_EQ(first["path"]["streak"], 1);
    EXPECT_EQ(first["analytics"][0]["name"], "daily_start");
    // ordered_json compares objects with their members in order, so the parameters must also come
    // out in this order.
    EXPECT_EQ(first["analytics"][1]["params"],
              nlohmann::ordered_json({{"date", "2027-01-03"}, {"current", 0}, {"win", true}}));
    EXPECT_EQ(first["stars"]["bestMargin"], 30);
    const int firstStars = first["stars"]["kept"].get<int>();
    // Without a star here, the later check that the kept stars are unchanged could pass by
    // comparing 0 with 0.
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
    // The win on the 4th now lies ahead of today but still belongs to the run, so the streak does
    // not drop to 1.
    EXPECT_EQ(back["path"]["streak"], 2);
    // Opening the file again checks what the matches really saved, not what their reports say.
    FilePreferenceStore saved(prefs, nullptr);
    // The star count is taken from the last decimal digit of the stored number, so the whole
    // number being above zero would not be enough.
    EXPECT_GE(saved.GetInt("stars.daily.2027-01-04", 0) % 10, 1);
    EXPECT_FALSE(saved.HasKey("level")) << "daily levels never store the counter";
}

TEST(DailyLevels, ADateThatIsNoneOrContentWithoutDailyLevelsIsRefused) {
    const test::TempFolder folder;
    std::filesystem::copy(TP_FIXTURES_DIR, folder.path(), std::filesystem::copy_options::recursive);
    // Removed from a copy, so the fixtures the other tests use stay whole.
    std::filesystem::remove(folder / "daily.json");
    MatchOptions o;
    o.contentDir = folder.path().string();
    o.daily = "2027-01-03";
    MatchReport none = RunMatch(o);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.error.find("no daily levels"), std::string::npos) << none.error;
    // Back on content that has daily levels, the date alone is at fault: February 2027 ends on the
    // 28th.
    o.contentDir = TP_FIXTURES_DIR;
    o.daily = "2027-02-30";
    MatchReport bad = RunMatch(o);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.error.find("no date"), std::string::npos) << bad.error;
}

namespace fs = std::filesystem;

// Binary mode keeps line ends as given on every platform. The temporary stream closes at the end
// of the statement, so the file is complete before anything loads it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The fixture content with the daily list generate --daily makes from the fixture's recipe: two
// levels of seed 3, each with its record.
struct SeedContent {
    test::TempFolder folder;
    std::vector<GeneratedLevel> kept;
    // The generator reads the copied content and writes to a second folder; the tests need only
    // the kept levels and the new daily.json. The old list has to be parsed before WriteText
    // truncates that same file. A constructor cannot use ASSERT, so a failed generation is
    // reported here but does not stop the test.
    SeedContent() {
        fs::copy(TP_FIXTURES_DIR, folder.path(), fs::copy_options::recursive);
        const test::TempFolder out;
        GenerateOptions o;
        o.contentDir = folder.path().string();
        o.recipeFile = (folder / "generator/recipe.json").string();
        o.seed = 3;
        o.count = 2;
        o.outDir = out.path().string();
        o.jobs = 1;
        const GenerateReport r = GenerateLevels(o);
        EXPECT_EQ(r.error, "");
        kept = r.kept;
        std::ifstream in(folder / "daily.json");
        const auto previous = nlohmann::ordered_json::parse(in);
        WriteText(folder / "daily.json",
                  GeneratedLevelText(DailyListJson(previous, "generator/recipe.json", 3, kept)));
    }
    // Plays a date with the record's best placements as the taps. The preference file stays in the
    // folder, so plays on one SeedContent build up stars and streak together.
    nlohmann::ordered_json Play(const char* date, const LevelRecord& record) const {
        MatchOptions o;
        o.contentDir = folder.path().string();
        o.prefsFile = (folder / "prefs.json").string();
        o.daily = date;
        std::vector<TapSpec> taps;
        // The first placement gets @2 and the second @3, as in the taps written by hand above.
        for (std::size_t i = 0; i < record.best.size(); ++i)
            taps.push_back({true, record.best[i].track + ":" +
                                      FormatFloat(record.best[i].distance) + "@" +
                                      std::to_string(i + 2)});
        EXPECT_EQ(ParseTaps(taps, o.taps), "");
        const MatchReport r = RunMatch(o);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        return r.document;
    }
};

// Made again when played, each seed plays the level its record was made of: the record's best
// placement wins by its margin (three stars); the date picks the entry, and a clock set back
// plays its own date's level again with its stars kept.
TEST(DailyLevels, SeedsFromGeneratePlayAsTheirRecordsSay) {
    const SeedContent c;
    // Stops the test before kept[0] and kept[1] are used if the generator kept fewer levels.
    ASSERT_EQ(c.kept.size(), 2u);
    ContentErrors errors;
    const ContentSet content = LoadContent(c.folder.path().string(), errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_EQ(content.daily.size(), 2u);
    // Records just made must bring no warning either; the stale test below relies on this
    // difference.
    CheckDailyLevels(content, errors);
    EXPECT_TRUE(errors.empty() && errors.warnings().empty()) << errors.Report();

    const auto first = c.Play("2027-01-01", c.kept[0].record);
    EXPECT_EQ(first["path"]["id"], c.kept[0].record.id);
    EXPECT_EQ(first["level"]["name"], c.kept[0].name);
    EXPECT_EQ(first["stars"]["earned"], 3);
    EXPECT_EQ(first["stars"]["bestMargin"], JsonFloat(c.kept[0].record.marginPercent));
    const auto next = c.Play("2027-01-02", c.kept[1].record);
    EXPECT_EQ(next["path"]["id"], c.kept[1].record.id);
    EXPECT_EQ(next["path"]["streak"], 2);
    // With two entries, day -1 wraps to entry 1, the same level as 2027-01-02.
    const auto back = c.Play("2026-12-31", c.kept[1].record);
    EXPECT_EQ(back["path"]["id"], c.kept[1].record.id) << "before the epoch the list wraps";
    const auto again = c.Play("2027-01-01", c.kept[0].record);
    EXPECT_EQ(again["path"]["id"], c.kept[0].record.id);
    EXPECT_EQ(again["stars"]["kept"], 3);
    // The three stars were already kept from the first play, so winning again adds none.
    EXPECT_EQ(again["stars"]["newStar"], false);
}

// A change of the tuning the records were made under makes them stale, each named.
TEST(DailyLevels, CheckNamesADailyLevelWhoseRecordIsStale) {
    const SeedContent c;
    std::ifstream in(c.folder / "game.json");
    auto game = nlohmann::ordered_json::parse(in);
    // The edit comes after SeedContent has made its records, so their hashes describe the old
    // tuning. The test needs 1.5 to differ from the fixture's own value.
    game["controller"]["startSpeed"] = 1.5;
    WriteText(c.folder / "game.json", game.dump(2));
    ContentErrors errors;
    const ContentSet content = LoadContent(c.folder.path().string(), errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    CheckDailyLevels(content, errors);
    // A stale record is a warning, not an error: the content still loads.
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(errors.warnings().size(), 2u) << errors.Report();
    for (std::size_t i = 0; i < 2; ++i) {
        const ContentError& w = errors.warnings()[i];
        EXPECT_EQ(w.path, "/levels/" + std::to_string(i) + "/record/hash");
        EXPECT_NE(w.message.find("\"" + c.kept[i].record.id + "\" is stale"), std::string::npos)
            << w.message;
    }
}

TEST(DailyLevels, ACorruptEntryIsAnErrorNamingTheFileAndThePath) {
    const test::TempFolder folder;
    fs::copy(TP_FIXTURES_DIR, folder.path(), fs::copy_options::recursive);
    // A well-formed record, so that a case using it fails for its own fault and not for the
    // record.
    const std::string record =
        R"({"hash": "0123456789abcdef", "best": [{"track": "a", "distance": 1}],
            "marginPercent": 20, "winShare": 0.5, "expectedTries": 2})";
    // The seed and candidate go in as raw JSON text, which lets a case pass a string or a negative
    // number. An empty rec leaves the member out: fork, 3, 0 and "" give {"family": "fork",
    // "seed": 3, "candidate": 0}.
    const auto seed = [&](const std::string& family, const std::string& seedText,
                          const std::string& candidate, const std::string& rec) {
        return R"({"family": ")" + family + R"(", "seed": )" + seedText + R"(, "candidate": )" +
               candidate + (rec.empty() ? "" : ", \"record\": " + rec) + "}";
    };
    // The levels text goes in unquoted as well, so "7" makes a list whose one entry is a number.
    const auto list = [](const std::string& levels,
                         const std::string& recipe = "generator/recipe.json") {
        return R"({"epoch": "2027-01-01", "recipe": ")" + recipe + R"(", "levels": [)" + levels +
               "]}";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* path;
        // Part of the expected message. An empty text is found in any string, so those cases check
        // the file and path alone.
        const char* says;
    };
    const Case cases[] = {
        {"no record", list(seed("fork", "3", "0", "")), "/levels/0", "needs its solver record"},
        {"a seed that is text", list(seed("fork", "\"x\"", "0", record)), "/levels/0/seed", ""},
        {"a negative candidate", list(seed("fork", "3", "-1", record)), "/levels/0/candidate", ""},
        {"a family the recipe lacks", list(seed("forks", "3", "0", record)), "/levels/0/family",
         "no family \"forks\""},
        {"a bad hash",
         list(seed("fork", "3", "0", R"({"hash": "xyz", "best": [], "marginPercent": 1,
                                           "winShare": 0.5, "expectedTries": 2})")),
         "/levels/0/record/hash", "16 lowercase hex"},
        {"a record without its margin",
         list(seed("fork", "3", "0", R"({"hash": "0123456789abcdef", "best": [],
                                           "winShare": 0.5, "expectedTries": 2})")),
         "/levels/0/record/marginPercent", ""},
        {"the same level twice",
         list(seed("fork", "3", "0", record) + "," + seed("fork", "3", "0", record)), "/levels/1",
         "the same level as /levels/0"},
        {"an entry that is a number", list("7"), "/levels/0", "a daily level is an object"},
        {"a recipe outside the content", list(seed("fork", "3", "0", record), "../recipe.json"),
         "/recipe", "relative to the content directory"},
    };
    for (const Case& c : cases) {
        WriteText(folder / "daily.json", c.text);
        ContentErrors errors;
        LoadContent(folder.path().string(), errors);
        // One single error has to match the file, the path and the text together; further errors
        // beside it are allowed. The file is compared by its ending, so a folder in front of the
        // name does not matter.
        bool named = false;
        for (const ContentError& e : errors.all())
            named = named || (e.file.ends_with("daily.json") && e.path == c.path &&
                              e.message.find(c.says) != std::string::npos);
        EXPECT_TRUE(named) << c.what << ": " << errors.ToString();
        // Played, it is the same clear error, never a crash.
        MatchOptions o;
        o.contentDir = folder.path().string();
        o.daily = "2027-01-01";
        const MatchReport r = RunMatch(o);
        EXPECT_EQ(r.exitCode, 2) << c.what;
        // The match's error text must carry the path too, so that a player of the level learns
        // which entry is wrong.
        EXPECT_NE(r.error.find(c.path), std::string::npos) << c.what << ": " << r.error;
    }
}

}  // namespace
}  // namespace tp
