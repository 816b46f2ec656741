/*
 * Reads the list of daily levels, regenerates the ones made from a seed, and works out which entry
 * belongs to a day and how long a run of wins is. ReadDailyLevels and ReadDailyList fill the
 * content set, loading the recipe before the entries that refer to it. MakeDailyLevel and
 * CheckDailyLevels later build levels from that stored recipe, and DailyListJson writes a list in
 * the form the reader expects. Problems are collected in ContentErrors, so one bad entry does not
 * stop the rest from being read.
 */
#include "game/DailyLevels.h"

#include <filesystem>

#include "engine/content/JsonNode.h"
#include "engine/content/ShownName.h"
#include "game/GameContent.h"
#include "game/GeneratorRecipe.h"
#include "game/LevelGenerator.h"
#include "game/LevelStars.h"
#include "game/StarTracker.h"
#include "platform/locale/LocalDate.h"

namespace tp {

namespace fs = std::filesystem;

namespace {

// More is a typo, not a list: ten years of days.
constexpr std::size_t kMostDailyLevels = 3660;
// Shared by the reader, as its fallback, and by DailyListJson, which leaves the member out when it
// matches. Changing it alters the meaning of lists without a recipe.
constexpr const char* kDefaultRecipe = "generator.json";

// Two dots anywhere refuse the name, so "a..b.json" fails as "../a.json" does. An empty name
// passes, so callers test for that themselves.
bool InsideContent(const std::string& name) {
    return !fs::path(name).is_absolute() && name.find("..") == std::string::npos;
}

// A refused file name adds nothing to set.daily.
void ReadFileEntry(const JsonNode& entry, int index, ContentSet& set, ContentErrors& errors) {
    entry.KnownMembers({"file", "marginPercent"});
    const std::string file = entry.String("file");
    if (file.empty()) return;
    if (!InsideContent(file)) {
        entry.ErrorAt("file", ContentErrorKind::OutOfRange,
                      "level files are named relative to the content directory, without ..");
        return;
    }
    DailyLevel level;
    // The position in the JSON list, kept for messages. It can differ from the index in set.daily:
    // if entry 1 of three is refused, entry 2 ends up at index 1.
    level.entry = index;
    level.file = FindOrAddLevelFile(set, file, errors);
    if (entry.Has("marginPercent"))
        level.marginPercent =
            entry.Float("marginPercent", {.min = 0.0f, .max = 100.0f, .fallback = 0.0f});
    set.daily.push_back(level);
}

// The level is added even when errors were reported, so later entries are still compared with it.
void ReadSeedEntry(const JsonNode& entry, int index, ContentSet& set) {
    entry.KnownMembers({"family", "seed", "candidate", "record"});
    DailyLevel level;
    level.entry = index;
    level.family = entry.String("family");
    level.seed = entry.Int("seed", {.min = 0});
    level.candidate = entry.Int("candidate", {.min = 0});
    // Null when the recipe did not load. The family check is then skipped, so a recipe problem is
    // not also blamed on each entry.
    const GeneratorRecipe* recipe = set.dailyRecipe.get();
    if (recipe && !level.family.empty() && !recipe->FindFamily(level.family)) {
        std::string names;
        for (const auto& f : recipe->families) names += (names.empty() ? "" : ", ") + f.name;
        entry.ErrorAt("family", ContentErrorKind::UnknownReference,
                      recipe->file + " has no family \"" + ShownValue(level.family) +
                          "\" (families: " + names + ")");
    }
    if (const auto record = entry.Object("record", {.required = false})) {
        level.record = ReadLevelRecord(*record, level.Id());
        // The margin comes from the solver's record here; only file entries state it directly.
        level.marginPercent = level.record->marginPercent;
    } else if (!entry.Has("record")) {
        entry.Error(ContentErrorKind::Missing,
                    "a daily level made from a seed needs its solver record (\"record\": hash, "
                    "best, marginPercent, winShare, expectedTries): run scripts/daily.sh");
    }
    // Family, seed and candidate together fix the generated level, so a repeated triple is the
    // same level. Only earlier entries are in the list, so the error falls on the later one and
    // names the first.
    for (const DailyLevel& other : set.daily)
        if (other.FromSeed() && other.family == level.family && other.seed == level.seed &&
            other.candidate == level.candidate) {
            entry.Error(ContentErrorKind::Duplicate,
                        "the same level as /levels/" + std::to_string(other.entry));
            break;
        }
    set.daily.push_back(std::move(level));
}

}  // namespace

// Family "loop", seed 7 and candidate 3 give "loop-7-3"; a level from a file has an empty id.
std::string DailyLevel::Id() const {
    if (!FromSeed()) return {};
    return family + "-" + std::to_string(seed) + "-" + std::to_string(candidate);
}

// The list is optional: without the file nothing is read and no error is added. The error_code
// form of exists keeps a file system failure from throwing, and such a failure counts as no file.
void ReadDailyLevels(const std::string& dir, ContentSet& set, ContentErrors& errors) {
    const fs::path path = fs::path(dir) / "daily.json";
    std::error_code ec;
    if (dir.empty() || !fs::exists(path, ec)) return;
    ReadDailyList(dir, path.string(), ShownContentFile(dir, "daily.json"), set, errors);
}

// The file is opened by diskPath but named in messages by shown. dailyFile is set before reading,
// so it is filled in even when the read fails.
void ReadDailyList(const std::string& dir, const std::string& diskPath, const std::string& shown,
                   ContentSet& set, ContentErrors& errors) {
    set.dailyFile = shown;
    const auto json = ReadJsonFile(diskPath, shown, errors);
    if (!json) return;
    JsonNode root(*json, shown, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "daily.json holds one JSON object");
        return;
    }
    root.KnownMembers({"comment", "epoch", "recipe", "levels"});
    // A missing or unreadable date leaves set.dailyEpoch as it was; the format error is added only
    // when the member is there.
    const std::string epoch = root.String("epoch");
    if (const auto day = ParseDate(epoch))
        set.dailyEpoch = *day;
    else if (root.Has("epoch"))
        root.ErrorAt("epoch", ContentErrorKind::OutOfRange,
                     "the first day of the list is a date YYYY-MM-DD");
    const std::vector<JsonNode> entries = root.Array("levels", {.maxSize = kMostDailyLevels});
    // The recipe is read only when some level is made from a seed.
    bool seeds = false;
    // Uses the same test as the loop below, an object without "file", so the recipe is in place
    // before any seed entry is read.
    for (const JsonNode& entry : entries) seeds = seeds || (entry.IsObject() && !entry.Has("file"));
    if (seeds) {
        const std::string recipe =
            root.String("recipe", {.required = false, .fallback = kDefaultRecipe});
        if (!InsideContent(recipe) || recipe.empty()) {
            root.ErrorAt("recipe", ContentErrorKind::OutOfRange,
                         "the recipe is named relative to the content directory, without ..");
        } else {
            // The recipe is stored only if loading added no error. A half-read one is dropped, and
            // MakeDailyLevel then reports that there is no recipe.
            const std::size_t before = errors.size();
            GeneratorRecipe made = LoadGeneratorRecipe(
                (fs::path(dir) / recipe).string(), ShownContentFile(dir, recipe), set.game, errors);
            if (errors.size() == before)
                set.dailyRecipe = std::make_shared<const GeneratorRecipe>(std::move(made));
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JsonNode& entry = entries[i];
        const int index = static_cast<int>(i);
        if (!entry.IsObject()) {
            entry.Error(ContentErrorKind::WrongType,
                        "a daily level is an object with a family, seed, candidate and record, "
                        "or with a file");
            continue;
        }
        if (entry.Has("file"))
            ReadFileEntry(entry, index, set, errors);
        else
            ReadSeedEntry(entry, index, set);
    }
}

// Builds the level's text from the recipe, family, seed and candidate. An unknown family gives an
// empty text, which MakeDailyLevel turns into an error.
std::string DailyLevelText(const GeneratorRecipe& recipe, const DailyLevel& level) {
    const GeneratorRecipe::Family* family = recipe.FindFamily(level.family);
    if (!family) return {};
    return GeneratedLevelText(MakeCandidateLevel(recipe, *family, level.seed, level.candidate));
}

namespace {

// For a list shown as daily.json, entry 4 reads "daily.json /levels/4 (loop-7-3)", so errors in
// generated text lead back to its entry.
std::string EntryName(const ContentSet& set, const DailyLevel& level) {
    return set.dailyFile + " /levels/" + std::to_string(level.entry) + " (" + level.Id() + ")";
}

}  // namespace

// On failure an empty LevelFile comes back, so callers must look at whether errors grew, as
// CheckDailyLevels does.
LevelFile MakeDailyLevel(const ContentSet& set, const DailyLevel& level, ContentErrors& errors) {
    const std::string path = "/levels/" + std::to_string(level.entry);
    if (!level.FromSeed() || !set.dailyRecipe) {
        errors.Add(ContentErrorKind::Missing, set.dailyFile, path,
                   "no recipe to make the daily level \"" + ShownValue(level.Id()) + "\" from");
        return {};
    }
    const std::string text = DailyLevelText(*set.dailyRecipe, level);
    if (text.empty()) {
        errors.Add(ContentErrorKind::UnknownReference, set.dailyFile, path + "/family",
                   set.dailyRecipe->file + " has no family \"" + ShownValue(level.family) + "\"");
        return {};
    }
    return ReadLevelText(set, text, EntryName(set, level), errors);
}

// Warns when a stored record no longer matches what the recipe and the game settings now produce.
void CheckDailyLevels(const ContentSet& set, ContentErrors& errors) {
    if (!set.dailyRecipe) return;
    // A separate list that is thrown away: a failure to read game.json here ends the check without
    // adding to the caller's errors.
    ContentErrors unread;
    const auto game =
        ReadJsonFile((fs::path(set.game.dir) / "game.json").string(), set.game.file, unread);
    if (!game) return;
    for (const DailyLevel& level : set.daily) {
        if (!level.FromSeed() || !level.record) continue;
        const std::size_t before = errors.size();
        MakeDailyLevel(set, level, errors);
        // A level that cannot be built has its own errors by now. Skipping it also keeps its text
        // from the parse below, which throws on malformed JSON.
        if (errors.size() != before) continue;
        const std::string hash =
            LevelMatchHash(*game, nlohmann::json::parse(DailyLevelText(*set.dailyRecipe, level)));
        if (hash != level.record->hash)
            errors.Warn(ContentErrorKind::Inconsistent, set.dailyFile,
                        "/levels/" + std::to_string(level.entry) + "/record/hash",
                        "the record of the daily level \"" + ShownValue(level.Id()) +
                            "\" is stale: the recipe, the generator or the tuning, mesh settings "
                            "or pools of " +
                            set.game.file + " changed since it was made (hash " +
                            level.record->hash + ", now " + hash + "): run scripts/daily.sh");
    }
}

// Schema, comment and epoch carry over from the previous list, while the recipe comes from the
// argument. Every kept level gets the same seed and is told apart by family and candidate.
nlohmann::ordered_json DailyListJson(const nlohmann::ordered_json& previous,
                                     const std::string& recipe, int seed,
                                     const std::vector<GeneratedLevel>& kept, bool append) {
    // The contains test is needed because a const JSON object must not be indexed with a key it
    // lacks.
    const auto before = [&](const char* key, nlohmann::ordered_json fallback) {
        return previous.is_object() && previous.contains(key) ? previous[key] : fallback;
    };
    nlohmann::ordered_json doc;
    doc["$schema"] = before("$schema", "schema/daily.schema.json");
    doc["comment"] = before("comment", "The daily levels, made by trackpaint generate --daily.");
    doc["epoch"] = before("epoch", "2027-01-01");
    if (recipe != kDefaultRecipe) doc["recipe"] = recipe;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Old entries keep their indexes and new ones follow. Adding 7 to 30 leaves days 0 to 29 after
    // the epoch as they were, but day 30, which used to wrap to entry 0, now gets entry 30.
    if (append && previous.is_object() && previous.contains("levels") &&
        previous["levels"].is_array())
        list = previous["levels"];
    for (const GeneratedLevel& level : kept) {
        nlohmann::ordered_json e;
        e["family"] = level.family;
        e["seed"] = seed;
        e["candidate"] = level.candidate;
        e["record"] = LevelRecordJson(level.record);
        list.push_back(std::move(e));
    }
    doc["levels"] = std::move(list);
    return doc;
}

DailyCalendar::DailyCalendar(const ContentSet& content, const StarBook& book)
    : content_(content), book_(book) {
    key_.reserve(64);
}

bool DailyCalendar::HasLevels() const {
    return !content_.daily.empty();
}

// The list repeats in both directions from the epoch. With 10 levels and epoch 100, day 123 gives
// 23 % 10, entry 3.
const DailyLevel* DailyCalendar::LevelOf(int day) const {
    if (content_.daily.empty()) return nullptr;
    const long n = static_cast<long>(content_.daily.size());
    long i = (static_cast<long>(day) - content_.dailyEpoch) % n;
    // The remainder takes the sign of the dividend: day 98 against epoch 100 gives -2, which
    // becomes entry 8.
    if (i < 0) i += n;
    return &content_.daily[static_cast<std::size_t>(i)];
}

// Wins are looked up by date, not by level, so the same level coming round again on a later day
// starts unwon.
bool DailyCalendar::Won(int day) const {
    // The date's text fits a string's own buffer: building the key allocates nothing.
    key_.assign("stars.");
    key_ += StarTracker::kDailyPrefix;
    key_ += FormatDate(day);
    return book_.StarsOf(key_) > 0;
}

// Counts won days backwards from the newest one, which may lie up to kFutureDays ahead of today.
// Yesterday is enough to keep the run alive: with today 50 and wins on 47, 48 and 49 the result is
// 3.
int DailyCalendar::Streak(int today) const {
    int last = today + kFutureDays;
    while (last >= today - 1 && !Won(last)) --last;
    // No win from yesterday onwards: with today 50 and wins only on 47 and 48, last stops at 48
    // and the run is over.
    if (last < today - 1) return 0;
    int n = 0;
    while (n < kLongestStreak && Won(last - n)) ++n;
    return n;
}

}  // namespace tp
