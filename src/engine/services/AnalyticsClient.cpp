/*
 * Records analytics events and writes them as JSON. AppendAnalyticsEventJson writes the text
 * directly into the caller's buffer and turns to AnalyticsEventJson, which goes through the JSON
 * library, when a string is not valid UTF-8. The direct text follows the library's format, so a
 * change to one has to be matched in the other. Record fills a slot from NextRecord, which reuses
 * the oldest kept event or takes a spare set aside by Reserve.
 */
#include "engine/services/AnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

namespace tp {

void UtcTimestamp(std::string& out) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // A four-digit year gives 20 characters, which fit with the closing zero; assign then reuses
    // the capacity `out` already has.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    out.assign(buf);
}

std::string UtcTimestamp() {
    std::string out;
    UtcTimestamp(out);
    return out;
}

namespace {

// The JSON library's text of a string without the quotes; false when it is not valid UTF-8
// (which the library refuses). Copied through: everything but the escapes it writes.
bool AppendEscaped(std::string_view s, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    int follow = 0;  // continuation bytes still due
    for (const char ch : s) {
        const auto byte = static_cast<unsigned char>(ch);
        if (follow > 0) {
            if ((byte & 0xC0) != 0x80) return false;
            --follow;
            out += ch;
            continue;
        }
        if (byte >= 0x80) {
            // The lead byte tells how many bytes follow: 0xC3 opens a two-byte character, so one
            // is due. A continuation byte without a lead, 0xC0, 0xC1 and anything above 0xF4 are
            // refused.
            if (byte >= 0xC2 && byte <= 0xDF)
                follow = 1;
            else if (byte >= 0xE0 && byte <= 0xEF)
                follow = 2;
            else if (byte >= 0xF0 && byte <= 0xF4)
                follow = 3;
            else
                return false;
            out += ch;
            continue;
        }
        switch (byte) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                // Control characters without a short escape are written as four hex digits: 0x1F
                // gives 001f, from high digit 1 and low digit f.
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    // Text that stops in the middle of a character still has bytes due and is refused.
    return follow == 0;
}

// Overlong forms, surrogates and code points past U+10FFFF, which the check above lets by.
bool StrictUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        // Only a lead byte from 0xE0 up can need the narrower range for its second byte. For
        // example, 0xED followed by 0xA0 would begin a surrogate.
        if (b < 0xE0 || i + 1 >= s.size()) continue;
        const auto next = static_cast<unsigned char>(s[i + 1]);
        if ((b == 0xE0 && next < 0xA0) || (b == 0xED && next > 0x9F) ||
            (b == 0xF0 && next < 0x90) || (b == 0xF4 && next > 0x8F))
            return false;
    }
    return true;
}

bool AppendString(std::string_view s, std::string& out) {
    out += '"';
    // A refusal leaves the opening quote and part of the text in `out`; AppendAnalyticsEventJson
    // cuts them off.
    if (!AppendEscaped(s, out) || !StrictUtf8(s)) return false;
    out += '"';
    return true;
}

// `ok` is cleared on failure and never set back to true, so one bad string marks the whole event.
void AppendValue(const AnalyticsValue& value, std::string& out, bool& ok) {
    if (const int* i = std::get_if<int>(&value)) {
        char buf[16];
        const char* end = std::to_chars(buf, buf + sizeof buf, *i).ptr;
        out.append(buf, static_cast<std::size_t>(end - buf));
    } else if (const bool* b = std::get_if<bool>(&value)) {
        out += *b ? "true" : "false";
    } else if (const float* f = std::get_if<float>(&value)) {
        // As the library writes a number: its shortest round trip of the double, or null.
        const double d = *f;
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        char buf[64];
        // Widening shows in the digits: 0.1f is written as 0.10000000149011612, the shortest text
        // that reads back as the same double.
        const char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, static_cast<std::size_t>(end - buf));
    } else {
        ok = AppendString(std::get<std::string>(value), out) && ok;
    }
}

}  // namespace

void AppendAnalyticsEventJson(const AnalyticsEvent& event, std::string& out) {
    // Marks where this event begins, so a failed attempt can be undone without losing what the
    // caller already had in `out`.
    const std::size_t start = out.size();
    bool ok = true;
    out += "{\"time\":";
    ok = AppendString(event.time, out) && ok;
    out += ",\"name\":";
    ok = AppendString(event.name, out) && ok;
    out += ",\"params\":{";
    const AnalyticsParams& params = event.params;
    bool first = true;
    // For a=1, b=2, a=3 the first turn finds last = 2 and writes a as 3, the second writes b as 2,
    // and the third is skipped as seen.
    for (std::size_t i = 0; i < params.size(); ++i) {
        // A key given twice keeps its first place and takes its last value, as in the library.
        const std::string& key = params[i].first;
        bool seen = false;
        for (std::size_t k = 0; k < i && !seen; ++k) seen = params[k].first == key;
        if (seen) continue;
        std::size_t last = i;
        for (std::size_t k = i + 1; k < params.size(); ++k)
            if (params[k].first == key) last = k;
        if (!first) out += ',';
        first = false;
        ok = AppendString(key, out) && ok;
        out += ':';
        AppendValue(params[last].second, out, ok);
    }
    out += "}}";
    if (!ok) {
        // Not UTF-8: the library's own answer (it refuses such text).
        out.resize(start);
        // The library throws on such text, so the exception leaves `out` as it was before the
        // call.
        out += AnalyticsEventJson(event);
    }
}

std::string AnalyticsEventJson(const AnalyticsEvent& event) {
    // The ordered kind keeps keys in the order they were added; assigning to a key again replaces
    // its value in place.
    nlohmann::ordered_json j;
    j["time"] = event.time;
    j["name"] = event.name;
    // Made an object explicitly, so that an event without params gives {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.params)
        std::visit([&, k = key](const auto& v) { params[k] = v; }, value);
    j["params"] = std::move(params);
    return j.dump();
}

void AnalyticsClient::KeepReported(std::size_t count) {
    keep_ = count;
    // The newest events are at the back, so the surplus goes from the front: with 5 held and a
    // count of 2, the first 3 are erased.
    if (reported_.size() > keep_)
        reported_.erase(reported_.begin(), reported_.end() - static_cast<std::ptrdiff_t>(keep_));
}

namespace {
constexpr std::size_t kTimeLength = 32;
}

void AnalyticsClient::Reserve(std::size_t more) {
    reported_.reserve(reported_.size() + more);
    spare_.reserve(more);
    // Tops the spares up to `more` in total: with 3 left and 5 asked for, 2 are added.
    while (spare_.size() < more) {
        spare_.emplace_back();
        spare_.back().time.reserve(kTimeLength);
    }
}

// The slot may still hold an earlier event's data, so Record assigns name, params and time every
// time.
AnalyticsEvent& AnalyticsClient::NextRecord() {
    if (keep_ == 0) return unkept_;
    // At the limit, a, b, c becomes b, c, a, and a is handed out to be overwritten; the list stays
    // oldest first.
    if (reported_.size() >= keep_) {
        // The oldest record's storage takes the new event.
        std::rotate(reported_.begin(), reported_.begin() + 1, reported_.end());
        return reported_.back();
    }
    if (spare_.empty()) return reported_.emplace_back();
    reported_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    return reported_.back();
}

// The returned reference is good only until the records next change, since a later call may move,
// overwrite or erase this one.
const AnalyticsEvent& AnalyticsClient::Record(std::string name, AnalyticsParams params) {
    AnalyticsEvent& e = NextRecord();
    e.name = std::move(name);
    e.params = std::move(params);
    UtcTimestamp(e.time);
    return e;
}

void MemoryAnalyticsClient::ReportEvent(std::string name, AnalyticsParams params) {
    Record(std::move(name), std::move(params));
}

}  // namespace tp
