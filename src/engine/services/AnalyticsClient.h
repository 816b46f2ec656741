#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace tp {

// One parameter value of an event.
using AnalyticsValue = std::variant<int, bool, float, std::string>;
// Parameters in the order they were added.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    std::string time;  // UTC, ISO 8601, when reported
};

// Where the game reports level events. Report buffers; Send delivers what is buffered.
class AnalyticsClient {
public:
    static constexpr std::size_t kKeepAll = static_cast<std::size_t>(-1);

    virtual ~AnalyticsClient() = default;
    virtual void ReportEvent(std::string name, AnalyticsParams params) = 0;
    virtual void SendBufferedEvents() = 0;
    // The events reported so far, in order, at most the last `KeepReported` of them (for the
    // runner's document and tests).
    [[nodiscard]] const std::vector<AnalyticsEvent>& reported() const { return reported_; }
    // How many of the latest events `reported` keeps; the oldest go first.
    void KeepReported(std::size_t count);
    // Room for `more` events to be recorded without allocating (their names, parameter
    // lists and times moved or written into storage made now), and sent.
    virtual void Reserve(std::size_t more);

protected:
    // The event as recorded, valid until the next Record.
    const AnalyticsEvent& Record(std::string name, AnalyticsParams params);

private:
    AnalyticsEvent& NextRecord();

    std::vector<AnalyticsEvent> reported_;
    std::vector<AnalyticsEvent> spare_;  // records with storage, taken before making new ones
    AnalyticsEvent unkept_;              // the record when none is kept
    std::size_t keep_ = kKeepAll;
};

// Keeps events in memory; sending does nothing else.
class MemoryAnalyticsClient final : public AnalyticsClient {
public:
    void ReportEvent(std::string name, AnalyticsParams params) override;
    void SendBufferedEvents() override { ++sends_; }
    [[nodiscard]] int sends() const { return sends_; }

private:
    int sends_ = 0;
};

// JSON text of one event: {"time": ..., "name": ..., "params": {...}}.
std::string AnalyticsEventJson(const AnalyticsEvent& event);
// The same appended to `out`, allocating only when `out` lacks the room.
void AppendAnalyticsEventJson(const AnalyticsEvent& event, std::string& out);
// Room one event's line is given ahead.
inline constexpr std::size_t kAnalyticsLineBytes = 512;
// "2026-12-23T07:40:00Z"
std::string UtcTimestamp();
// The same into `out`, keeping its storage.
void UtcTimestamp(std::string& out);

}  // namespace tp
