/*
 * Reads small files whole, refusing whatever is not a regular file or is over its limit, and
 * returns failures as text. ReadBoundedFile checks the path, opens it, checks the open descriptor
 * again and then reads into a growing buffer. That buffer may reach one byte past the limit, which
 * is how an oversized file is noticed. On any failure `text` is left empty.
 */
#include "engine/content/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tp {

namespace {

std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string Unreachable(int error) {
    if (error == ENOENT) return "does not exist";
    if (error == ELOOP) return "is a loop of symbolic links";
    return std::string("cannot be read: ") + std::strerror(error);
}

std::string TooLarge(const FileLimit& limit) {
    return "is larger than the limit of " + ByteSizeText(limit.bytes) + " for " + limit.kind;
}

}  // namespace

// A unit is used only when it divides the size exactly, so nothing is rounded: 1572864 gives "1536
// KiB" and 1000 gives "1000 bytes".
std::string ByteSizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string NotARegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0) return Unreachable(errno);
    return S_ISREG(st.st_mode) ? std::string() : NotRegular(st.st_mode);
}

std::string ReadBoundedFile(const std::string& path, const FileLimit& limit, std::string& text) {
    text.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Unreachable(errno);
    if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode);
    if (static_cast<std::size_t>(st.st_size) > limit.bytes) return TooLarge(limit);
    // O_NONBLOCK keeps the open from waiting on a pipe put there since the check, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Unreachable(errno);
    // The path may have been replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return NotRegular(st.st_mode);
    }
    // A file that grows while it is read (or reports no size) is still read only to the limit.
    text.resize(std::min(static_cast<std::size_t>(st.st_size), limit.bytes) + 1);
    // The spare byte lets an unchanged file finish without growing the buffer: 100 bytes fill part
    // of 101, and the next read returns 0.
    std::size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            // A full buffer of limit + 1 bytes already proves the file too large, so reading
            // stops.
            if (done > limit.bytes) break;
            // Doubles up to that cap: with a limit of 100, 41 grows to 82 and then 101.
            text.resize(std::min(2 * text.size(), limit.bytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            text.clear();
            return Unreachable(error);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file of exactly the limit is accepted.
    if (done > limit.bytes) {
        text.clear();
        return TooLarge(limit);
    }
    text.resize(done);
    return {};
}

}  // namespace tp
