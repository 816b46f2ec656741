/*
 * Reads, checks, builds and writes the solver's result for each level, tied to a hash of the JSON
 * its matches depend on. Loading goes from LoadLevelRecords through ParseLevelRecords to
 * ReadLevelRecord, with problems gathered in the caller's ContentErrors. Saving goes from
 * MakeLevelRecord through LevelRecordsText to WriteLevelRecords. Both directions spell out the
 * same member names, so a member added to one side must be added to the other. WarnStaleRecords
 * hashes the files on disk again and compares the results with the stored hashes.
 */
#include "game/LevelRecords.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/JsonNode.h"
#include "engine/content/JsonWriter.h"
#include "engine/content/ShownName.h"
#include "game/GameContent.h"
#include "game/LevelSolver.h"
#include "game/Replay.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

// Passing an earlier result as h continues that hash, so several calls give the same value as one
// call over the joined text.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (const char c : bytes) {
        // Without the cast, bytes above 0x7f would sign-extend where char is signed, and the hash
        // would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

bool IsHash(const std::string& s) {
    if (s.size() != 16) return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<nlohmann::json> ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON comes back as a discarded value, so callers see a missing file
    // and a malformed one alike as nullopt.
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// The members of game.json a match depends on, absent ones as null.
constexpr const char* kMatchMembers[] = {"controller", "meshSettings", "pools"};

}  // namespace

// The pointer leads into the map: it is null for an unknown id and dangles once the entry or the
// LevelRecords is gone.
const LevelRecord* LevelRecords::Find(const std::string& id) const {
    const auto it = levels.find(id);
    return it == levels.end() ? nullptr : &it->second;
}

// Folders and the last extension are dropped, so files of the same name in different folders share
// one id.
std::string LevelId(const std::string& levelFile) {
    return fs::path(levelFile).stem().string();
}

std::optional<float> ExpectedTries(float winShare) {
    // The negated test also turns NaN away. A share of 0.25 gives 4 tries.
    if (!(winShare > 0.0f)) return std::nullopt;
    return 1.0f / winShare;
}

// Reading goes on after a problem, so one pass can report several. The record returned may
// therefore hold bad values: look at the errors before using it.
LevelRecord ReadLevelRecord(const JsonNode& node, const std::string& id) {
    node.KnownMembers({"hash", "best", "marginPercent", "winShare", "expectedTries"});
    LevelRecord r;
    r.id = id;
    r.hash = node.String("hash");
    if (node.Has("hash") && !IsHash(r.hash))
        node.ErrorAt("hash", ContentErrorKind::OutOfRange,
                     "a hash is 16 lowercase hex digits, found \"" + ShownValue(r.hash) + "\"");
    for (const JsonNode& tap : node.Array("best", {.maxSize = 64})) {
        if (!tap.IsObject()) {
            tap.Error(ContentErrorKind::WrongType, "a press is {\"track\": ID, \"distance\": D}");
            continue;
        }
        tap.KnownMembers({"track", "distance"});
        RecordTap t;
        t.track = tap.String("track");
        t.distance = tap.Float("distance", {.min = 0.0f});
        r.best.push_back(t);
    }
    r.marginPercent = node.Float("marginPercent", {.min = -100.0f, .max = 100.0f});
    r.winShare = node.Float("winShare", {.min = 0.0f, .max = 1.0f});
    if (auto tries = node.Member("expectedTries")) {
        if (!tries->json().is_null()) {
            r.expectedTries = tries->AsFloat();
            if (r.expectedTries && *r.expectedTries < 1.0f)
                tries->Error(ContentErrorKind::OutOfRange,
                             "expected tries are at least 1, or null when nothing wins");
        }
        // The stored number must be there exactly when winShare is above 0; only its presence is
        // compared here, not its size.
        const std::optional<float> want = ExpectedTries(r.winShare);
        if (want.has_value() != r.expectedTries.has_value())
            tries->Error(ContentErrorKind::Inconsistent,
                         want ? "expectedTries is null but winShare is above 0"
                              : "expectedTries must be null when winShare is 0");
    }
    return r;
}

LevelRecords ParseLevelRecords(const nlohmann::json& json, const std::string& shown,
                               ContentErrors& errors) {
    LevelRecords out;
    out.file = shown;
    JsonNode root(json, shown, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "records.json holds one JSON object");
        return out;
    }
    root.KnownMembers({"levels"});
    auto levels = root.Object("levels");
    if (!levels) return out;
    for (auto& [key, node] : levels->Members()) {
        const std::string& id = key;
        if (!node.IsObject()) {
            node.Error(ContentErrorKind::WrongType,
                       "a record is an object with hash, best, marginPercent, winShare and "
                       "expectedTries");
            // One malformed record is left out and the others are still read.
            continue;
        }
        out.levels.emplace(id, ReadLevelRecord(node, id));
    }
    return out;
}

LevelRecords LoadLevelRecords(const std::string& contentDir, ContentErrors& errors) {
    const fs::path disk = fs::path(contentDir) / "records.json";
    const std::string shown = ShownContentFile(contentDir, "records.json");
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; it counts as an absent file.
    // present then stays false, which keeps WarnStaleRecords from reporting every listed level as
    // missing.
    if (!fs::exists(disk, ec)) {
        LevelRecords none;
        none.file = shown;
        return none;
    }
    auto json = ReadJsonFile(disk.string(), shown, errors);
    LevelRecords out = json ? ParseLevelRecords(*json, shown, errors) : LevelRecords{};
    out.file = shown;
    // Set even when the JSON could not be parsed, since it tells that the file exists, not that it
    // holds records.
    out.present = true;
    return out;
}

// ordered_json keeps insertion order, so the order of these assignments is the order in the
// written file.
nlohmann::ordered_json LevelRecordJson(const LevelRecord& r) {
    nlohmann::ordered_json e;
    e["hash"] = r.hash;
    nlohmann::ordered_json best = nlohmann::ordered_json::array();
    // Each inner pair starts with a string, so the library makes an object of the list, not an
    // array of arrays.
    for (const RecordTap& t : r.best)
        best.push_back({{"track", t.track}, {"distance", JsonFloat(t.distance)}});
    e["best"] = best;
    e["marginPercent"] = JsonFloat(r.marginPercent);
    e["winShare"] = JsonFloat(r.winShare);
    e["expectedTries"] =
        r.expectedTries ? JsonFloat(*r.expectedTries) : nlohmann::ordered_json(nullptr);
    return e;
}

std::string LevelRecordsText(const LevelRecords& records) {
    nlohmann::ordered_json doc;
    doc["$schema"] = "schema/records.schema.json";
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    for (const auto& [id, r] : records.levels) levels[id] = LevelRecordJson(r);
    doc["levels"] = levels;
    return DumpJson(doc) + "\n";
}

// With 3 wins in 12 counted placements the difficulty is 0.25, stored as winShare 0.25 and
// expectedTries 4. Without a valid best placement the presses stay empty and the margin is 0.
LevelRecord MakeLevelRecord(const SolveReport& report, std::string hash) {
    LevelRecord r;
    r.id = LevelId(report.levelFile);
    r.hash = std::move(hash);
    if (report.best.valid)
        for (const int i : report.best.points) {
            // Points are indices into the report's candidates, and their order is the press order,
            // so it must be kept.
            const SolveCandidate& c = report.candidates[static_cast<std::size_t>(i)];
            r.best.push_back({c.track, c.distance});
        }
    r.marginPercent = report.best.valid ? report.best.marginPercent : 0.0f;
    r.winShare = report.difficulty;
    r.expectedTries = ExpectedTries(report.difficulty);
    return r;
}

std::string WriteLevelRecords(const std::string& path, const LevelRecords& records) {
    std::ofstream out(path, std::ios::binary);
    out << LevelRecordsText(records);
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // tested next. A failed open ends in the same error.
    out.close();
    return out ? std::string() : "cannot write " + path;
}

std::string LevelMatchHash(const nlohmann::json& gameJson, const nlohmann::json& levelJson) {
    // This prefix, the separators and the order of kMatchMembers all feed the hash: changing one
    // makes every stored record stale.
    std::uint64_t h = Fnv1a("trackpaint level match\n");
    // dump() without arguments writes compact text, and nlohmann::json sorts object keys, so
    // neither spacing nor member order counts.
    h = Fnv1a(levelJson.dump(), h);
    for (const char* member : kMatchMembers) {
        h = Fnv1a("\n", h);
        h = Fnv1a(member, h);
        h = Fnv1a("=", h);
        // For a game document that is not an object, end() stands in for the lookup, so each
        // member hashes as null, just like an absent one.
        const auto it = gameJson.is_object() ? gameJson.find(member) : gameJson.end();
        h = Fnv1a(it == gameJson.end() ? std::string("null") : it->dump(), h);
    }
    // 16 digits and the terminator; zero padding keeps small values at the length IsHash demands.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string LevelMatchHash(const ContentSet& content, const std::string& levelFile) {
    // The raw files are read again, so edits made on disk after the content set was loaded do
    // count.
    const auto game = ReadJson((fs::path(content.game.dir) / "game.json").string());
    const auto level = ReadJson(LevelDiskPath(content, levelFile));
    if (!game || !level) return {};
    return LevelMatchHash(*game, *level);
}

void WarnStaleRecords(const ContentSet& content, const LevelRecords& records,
                      ContentErrors& warnings) {
    const auto game = ReadJson((fs::path(content.game.dir) / "game.json").string());
    // Without game.json no current hash can be made, so nothing is warned about.
    if (!game) return;
    std::vector<bool> listed(content.levelFiles.size(), false);
    for (const int i : content.levels) listed[static_cast<std::size_t>(i)] = true;
    for (const int i : content.randLevels) listed[static_cast<std::size_t>(i)] = true;
    // Goes over all level files, listed or not: an unlisted one may lack a record, but a record it
    // does have is still checked. levelFileNames is read at the same index as levelFiles, so the
    // two must stay parallel.
    for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
        const std::string& name = content.levelFileNames[i];
        const LevelFile& file = content.levelFiles[i];
        const std::string id = LevelId(name);
        const LevelRecord* r = records.Find(id);
        if (!r) {
            if (listed[i] && records.present)
                warnings.Warn(ContentErrorKind::Missing, records.file, "/levels/" + id,
                              "no record for \"" + ShownValue(id) + "\" (" + file.file +
                                  "): run scripts/levels.sh");
            continue;
        }
        const auto level = ReadJson(LevelDiskPath(content, name));
        if (!level) continue;
        const std::string hash = LevelMatchHash(*game, *level);
        if (hash != r->hash)
            warnings.Warn(ContentErrorKind::Inconsistent, records.file, "/levels/" + id + "/hash",
                          "the record of \"" + ShownValue(id) + "\" is stale: " + file.file +
                              " or the tuning, mesh settings or pools of " + content.game.file +
                              " changed since it was made (hash " + r->hash + ", now " + hash +
                              "): run scripts/levels.sh");
    }
}

}  // namespace tp
