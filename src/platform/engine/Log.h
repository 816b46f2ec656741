#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// Which kind of line: the game's own lines ("CLOSE", the totals, the "P " lines) are Game;
// everything the platform says about itself is Platform; problems worth a look are Warning.
enum class LogChannel { Game, Platform, Warning };

struct LogLine {
    LogChannel channel = LogChannel::Platform;
    std::string text;
};

// The debug log of one engine instance: plain lines, echoed to stderr (unless switched off)
// and handed to every attached sink in the order written.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);
    void SetEchoToStderr(bool echo) { echo_ = echo; }

    void Write(LogChannel channel, std::string_view text);
    void Game(std::string_view text) { Write(LogChannel::Game, text); }
    void Info(std::string_view text) { Write(LogChannel::Platform, text); }
    void Warning(std::string_view text) { Write(LogChannel::Warning, text); }

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
    bool echo_ = true;
};

// Collects every line of a log, for tests and the headless runner.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogLine>& lines() const { return lines_; }
    [[nodiscard]] std::vector<std::string> Texts(LogChannel channel) const;
    // Every line not on the given channel, in order.
    [[nodiscard]] std::vector<std::string> TextsExcept(LogChannel channel) const;
    void Clear() { lines_.clear(); }

private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace tp
