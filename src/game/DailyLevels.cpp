#include "game/DailyLevels.h"

#include <filesystem>

#include "engine/content/JsonNode.h"
#include "engine/content/ShownName.h"
#include "game/GameContent.h"
#include "game/LevelStars.h"
#include "game/StarTracker.h"
#include "platform/locale/LocalDate.h"

namespace tp {

namespace fs = std::filesystem;

void ReadDailyLevels(const std::string& dir, ContentSet& set, ContentErrors& errors) {
    const fs::path path = fs::path(dir) / "daily.json";
    std::error_code ec;
    if (dir.empty() || !fs::exists(path, ec)) return;
    const std::string shown = ShownContentFile(dir, "daily.json");
    const auto json = ReadJsonFile(path.string(), shown, errors);
    if (!json) return;
    JsonNode root(*json, shown, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "daily.json holds one JSON object");
        return;
    }
    root.KnownMembers({"comment", "epoch", "levels"});
    const std::string epoch = root.String("epoch");
    if (const auto day = ParseDate(epoch))
        set.dailyEpoch = *day;
    else if (root.Has("epoch"))
        root.ErrorAt("epoch", ContentErrorKind::OutOfRange,
                     "the first day of the list is a date YYYY-MM-DD");
    for (const JsonNode& entry : root.Array("levels")) {
        if (!entry.IsObject()) {
            entry.Error(ContentErrorKind::WrongType, "a daily level is an object with a file");
            continue;
        }
        entry.KnownMembers({"file", "marginPercent"});
        const std::string file = entry.String("file");
        if (file.empty()) continue;
        if (fs::path(file).is_absolute() || file.find("..") != std::string::npos) {
            entry.ErrorAt("file", ContentErrorKind::OutOfRange,
                          "level files are named relative to the content directory, without ..");
            continue;
        }
        DailyLevel level;
        level.file = FindOrAddLevelFile(set, file, errors);
        if (entry.Has("marginPercent"))
            level.marginPercent =
                entry.Float("marginPercent", {.min = 0.0f, .max = 100.0f, .fallback = 0.0f});
        set.daily.push_back(level);
    }
}

DailyCalendar::DailyCalendar(const ContentSet& content, const StarBook& book)
    : content_(content), book_(book) {
    key_.reserve(64);
}

bool DailyCalendar::HasLevels() const {
    return !content_.daily.empty();
}

const DailyLevel* DailyCalendar::LevelOf(int day) const {
    if (content_.daily.empty()) return nullptr;
    const long n = static_cast<long>(content_.daily.size());
    long i = (static_cast<long>(day) - content_.dailyEpoch) % n;
    if (i < 0) i += n;
    return &content_.daily[static_cast<std::size_t>(i)];
}

bool DailyCalendar::Won(int day) const {
    // The date's text fits a string's own buffer: building the key allocates nothing.
    key_.assign("stars.");
    key_ += StarTracker::kDailyPrefix;
    key_ += FormatDate(day);
    return book_.StarsOf(key_) > 0;
}

int DailyCalendar::Streak(int today) const {
    int last = today + kFutureDays;
    while (last >= today - 1 && !Won(last)) --last;
    if (last < today - 1) return 0;
    int n = 0;
    while (n < kLongestStreak && Won(last - n)) ++n;
    return n;
}

}  // namespace tp
