/*
 * Serves the site's files and takes in game events over HTTP. The constructor sets the limits and
 * registers two routes: a POST that reads a bounded body and passes it to Collect, and a GET for
 * all paths that answers from site_. Collect parses, applies the rate limit and waits for the
 * writer. Bind must succeed before Run. Handlers run on pool threads, so what they share has to
 * stand concurrent use.
 */
#include "platform/server/SiteServer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "platform/database/EventStore.h"
#include "platform/server/CollectEnvelope.h"
#include "platform/server/EventWriter.h"

namespace tp {

namespace {

std::string ErrorJson(std::string_view reason) {
    nlohmann::json j;
    j["error"] = reason;
    return j.dump();
}

}  // namespace

// Compares what follows the scheme, port included, with the Host header exactly. An Origin without
// either scheme, such as "null", does not match.
bool OriginIsOwn(std::string_view origin, std::string_view host) {
    for (std::string_view scheme : {"http://", "https://"})
        if (origin.starts_with(scheme)) {
            origin.remove_prefix(scheme.size());
            return !host.empty() && origin == host;
        }
    return false;
}

SiteServer::SiteServer(ServeOptions options, std::unique_ptr<EventStore> store, Log log)
    : options_(std::move(options)),
      site_(options_.site),
      limiter_(options_.rate),
      writer_(std::make_unique<EventWriter>(std::move(store))),
      http_(std::make_unique<httplib::Server>()),
      log_(std::move(log)) {
    httplib::Server& http = *http_;
    const int threads = std::max(1, options_.threads);
    // The server calls this when it starts listening and owns the pool it gets. The count is
    // captured by value, as the constructor has returned by then.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The library's defaults leave the body unlimited; idle connections would hold a thread.
    http.set_payload_max_length(options_.maxBodyBytes);
    http.set_keep_alive_timeout(options_.idleSeconds);
    http.set_read_timeout(options_.idleSeconds, 0);
    http.set_write_timeout(options_.idleSeconds, 0);
    // An answer goes out at once, not held back for more to send with it (Nagle's delay).
    http.set_tcp_nodelay(true);
    http.set_default_headers({{"Content-Security-Policy", kContentSecurityPolicy},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"}});

    http.Post(kCollectPath, [this](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
        const std::string origin = req.get_header_value("Origin");
        // Browsers send Origin with a cross-site POST; a request without the header, as from a
        // program that is no browser, goes through.
        if (req.has_header("Origin") && !OriginIsOwn(origin, req.get_header_value("Host"))) {
            res.status = 403;
            res.set_content(ErrorJson("the Origin is not this site"), "application/json");
            return;
        }
        // The limit holds for the body as decoded, however it was sent (compressed, chunked).
        std::string body;
        bool tooLarge = false;
        // Counting chunk by chunk means no more than the limit is held in memory. Returning false
        // stops the reading, and the flag tells the code below why.
        reader([&](const char* data, std::size_t size) {
            if (body.size() + size > kMaxCollectBodyBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, size);
            return true;
        });
        if (tooLarge) {
            res.status = 413;
            res.set_content(ErrorJson("body too large"), "application/json");
            return;
        }
        int status = 500;
        int retryAfter = 0;
        std::string answer;
        Collect(origin, req.get_header_value("Host"), body, status, answer, retryAfter);
        res.status = status;
        // Zero means the answer has no advice on when to retry.
        if (retryAfter > 0) res.set_header("Retry-After", std::to_string(retryAfter));
        res.set_header("Cache-Control", "no-store");
        res.set_content(answer, "application/json");
    });
    auto files = [this](const httplib::Request& req, httplib::Response& res) {
        // The library sends no body for HEAD and counts the length itself.
        StaticReply reply = site_.Answer("GET", req.target, req.get_header_value("Accept-Encoding"),
                                         req.get_header_value("If-None-Match"));
        res.status = reply.status;
        std::string type = "application/octet-stream";
        for (auto& [key, value] : reply.headers) {
            // Held back because set_content_provider sets the Content-Type itself, and a second
            // one would be added.
            if (key == "Content-Type")
                type = value;
            else
                res.set_header(key.c_str(), value);
        }
        // Not Modified carries no body, so no provider is set.
        if (reply.status == 304) {
            res.body.clear();
            return;
        }
        // Given with its length, the body goes out as it is: the library compresses only bodies
        // set whole, and the files are compressed already where it pays.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // The provider is called after this handler has returned; its shared pointer keeps the
        // text alive until the answer is sent.
        res.set_content_provider(
            body->size(), type.c_str(),
            [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                return sink.write(body->data() + offset, length);
            });
    };
    http.Get(".*", files);
}

// Defaulted here, where httplib::Server and EventWriter are complete types, as unique_ptr needs to
// delete them.
SiteServer::~SiteServer() = default;

// A steady clock, so a change of the system time cannot drain or fill the rate limiter's buckets.
double SiteServer::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Parsing comes first because the install id is in the body, and the limit comes before the writer
// so that a flood does not fill its queue. Store blocks until the batch is committed, which holds
// this pool thread for that time.
void SiteServer::Collect(const std::string&, const std::string&, std::string_view body, int& status,
                         std::string& answer, int& retryAfter) {
    CollectedEvent event;
    const std::string reason = ParseCollectBody(body, event);
    if (!reason.empty()) {
        status = 400;
        answer = ErrorJson(reason);
        return;
    }
    if (!limiter_.Allow(event.installId, Now())) {
        status = 429;
        retryAfter = 1;
        answer = ErrorJson("too many events from this install");
        return;
    }
    std::string error;
    if (!writer_->Store(event, error)) {
        // exchange returns the old value, so of many requests failing at once only the one that
        // turns the flag logs the outage. The recovery below is logged once in the same way.
        if (!databaseDown_.exchange(true)) log_("serve: the database is unavailable: " + error);
        status = 503;
        retryAfter = 5;
        answer = ErrorJson("the database is unavailable");
        return;
    }
    if (databaseDown_.exchange(false)) log_("serve: the database is back");
    status = 200;
    answer = "{\"stored\":true}";
}

bool SiteServer::Bind(std::string& error) {
    // Port 0 lets the system choose, and port_ then holds the actual number; a failed bind gives a
    // negative one.
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
        if (port_ > 0) return true;
    } else if (http_->bind_to_port(options_.host, options_.port)) {
        port_ = options_.port;
        return true;
    }
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
}

// Blocks until the server is stopped, so Stop has to come from another thread or a handler.
void SiteServer::Run() {
    http_->listen_after_bind();
}

void SiteServer::Stop() {
    http_->stop();
}

}  // namespace tp
