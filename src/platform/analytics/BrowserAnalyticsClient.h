#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AnalyticsClient.h"

namespace tp {

// Level events in the browser. Each send hands its events to the page (web/analytics.js), which
// wraps each in its envelope and carries it to the collector, or to the console when there is
// none. The envelope names the level played, which a level start reports before that level
// exists: so sent events wait here until the frame has ended (Deliver), and leave with the hash
// of the level in play then.
class BrowserAnalyticsClient final : public AnalyticsClient {
public:
    void ReportEvent(std::string name, AnalyticsParams params) override;
    void SendBufferedEvents() override;
    void Reserve(std::size_t more) override;

    // Whether sent events wait for Deliver.
    [[nodiscard]] bool HasUndelivered() const { return sentEnd_ > 0; }
    // Hands the sent events to the page, with the hash of the level they were played on.
    void Deliver(const std::string& levelHash);

private:
    std::string unsent_;       // JSON lines, each ending in a '\0'; sent ones first
    std::size_t sentEnd_ = 0;  // bytes of unsent_ that have been sent
};

}  // namespace tp
