#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/LevelRecords.h"

namespace tp {

class ContentErrors;
class StarBook;
struct ContentSet;
struct GeneratedLevel;
struct GeneratorRecipe;
struct LevelFile;

// One level of the daily list: made by the level generator from a seed (family, seed, candidate
// of the daily list's recipe) and shipped with its solver record, or a level file of the content
// with its best margin.
struct DailyLevel {
    int file = -1;  // index into ContentSet::levelFiles; -1 for a level made from a seed
    std::optional<float> marginPercent;
    std::string family;
    int seed = 0;
    int candidate = 0;
    std::optional<LevelRecord> record;  // every level made from a seed has one
    int entry = 0;                      // its place in daily.json's levels

    [[nodiscard]] bool FromSeed() const { return file < 0; }
    // "<family>-<seed>-<candidate>", as generate names the level; empty for a level file.
    [[nodiscard]] std::string Id() const;
};

// content/daily.json: { "epoch": "YYYY-MM-DD", "recipe": "generator.json", "levels": [
//   {"family": F, "seed": S, "candidate": C, "record": {...}} or {"file": "...", "marginPercent":
//   B}]}.
// The level of a date is levels[(date - epoch) mod count], the same on every device for the
// same local date. No file: no daily level. Level files are added to `set` like any level; the
// levels made from seeds are only made when played (MakeDailyLevel).
void ReadDailyLevels(const std::string& dir, ContentSet& set, ContentErrors& errors);
// The same for a daily list at `diskPath`, its names relative to the content directory `dir`.
void ReadDailyList(const std::string& dir, const std::string& diskPath, const std::string& shown,
                   ContentSet& set, ContentErrors& errors);

// The text of a daily level made from a seed, byte for byte as generate writes it outside the
// content folder; empty when its family is not in the recipe.
std::string DailyLevelText(const GeneratorRecipe& recipe, const DailyLevel& level);
// Makes a daily level from its seed and reads it with every check a level file gets. Problems
// name daily.json and the entry; the result is usable only when none was added.
LevelFile MakeDailyLevel(const ContentSet& set, const DailyLevel& level, ContentErrors& errors);
// check: every daily level made from a seed is made again; one that no longer matches its
// record's hash (the recipe, the generator or game.json's tuning changed) is a stale record.
void CheckDailyLevels(const ContentSet& set, ContentErrors& errors);

// The daily list of generate --daily: the levels a run of `seed` kept, in order, with their
// records, under `previous` (the list's document so far, or null), whose other members stay;
// with `append`, after the levels it lists. `recipe` is the run's recipe, relative to the
// content directory.
nlohmann::ordered_json DailyListJson(const nlohmann::ordered_json& previous,
                                     const std::string& recipe, int seed,
                                     const std::vector<GeneratedLevel>& kept, bool append = false);

// The daily level of each date, and the days won. Dates are days since 1970-01-01.
class DailyCalendar {
public:
    DailyCalendar(const ContentSet& content, const StarBook& book);

    [[nodiscard]] bool HasLevels() const;
    // The entry of the daily list played on `day`.
    [[nodiscard]] const DailyLevel* LevelOf(int day) const;
    // A daily level of that date was won (its record holds a star).
    [[nodiscard]] bool Won(int day) const;
    // Consecutive days won, as of `today`: the run of won dates that ends on the latest won
    // date within a month after today (a clock set back keeps the days it has seen won), or
    // on today or yesterday; 0 when the last win is older than yesterday. Allocates nothing.
    [[nodiscard]] int Streak(int today) const;

    static constexpr int kFutureDays = 31;  // how far after today a won date still counts
    static constexpr int kLongestStreak = 3660;

private:
    const ContentSet& content_;
    const StarBook& book_;
    mutable std::string key_;  // the record key being looked at
};

}  // namespace tp
