/*
 * Passes each log line to stderr, if echo is on, and then to the sinks in the order they were
 * added. LogCapture is such a sink, keeping copies of the lines for as long as it lives.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace tp {

int Log::AddSink(Sink sink) {
    const int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    // Ids are not reused, so a stale or unknown id removes nothing.
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::Write(LogChannel channel, std::string_view text) {
    if (echo_) {
        const char* tag = channel == LogChannel::Game      ? ""
                          : channel == LogChannel::Warning ? "warning: "
                                                           : "trackpaint: ";
        // The length is passed explicitly because a string_view need not end in a zero byte.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (sinks_.empty()) return;
    const LogLine line{channel, std::string(text)};
    // A sink may remove itself; walk a stable count.
    for (std::size_t i = 0; i < sinks_.size(); ++i) sinks_[i].sink(line);
}

// The sink holds this object's address, so the destructor must remove it, and the log must outlive
// the capture.
LogCapture::LogCapture(Log& log)
    : log_(log), id_(log.AddSink([this](const LogLine& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() {
    log_.RemoveSink(id_);
}

std::vector<std::string> LogCapture::Texts(LogChannel channel) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.channel == channel) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::TextsExcept(LogChannel channel) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.channel != channel) out.push_back(l.text);
    return out;
}

}  // namespace tp
