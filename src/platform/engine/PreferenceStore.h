#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tp {

// Integer preferences kept across runs, by key.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    // The stored value, or defaultValue when the key has none.
    [[nodiscard]] virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
};

// The integer a stored text stands for: an optional '-' and decimal digits, nothing else, in int
// range. Empty otherwise (stores without types, such as a browser's localStorage, read by it).
[[nodiscard]] std::optional<int> ParseStoredInt(std::string_view text);

// Keeps the values in memory only: for tests and headless runs.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;

private:
    std::map<std::string, int, std::less<>> values_;
};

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

    // Loads `file`. A missing file gives an empty store and no warning. A corrupted, truncated
    // or unreadable file (not a JSON object, or a value that is not an integer in int range)
    // gives an empty store and exactly one warning through `warn`; the file is left as it is
    // until the next SetInt replaces it. `warn` may be empty.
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
};

}  // namespace tp
