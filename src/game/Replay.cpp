/*
 * Stores matches as JSON replay files, reads them back and turns them into options for a headless
 * run. ReadReplayFile parses the text and passes it to ReplayFromJson, which collects its errors
 * in one list and fills the result only when there are none. ReplayMatchOptions then compares the
 * rules version and a freshly computed ContentHash with the recorded ones before it sets any
 * option. ContentHash relies on LevelDiskPath to find the level file. Functions that can fail
 * return an error text, empty on success.
 */
#include "game/Replay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/BoundedFile.h"
#include "engine/content/JsonNode.h"
#include "engine/content/JsonWriter.h"
#include "game/GameContent.h"
#include "shared/ContentSpellings.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: small, stable across platforms and compilers.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    // Passing an earlier result as `h` continues that hash, so hashing "a" and then "b" equals
    // hashing "ab"; ContentHash chains its files this way.
    for (const char c : bytes) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed,
        // and the hash would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Hex16(std::uint64_t v) {
    // Sixteen digits and the terminating zero; the format pads with zeros, so the text has the
    // same length for small values.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Both spellings of a member are one canonical member (the old one, which the hashes of stored
// replays were made with), so fixing a file's spelling keeps its replays.
void CanonicalSpellings(nlohmann::json& json) {
    if (json.is_object()) {
        for (const ContentSpelling& s : kContentSpellings) {
            const auto it = json.find(s.correct);
            // An object holding both spellings is left alone, since renaming would overwrite the
            // value under the old one.
            if (it == json.end() || json.contains(s.old)) continue;
            // The value is moved out first because erasing the member invalidates `it`.
            nlohmann::json value = std::move(*it);
            json.erase(it);
            json[std::string(s.old)] = std::move(value);
        }
    }
    // Goes down through arrays as well as objects, so members at any depth are renamed.
    if (json.is_structured())
        for (auto& child : json) CanonicalSpellings(child);
}

// The file's JSON in one canonical form, or its raw bytes when it does not parse.
std::string CanonicalFile(const std::string& path) {
    std::string text;
    // An unreadable file does not stop the hash: a text with its path and the reason is hashed in
    // place of the contents.
    if (std::string wrong = ReadBoundedFile(path, kContentFileLimit, text); !wrong.empty())
        return "<" + path + " " + wrong + ">";
    // The last argument turns exceptions off; a syntax error gives a discarded value instead.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return text;
    CanonicalSpellings(parsed);
    // nlohmann::json keeps object keys sorted and dump() adds no whitespace, so {"b": 1, "a": 2}
    // and {"a":2,"b":1} give the same text. An ordered_json here would make the hash depend on
    // member order.
    return parsed.dump();
}

}  // namespace

// ordered_json keeps insertion order, so the order of these assignments is the order in the file.
nlohmann::ordered_json ReplayToJson(const Replay& r) {
    nlohmann::ordered_json doc;
    doc["format"] = kReplayFormat;
    doc["rulesVersion"] = r.rulesVersion;
    doc["contentHash"] = r.contentHash;
    doc["level"] = {{"file", r.levelFile},
                    {"index", r.levelIndex},
                    {"fromRotation", r.fromRotation},
                    {"alone", r.alone}};
    doc["seed"] = r.seed;
    // Left out when false, so replays of the authored view read as they always did.
    if (r.framed) doc["framed"] = true;
    nlohmann::ordered_json presses = nlohmann::ordered_json::array();
    // A braced list of pairs that each begin with a string becomes a JSON object, while {x, y} of
    // two numbers becomes an array, the form ReadPoint and ReadScreen expect.
    for (const ReplayPress& p : r.presses)
        presses.push_back({{"frame", p.frame},
                           {"point", {JsonFloat(p.point.x), JsonFloat(p.point.y)}},
                           {"screen", {p.screen.x, p.screen.y}}});
    doc["presses"] = presses;
    return doc;
}

namespace {

// [x, y] of two finite numbers, or of two integers at least `minimum`.
std::optional<glm::vec2> ReadPoint(const JsonNode& press) {
    const auto node = press.Member("point");
    if (!node) return std::nullopt;
    if (!node->IsArray() || node->json().size() != 2) {
        node->Error(ContentErrorKind::WrongType, "\"point\" must be [x, y]");
        return std::nullopt;
    }
    const auto e = node->Elements();
    const auto x = e[0].AsFloat(), y = e[1].AsFloat();
    if (!x || !y) return std::nullopt;
    return glm::vec2(*x, *y);
}

std::optional<glm::ivec2> ReadScreen(const JsonNode& press) {
    const auto node = press.Member("screen");
    if (!node) return std::nullopt;
    if (!node->IsArray() || node->json().size() != 2) {
        node->Error(ContentErrorKind::WrongType, "\"screen\" must be [width, height]");
        return std::nullopt;
    }
    const auto e = node->Elements();
    const auto w = e[0].AsInt(), h = e[1].AsInt();
    if (!w || !h) return std::nullopt;
    if (*w < 16 || *h < 16) {
        node->Error(ContentErrorKind::OutOfRange,
                    "\"screen\" must be [width, height], both at least 16");
        return std::nullopt;
    }
    return glm::ivec2(*w, *h);
}

// Far more presses than a match takes (one per frame at most, a match lasts seconds).
constexpr std::size_t kMaxReplayPresses = 100000;

}  // namespace

// Fills a local replay and carries on after an error, so one pass can report several problems and
// `out` is unchanged on failure.
std::string ReplayFromJson(const nlohmann::json& json, Replay& out, const std::string& shownName) {
    ContentErrors errors;
    Replay r;
    const JsonNode root(json, shownName, errors);
    if (!root.IsObject()) return shownName + ": a replay is a JSON object";
    root.KnownMembers(
        {"format", "rulesVersion", "contentHash", "level", "seed", "framed", "presses"});
    const int format = root.Int("format");
    // Compared only while no error is recorded, so a format that could not be read is not reported
    // a second time as an unsupported one.
    if (errors.empty() && format != kReplayFormat)
        root.ErrorAt("format", ContentErrorKind::OutOfRange,
                     "replay format " + std::to_string(format) + " is not the supported " +
                         std::to_string(kReplayFormat));
    r.rulesVersion = root.Int("rulesVersion", {.fallback = kRulesVersion});
    r.contentHash = root.String("contentHash");
    if (const auto seed = root.Member("seed")) {
        // The parser stores whole numbers from 0 up as unsigned, which keeps the full 64-bit
        // range; a signed value is accepted too if it is not negative. 2.0 is a float and is
        // refused.
        if (!seed->json().is_number_integer() ||
            (!seed->json().is_number_unsigned() && seed->json().get<std::int64_t>() < 0))
            seed->Error(ContentErrorKind::WrongType, "the seed is a whole number, 0 or more");
        else
            r.seed = seed->json().get<std::uint64_t>();
    }
    r.framed = root.Bool("framed", {.required = false, .fallback = false});
    if (const auto level = root.Object("level")) {
        level->KnownMembers({"file", "index", "fromRotation", "alone"});
        r.levelFile = level->String("file");
        r.levelIndex = level->Int("index", {.min = 0});
        r.fromRotation = level->Bool("fromRotation");
        r.alone = level->Bool("alone");
    }
    int previous = 0;
    for (const JsonNode& p : root.Array("presses", {.maxSize = kMaxReplayPresses})) {
        if (!p.IsObject()) {
            p.Error(ContentErrorKind::WrongType, "a press is an object");
            continue;
        }
        p.KnownMembers({"frame", "point", "screen"});
        ReplayPress press;
        // Comparing the count afterwards shows whether this press added an error, whatever earlier
        // ones did.
        const int before = static_cast<int>(errors.size());
        press.frame = p.Int("frame", {.fallback = previous + 1});
        const auto point = ReadPoint(p);
        const auto screen = ReadScreen(p);
        if (static_cast<int>(errors.size()) > before) continue;
        // `previous` starts at 0, so the first frame must be at least 1. A refused press does not
        // move it: for frames 5, 3, 4 both 3 and 4 are reported.
        if (press.frame <= previous) {
            p.ErrorAt("frame", ContentErrorKind::OutOfRange,
                      "frames must start at 1 and increase (one press per frame)");
            continue;
        }
        previous = press.frame;
        press.point = *point;
        press.screen = *screen;
        r.presses.push_back(press);
    }
    if (!errors.empty()) {
        std::string text = errors.ToString();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    out = std::move(r);
    return {};
}

// Binary mode keeps the line ending the same on each platform. An existing file is emptied on
// opening, so a failed write does not leave the old replay in place.
std::string WriteReplayFile(const std::string& path, const Replay& replay) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write the replay " + path;
    out << DumpJson(ReplayToJson(replay)) << "\n";
    // Closed before the state is tested, because buffered data may only reach the disk here and a
    // full disk would otherwise go unnoticed.
    out.close();
    return out ? std::string() : "cannot write the replay " + path;
}

// `out` is written only by a successful ReplayFromJson; a file that is too large or malformed
// leaves it as it was.
std::string ReadReplayFile(const std::string& path, Replay& out) {
    std::string text;
    if (std::string wrong = ReadBoundedFile(path, kReplayFileLimit, text); !wrong.empty())
        return "cannot read the replay " + path + ": it " + wrong;
    ContentErrors errors;
    const auto json = ParseJsonText(text, path, errors);
    if (!errors.empty()) {
        std::string message = errors.ToString();
        if (!message.empty() && message.back() == '\n') message.pop_back();
        return message;
    }
    return ReplayFromJson(*json, out, path);
}

// Tries the content's level lists first, then an unlisted file under the content folder, and
// otherwise returns the name as given. Names are compared in normal form, so "levels/./a.json"
// matches "levels/a.json".
std::string LevelDiskPath(const ContentSet& content, const std::string& levelFile) {
    const fs::path rel(levelFile);
    if (rel.is_relative() && content.FindFile(levelFile) >= 0) {
        // Files the content lists are relative to the content folder; others as given.
        for (const std::string& name : content.game.levels)
            if (fs::path(name).lexically_normal() == rel.lexically_normal())
                return (fs::path(content.game.dir) / rel).string();
        for (const std::string& name : content.game.randLevels)
            if (fs::path(name).lexically_normal() == rel.lexically_normal())
                return (fs::path(content.game.dir) / rel).string();
    }
    // A content file outside the lists, named by its content name.
    std::error_code ec;
    // A relative path that exists from the working directory wins over one of the same name under
    // the content folder. The error_code overloads report trouble as false instead of throwing.
    if (rel.is_relative() && !fs::exists(rel, ec) &&
        fs::is_regular_file(fs::path(content.game.dir) / rel, ec))
        return (fs::path(content.game.dir) / rel).string();
    return levelFile;
}

// The leading text, the file order and the separators are all part of the hash: changing one makes
// ReplayMatchOptions refuse the replays already stored.
std::string ContentHash(const ContentSet& content, const std::string& levelFile) {
    const fs::path dir(content.game.dir);
    std::uint64_t h = Fnv1a("trackpaint content\n");
    h = Fnv1a(CanonicalFile((dir / "game.json").string()), h);
    // Marks where one file ends, so text moved from the end of one to the start of the next still
    // changes the hash.
    h = Fnv1a("\n", h);
    h = Fnv1a(CanonicalFile((dir / "hud.json").string()), h);
    h = Fnv1a("\n", h);
    h = Fnv1a(CanonicalFile(LevelDiskPath(content, levelFile)), h);
    return Hex16(h);
}

// The rules and content checks come before the first assignment, so their errors leave `options`
// untouched; a level mismatch found later may leave levelIndex already set.
std::string ReplayMatchOptions(const Replay& replay, const ContentSet& content,
                               MatchOptions& options) {
    if (replay.rulesVersion != kRulesVersion)
        return "the replay was recorded under rules version " +
               std::to_string(replay.rulesVersion) + "; this build plays version " +
               std::to_string(kRulesVersion) + ", so it would not be the same match";
    const std::string hash = ContentHash(content, replay.levelFile);
    if (hash != replay.contentHash)
        return "the content has changed since the replay was recorded (" + replay.levelFile +
               ", game.json or hud.json): it would not be the same match";
    if (replay.alone) {
        options.levelFile = replay.levelFile;
    } else {
        options.levelIndex = replay.levelIndex;
        const int authored = static_cast<int>(content.levels.size());
        // With 10 levels in the sequence, indexes 0 to 9 are its own and 10 upwards come from the
        // rotation. For the former the range test must precede the lookup, which goes from the
        // sequence position to an entry of levelFileNames; the index itself must not be negative,
        // as ReplayFromJson demands.
        if (replay.fromRotation) {
            if (replay.levelIndex < authored)
                return "the replay says level " + std::to_string(replay.levelIndex) +
                       " came from the rotation, but the play sequence has that many levels";
            options.rotationFile = replay.levelFile;
        } else if (replay.levelIndex >= authored ||
                   content.levelFileNames[static_cast<std::size_t>(
                       content.levels[static_cast<std::size_t>(replay.levelIndex)])] !=
                       fs::path(replay.levelFile).lexically_normal().string()) {
            return "level " + std::to_string(replay.levelIndex) + " of the play sequence is not " +
                   replay.levelFile;
        }
    }
    options.seed = replay.seed;
    options.frame = replay.framed;
    options.taps.clear();
    for (const ReplayPress& p : replay.presses) {
        ScriptedTap tap;
        // Presses are replayed as raw pixels, so each carries the screen size it was made at.
        tap.screen = p.point;
        tap.screenSize = p.screen;
        tap.frame = p.frame;
        options.taps.push_back(tap);
    }
    // The match starts at the first press's size; with no presses the caller's size stands.
    if (!replay.presses.empty()) {
        options.screenWidth = replay.presses.front().screen.x;
        options.screenHeight = replay.presses.front().screen.y;
    }
    return {};
}

}  // namespace tp
