#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "platform/database/EventStore.h"
#include "support/ServeProcess.h"
#include "support/ServerHarness.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

// Clients post events as fast as they can while the server is killed with SIGKILL, twice, into
// one database: every event answered 2xx is stored, and the server starts again on what the
// kill left.
TEST(ServeKill, NoEventAnswered2xxIsLostToAKill) {
    const test::TempFolder dir;
    std::filesystem::create_directories(dir / "site");
    const std::string db = (dir / "events.sqlite").string();
    std::set<std::string> answered;
    std::mutex answeredMutex;
    std::atomic<int> next{0};
    for (int round = 0; round < 2; ++round) {
        test::ServeProcess server({"--site", (dir / "site").string(), "--db", db});
        ASSERT_GT(server.port(), 0) << server.firstLine();
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int t = 0; t < 8; ++t)
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", server.port());
                client.set_read_timeout(2);
                while (!stop) {
                    // An install per event: the rate limit is not what this test is about.
                    const int n = ++next;
                    const std::string body = test::TestEnvelope(n, n, test::LevelStartJson(n));
                    auto r = client.Post(kCollectPath, body, "application/json");
                    if (r && r->status == 200) {
                        std::lock_guard lock(answeredMutex);
                        char id[33];
                        std::snprintf(id, sizeof id, "%032x", n);
                        answered.insert(id);
                    }
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        server.Kill(SIGKILL);
        stop = true;
        for (std::thread& t : clients) t.join();
    }
    ASSERT_GT(answered.size(), 100u);
    std::string error;
    auto store = OpenEventStore(db, error);
    ASSERT_TRUE(store) << error;
    std::set<std::string> stored;
    ASSERT_TRUE(
        store->ForEachEvent([&](const CollectedEvent& e) { stored.insert(e.eventId); }, error))
        << error;
    std::size_t missing = 0;
    for (const std::string& id : answered) missing += stored.count(id) == 0;
    EXPECT_EQ(missing, 0u) << "of " << answered.size() << " answered";
}

}  // namespace
}  // namespace tp
