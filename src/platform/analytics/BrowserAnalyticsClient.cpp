#include "platform/analytics/BrowserAnalyticsClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace tp {

namespace {

// clang-format off: JavaScript inside. (No triple equals in it: the macro splits them.)

// The page's ?analytics= parameter resolved against the page, as a malloc'ed string (the
// caller frees it); "" when there is none, "!" + the URL when it is of another origin.
EM_JS(char*, tp_analytics_collector, (), {
    var out = "";
    try {
        var given = new URL(window.location.href).searchParams.get("analytics");
        if (given) {
            var url = new URL(given, window.location.href);
            out = url.origin == window.location.origin ? url.href : "!" + given;
        }
    } catch (e) {
        out = "!" + e;
    }
    var size = lengthBytesUTF8(out) + 1;
    var copy = _malloc(size);
    stringToUTF8(out, copy, size);
    return copy;
});

EM_JS(void, tp_analytics_console, (const char* line),
      { console.log("analytics: " + UTF8ToString(line)); });

// The queue lives on the page, so the 'online' event can empty it between frames.
EM_JS(void, tp_analytics_beacon, (const char* url, const char* line, int maxQueued), {
    var page = window;
    if (!page.tpBeacons) {
        page.tpBeacons = {queue : [], url : UTF8ToString(url)};
        page.tpBeacons.flush = function() {
            var b = page.tpBeacons;
            while (b.queue.length > 0 && navigator.onLine != false) {
                if (!navigator.sendBeacon(b.url, b.queue[0])) break;
                b.queue.shift();
            }
        };
        page.addEventListener("online", page.tpBeacons.flush);
    }
    var beacons = page.tpBeacons;
    beacons.queue.push(UTF8ToString(line));
    while (beacons.queue.length > maxQueued) beacons.queue.shift();
    beacons.flush();
});

// clang-format on

}  // namespace

BrowserAnalyticsClient::BrowserAnalyticsClient(WarningSink warn) {
    char* given = tp_analytics_collector();
    std::string text = given;
    std::free(given);
    if (!text.empty() && text[0] == '!') {
        if (warn)
            warn("analytics: ignoring the collector \"" + text.substr(1) +
                 "\", which is not of this page's origin; events go to the console");
    } else {
        collector_ = std::move(text);
    }
}

void BrowserAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    AppendAnalyticsEventJson(Record(std::move(name), std::move(params)), unsent_);
    unsent_ += '\0';
}

void BrowserAnalyticsClient::Reserve(std::size_t more) {
    AnalyticsClient::Reserve(more);
    unsent_.reserve(unsent_.size() + more * kAnalyticsLineBytes);
}

void BrowserAnalyticsClient::SendBufferedEvents() {
    // The page copies each line out of our memory before the call returns.
    for (std::size_t at = 0; at < unsent_.size(); at = unsent_.find('\0', at) + 1) {
        const char* line = unsent_.c_str() + at;
        if (collector_.empty())
            tp_analytics_console(line);
        else
            tp_analytics_beacon(collector_.c_str(), line, kMaxQueued);
    }
    unsent_.clear();
}

}  // namespace tp
