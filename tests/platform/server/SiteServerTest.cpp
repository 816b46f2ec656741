/*
 * Runs the site server on a temporary folder and talks to it over HTTP, or over bare sockets for
 * idle connections. The fixture writes a page, opens an event store and hands it to the server; to
 * see what was kept, tests open the same database file a second time. Posts carry an install
 * number and an event number, and since a repeated event is stored once, tests that count rows
 * give each event its own number. The checks cover headers, compressed files, origins, rate
 * limits, body sizes and waiting connections.
 */
#include "platform/server/SiteServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <vector>

#include "support/ServerHarness.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Members are destroyed in reverse order, so the server goes before the folder it serves from.
struct Fixture {
    test::TempFolder dir{"site-server"};
    std::unique_ptr<test::ServerHarness> server;
    std::string dbPath;

    // The site folder in the options is always replaced, so a test sets only the others, such as
    // the rate or the threads.
    explicit Fixture(ServeOptions options = {}) {
        fs::create_directories(dir / "site");
        std::ofstream(dir / "site/index.html") << "<!doctype html>page";
        options.site = dir / "site";
        dbPath = (dir / "events.sqlite").string();
        std::string error;
        auto store = OpenEventStore(dbPath, error);
        EXPECT_TRUE(store) << error;
        server = std::make_unique<test::ServerHarness>(options, std::move(store));
    }
    // Opens its own store, as the server owns the first one, and counts while the server is
    // running. A failure gives -1, which no expected count can equal.
    long long Stored() {
        std::string error;
        auto store = OpenEventStore(dbPath, error);
        EXPECT_TRUE(store) << error;
        return store ? store->CountEvents(error).value_or(-1) : -1;
    }
    httplib::Result Post(const std::string& body, httplib::Headers headers = {}) {
        return server->Client()->Post(kCollectPath, headers, body, "application/json");
    }
};

TEST(SiteServer, EveryAnswerCarriesTheSecurityHeaders) {
    Fixture f;
    auto client = f.server->Client();
    // One path that exists and one that does not, because error answers need the headers too.
    for (const char* path : {"/", "/missing"}) {
        auto r = client->Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->get_header_value("Content-Security-Policy"), kContentSecurityPolicy);
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
    }
    auto r = f.Post(test::TestEnvelope(1, 1, test::LevelStartJson(0)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
    const std::string csp = kContentSecurityPolicy;
    // The semicolon is part of the search, so no further script source may follow these two.
    EXPECT_NE(csp.find("script-src 'self' 'wasm-unsafe-eval';"), std::string::npos);
    EXPECT_NE(csp.find("connect-src 'self'"), std::string::npos);
    EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos);
    // The opening quote matters: without it the search would also find the permitted
    // 'wasm-unsafe-eval'.
    EXPECT_EQ(csp.find("'unsafe-eval'"), std::string::npos);
}

TEST(SiteServer, PrecompressedFilesAreSentOnceCompressed) {
    Fixture f;
    std::ofstream(f.dir / "site/page.js") << "plain script";
    // The copy holds different text and not real gzip data, so the body shows which of the two
    // files was sent.
    std::ofstream(f.dir / "site/page.js.gz") << "gzip bytes";
    auto client = f.server->Client();
    // Otherwise the client would try to unpack the body, which is not gzip data.
    client->set_decompress(false);
    for (const char* accept : {"gzip", "gzip, br"}) {
        auto r = client->Get("/page.js", {{"Accept-Encoding", accept}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, "gzip bytes") << accept;
        // A second header would tell the client to unpack twice, so the count is checked as well
        // as the value.
        EXPECT_EQ(r->get_header_value_count("Content-Encoding"), 1u) << accept;
        EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip") << accept;
        auto again = client->Get("/page.js", {{"Accept-Encoding", accept},
                                              {"If-None-Match", r->get_header_value("ETag")}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304);
    }
    // The page has no copies: it goes as it is.
    auto page = client->Get("/", {{"Accept-Encoding", "gzip, br"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<!doctype html>page");
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");
}

TEST(SiteServer, AnEventIsStoredOnceHoweverOftenItIsSent) {
    Fixture f;
    // The body is built once, so all three posts carry the same event number. Repeats are answered
    // 200 like the first; only the row count shows that they were not stored.
    const std::string body = test::TestEnvelope(1, 7, test::LevelFinishJson(3, true));
    for (int i = 0; i < 3; ++i) {
        auto r = f.Post(body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    EXPECT_EQ(f.Stored(), 1);
    std::string error;
    auto store = OpenEventStore(f.dbPath, error);
    int seen = 0;
    ASSERT_TRUE(store->ForEachEvent(
        [&](const CollectedEvent& e) {
            ++seen;
            EXPECT_EQ(e.name, "level_finish");
            EXPECT_EQ(e.level, 3);
            EXPECT_EQ(e.win, std::optional<bool>(true));
            EXPECT_EQ(e.params, "{\"level\":3,\"win\":true}");
            EXPECT_EQ(e.time, "2026-12-23T07:41:00Z");
            EXPECT_EQ(e.levelHash, "00000000000000a1");
        },
        error));
    EXPECT_EQ(seen, 1);
}

TEST(SiteServer, OnlyTheSitesOwnOriginMayPost) {
    Fixture f;
    struct Case {
        std::string origin;  // empty: no Origin header
        int status;
    };
    // The site's own host is accepted with either scheme. The entry with port 1 differs from it in
    // the port, and the last one begins with the full own host, so comparing only the start would
    // let it through.
    const Case cases[] = {
        {"", 200},
        {"http://" + f.server->host(), 200},
        {"https://" + f.server->host(), 200},
        {"http://evil.example", 403},
        {"http://127.0.0.1:1", 403},
        {"null", 403},
        {"http://" + f.server->host() + ".evil.example", 403},
    };
    int id = 0;
    int accepted = 0;
    for (const Case& c : cases) {
        httplib::Headers headers;
        if (!c.origin.empty()) headers.emplace("Origin", c.origin);
        // A new event number for each post makes every accepted one a row of its own; with a
        // repeated number the count below would fall short.
        auto r = f.Post(test::TestEnvelope(2, ++id, test::LevelStartJson(0)), headers);
        ASSERT_TRUE(r) << c.origin;
        EXPECT_EQ(r->status, c.status) << c.origin;
        accepted += c.status == 200;
    }
    EXPECT_EQ(f.Stored(), accepted);
}

TEST(SiteServer, AFloodingInstallIsLimitedWhileOthersAreAnswered) {
    ServeOptions options;
    // One install may send 5 events at once and then gains one more per second.
    options.rate = {.perSecond = 1.0, .burst = 5.0, .maxInstalls = 1000};
    Fixture f(options);
    int limited = 0;
    for (int i = 0; i < 20; ++i) {
        auto r = f.Post(test::TestEnvelope(9, 100 + i, test::LevelStartJson(0)));
        ASSERT_TRUE(r);
        if (r->status == 429) {
            ++limited;
            EXPECT_FALSE(r->get_header_value("Retry-After").empty());
        }
    }
    // Of 20 quick posts 5 use up the burst and 15 are limited; 14 leaves room for one event
    // regained if the loop takes a second.
    EXPECT_GE(limited, 14);
    auto other = f.Post(test::TestEnvelope(10, 1, test::LevelStartJson(0)));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // Limited posts are not stored. With 15 limited, 5 rows come from this install and 1 from the
    // other.
    EXPECT_EQ(f.Stored(), 20 - limited + 1);
}

std::string Gzip(const std::string& raw) {
    z_stream z{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound is large enough for the whole output, so a single deflate call with Z_FINISH
    // completes it; the unused tail is cut off afterwards.
    std::string out(deflateBound(&z, raw.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(SiteServer, BodiesAreLimitedByTheirDecodedSize) {
    Fixture f;
    // A small compressed body that decodes to 4 MB, a valid envelope padded with spaces.
    const std::string bomb =
        test::TestEnvelope(3, 1, test::LevelStartJson(0)) + std::string(4 << 20, ' ');
    const std::string packed = Gzip(bomb);
    // Makes sure the body really is small as sent, so that its decoded size is what the test is
    // about.
    ASSERT_LT(packed.size(), 64u * 1024);
    auto r = f.Post(packed, {{"Content-Encoding", "gzip"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    // A compressed body within the limit is taken.
    auto small = f.Post(Gzip(test::TestEnvelope(3, 2, test::LevelStartJson(0))),
                        {{"Content-Encoding", "gzip"}});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
    // Sent as it is, a body over the library's limit is refused before it is read (the library
    // answers 400 or 413).
    auto big = f.Post(std::string(200 * 1024, ' '));
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->status == 413 || big->status == 400) << big->status;
    // Only the small compressed event was stored; the two refused bodies left no row.
    EXPECT_EQ(f.Stored(), 1);
}

// Opens a connection to the local server and sends nothing on it. The caller owns the descriptor
// and has to close it.
int ConnectIdle(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
}

TEST(SiteServer, IdleConnectionsBeyondTheThreadsDoNotStopEvents) {
    ServeOptions options;
    options.threads = 2;
    Fixture f(options);
    std::vector<int> idle;
    // With 2 threads this makes 3 silent connections, one more than the server can attend to at
    // once, all queued ahead of the event.
    for (int i = 0; i < options.threads + 1; ++i) idle.push_back(ConnectIdle(f.server->port()));
    const auto start = std::chrono::steady_clock::now();
    auto r = f.Post(test::TestEnvelope(4, 1, test::LevelStartJson(0)));
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The first idle ones are closed after 5 s; the event waits behind them, no longer.
    EXPECT_LT(waited, options.idleSeconds + 3.0);
    // Closed only after the measurement, since closing them earlier would free the threads and the
    // event would not have to wait.
    for (int fd : idle) close(fd);
}

}  // namespace
}  // namespace tp
