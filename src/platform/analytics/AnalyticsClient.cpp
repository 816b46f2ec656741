/*
 * Turns reported events into JSON lines and appends them to a file, with an in-memory client that
 * only records them. An event passes through Record, which stamps it and keeps a bounded history,
 * and is then serialised into buffer_. SendBufferedEvents moves those lines to pendingLines_, and
 * WritePending appends them to the file in one batch. The descriptor then goes through toSync_ to
 * the syncer thread, which does the slow fsync and closes it. mutex_ guards toSync_, syncing_ and
 * stop_; the line buffers are used without it, so reporting and sending belong on one thread.
 */
#include "platform/analytics/AnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

namespace tp {

void UtcTimestamp(std::string& out) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    // Whole seconds only: the text has 20 characters, so it fits buf with its terminator.
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    out.assign(buf);
}

std::string UtcTimestamp() {
    std::string out;
    UtcTimestamp(out);
    return out;
}

std::string AnalyticsEventJson(const AnalyticsEvent& event) {
    nlohmann::ordered_json j;
    j["time"] = event.time;
    j["name"] = event.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Each value keeps its own JSON type, so a bool is written as true, not 1. A key given twice
    // keeps its first position and takes the last value.
    for (const auto& [key, value] : event.params)
        std::visit([&, k = key](const auto& v) { params[k] = v; }, value);
    j["params"] = std::move(params);
    // dump() without an indent escapes newlines inside strings, so an event is always one line,
    // which the file format relies on.
    return j.dump();
}

// Drops the oldest records beyond the new limit: with 20 held and a count of 16, the first 4 go.
void AnalyticsClient::KeepReported(std::size_t count) {
    keep_ = count;
    if (reported_.size() > keep_)
        reported_.erase(reported_.begin(), reported_.end() - static_cast<std::ptrdiff_t>(keep_));
}

namespace {
constexpr std::size_t kTimeLength = 32;
}

void AnalyticsClient::Reserve(std::size_t more) {
    reported_.reserve(reported_.size() + more);
    spare_.reserve(more);
    while (spare_.size() < more) {
        spare_.emplace_back();
        spare_.back().time.reserve(kTimeLength);
    }
}

// Returns a slot that may still hold an old event, so the caller must overwrite every field. At
// the limit the oldest slot is reused: with keep_ 3, [a, b, c] becomes [b, c, a] and a is
// overwritten. Below it, a spare prepared by Reserve is taken first.
AnalyticsEvent& AnalyticsClient::NextRecord() {
    if (keep_ == 0) return unkept_;
    if (reported_.size() >= keep_) {
        // The oldest record's storage takes the new event.
        std::rotate(reported_.begin(), reported_.begin() + 1, reported_.end());
        return reported_.back();
    }
    if (spare_.empty()) return reported_.emplace_back();
    reported_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    return reported_.back();
}

// The returned reference holds only until the next Record, which may reuse or move the slot.
const AnalyticsEvent& AnalyticsClient::Record(std::string name, AnalyticsParams params) {
    AnalyticsEvent& e = NextRecord();
    e.name = std::move(name);
    e.params = std::move(params);
    UtcTimestamp(e.time);
    return e;
}

void MemoryAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    Record(std::move(name), std::move(params));
}

namespace {

// Cuts the file back to its last whole line, when a full disk or a crash left a partial one.
void CutPartialLastLine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return;
    off_t end = st.st_size;
    char last = '\n';
    if (::pread(fd, &last, 1, end - 1) != 1 || last == '\n') return;
    char chunk[4096];
    // Searches backwards in chunks for the last newline: a 10000-byte file is read from 5904, then
    // 1808, then 0.
    while (end > 0) {
        const off_t from =
            end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
        const ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(end - from), from);
        if (n <= 0) return;
        for (ssize_t i = n; i-- > 0;)
            if (chunk[i] == '\n') {
                // The newline itself stays: found at offset 6004, it leaves a file of 6005 bytes.
                if (::ftruncate(fd, from + i + 1) != 0) return;
                return;
            }
        end = from;
    }
    // No newline anywhere means the whole file is one partial line.
    if (::ftruncate(fd, 0) != 0) return;
}

}  // namespace

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path file, WarningSink warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
    KeepReported(kKeptReported);
    syncer_ = std::thread([this] { SyncLoop(); });
}

// Pending lines get one last write, and Flush waits for their sync before the thread is told to
// stop. stop_ is set under the mutex so that the thread cannot miss it between testing its
// condition and going to sleep.
FileAnalyticsClient::~FileAnalyticsClient() {
    if (!pendingLines_.empty()) WritePending();
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    syncer_.join();
}

void FileAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    buffer_.push_back(AnalyticsEventJson(Record(std::move(name), std::move(params))));
}

void FileAnalyticsClient::SendBufferedEvents() {
    for (auto& line : buffer_) pendingLines_.push_back(std::move(line));
    buffer_.clear();
    while (pendingLines_.size() > kMaxPending) pendingLines_.pop_front();
    if (pendingLines_.empty()) return;
    // A success rearms the warning, so each run of failures is reported once.
    if (WritePending()) {
        warned_ = false;
    } else if (!warned_) {
        warned_ = true;
        if (warn_)
            warn_("analytics: cannot write " + file_.string() +
                  "; events are kept for the next send");
    }
}

bool FileAnalyticsClient::WritePending() {
    std::error_code ec;
    if (!file_.parent_path().empty()) std::filesystem::create_directories(file_.parent_path(), ec);
    const int fd =
        ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);  // a pipe or a device is not a log file
        return false;
    }
    // Must come before the append, or the first new event would be joined to the broken line.
    CutPartialLastLine(fd);
    std::string text;
    for (const auto& l : pendingLines_) {
        text += l;
        text += '\n';
    }
    const off_t before = ::lseek(fd, 0, SEEK_END);
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!ok) {
        // A full disk took part of the batch: the next send writes it whole.
        if (before >= 0 && done > 0 && ::ftruncate(fd, before) != 0) CutPartialLastLine(fd);
        ::close(fd);
        return false;
    }
    pendingLines_.clear();
    {
        // From here the syncer thread owns the descriptor and closes it.
        std::lock_guard lock(mutex_);
        toSync_.push_back(fd);
    }
    wake_.notify_one();
    return true;
}

void FileAnalyticsClient::Flush() {
    std::unique_lock lock(mutex_);
    // An empty toSync_ is not enough: the thread empties it before it starts syncing, and syncing_
    // covers that gap.
    idle_.wait(lock, [this] { return toSync_.empty() && !syncing_; });
}

void FileAnalyticsClient::SyncLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !toSync_.empty(); });
        // Stops only once the queue is empty, so descriptors queued before the stop are still
        // synced and closed.
        if (toSync_.empty() && stop_) return;
        std::vector<int> fds;
        fds.swap(toSync_);
        syncing_ = true;
        // Unlocked during fsync, so a send can queue its descriptor without waiting for the disk.
        lock.unlock();
        for (const int fd : fds) {
            ::fsync(fd);
            ::close(fd);
        }
        lock.lock();
        syncing_ = false;
        idle_.notify_all();
    }
}

}  // namespace tp
