#include "platform/analytics/FileAnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/storage/DataFolder.h"
namespace tp {

namespace {

// A line this writer wrote: {"time": "...", "name": "...", "params": {...}} and nothing else.
bool IsEventLine(std::string_view line) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    return j.is_object() && j.size() == 3 && j.contains("time") && j["time"].is_string() &&
           j.contains("name") && j["name"].is_string() && j.contains("params") &&
           j["params"].is_object();
}

// Far longer than any event line; a last line longer than this is not one of ours.
constexpr std::size_t kTailWindow = 64 * 1024;

}  // namespace

const char* FileAnalyticsClient::PrepareTail(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "cannot be read";
    if (st.st_size == 0) return nullptr;
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    const std::size_t window = std::min(size, kTailWindow);
    std::string tail(window, '\0');
    if (::pread(fd, tail.data(), window, static_cast<off_t>(size - window)) !=
        static_cast<ssize_t>(window))
        return "cannot be read";
    // The end of the last whole line, and where that line starts.
    const std::size_t end = tail.back() == '\n' ? window - 1 : tail.rfind('\n');
    if (end == std::string::npos) return "has no line that is one of this game's events";
    const std::size_t before = end == 0 ? std::string::npos : tail.rfind('\n', end - 1);
    if (before == std::string::npos && window < size)
        return "ends with a line far longer than any event";
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    if (!IsEventLine(std::string_view(tail).substr(start, end - start)))
        return "does not end with one of this game's events";
    // What a crash or a full disk left after the last event is cut off; nothing before it.
    if (end + 1 < window && ::ftruncate(fd, static_cast<off_t>(size - window + end + 1)) != 0)
        return "cannot be repaired";
    return nullptr;
}

namespace {
// Batches written and not yet synced, room made ahead: one a send, a few sends a match.
constexpr std::size_t kSyncBatches = 16;
}  // namespace

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path file, WarningSink warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
    KeepReported(kKeptReported);
    toSync_.reserve(kSyncBatches);
    syncingFds_.reserve(kSyncBatches);
    syncer_ = std::thread([this] { SyncLoop(); });
}

FileAnalyticsClient::~FileAnalyticsClient() {
    if (pendingLines_ > 0 && !refused_) WritePending();
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    syncer_.join();
}

void FileAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    AppendAnalyticsEventJson(Record(std::move(name), std::move(params)), unsent_);
    unsent_ += '\n';
    ++unsentLines_;
}

void FileAnalyticsClient::Reserve(std::size_t more) {
    AnalyticsClient::Reserve(more);
    unsent_.reserve(unsent_.size() + more * kAnalyticsLineBytes);
    pending_.reserve(pending_.size() + unsent_.capacity());
}

void FileAnalyticsClient::SendBufferedEvents() {
    pending_ += unsent_;
    pendingLines_ += unsentLines_;
    unsent_.clear();
    unsentLines_ = 0;
    if (pendingLines_ > kMaxPending) {
        // The oldest lines go first.
        std::size_t cut = 0;
        for (; pendingLines_ > kMaxPending; --pendingLines_) cut = pending_.find('\n', cut) + 1;
        pending_.erase(0, cut);
    }
    if (pendingLines_ == 0 || refused_) return;
    if (WritePending()) {
        warned_ = false;
    } else if (!warned_ && !refused_) {
        warned_ = true;
        if (warn_)
            warn_("analytics: cannot write " + file_.string() +
                  "; events are kept for the next send");
    }
}

bool FileAnalyticsClient::WritePending() {
    // The link at the target's place was looked at: one put there since is not followed.
    constexpr int kFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    if (!tailChecked_) {
        // Once a session, so that a send allocates nothing.
        std::string problem;
        target_ = WriteTarget(file_, problem);
        if (target_.empty()) {
            if (warn_) warn_("analytics: cannot write " + file_.string() + ": " + problem);
            refused_ = true;
            return false;
        }
    }
    const std::filesystem::path& target = target_;
    int fd = ::open(target.c_str(), kFlags, 0600);
    if (fd < 0 && errno == ENOENT && !target.parent_path().empty()) {
        // The folder first, then the file (the folder is there from the second send on).
        const std::filesystem::path folder = target.parent_path();
        std::error_code ec;
        const bool made = !std::filesystem::exists(folder, ec) && !ec;
        if (MakePrivateFolder(folder).empty() && made && warn_)
            warn_("analytics: made the folder " + folder.string() + " for " + file_.string());
        fd = ::open(target.c_str(), kFlags, 0600);
    }
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);  // a pipe or a device is not a log file
        return false;
    }
    if (!tailChecked_) {
        // Once a session: only this writer appends while it runs.
        if (const char* foreign = PrepareTail(fd)) {
            ::close(fd);
            refused_ = true;
            if (warn_)
                warn_("analytics: " + file_.string() + " " + foreign +
                      ", so it is left untouched; the events of this session stay in memory");
            return false;
        }
        tailChecked_ = true;
    }
    const std::string& text = pending_;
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
        if (before >= 0 && done > 0 && ::ftruncate(fd, before) != 0) tailChecked_ = false;
        ::close(fd);
        return false;
    }
    pending_.clear();
    pendingLines_ = 0;
    {
        std::lock_guard lock(mutex_);
        toSync_.push_back(fd);
    }
    wake_.notify_one();
    return true;
}

void FileAnalyticsClient::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return toSync_.empty() && !syncing_; });
}

void FileAnalyticsClient::SyncLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !toSync_.empty(); });
        if (toSync_.empty() && stop_) return;
        syncingFds_.swap(toSync_);  // both keep their storage
        syncing_ = true;
        lock.unlock();
        for (const int fd : syncingFds_) {
            ::fsync(fd);
            ::close(fd);
        }
        syncingFds_.clear();
        lock.lock();
        syncing_ = false;
        idle_.notify_all();
    }
}

}  // namespace tp
