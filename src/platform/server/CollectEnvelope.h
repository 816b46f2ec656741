#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tp {

// One game event as the collector receives it: the event line the game writes (time, name,
// params) inside an envelope that says who sent it and what was played. No personal data: the
// install id is random, made once per install.
//   {"installId": 32 hex, "eventId": 32 hex, "buildId": 16 hex, "levelHash": 16 hex,
//    "event": {"time": "2026-12-23T07:40:00Z", "name": ..., "params": {...}}}
struct CollectedEvent {
    std::string installId;
    std::string eventId;
    std::string buildId;
    std::string levelHash;
    std::string time;  // UTC, ISO 8601, as the game reported it
    std::string name;
    int level = 0;
    std::optional<bool> win;
    std::string params;  // the params object as JSON text
};

// The build id of events the desktop game wrote (imported from events.jsonl), and the level
// hash of an event whose level is not known.
inline constexpr const char* kDesktopBuildId = "0000000000000000";
inline constexpr const char* kUnknownLevelHash = "0000000000000000";

// Bodies larger than this are refused before they are parsed (decoded size).
inline constexpr std::size_t kMaxCollectBodyBytes = 4096;
// Objects and arrays nested deeper than this are refused before they are parsed.
inline constexpr int kMaxCollectDepth = 4;

// Why a body is refused (a short text for the 400 answer), or "" with `out` filled in.
[[nodiscard]] std::string ParseCollectBody(std::string_view body, CollectedEvent& out);

// The envelope's JSON text for an event line (the game's own JSON of the event).
[[nodiscard]] std::string CollectEnvelopeJson(std::string_view installId, std::string_view eventId,
                                              std::string_view buildId, std::string_view levelHash,
                                              std::string_view eventJson);

[[nodiscard]] bool IsLowerHexId(std::string_view text, std::size_t length);

}  // namespace tp
