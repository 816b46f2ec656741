#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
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
    virtual ~AnalyticsClient() = default;
    virtual void ReportEvent(std::string name, AnalyticsParams params) = 0;
    virtual void SendBufferedEvents() = 0;
    // Every event reported so far, in order (for the runner's document and tests).
    [[nodiscard]] const std::vector<AnalyticsEvent>& reported() const { return reported_; }

protected:
    AnalyticsEvent Record(std::string name, AnalyticsParams params);

private:
    std::vector<AnalyticsEvent> reported_;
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

// Appends sent events as JSON Lines to a file, one write per send, synced to disk by a writer
// thread so the frame never waits on the disk. A file that cannot be written costs one warning
// and keeps the events (up to a bound) for the next send.
class FileAnalyticsClient final : public AnalyticsClient {
public:
    using WarningSink = std::function<void(std::string_view)>;
    static constexpr std::size_t kMaxPending = 10000;  // events kept while the file fails
    static constexpr const char* kFileName = "events.jsonl";

    FileAnalyticsClient(std::filesystem::path file, WarningSink warn);
    ~FileAnalyticsClient() override;  // writes what is pending before it returns

    void ReportEvent(std::string name, AnalyticsParams params) override;
    void SendBufferedEvents() override;
    // Blocks until every send so far has been written (tests, shutdown).
    void Flush();

private:
    void WriterLoop();
    bool WriteBatch(const std::string& text);

    std::filesystem::path file_;
    WarningSink warn_;
    std::vector<std::string> buffer_;  // JSON lines not yet sent (frame thread only)

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> pendingLines_;  // sent, not yet on disk
    bool busy_ = false;
    bool stop_ = false;
    bool retry_ = false;         // a send asked the writer to try the pending lines
    bool failed_ = false;        // the last write failed (writer thread)
    bool warned_ = false;        // the failure was reported (frame thread)
    void WarnIfFailed();
    std::thread writer_;
};

// JSON text of one event: {"time": ..., "name": ..., "params": {...}}.
std::string AnalyticsEventJson(const AnalyticsEvent& event);
// "2026-12-23T07:40:00Z"
std::string UtcTimestamp();

}  // namespace tp
