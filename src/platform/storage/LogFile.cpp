/*
 * Appends lines to a bounded text file that is opened on demand. WriteLine makes sure a stream is
 * open, rotates when the next line would pass the bound, then writes and flushes. size_ follows
 * the length of the current file and decides when to rotate. Failures go through Fail, which
 * closes the stream and sets failed_, so that later calls return without touching the disk or
 * reporting again.
 */
#include "platform/storage/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/storage/DataFolder.h"

namespace tp {

namespace fs = std::filesystem;

LogFile::LogFile(fs::path file, std::uintmax_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes) {}

LogFile::~LogFile() {
    if (out_) std::fclose(out_);
}

fs::path LogFile::RotatedPath() const {
    fs::path p = file_;
    p += ".1";
    return p;
}

void LogFile::Fail(std::string_view what) {
    failed_ = true;
    if (out_) {
        std::fclose(out_);
        out_ = nullptr;
    }
    if (onError_) {
        const std::string message =
            "cannot write the log " + file_.string() + ": " + std::string(what);
        onError_(message, errorContext_);
    }
}

bool LogFile::Open() {
    if (out_) return true;
    if (failed_) return false;
    std::error_code ec;
    if (file_.has_parent_path()) MakePrivateFolder(file_.parent_path());
    std::string problem;
    fs::path target = WriteTarget(file_, problem);
    if (target.empty()) {
        Fail(problem);
        return false;
    }
    // A log left large by an earlier run starts this one rotated.
    const std::uintmax_t existing = fs::is_regular_file(target, ec) ? fs::file_size(target, ec) : 0;
    if (!ec && existing >= maxBytes_) {
        // Rotate renames file_ and not target, so the open below has to go to file_.
        Rotate();
        target = file_;
    }
    // Appends only to a regular file, and through no link put there since it was looked at.
    const int fd = ::open(
        target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    // O_NONBLOCK keeps the open from hanging on a pipe without a reader. The type is then read
    // from the descriptor, so it describes what was opened, whatever the name points to now.
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = fd < 0 ? errno : EINVAL;
        if (fd >= 0) ::close(fd);
        Fail(fd < 0 ? std::strerror(error) : "not a regular file");
        return false;
    }
    out_ = ::fdopen(fd, "ab");
    if (!out_) {
        ::close(fd);
        Fail(std::strerror(errno));
        return false;
    }
    size_ = ec ? 0 : (existing >= maxBytes_ ? 0 : existing);
    return true;
}

void LogFile::Rotate() {
    if (out_) {
        std::fclose(out_);
        out_ = nullptr;
    }
    std::error_code ec;
    fs::rename(file_, RotatedPath(), ec);
    // When the rename fails the old lines are given up, so that the file can start again from
    // zero.
    if (ec) fs::remove(file_, ec);
    size_ = 0;
}

void LogFile::WriteLine(std::string_view line) {
    if (!Open()) return;
    const std::uintmax_t bytes = line.size() + 1;
    // The newline counts too: with a bound of 100 and 95 bytes held, a line of 4 still fits and
    // one of 5 rotates. An empty file is not rotated, as that would gain no room.
    if (size_ > 0 && size_ + bytes > maxBytes_) {
        Rotate();
        if (!Open()) return;
    }
    // A single line longer than the bound is cut, so the file still keeps its bound.
    const std::size_t keep =
        static_cast<std::size_t>(std::min<std::uintmax_t>(line.size(), maxBytes_ - 1));
    if (std::fwrite(line.data(), 1, keep, out_) != keep || std::fputc('\n', out_) == EOF ||
        std::fflush(out_) != 0) {
        Fail(std::strerror(errno));
        return;
    }
    size_ += keep + 1;
}

}  // namespace tp
