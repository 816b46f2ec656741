/*
 * Turns tap texts into scripted presses, runs a match without a window and words its result.
 * ParseTaps produces the list that MatchOptions carries in `taps`; RunMatch takes those options,
 * drives a ScriptedMatch step by step and hands back its report; SummarizeMatch works from the
 * report's JSON document alone. The three functions share no state, and ParseTaps reports failure
 * by a non-empty text rather than by throwing.
 */
#include "game/MatchRunner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>

#include "engine/content/JsonWriter.h"
#include "engine/content/ShownName.h"
#include "engine/math/FloatText.h"
#include "game/ScriptedMatch.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

// `out` is written only on success, so a caller's default survives a refused text.
bool ParseFiniteFloat(std::string_view text, float& out) {
    const std::optional<float> value = ParseFloat(text);
    if (!value || !std::isfinite(*value)) return false;
    out = *value;
    return true;
}

// Written as a number, or as one of the words for a number that is not finite: a value that
// does not fit a float is then named as such rather than as a malformed press.
bool NumberLike(std::string_view text) {
    if (text.empty()) return false;
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // One leading sign is dropped so that "-inf" and "+nan" match the words below.
    if (lower[0] == '+' || lower[0] == '-') lower.erase(0, 1);
    if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
    // A loose character test, enough to choose an error message: "1e99" counts as a number, a lone
    // "e" does not because it has no digit.
    return lower.find_first_not_of("0123456789.e+-") == std::string::npos &&
           lower.find_first_of("0123456789") != std::string::npos;
}

// The whole text has to be consumed: "12x" stops at the x and fails, though `out` then already
// holds 12. std::from_chars takes no leading '+' or blanks and reports a value beyond int as an
// error.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// On an error `out` keeps the taps parsed before the bad one, so look at the returned text before
// using the list.
std::string ParseTaps(const std::vector<TapSpec>& specs, std::vector<ScriptedTap>& out) {
    out.clear();
    int previous = 0;
    for (const TapSpec& spec : specs) {
        ScriptedTap tap;
        std::string_view text = spec.text;
        int frame = 0;
        // The last '@' splits off the frame, so a track id may contain one as long as a frame
        // follows: "a@b:1@5" is "a@b:1" on frame 5, while "a@b:1" is refused for the frame "b:1".
        if (auto at = text.rfind('@'); at != std::string_view::npos) {
            if (!ParseInt(text.substr(at + 1), frame))
                return "bad frame in tap \"" + ShownValue(spec.text) + "\"";
            text = text.substr(0, at);
        } else {
            // No frame after the last one there is: the same refusal as a frame that does not
            // increase.
            frame = previous < std::numeric_limits<int>::max() ? previous + 1 : previous;
        }
        if (frame < 1) return "tap frames start at 1: \"" + ShownValue(spec.text) + "\"";
        if (frame <= previous)
            return "tap frames must increase (one press per frame): \"" + spec.text +
                   "\" after frame " + std::to_string(previous);
        if (spec.onTrack) {
            // Split at the last colon, since an id may hold colons itself: "a:b:2.5" is track
            // "a:b" at distance 2.5. A colon in first place would leave an empty id.
            const auto colon = text.rfind(':');
            float d = 0.0f;
            if (colon == std::string_view::npos || colon == 0)
                return "expected ID:D[@F] in \"" + ShownValue(spec.text) + "\"";
            if (!ParseFiniteFloat(text.substr(colon + 1), d))
                return NumberLike(text.substr(colon + 1))
                           ? "the distance in \"" + spec.text + "\" is not a finite 32-bit number"
                           : "expected ID:D[@F] in \"" + ShownValue(spec.text) + "\"";
            if (d < 0.0f)
                return "distances along a track start at 0: \"" + ShownValue(spec.text) + "\"";
            tap.track = std::string(text.substr(0, colon));
            tap.distance = d;
        } else {
            const auto comma = text.find(',');
            glm::vec2 p;
            if (comma == std::string_view::npos || !ParseFiniteFloat(text.substr(0, comma), p.x) ||
                !ParseFiniteFloat(text.substr(comma + 1), p.y))
                return "expected X,Y[@F] in \"" + ShownValue(spec.text) + "\"";
            // Set only once both coordinates have parsed; a track tap leaves `screen` empty, which
            // tells the two kinds apart.
            tap.screen = p;
        }
        tap.frame = frame;
        // The next tap without a frame counts on from here: "5,5@10" followed by "6,6" gives
        // frames 10 and 11.
        previous = frame;
        out.push_back(tap);
    }
    return {};
}

// The report is taken even when Start returns false, in which case no step is run. The loop body
// is empty because Step does the work and its result says whether to go on.
MatchReport RunMatch(const MatchOptions& options) {
    ScriptedMatch match(options);
    if (match.Start())
        while (match.Step()) {
        }
    return match.Report();
}

// The keys read here must all be present, with null for a frame that never came: operator[] on a
// const document does not add a missing key and must not be asked for one.
std::string SummarizeMatch(const nlohmann::ordered_json& doc) {
    std::ostringstream out;
    const auto& level = doc["level"];
    out << "Level " << level["index"].get<int>() + 1 << ": " << level["name"].get<std::string>()
        << (level["tutorial"].get<bool>() ? " (tutorial)" : "") << "\n";
    out << "Touches: " << doc["touches"].size();
    if (!doc["launchFrame"].is_null())
        out << ", launched on frame " << doc["launchFrame"].get<int>();
    out << "\n";
    for (const auto& t : doc["touches"])
        out << "  frame " << t["frame"].get<int>() << ": " << t["outcome"].get<std::string>()
            << "\n";
    // Has to return before the result is read: WriteMatchState leaves "win" null until the match
    // is over, and get<bool>() throws on null.
    if (doc["endFrame"].is_null()) {
        out << "The match did not end within the frames allowed.\n";
        return out.str();
    }
    // The points go through DumpJson because the stream's own formatting would round them to six
    // significant digits.
    out << "Ended on frame " << doc["endFrame"].get<int>() << " with "
        << doc["balls"].get<std::size_t>() << " balls; " << DumpJson(doc["allPoints"])
        << " units in all\n";
    for (const auto& r : doc["result"])
        out << "  " << r["color"].get<std::string>() << ": " << DumpJson(r["percentCompleteValue"])
            << "%\n";
    out << (doc["win"].get<bool>() ? "You win!" : "You lose.") << "\n";
    return out.str();
}

}  // namespace tp
