/*
 * Feeds good and bad event bodies to the collector's parser, first directly and then by HTTP
 * through a running server. A helper wraps an event in an envelope whose ids are valid unless a
 * test replaces one, and the table of bad bodies is built on it. Both tests of refusal run through
 * that same table, so a new entry is checked against the parser and the server alike. The parser
 * answers with an empty string when it accepts a body and with a reason when it does not.
 */
#include "platform/server/CollectEnvelope.h"

#include <gtest/gtest.h>

#include "support/ServerHarness.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

// Valid ids are lower case hex: 32 digits for the install and the event, 16 for the build and the
// level hash.
const std::string kInstall(32, 'a');
const std::string kEvent(32, 'b');
const std::string kBuild(16, 'c');
const std::string kLevel(16, 'd');

// The event comes first here, unlike in CollectEnvelopeJson, so that a test can spoil one id and
// leave the rest at their valid defaults.
std::string Envelope(const std::string& event, const std::string& install = kInstall,
                     const std::string& id = kEvent, const std::string& build = kBuild,
                     const std::string& level = kLevel) {
    return CollectEnvelopeJson(install, id, build, level, event);
}

// The label is only printed when a check fails, to tell which entry of the table it was.
struct BadBody {
    const char* what;
    std::string body;
};

// Bodies the collector refuses, each with the fault it shows.
std::vector<BadBody> BadBodies() {
    const std::string start = test::LevelStartJson(4);
    // The cut and extended bodies start from this accepted one, so the change made to it is their
    // only fault. It must end in its closing brace: the entry with an extra member drops that last
    // character and adds its own.
    const std::string good = Envelope(start);
    // Several entries sit just past a limit: ids one digit too short or too long, and level
    // 2147483648, one more than the largest level the parser accepts. The huge body is a valid
    // envelope followed by 5000 spaces, so nothing but its size is wrong.
    return {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"truncated by one", good.substr(0, good.size() - 1)},
        {"not an object", "[1,2,3]"},
        {"a string", "\"level_start\""},
        {"trailing garbage", good + "x"},
        {"huge", Envelope(start) + std::string(5000, ' ')},
        {"deep", std::string(2000, '[') + std::string(2000, ']')},
        {"deep params", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_start\","
                                 "\"params\":{\"level\":{\"a\":{\"b\":[[1]]}}}}")},
        {"install id short", Envelope(start, std::string(31, 'a'))},
        {"install id upper case", Envelope(start, std::string(32, 'A'))},
        {"install id not hex", Envelope(start, std::string(31, 'a') + "g")},
        {"event id long", Envelope(start, kInstall, std::string(33, 'b'))},
        {"build id of 32", Envelope(start, kInstall, kEvent, std::string(32, 'c'))},
        {"level hash of 15", Envelope(start, kInstall, kEvent, kBuild, std::string(15, 'd'))},
        {"id a number", "{\"installId\":1,\"eventId\":\"" + kEvent + "\",\"buildId\":\"" + kBuild +
                            "\",\"levelHash\":\"" + kLevel + "\",\"event\":" + start + "}"},
        {"no event", "{\"installId\":\"" + kInstall + "\",\"eventId\":\"" + kEvent +
                         "\",\"buildId\":\"" + kBuild + "\",\"levelHash\":\"" + kLevel + "\"}"},
        {"extra envelope member", good.substr(0, good.size() - 1) + ",\"ip\":\"1.2.3.4\"}"},
        {"unknown name",
         Envelope(
             "{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"purchase\",\"params\":{\"level\":1}}")},
        {"name a number",
         Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":5,\"params\":{\"level\":1}}")},
        {"level negative", Envelope(test::LevelStartJson(-1))},
        {"level too large", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_start\","
                                     "\"params\":{\"level\":2147483648}}")},
        {"level a float", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_start\","
                                   "\"params\":{\"level\":1.5}}")},
        {"level a string", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_start\","
                                    "\"params\":{\"level\":\"1\"}}")},
        {"win a number", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_finish\","
                                  "\"params\":{\"level\":1,\"win\":1}}")},
        {"win missing", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_finish\","
                                 "\"params\":{\"level\":1}}")},
        {"extra param", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_start\","
                                 "\"params\":{\"level\":1,\"win\":true}}")},
        {"params an array",
         Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_start\",\"params\":[1]}")},
        {"time missing", Envelope("{\"name\":\"level_start\",\"params\":{\"level\":1}}")},
        {"time not UTC", Envelope(test::LevelStartJson(1, "2026-12-23T07:40:00+01:00"))},
        {"time month 13", Envelope(test::LevelStartJson(1, "2026-13-23T07:40:00Z"))},
        {"time with text", Envelope(test::LevelStartJson(1, "2026-12-23T07:4x:00Z"))},
        {"extra event member",
         Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_start\","
                  "\"params\":{\"level\":1},\"user\":\"x\"}")},
        {"invalid UTF-8", Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"level_\xff\","
                                   "\"params\":{\"level\":1}}")},
        {"SQL in a name",
         Envelope("{\"time\":\"2026-12-23T07:40:00Z\",\"name\":\"x'); DROP TABLE events;--\","
                  "\"params\":{\"level\":1}}")},
    };
}

TEST(CollectEnvelope, AcceptsTheEventsTheGameWrites) {
    CollectedEvent e;
    ASSERT_EQ(ParseCollectBody(Envelope(test::LevelFinishJson(2147483647, false)), e), "");
    EXPECT_EQ(e.installId, kInstall);
    EXPECT_EQ(e.eventId, kEvent);
    EXPECT_EQ(e.buildId, kBuild);
    EXPECT_EQ(e.levelHash, kLevel);
    EXPECT_EQ(e.name, "level_finish");
    EXPECT_EQ(e.level, 2147483647);
    // Compared as an optional, because a lost level (false) must stay distinct from an event that
    // has no win at all.
    EXPECT_EQ(e.win, std::optional<bool>(false));
    // Parses into the same object again: the win left by the first event must be gone afterwards,
    // not carried over into a level start.
    ASSERT_EQ(ParseCollectBody(Envelope(test::LevelStartJson(0)), e), "");
    EXPECT_EQ(e.level, 0);
    EXPECT_EQ(e.win, std::nullopt);
    // The parameters are also kept as compact JSON text, compared here character by character.
    EXPECT_EQ(e.params, "{\"level\":0}");
}

TEST(CollectEnvelope, RefusesBadBodiesWithAReason) {
    for (const BadBody& bad : BadBodies()) {
        CollectedEvent e;
        EXPECT_NE(ParseCollectBody(bad.body, e), "") << bad.what;
    }
}

TEST(CollectEnvelope, BadBodiesThroughTheServerStoreNothing) {
    // Declared first and so destroyed last, after the server and the stores that use files in it.
    test::TempFolder dir;
    std::filesystem::create_directories(dir / "site");
    std::string error;
    const std::string db = (dir / "events.sqlite").string();
    ServeOptions options;
    options.site = dir / "site";
    auto server = std::make_unique<test::ServerHarness>(options, OpenEventStore(db, error));
    auto client = server->Client();
    for (const BadBody& bad : BadBodies()) {
        auto r = client->Post(kCollectPath, bad.body, "application/json");
        ASSERT_TRUE(r) << bad.what;
        // 413 stands for a body that is too large and 400 for the other faults. Only a 400 is
        // expected to explain itself in an error member.
        EXPECT_TRUE(r->status == 400 || r->status == 413) << bad.what << ": " << r->status;
        if (r->status == 400) {
            EXPECT_NE(r->body.find("\"error\""), std::string::npos) << bad.what;
        }
    }
    // The same event id twice, once good: one row.
    EXPECT_EQ(
        client->Post(kCollectPath, Envelope(test::LevelStartJson(1)), "application/json")->status,
        200);
    // The server is taken down before the count, so nothing can still be writing when the file is
    // opened again.
    server.reset();
    auto store = OpenEventStore(db, error);
    EXPECT_EQ(store->CountEvents(error), 1);
}

}  // namespace
}  // namespace tp
