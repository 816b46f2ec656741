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
namespace tp {

namespace {

// Cuts the file back to its last whole line, when a full disk or a crash left a partial one.
void CutPartialLastLine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return;
    off_t end = st.st_size;
    char last = '\n';
    if (::pread(fd, &last, 1, end - 1) != 1 || last == '\n') return;
    char chunk[4096];
    while (end > 0) {
        const off_t from =
            end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
        const ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(end - from), from);
        if (n <= 0) return;
        for (ssize_t i = n; i-- > 0;)
            if (chunk[i] == '\n') {
                if (::ftruncate(fd, from + i + 1) != 0) return;
                return;
            }
        end = from;
    }
    if (::ftruncate(fd, 0) != 0) return;
}

}  // namespace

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
    if (pendingLines_ > 0) WritePending();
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
    if (pendingLines_ == 0) return;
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
    constexpr int kFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(file_.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ENOENT && !file_.parent_path().empty()) {
        // The folder first, then the file (the folder is there from the second send on).
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        fd = ::open(file_.c_str(), kFlags, 0644);
    }
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);  // a pipe or a device is not a log file
        return false;
    }
    CutPartialLastLine(fd);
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
        if (before >= 0 && done > 0 && ::ftruncate(fd, before) != 0) CutPartialLastLine(fd);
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
