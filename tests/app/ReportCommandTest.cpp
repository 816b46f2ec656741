/*
 * Checks the `report` command from stored events to its JSON, HTML and CSV results. One test
 * builds events with ReportSeed, stores them through the event store, and compares the program's
 * figures with numbers worked out by hand. The other imports a desktop event file twice and then
 * opens the database to see what was kept. In both, the database is a file in a temporary folder,
 * shared between the test and the program it runs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/database/EventStore.h"
#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, without line-ending conversion, which matters
// for the CSV check that includes "\n".
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Seeds events whose figures are worked out by hand below.
class ReportSeed {
public:
    // The empty optional marks an event without a result, which Add turns into a level_start.
    void Start(int install, int level, const std::string& time) { Add(install, level, {}, time); }
    void Finish(int install, int level, bool win, const std::string& time) {
        Add(install, level, win, time);
    }
    std::vector<CollectedEvent> events;

private:
    // Ids are 32 hexadecimal digits, and the buffer has one more place for the terminator: install
    // 10 becomes thirty-one zeros and an "a". The event id is the position in `events` plus one,
    // so it is unique within one seed. The level hash ends in "a" and the level number, as in
    // records.json below; a level above 9 would make it longer than 16 characters.
    void Add(int install, int level, std::optional<bool> win, const std::string& time) {
        CollectedEvent e;
        char text[33];
        std::snprintf(text, sizeof text, "%032x", install);
        e.installId = text;
        std::snprintf(text, sizeof text, "%032x", static_cast<int>(events.size()) + 1);
        e.eventId = text;
        e.buildId = "00000000000000b1";
        std::snprintf(text, sizeof text, "00000000000000a%d", level);
        e.levelHash = text;
        // This tests whether `win` holds a value, not whether it is true, so a lost level is still
        // a level_finish.
        e.name = win ? "level_finish" : "level_start";
        e.level = level;
        e.win = win;
        e.params = "{}";
        e.time = time;
        events.push_back(e);
    }
};

// Zero padding gives every field a fixed width, so these times sort as text in the order they
// happened. At(1, 10, 2, 10) gives 2026-12-01T10:02:10Z.
std::string At(int day, int hour, int minute, int second) {
    char text[32];
    std::snprintf(text, sizeof text, "2026-12-%02dT%02d:%02d:%02dZ", day, hour, minute, second);
    return text;
}

TEST(ReportCommand, FiguresOfASeededDatabaseAreThoseWorkedOutByHand) {
    const test::TempFolder dir;
    ReportSeed seed;
    // Install 1 wins level 0 on its second try (130 s) and level 1 on its first (60 s).
    seed.Start(1, 0, At(1, 10, 0, 0));
    // The 130 s run from the first start at 10:00:00 to the win at 10:02:10, so the ten seconds
    // between the two tries are included.
    seed.Finish(1, 0, false, At(1, 10, 1, 0));
    seed.Start(1, 0, At(1, 10, 1, 10));
    seed.Finish(1, 0, true, At(1, 10, 2, 10));
    seed.Start(1, 1, At(1, 10, 2, 20));
    seed.Finish(1, 1, true, At(1, 10, 3, 20));
    // Install 2 wins level 0 at once (30 s), loses level 1, starts it again and is never seen
    // again: it stopped there (70 s spent).
    seed.Start(2, 0, At(1, 10, 0, 0));
    seed.Finish(2, 0, true, At(1, 10, 0, 30));
    seed.Start(2, 1, At(1, 10, 0, 40));
    seed.Finish(2, 1, false, At(1, 10, 1, 40));
    // This start has no finish. It still stretches the time spent on level 1 from 10:00:40 to
    // 10:01:50, which is 70 s, and it makes the install count as stopped there.
    seed.Start(2, 1, At(1, 10, 1, 50));
    // Install 3, ten days later, wins level 0 on its third try (100 s): the last event.
    seed.Start(3, 0, At(11, 9, 58, 20));
    seed.Finish(3, 0, false, At(11, 9, 59, 10));
    seed.Start(3, 0, At(11, 9, 59, 20));
    seed.Finish(3, 0, false, At(11, 9, 59, 40));
    seed.Start(3, 0, At(11, 9, 59, 50));
    seed.Finish(3, 0, true, At(11, 10, 0, 0));
    // Twenty more installs win level 2 at once (45 s) and level 3 on the second try (80 s).
    for (int i = 0; i < 20; ++i) {
        seed.Start(10 + i, 2, At(2, 10, 0, 0));
        seed.Finish(10 + i, 2, true, At(2, 10, 0, 45));
        seed.Start(10 + i, 3, At(2, 11, 0, 0));
        seed.Finish(10 + i, 3, false, At(2, 11, 0, 20));
        seed.Start(10 + i, 3, At(2, 11, 0, 30));
        seed.Finish(10 + i, 3, true, At(2, 11, 1, 20));
    }
    const std::string db = (dir / "events.sqlite").string();
    {
        // The inner block ends the life of `store` before the program opens the same database
        // file.
        std::string error;
        auto store = OpenEventStore(db, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->StoreBatch(seed.events, error)) << error;
    }
    fs::create_directories(dir / "content");
    // Two of the level names hold markup and quotes to test the escaping in HTML and CSV. Levels
    // are matched to events by hash, so the hashes must agree with those built in ReportSeed::Add.
    std::ofstream(dir / "content/records.json") << R"({"levels": {
        "x<script>": {"hash": "00000000000000a0", "best": [], "marginPercent": 5,
                      "winShare": 0.625, "expectedTries": 1.6},
        "two, \"quoted\"": {"hash": "00000000000000a1", "best": [], "marginPercent": 5,
                             "winShare": 0.25, "expectedTries": 4.0},
        "third": {"hash": "00000000000000a2", "best": [], "marginPercent": 5,
                  "winShare": 0.3333, "expectedTries": 3.0},
        "fourth": {"hash": "00000000000000a3", "best": [], "marginPercent": 5, "winShare": 0.4,
                   "expectedTries": 2.5}}})";
    const test::ProgramRun run = test::RunTrackpaint(
        "report --db '" + db + "' --content '" + (dir / "content").string() + "' --out '" +
        (dir / "report.html").string() + "' --csv '" + (dir / "report.csv").string() + "' --json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json got = nlohmann::json::parse(run.output);
    // Attempts and time to win count winners only. Level 0 was won on tries 2, 1 and 3, so median
    // and mean are 2, and the times 130, 30 and 100 s have the median 100 and the sum 260.
    // logRatio is the natural logarithm of mean attempts over expected tries: ln(2 / 1.6) = 0.223.
    // The 137 events are 6 + 5 + 6 for the first three installs and 20 times 6 for the rest. The
    // ranked levels are the two with twenty installs each.
    const nlohmann::json expected = nlohmann::json::parse(R"({
      "installs": 23, "events": 137,
      "firstTime": "2026-12-01T10:00:00Z", "lastTime": "2026-12-11T10:00:00Z",
      "levels": [
        {"level": 0, "levelId": "x<script>", "levelHash": "00000000000000a0", "started": 3,
         "finished": 3, "won": 3, "stopped": 0, "medianAttempts": 2.0, "meanAttempts": 2.0,
         "attempts": {"1": 1, "2": 1, "3": 1}, "medianSecondsToWin": 100.0,
         "secondsSpent": 260.0, "expectedTries": 1.6, "logRatio": 0.223},
        {"level": 1, "levelId": "two, \"quoted\"", "levelHash": "00000000000000a1",
         "started": 2, "finished": 2, "won": 1, "stopped": 1, "medianAttempts": 1.0,
         "meanAttempts": 1.0, "attempts": {"1": 1}, "medianSecondsToWin": 60.0,
         "secondsSpent": 130.0, "expectedTries": 4.0, "logRatio": -1.386},
        {"level": 2, "levelId": "third", "levelHash": "00000000000000a2", "started": 20,
         "finished": 20, "won": 20, "stopped": 0, "medianAttempts": 1.0, "meanAttempts": 1.0,
         "attempts": {"1": 20}, "medianSecondsToWin": 45.0, "secondsSpent": 900.0,
         "expectedTries": 3.0, "logRatio": -1.099},
        {"level": 3, "levelId": "fourth", "levelHash": "00000000000000a3", "started": 20,
         "finished": 20, "won": 20, "stopped": 0, "medianAttempts": 2.0, "meanAttempts": 2.0,
         "attempts": {"2": 20}, "medianSecondsToWin": 80.0, "secondsSpent": 1600.0,
         "expectedTries": 2.5, "logRatio": -0.223}],
      "ranked": [2, 3]})");
    EXPECT_EQ(got, expected) << got.dump(2);

    const std::string html = Read(dir / "report.html");
    EXPECT_NE(html.find("x&lt;script&gt;"), std::string::npos);
    // This rules out both an unescaped level name and any script element of the page's own. The
    // next two checks rule out addresses of outside resources.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http://"), std::string::npos);
    EXPECT_EQ(html.find("https://"), std::string::npos);
    std::size_t points = 0;
    // Stepping `at` forward by one after each match makes the search move on; without it the same
    // match would be found forever. One point is expected per level, including the two that are
    // not ranked.
    for (std::size_t at = 0; (at = html.find("class=\"point\"", at)) != std::string::npos; ++at)
        ++points;
    EXPECT_EQ(points, 4u);
    const std::string csv = Read(dir / "report.csv");
    // A quote inside a quoted CSV field is written twice. After the hash come 2 started, 2
    // finished, 1 won, 1 stopped, median and mean attempts of 1, 60 s to win, 130 s spent, 4
    // expected tries and the log ratio. The leading "\n" ties the match to the start of a row.
    EXPECT_NE(
        csv.find("\n1,\"two, \"\"quoted\"\"\",00000000000000a1,2,2,1,1,1,1,60,130,4,-1.386\n"),
        std::string::npos)
        << csv;
}

TEST(ReportCommand, ImportingTheDesktopEventsTwiceAddsThemOnce) {
    const test::TempFolder dir;
    // The third and fifth lines are identical on purpose, and the fourth has an event name the
    // import does not accept. Five lines therefore leave four events to store.
    std::ofstream(dir / "events.jsonl")
        << R"({"time":"2026-12-23T07:40:00Z","name":"level_start","params":{"level":0}})"
           "\n"
        << R"({"time":"2026-12-23T07:41:00Z","name":"level_finish","params":{"level":0,"win":true}})"
           "\n"
        << R"({"time":"2026-12-23T07:41:05Z","name":"level_start","params":{"level":1}})"
           "\n"
        << R"({"time":"2026-12-23T07:41:06Z","name":"level_stop","params":{"level":1}})"
           "\n"
        << R"({"time":"2026-12-23T07:41:05Z","name":"level_start","params":{"level":1}})"
           "\n";
    const std::string db = (dir / "events.sqlite").string();
    // The second pass imports the same file into the same database, and the count of 4 afterwards
    // shows that it added nothing. A skipped line is reported with its number, counted from 1, and
    // does not make the command fail.
    for (int i = 0; i < 2; ++i) {
        const test::ProgramRun run = test::RunTrackpaint("report --db '" + db + "' --import '" +
                                                         (dir / "events.jsonl").string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("events.jsonl:4: skipped: event.unknown event name"),
                  std::string::npos)
            << run.output;
    }
    std::string error;
    auto store = OpenEventStore(db, error);
    ASSERT_TRUE(store) << error;
    // The same line twice is two events (a restart in the same second), each stored once.
    EXPECT_EQ(store->CountEvents(error), 4);
    const test::ProgramRun json = test::RunTrackpaint("report --db '" + db + "' --json");
    ASSERT_EQ(json.exitCode, 0) << json.output;
    const nlohmann::json doc = nlohmann::json::parse(json.output);
    EXPECT_EQ(doc["installs"], 1);
    EXPECT_EQ(doc["levels"][0]["won"], 1);
    // `started` counts installs, not events: level 1 has two stored starts, but both belong to the
    // single install.
    EXPECT_EQ(doc["levels"][1]["started"], 1);
}

}  // namespace
}  // namespace tp
