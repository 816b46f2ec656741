#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/services/PreferenceStore.h"

namespace tp {

// Keeps the values in a JSON object of string to integer, rewritten atomically on every SetInt:
// the file on disk is always either the previous complete version or the new one.
class FilePreferenceStore final : public PreferenceStore {
public:
    using WarningSink = std::function<void(std::string_view)>;

    // The system calls of a save, replaceable so that a test can make one fail part-way.
    // Each behaves like its POSIX namesake: -1 with errno on failure, and write may write less
    // than asked. An empty member means the real call.
    struct FileOps {
        std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
        std::function<int(int fd)> fsync;
        std::function<int(const char* from, const char* to)> rename;
    };

    static constexpr const char* kFileName = "prefs.json";

    // Loads `file`, following symbolic links to the file they name. A missing file gives an
    // empty store and no warning. A corrupted, truncated or unreadable file (not a JSON object)
    // gives an empty store and exactly one warning through `warn`; the file is left as it is
    // until the next SetInt replaces it. In a good file, a member that is not an integer in int
    // range costs one warning and is kept as it stands, never used and written back unchanged;
    // the integers beside it are read. Anything but a regular file at the path (a device, a
    // pipe, a folder) is never read nor replaced: the store warns and keeps its values in
    // memory. Temporary files that a killed save left behind are removed. `warn` may be empty.
    FilePreferenceStore(std::filesystem::path file, WarningSink warn);
    FilePreferenceStore(std::filesystem::path file, WarningSink warn, FileOps ops);

    // $XDG_DATA_HOME/trackpaint when XDG_DATA_HOME is set and absolute, otherwise
    // $HOME/.local/share/trackpaint (relative to the working directory when HOME is unset).
    [[nodiscard]] static std::filesystem::path DefaultDirectory();

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const override;
    // Keeps the value in memory and saves the whole store. A failed save leaves the previous
    // file in place, removes its temporary file and reports one warning; the value is kept in
    // memory and written with the next successful save.
    void SetInt(std::string_view key, int value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;

    [[nodiscard]] const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    void Save();
    void Warn(const std::string& message) const;

    std::filesystem::path file_;
    WarningSink warn_;
    FileOps ops_;
    std::map<std::string, int, std::less<>> values_;
    std::string others_;  // JSON object of the members that are not integers, kept as read
};

}  // namespace tp
