#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace tp {

// An append-only text file for the debug log that never grows without bound: once it holds
// `maxBytes`, it is renamed to "<name>.1" (replacing an older one) and a new file begins, so the
// two together stay below twice `maxBytes`. The file and its directory are made on the first
// line; a file that cannot be written is given up silently after `onError` was called once.
class LogFile {
public:
    using ErrorSink = void (*)(std::string_view message, void* context);

    static constexpr const char* kFileName = "play.log";
    static constexpr std::uintmax_t kDefaultMaxBytes = 256 * 1024;

    explicit LogFile(std::filesystem::path file, std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends `line` and a newline, and flushes, so a crash keeps what came before it.
    void WriteLine(std::string_view line);
    // Called once, with a readable message, when the file cannot be opened or written.
    void SetErrorSink(ErrorSink sink, void* context) {
        onError_ = sink;
        errorContext_ = context;
    }

    [[nodiscard]] const std::filesystem::path& path() const { return file_; }
    [[nodiscard]] std::filesystem::path RotatedPath() const;

private:
    bool Open();
    void Rotate();
    void Fail(std::string_view what);

    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    std::FILE* out_ = nullptr;
    std::uintmax_t size_ = 0;
    bool failed_ = false;
    ErrorSink onError_ = nullptr;
    void* errorContext_ = nullptr;
};

}  // namespace tp
