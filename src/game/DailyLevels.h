#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

class ContentErrors;
class StarBook;
struct ContentSet;

// One level of the daily list: a level file of the content and its solver record's margin.
struct DailyLevel {
    int file = -1;  // index into ContentSet::levelFiles
    std::optional<float> marginPercent;
};

// content/daily.json: { "epoch": "YYYY-MM-DD", "levels": [{"file": "...", "marginPercent": B}] }.
// The level of a date is levels[(date - epoch) mod count], the same on every device for the
// same local date. No file: no daily level. The files are added to `set` like any level.
void ReadDailyLevels(const std::string& dir, ContentSet& set, ContentErrors& errors);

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
