#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/services/AnalyticsClient.h"

namespace tp {

// Appends sent events as JSON Lines to a file. Each send has written its events to the file
// (handed to the OS, whole lines only) before it returns; a writer thread then syncs them to the
// disk, so the frame never waits on the disk. The first write of a session checks the file's
// end: a partial line that a full disk or a crash left after the last event is cut off; a file
// whose last whole line is not one of these events (someone else's file) is never changed: one
// warning, and the session's events stay in memory. A file that cannot be written costs one warning
// and keeps the events (up to a bound) for the next send. Sent events are not kept in memory: by
// default `reported` holds only the latest few. Within what Reserve set aside, reporting and
// sending allocate nothing while the file can be written.
class FileAnalyticsClient final : public AnalyticsClient {
public:
    using WarningSink = std::function<void(std::string_view)>;
    static constexpr std::size_t kMaxPending = 10000;  // events kept while the file fails
    static constexpr std::size_t kKeptReported = 16;
    static constexpr const char* kFileName = "events.jsonl";

    FileAnalyticsClient(std::filesystem::path file, WarningSink warn);
    ~FileAnalyticsClient() override;  // writes what is pending and syncs it before it returns

    void ReportEvent(std::string name, AnalyticsParams params) override;
    void SendBufferedEvents() override;
    void Reserve(std::size_t more) override;
    // Blocks until every event written so far has been synced to the disk (tests, shutdown).
    void Flush();

private:
    bool WritePending();
    // Readies an open file for appending; nullptr, or why the file is not an events file.
    const char* PrepareTail(int fd);
    void SyncLoop();

    std::filesystem::path file_;
    std::filesystem::path target_;  // where the writes land: file_, or a link's end beside it
    WarningSink warn_;
    std::string unsent_;  // JSON lines reported, not yet sent, each with its '\n'
    std::size_t unsentLines_ = 0;
    std::string pending_;  // sent, not yet written (the file failed); whole lines
    std::size_t pendingLines_ = 0;
    bool warned_ = false;
    bool tailChecked_ = false;
    bool refused_ = false;  // not an events file: nothing is written this session

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<int> toSync_;  // descriptors of written batches, synced and closed by the thread
    std::vector<int> syncingFds_;  // the batch the thread is syncing; storage swapped with toSync_
    bool syncing_ = false;
    bool stop_ = false;
    std::thread syncer_;
};

}  // namespace tp
