/*
 * Hands each log line to stderr and the attached sinks, and can gather lines for reading later.
 * Write fills one reused line and passes it to the sinks in turn. LogCapture is such a sink: it
 * appends all text to one string, notes where each line lies, and builds separate strings only
 * when asked.
 */
#include "engine/scene/Log.h"

#include <algorithm>
#include <cstdio>

namespace tp {

int Log::AddSink(Sink sink) {
    const int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::Write(LogChannel channel, std::string_view text) {
    if (echo_) {
        const char* tag = channel == LogChannel::Game      ? ""
                          : channel == LogChannel::Warning ? "warning: "
                                                           : "trackpaint: ";
        // A string_view need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (sinks_.empty()) return;
    // Reached when a sink writes to the log: the outer call's sinks are still reading scratch_, so
    // this line needs storage of its own.
    if (writing_) {
        const LogLine line{channel, std::string(text)};
        for (std::size_t i = 0; i < sinks_.size(); ++i) sinks_[i].sink(line);
        return;
    }
    writing_ = true;
    scratch_.channel = channel;
    scratch_.text.assign(text);
    // A sink may remove itself; walk a stable count.
    for (std::size_t i = 0; i < sinks_.size(); ++i) sinks_[i].sink(scratch_);
    writing_ = false;
}

namespace {
constexpr std::size_t kReservedLines = 64;
constexpr std::size_t kReservedBytes = 4096;
}  // namespace

// The sink holds `this` and the destructor uses log_, so the log must outlive the capture.
LogCapture::LogCapture(Log& log)
    : log_(log), id_(log.AddSink([this](const LogLine& line) { Add(line); })) {
    ReserveMore(kReservedLines, kReservedBytes);
}

LogCapture::~LogCapture() {
    log_.RemoveSink(id_);
}

void LogCapture::Add(const LogLine& line) {
    // The offset is the text size before the append: after "ab", the line "cde" is stored as from
    // 2, size 3.
    lines_.push_back({line.channel, text_.size(), line.text.size()});
    text_ += line.text;
}

void LogCapture::Clear() {
    lines_.clear();
    text_.clear();
}

void LogCapture::ReserveMore(std::size_t lines, std::size_t bytes) {
    lines_.reserve(lines_.size() + lines);
    text_.reserve(text_.size() + bytes);
}

std::vector<LogLine> LogCapture::lines() const {
    std::vector<LogLine> out;
    out.reserve(lines_.size());
    for (const Stored& l : lines_) out.push_back({l.channel, std::string(TextOf(l))});
    return out;
}

std::vector<std::string> LogCapture::Texts(LogChannel channel) const {
    std::vector<std::string> out;
    for (const Stored& l : lines_)
        if (l.channel == channel) out.emplace_back(TextOf(l));
    return out;
}

std::vector<std::string> LogCapture::TextsExcept(LogChannel channel) const {
    std::vector<std::string> out;
    for (const Stored& l : lines_)
        if (l.channel != channel) out.emplace_back(TextOf(l));
    return out;
}

}  // namespace tp
