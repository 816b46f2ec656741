#include "platform/analytics/BrowserAnalyticsClient.h"

#include <emscripten/emscripten.h>

namespace tp {

namespace {

// clang-format off: JavaScript inside. (No triple equals in it: the macro splits them.)

// The page copies both strings out of our memory before the call returns.
EM_JS(void, tp_analytics_send, (const char* line, const char* levelHash), {
    var text = UTF8ToString(line);
    if (window.tpAnalytics)
        window.tpAnalytics.send(text, UTF8ToString(levelHash));
    else
        console.log("analytics: " + text);
});

// clang-format on

}  // namespace

void BrowserAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    AppendAnalyticsEventJson(Record(std::move(name), std::move(params)), unsent_);
    unsent_ += '\0';
}

void BrowserAnalyticsClient::Reserve(std::size_t more) {
    AnalyticsClient::Reserve(more);
    unsent_.reserve(unsent_.size() + more * kAnalyticsLineBytes);
}

void BrowserAnalyticsClient::SendBufferedEvents() {
    sentEnd_ = unsent_.size();
}

void BrowserAnalyticsClient::Deliver(const std::string& levelHash) {
    for (std::size_t at = 0; at < sentEnd_; at = unsent_.find('\0', at) + 1)
        tp_analytics_send(unsent_.c_str() + at, levelHash.c_str());
    unsent_.erase(0, sentEnd_);
    sentEnd_ = 0;
}

}  // namespace tp
