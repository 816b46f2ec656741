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

    Log() { scratch_.text.reserve(kLineReserve); }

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
    // The line handed to the sinks, reused so that writing allocates nothing once it has held
    // a line as long; a sink that writes to the log itself gets a line of its own.
    static constexpr std::size_t kLineReserve = 256;
    LogLine scratch_;
    bool writing_ = false;
};

// Collects every line of a log, for tests and the headless runner.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogLine> lines() const;
    [[nodiscard]] std::vector<std::string> Texts(LogChannel channel) const;
    // Every line not on the given channel, in order.
    [[nodiscard]] std::vector<std::string> TextsExcept(LogChannel channel) const;
    void Clear();
    // Makes room for `lines` more lines of `bytes` in all, so that capturing them allocates
    // nothing (a running match writes its lines into what was reserved at its start).
    void ReserveMore(std::size_t lines, std::size_t bytes);

private:
    struct Stored {
        LogChannel channel;
        std::size_t from;  // in text_
        std::size_t size;
    };
    void Add(const LogLine& line);
    [[nodiscard]] std::string_view TextOf(const Stored& s) const {
        return std::string_view(text_).substr(s.from, s.size);
    }

    Log& log_;
    int id_;
    std::vector<Stored> lines_;
    std::string text_;  // every line's text, one after another
};

}  // namespace tp
