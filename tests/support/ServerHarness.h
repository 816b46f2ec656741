/*
 * Runs a site server on a background thread for the lifetime of one object, hands out HTTP clients
 * for it, and builds the JSON of events to send to it. Construction binds first and then starts
 * the thread; destruction stops the server and then joins.
 */
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/database/EventStore.h"
#include "platform/server/SiteServer.h"

namespace tp::test {

// A `serve` of a site folder inside the test process, on a free port of 127.0.0.1.
class ServerHarness {
public:
    ServerHarness(ServeOptions options, std::unique_ptr<EventStore> store) {
        // Host and port are overwritten whatever the caller's options say.
        options.host = "127.0.0.1";
        options.port = 0;
        server_ = std::make_unique<SiteServer>(options, std::move(store),
                                               [this](std::string_view line) { log += line; });
        std::string error;
        if (!server_->Bind(error)) ADD_FAILURE() << error;
        thread_ = std::thread([this] { server_->Run(); });
    }
    ~ServerHarness() {
        // Stop has to come before join, which waits for Run to return.
        server_->Stop();
        thread_.join();
    }
    [[nodiscard]] int port() const { return server_->port(); }
    [[nodiscard]] std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
    // Each call makes a new client, with timeouts of 5 seconds to connect and 15 to read.
    [[nodiscard]] std::unique_ptr<httplib::Client> Client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port());
        c->set_connection_timeout(5);
        c->set_read_timeout(15);
        return c;
    }

    // Declared before server_, so it is destroyed after the server whose callback appends to it.
    std::string log;

private:
    std::unique_ptr<SiteServer> server_;
    std::thread thread_;
};

// An envelope around one event, with ids made from small numbers so that a test can say which.
inline std::string TestEnvelope(int install, int event, const std::string& eventJson) {
    // Room for 32 hex digits and the terminator. The numbers appear in hex: install 10 gives 31
    // zeros and an "a".
    char installId[33];
    char eventId[33];
    std::snprintf(installId, sizeof installId, "%032x", install);
    std::snprintf(eventId, sizeof eventId, "%032x", event);
    return CollectEnvelopeJson(installId, eventId, "00000000000000b1", "00000000000000a1",
                               eventJson);
}

inline std::string LevelStartJson(int level, const char* time = "2026-12-23T07:40:00Z") {
    return std::string("{\"time\":\"") + time +
           "\",\"name\":\"level_start\",\"params\":{\"level\":" + std::to_string(level) + "}}";
}

// The default time is one minute after that of LevelStartJson, so a default pair is in order.
inline std::string LevelFinishJson(int level, bool win, const char* time = "2026-12-23T07:41:00Z") {
    return std::string("{\"time\":\"") + time +
           "\",\"name\":\"level_finish\",\"params\":{\"level\":" + std::to_string(level) +
           ",\"win\":" + (win ? "true" : "false") + "}}";
}

}  // namespace tp::test
