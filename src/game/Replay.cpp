#include "game/Replay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/BoundedFile.h"
#include "engine/content/JsonWriter.h"
#include "game/GameContent.h"
#include "shared/ContentSpellings.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: small, stable across platforms and compilers.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Hex16(std::uint64_t v) {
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
            if (it == json.end() || json.contains(s.old)) continue;
            nlohmann::json value = std::move(*it);
            json.erase(it);
            json[std::string(s.old)] = std::move(value);
        }
    }
    if (json.is_structured())
        for (auto& child : json) CanonicalSpellings(child);
}

// The file's JSON in one canonical form, or its raw bytes when it does not parse.
std::string CanonicalFile(const std::string& path) {
    std::string text;
    if (std::string wrong = ReadBoundedFile(path, kContentFileLimit, text); !wrong.empty())
        return "<" + path + " " + wrong + ">";
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return text;
    CanonicalSpellings(parsed);
    return parsed.dump();
}

template <typename T>
bool Get(const nlohmann::json& json, const char* key, T& out, std::string& error) {
    const auto it = json.find(key);
    if (it == json.end()) {
        error = std::string("missing \"") + key + "\"";
        return false;
    }
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        error = std::string("\"") + key + "\" has the wrong type";
        return false;
    }
    return true;
}

}  // namespace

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
    nlohmann::ordered_json presses = nlohmann::ordered_json::array();
    for (const ReplayPress& p : r.presses)
        presses.push_back({{"frame", p.frame},
                           {"point", {JsonFloat(p.point.x), JsonFloat(p.point.y)}},
                           {"screen", {p.screen.x, p.screen.y}}});
    doc["presses"] = presses;
    return doc;
}

std::string ReplayFromJson(const nlohmann::json& json, Replay& out) {
    Replay r;
    std::string error;
    if (!json.is_object()) return "a replay is a JSON object";
    int format = 0;
    if (!Get(json, "format", format, error)) return error;
    if (format != kReplayFormat)
        return "replay format " + std::to_string(format) + " is not the supported " +
               std::to_string(kReplayFormat);
    if (!Get(json, "rulesVersion", r.rulesVersion, error) ||
        !Get(json, "contentHash", r.contentHash, error) || !Get(json, "seed", r.seed, error))
        return error;
    const auto level = json.find("level");
    if (level == json.end() || !level->is_object()) return "missing \"level\" object";
    if (!Get(*level, "file", r.levelFile, error) || !Get(*level, "index", r.levelIndex, error) ||
        !Get(*level, "fromRotation", r.fromRotation, error) ||
        !Get(*level, "alone", r.alone, error))
        return "level: " + error;
    if (r.levelIndex < 0) return "level: \"index\" must be 0 or more";
    const auto presses = json.find("presses");
    if (presses == json.end() || !presses->is_array()) return "missing \"presses\" array";
    int previous = 0;
    for (std::size_t i = 0; i < presses->size(); ++i) {
        const nlohmann::json& p = (*presses)[i];
        const std::string where = "presses/" + std::to_string(i) + ": ";
        ReplayPress press;
        std::vector<float> point;
        std::vector<int> screen;
        if (!p.is_object() || !Get(p, "frame", press.frame, error) ||
            !Get(p, "point", point, error) || !Get(p, "screen", screen, error))
            return where + (error.empty() ? "not an object" : error);
        if (point.size() != 2 || !std::isfinite(point[0]) || !std::isfinite(point[1]))
            return where + "\"point\" must be [x, y]";
        if (screen.size() != 2 || screen[0] < 16 || screen[1] < 16)
            return where + "\"screen\" must be [width, height], both at least 16";
        if (press.frame <= previous)
            return where + "frames must start at 1 and increase (one press per frame)";
        previous = press.frame;
        press.point = {point[0], point[1]};
        press.screen = {screen[0], screen[1]};
        r.presses.push_back(press);
    }
    out = std::move(r);
    return {};
}

std::string WriteReplayFile(const std::string& path, const Replay& replay) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write the replay " + path;
    out << DumpJson(ReplayToJson(replay)) << "\n";
    out.close();
    return out ? std::string() : "cannot write the replay " + path;
}

std::string ReadReplayFile(const std::string& path, Replay& out) {
    std::string text;
    if (std::string wrong = ReadBoundedFile(path, kReplayFileLimit, text); !wrong.empty())
        return "cannot read the replay " + path + ": it " + wrong;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return path + ": not valid JSON";
    if (std::string e = ReplayFromJson(json, out); !e.empty()) return path + ": " + e;
    return {};
}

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
    return levelFile;
}

std::string ContentHash(const ContentSet& content, const std::string& levelFile) {
    const fs::path dir(content.game.dir);
    std::uint64_t h = Fnv1a("trackpaint content\n");
    h = Fnv1a(CanonicalFile((dir / "game.json").string()), h);
    h = Fnv1a("\n", h);
    h = Fnv1a(CanonicalFile((dir / "hud.json").string()), h);
    h = Fnv1a("\n", h);
    h = Fnv1a(CanonicalFile(LevelDiskPath(content, levelFile)), h);
    return Hex16(h);
}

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
    options.taps.clear();
    for (const ReplayPress& p : replay.presses) {
        ScriptedTap tap;
        tap.screen = p.point;
        tap.screenSize = p.screen;
        tap.frame = p.frame;
        options.taps.push_back(tap);
    }
    if (!replay.presses.empty()) {
        options.screenWidth = replay.presses.front().screen.x;
        options.screenHeight = replay.presses.front().screen.y;
    }
    return {};
}

}  // namespace tp
