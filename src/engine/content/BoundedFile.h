#pragma once

#include <cstddef>
#include <string>

namespace tp {

// How much the game reads of one kind of file, far above the largest file shipped or used by a
// stress test: beyond it a file is an error, never a read that grows without bound.
struct FileLimit {
    std::size_t bytes;
    const char* kind;  // "content files"
};
inline constexpr FileLimit kContentFileLimit{4u << 20, "content files"};
inline constexpr FileLimit kFontFileLimit{16u << 20, "font files"};
inline constexpr FileLimit kReplayFileLimit{4u << 20, "replays"};
inline constexpr FileLimit kPreferenceFileLimit{1u << 20, "preference files"};

// Reads the whole of the regular file at `path` into `text`. The path is checked to name a
// regular file before it is opened, so a pipe, a device or a folder is never opened, and the
// open does not block. Returns "" or what is wrong, worded to follow the file's name ("is a
// named pipe (FIFO), not a regular file"; "is larger than the limit of 4 MiB for content
// files"). Never throws.
std::string ReadBoundedFile(const std::string& path, const FileLimit& limit, std::string& text);

// What keeps `path` from being read as a regular file, worded as ReadBoundedFile words it, or ""
// when it is one. Never throws, never opens the path.
std::string NotARegularFile(const std::string& path);

// "4 MiB", "512 KiB", "100 bytes".
std::string ByteSizeText(std::size_t bytes);

}  // namespace tp
