#include "platform/analytics/AnalyticsClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

namespace tp {

std::string UtcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string AnalyticsEventJson(const AnalyticsEvent& event) {
    nlohmann::ordered_json j;
    j["time"] = event.time;
    j["name"] = event.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.params)
        std::visit([&, k = key](const auto& v) { params[k] = v; }, value);
    j["params"] = std::move(params);
    return j.dump();
}

AnalyticsEvent AnalyticsClient::Record(std::string name, AnalyticsParams params) {
    AnalyticsEvent e{std::move(name), std::move(params), UtcTimestamp()};
    reported_.push_back(e);
    return e;
}

void MemoryAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    Record(std::move(name), std::move(params));
}

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path file, WarningSink warn)
    : file_(std::move(file)), warn_(std::move(warn)), writer_([this] { WriterLoop(); }) {}

FileAnalyticsClient::~FileAnalyticsClient() {
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void FileAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    buffer_.push_back(AnalyticsEventJson(Record(std::move(name), std::move(params))));
}

void FileAnalyticsClient::WarnIfFailed() {
    bool failed;
    {
        std::lock_guard lock(mutex_);
        failed = failed_;
    }
    // The log belongs to the frame thread, so the writer only notes the failure.
    if (failed && !warned_) {
        warned_ = true;
        if (warn_) warn_("analytics: cannot write " + file_.string() + "; events are kept for the next send");
    } else if (!failed) {
        warned_ = false;
    }
}

void FileAnalyticsClient::SendBufferedEvents() {
    WarnIfFailed();
    {
        std::lock_guard lock(mutex_);
        for (auto& line : buffer_) pendingLines_.push_back(std::move(line));
        while (pendingLines_.size() > kMaxPending) pendingLines_.pop_front();
        retry_ = !pendingLines_.empty();
    }
    buffer_.clear();
    wake_.notify_one();
}

void FileAnalyticsClient::Flush() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !busy_ && (pendingLines_.empty() || !retry_); });
    }
    WarnIfFailed();
}

bool FileAnalyticsClient::WriteBatch(const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // One write, so a batch lands whole or not at all as far as the process is concerned.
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
    if (ok && ::fsync(fd) != 0) ok = false;
    ::close(fd);
    return ok;
}

void FileAnalyticsClient::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (!pendingLines_.empty() && retry_); });
        if (pendingLines_.empty() || !retry_) {
            if (stop_) return;
            continue;
        }
        std::string text;
        const std::size_t count = pendingLines_.size();
        for (const auto& l : pendingLines_) {
            text += l;
            text += '\n';
        }
        busy_ = true;
        lock.unlock();
        const bool ok = WriteBatch(text);
        lock.lock();
        busy_ = false;
        if (ok) {
            pendingLines_.erase(pendingLines_.begin(), pendingLines_.begin() + static_cast<long>(count));
            failed_ = false;
            retry_ = !pendingLines_.empty();
        } else {
            failed_ = true;   // keep the events; the next send tries again
            retry_ = false;
        }
        idle_.notify_all();
        if (stop_ && !retry_) return;
    }
}

}  // namespace tp
