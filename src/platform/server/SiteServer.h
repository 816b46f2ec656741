#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/server/InstallRateLimiter.h"
#include "platform/server/StaticSite.h"

namespace httplib {
class Server;
}

namespace tp {

class EventWriter;
class EventStore;

// Where the page posts its events; the web build writes it into the page's site setting.
inline constexpr const char* kCollectPath = "/collect";

struct ServeOptions {
    std::filesystem::path site;
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port (see SiteServer::port)
    // Requests served at once: each waits for its commit, and an idle connection holds one until
    // it is closed.
    int threads = 64;
    int idleSeconds = 5;                   // an idle or slow connection is closed after this long
    std::size_t maxBodyBytes = 64 * 1024;  // any request's body as sent
    InstallRateLimiter::Limits rate;
};

// `trackpaint serve`: the web build's files and the collector of its events, on one origin.
class SiteServer {
public:
    using Log = std::function<void(std::string_view)>;

    SiteServer(ServeOptions options, std::unique_ptr<EventStore> store, Log log);
    ~SiteServer();

    // Binds the address; false with `error` when it cannot.
    bool Bind(std::string& error);
    // Serves until Stop (from another thread).
    void Run();
    void Stop();
    [[nodiscard]] int port() const { return port_; }

private:
    void Collect(const std::string& origin, const std::string& host, std::string_view body,
                 int& status, std::string& answer, int& retryAfter);
    [[nodiscard]] double Now() const;

    ServeOptions options_;
    StaticSite site_;
    InstallRateLimiter limiter_;
    std::unique_ptr<EventWriter> writer_;
    std::unique_ptr<httplib::Server> http_;
    Log log_;
    int port_ = 0;
    std::atomic<bool> databaseDown_{false};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Whether an Origin header names the server the request was sent to (its Host header).
[[nodiscard]] bool OriginIsOwn(std::string_view origin, std::string_view host);

}  // namespace tp
