#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentErrors.h"

namespace tp {

class JsonNode;
struct ContentSet;
struct SolveReport;

// One press of a level's best placement, in the --tap-track form (track id, distance along it).
struct RecordTap {
    std::string track;
    float distance = 0.0f;
};

// What the solver found for one level, stored under the hash of what its matches depend on.
struct LevelRecord {
    std::string id;               // the level file's name without ".json"
    std::string hash;             // LevelMatchHash when the record was made
    std::vector<RecordTap> best;  // in press order
    float marginPercent = 0.0f;   // the best placement's share minus the best rival's, in points
    float winShare = 0.0f;        // share of valid placements that win
    std::optional<float> expectedTries;  // 1 / winShare; absent when nothing wins
};

// content/records.json, read and checked like every content file.
struct LevelRecords {
    std::string file;      // shown name
    bool present = false;  // the file exists
    std::map<std::string, LevelRecord> levels;
    [[nodiscard]] const LevelRecord* Find(const std::string& id) const;
};

// A level's stable id: its file name without ".json" ("levels/the-fork.json" -> "the-fork").
std::string LevelId(const std::string& levelFile);

// The expected tries of a player who places at random: 1 / winShare, none when nothing wins.
std::optional<float> ExpectedTries(float winShare);

// One record object (hash, best, marginPercent, winShare, expectedTries), checked; problems go to
// the node's errors.
LevelRecord ReadLevelRecord(const JsonNode& node, const std::string& id);
// The JSON of one record, as LevelRecordsText writes it.
nlohmann::ordered_json LevelRecordJson(const LevelRecord& record);

// content/records.json of the content directory; an absent file is no records and no error.
LevelRecords LoadLevelRecords(const std::string& contentDir, ContentErrors& errors);
LevelRecords ParseLevelRecords(const nlohmann::json& json, const std::string& shown,
                               ContentErrors& errors);
// The document LoadLevelRecords reads, levels in id order.
std::string LevelRecordsText(const LevelRecords& records);

// FNV-1a 64 over what a match of one level depends on, as 16 lowercase hex digits: the level
// file's JSON and the members controller, meshSettings and pools of game.json, each in one
// canonical form (so spacing does not count). The HUD, the level lists and the looks do not
// count, so reordering the lists or rewording a text keeps every record.
std::string LevelMatchHash(const nlohmann::json& gameJson, const nlohmann::json& levelJson);
// The same for a level of a loaded content set (a content-relative name or a disk path); empty
// when a file cannot be read.
std::string LevelMatchHash(const ContentSet& content, const std::string& levelFile);

// The record of a solved level.
LevelRecord MakeLevelRecord(const SolveReport& report, std::string hash);
// Writes records to `path` (its folder must exist); an error text naming the file, or empty.
std::string WriteLevelRecords(const std::string& path, const LevelRecords& records);

// Warnings for levels of `content` whose record no longer matches the level and game.json, and,
// when there is a records file, for listed levels without a record.
void WarnStaleRecords(const ContentSet& content, const LevelRecords& records,
                      ContentErrors& warnings);

}  // namespace tp
