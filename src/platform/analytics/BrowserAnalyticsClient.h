#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AnalyticsClient.h"

namespace tp {

// Level events in the browser. Without a collector they go to the browser's console, one JSON
// line each. With one (the page's ?analytics=URL, accepted for the page's own origin only; no
// URL is built in) every send hands each event to navigator.sendBeacon, which delivers it even
// when the tab closes right after. While the browser is offline, or a beacon is refused, events
// wait in a queue of at most kMaxQueued (the oldest go first) and leave when the network
// returns.
class BrowserAnalyticsClient final : public AnalyticsClient {
public:
    using WarningSink = std::function<void(std::string_view)>;
    static constexpr int kMaxQueued = 500;

    // Reads the collector from the page's address; a URL of another origin costs one warning
    // and leaves events on the console.
    explicit BrowserAnalyticsClient(WarningSink warn);

    void ReportEvent(std::string name, AnalyticsParams params) override;
    void SendBufferedEvents() override;
    void Reserve(std::size_t more) override;

    // Empty when events go to the console.
    [[nodiscard]] const std::string& collector() const { return collector_; }

private:
    std::string collector_;
    std::string unsent_;  // JSON lines reported, not yet sent, each ending in a '\0'
};

}  // namespace tp
