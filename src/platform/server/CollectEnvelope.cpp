/*
 * Checks a posted body and reads it into a CollectedEvent, and builds the same envelope from its
 * parts. ParseCollectBody runs the cheap limits on size and nesting first, then parses, then
 * checks the ids, the event's shape and its parameters. The first failed check returns its reason,
 * by which time `out` may be partly filled, so callers use it only when the reason is empty.
 */
#include "platform/server/CollectEnvelope.h"

#include <array>

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsEventTable.h"

namespace tp {

namespace {

// Deepest nesting of objects and arrays outside strings; stops counting past `limit`.
int NestingDepth(std::string_view body, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, so brackets inside text are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // {"event":{"params":{}}} reaches 3, so with a limit of 4 a parameter may hold one
            // more level.
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == '}' || c == ']') {
            // A stray closer can take the depth below zero; such a body is not valid JSON and
            // fails in the parser.
            --depth;
        }
    }
    return deepest;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "YYYY-MM-DDTHH:MM:SSZ" with plausible fields.
bool IsUtcTime(std::string_view t) {
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    if (t.size() != kShape.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (kShape[i] == 'd' ? !IsDigit(t[i]) : t[i] != kShape[i]) return false;
    // Reads two digits as a number, which relies on the shape check above. In
    // 2026-12-23T07:40:00Z, field(5) is 12 and field(11) is 7. Seconds may be 60 for a leap
    // second.
    auto field = [&](std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
    return field(5) >= 1 && field(5) <= 12 && field(8) >= 1 && field(8) <= 31 && field(11) <= 23 &&
           field(14) <= 59 && field(17) <= 60;
}

}  // namespace

// Capitals are refused, so an id has just one accepted spelling.
bool IsLowerHexId(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!IsDigit(c) && !(c >= 'a' && c <= 'f')) return false;
    return true;
}

std::string ParseCollectBody(std::string_view body, CollectedEvent& out) {
    if (body.size() > kMaxCollectBodyBytes) return "body too large";
    if (NestingDepth(body, kMaxCollectDepth) > kMaxCollectDepth) return "nested too deeply";
    // With exceptions turned off, bad text comes back as a discarded value. The ordered type keeps
    // members as they were sent, so the params text written at the end has the sender's order.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(body, nullptr, false);
    if (doc.is_discarded()) return "not JSON";
    if (!doc.is_object()) return "not a JSON object";
    struct Id {
        const char* key;
        std::size_t length;
        std::string* into;
    };
    const std::array<Id, 4> ids = {Id{"installId", 32, &out.installId},
                                   Id{"eventId", 32, &out.eventId}, Id{"buildId", 16, &out.buildId},
                                   Id{"levelHash", 16, &out.levelHash}};
    for (const Id& id : ids) {
        const auto it = doc.find(id.key);
        if (it == doc.end()) return std::string(id.key) + " is missing";
        // The type is tested first because get_ref throws on a value that is not a string.
        if (!it->is_string() || !IsLowerHexId(it->get_ref<const std::string&>(), id.length))
            return std::string(id.key) + " is not " + std::to_string(id.length) +
                   " lowercase hex characters";
        *id.into = it->get<std::string>();
    }
    const auto event = doc.find("event");
    if (event == doc.end()) return "event is missing";
    // The four ids and the event are known to be present, so a size other than 5 means an extra
    // member.
    if (doc.size() != ids.size() + 1) return "the envelope has a member it does not take";
    if (!event->is_object()) return "event is not an object";
    const auto time = event->find("time");
    const auto name = event->find("name");
    const auto params = event->find("params");
    if (time == event->end() || !time->is_string() ||
        !IsUtcTime(time->get_ref<const std::string&>()))
        return "event.time is not a UTC time like 2026-12-23T07:40:00Z";
    if (name == event->end() || !name->is_string()) return "event.name is not a string";
    if (params == event->end()) return "event.params is missing";
    if (event->size() != 3) return "event has a member it does not take";
    // Has to pass before the reads below: get and at throw on a wrong type or an absent member.
    // The copy converts the ordered params to the plain json type.
    const std::string reason =
        CheckAnalyticsEvent(name->get_ref<const std::string&>(), nlohmann::json(*params));
    if (!reason.empty()) return "event." + reason;
    out.time = time->get<std::string>();
    out.name = name->get<std::string>();
    // A daily level has no index of its own: it counts under the sequence's current one.
    const auto level = params->find("level");
    // Params with "current": 7 and no "level" give level 7.
    out.level = level != params->end() ? level->get<int>() : params->at("current").get<int>();
    const auto win = params->find("win");
    // An event without `win` stays empty, which is distinct from a loss.
    out.win = win != params->end() ? std::optional<bool>(win->get<bool>()) : std::nullopt;
    out.params = params->dump();
    return "";
}

std::string CollectEnvelopeJson(std::string_view installId, std::string_view eventId,
                                std::string_view buildId, std::string_view levelHash,
                                std::string_view eventJson) {
    // The parts are inserted without escaping, so the ids must be free of quotes and backslashes
    // and `eventJson` must already be valid JSON.
    std::string out;
    out.reserve(eventJson.size() + 160);
    out += "{\"installId\":\"";
    out += installId;
    out += "\",\"eventId\":\"";
    out += eventId;
    out += "\",\"buildId\":\"";
    out += buildId;
    out += "\",\"levelHash\":\"";
    out += levelHash;
    out += "\",\"event\":";
    out += eventJson;
    out += '}';
    return out;
}

}  // namespace tp
