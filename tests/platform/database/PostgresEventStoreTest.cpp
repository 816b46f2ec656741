#include "platform/database/PostgresEventStore.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "support/PostgresCluster.h"
#include "support/ServerHarness.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

CollectedEvent Event(int install, int id, int level, std::optional<bool> win) {
    CollectedEvent e;
    char text[33];
    std::snprintf(text, sizeof text, "%032x", install);
    e.installId = text;
    std::snprintf(text, sizeof text, "%032x", id);
    e.eventId = text;
    e.buildId = "00000000000000b1";
    e.levelHash = "00000000000000a1";
    e.time = "2026-12-23T07:40:00Z";
    e.name = win ? "level_finish" : "level_start";
    e.level = level;
    e.win = win;
    e.params =
        win ? "{\"level\":" + std::to_string(level) + ",\"win\":" + (*win ? "true" : "false") + "}"
            : "{\"level\":" + std::to_string(level) + "}";
    return e;
}

TEST(PostgresEventStore, StoresEachEventIdOnceAndReadsThemBack) {
    test::PostgresTestDatabase db;
    ASSERT_TRUE(db.ok());
    std::string error;
    auto store = OpenEventStore(db.Url(), error);
    ASSERT_TRUE(store) << error;
    const std::vector<CollectedEvent> batch = {Event(1, 1, 0, std::nullopt), Event(1, 2, 0, true),
                                               Event(1, 1, 0, std::nullopt)};
    ASSERT_TRUE(store->StoreBatch(batch, error)) << error;
    ASSERT_TRUE(store->StoreBatch(std::vector{Event(1, 2, 0, true)}, error)) << error;
    EXPECT_EQ(store->CountEvents(error), 2);
    std::vector<CollectedEvent> read;
    ASSERT_TRUE(store->ForEachEvent([&](const CollectedEvent& e) { read.push_back(e); }, error));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].eventId, batch[0].eventId);
    EXPECT_EQ(read[1].win, std::optional<bool>(true));
    EXPECT_EQ(read[1].params, "{\"level\":0,\"win\":true}");
    EXPECT_EQ(read[0].win, std::nullopt);
    // A second opening finds the schema made.
    EXPECT_TRUE(OpenEventStore(db.Url(), error)) << error;
}

TEST(PostgresEventStore, ANewerSchemaIsRefused) {
    test::PostgresTestDatabase db;
    ASSERT_TRUE(db.ok());
    std::string error;
    ASSERT_TRUE(OpenEventStore(db.Url(), error)) << error;
    ASSERT_TRUE(db.Sql("UPDATE trackpaint_schema SET version = 2"));
    EXPECT_FALSE(OpenEventStore(db.Url(), error));
    EXPECT_NE(error.find("schema version 2, newer than this trackpaint's version 1"),
              std::string::npos)
        << error;
}

TEST(PostgresEventStore, APasswordInTheUrlIsRefusedAndNeverRepeated) {
    test::PostgresTestDatabase db;
    ASSERT_TRUE(db.ok());
    const std::string url = db.Url();
    for (const std::string& bad :
         {"postgresql://trackpaint:hunter2secret@localhost/" + db.name(),
          url + "&password=hunter2secret", std::string("postgresql://%zz:hunter2secret@/x")}) {
        std::string error;
        EXPECT_FALSE(OpenEventStore(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("hunter2secret"), std::string::npos) << error;
    }
}

TEST(PostgresEventStore, AServerAnswers503WhileTheDatabaseIsDownAndRecovers) {
    test::PostgresTestDatabase db;
    ASSERT_TRUE(db.ok());
    const test::TempFolder dir;
    std::filesystem::create_directories(dir / "site");
    std::string error;
    ServeOptions options;
    options.site = dir / "site";
    test::ServerHarness server(options, OpenEventStore(db.Url(), error));
    auto client = server.Client();
    auto post = [&](int id) {
        auto r = client->Post(kCollectPath, test::TestEnvelope(1, id, test::LevelStartJson(0)),
                              "application/json");
        return r ? r->status : -1;
    };
    EXPECT_EQ(post(1), 200);
    // The database refuses connections and drops the server's.
    ASSERT_TRUE(db.Admin("ALTER DATABASE " + db.name() + " ALLOW_CONNECTIONS false"));
    ASSERT_TRUE(
        db.Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                 db.name() + "'"));
    EXPECT_EQ(post(2), 503);
    EXPECT_EQ(post(3), 503);
    ASSERT_TRUE(db.Admin("ALTER DATABASE " + db.name() + " ALLOW_CONNECTIONS true"));
    EXPECT_EQ(post(2), 200);
    auto store = OpenEventStore(db.Url(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->CountEvents(error), 2);
    EXPECT_NE(server.log.find("unavailable"), std::string::npos);
}

// Two servers share one database; clients send to both, the same events to each now and then
// (a resend that reaches the other server): every distinct event is stored once.
TEST(PostgresEventStore, TwoServersOnOneDatabaseStoreEveryEventOnce) {
    test::PostgresTestDatabase db;
    ASSERT_TRUE(db.ok());
    const test::TempFolder dir;
    std::filesystem::create_directories(dir / "site");
    ServeOptions options;
    options.site = dir / "site";
    std::string error;
    test::ServerHarness a(options, OpenEventStore(db.Url(), error));
    test::ServerHarness b(options, OpenEventStore(db.Url(), error));
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            auto ca = a.Client();
            auto cb = b.Client();
            for (int i = 0; i < 100; ++i) {
                const int id = t * 1000 + i;
                const std::string body = test::TestEnvelope(id, id, test::LevelStartJson(i));
                auto r = (i % 2 ? ca : cb)->Post(kCollectPath, body, "application/json");
                if (r && r->status == 200) ++answered;
                if (i % 5 == 0) {
                    auto again = (i % 2 ? cb : ca)->Post(kCollectPath, body, "application/json");
                    EXPECT_TRUE(again && again->status == 200);
                }
            }
        });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(answered, 400);
    auto store = OpenEventStore(db.Url(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->CountEvents(error), 400);
}

}  // namespace
}  // namespace tp
