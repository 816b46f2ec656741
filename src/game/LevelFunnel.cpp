/*
 * Turns raw level events into figures per level: who started, finished, won or stopped, and how
 * many attempts and seconds it took. BuildLevelFunnel sorts the events by install and time, folds
 * each install's run into one record per level, and adds those records to the level totals.
 * Medians, means and the ranking are worked out only after all installs are counted. Times are
 * ordered as text and subtracted through ParseUtcSeconds, so both rely on the one fixed-width UTC
 * form.
 */
#include "game/LevelFunnel.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace tp {

namespace {

// Takes a copy because sorting reorders it. An even count averages the middle two: 1, 2, 3, 10
// gives 2.5.
std::optional<double> Median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, so a leap day falls last and does
    // not shift the months after it.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: March becomes month 0, so 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves the zero to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

std::optional<long long> ParseUtcSeconds(const std::string& t) {
    static constexpr const char* kShape = "dddd-dd-ddTdd:dd:ddZ";
    if (t.size() != 20) return std::nullopt;
    // A d stands for any digit and other characters must match exactly. Only the shape is tested,
    // not the range of the numbers.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (kShape[i] == 'd' ? !(t[i] >= '0' && t[i] <= '9') : t[i] != kShape[i])
            return std::nullopt;
    auto num = [&](std::size_t at, std::size_t len) {
        long long v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    const long long days = DaysFromCivil(num(0, 4), static_cast<unsigned>(num(5, 2)),
                                         static_cast<unsigned>(num(8, 2)));
    return days * 86400 + num(11, 2) * 3600 + num(14, 2) * 60 + num(17, 2);
}

LevelFunnel BuildLevelFunnel(
    const std::vector<FunnelEvent>& events,
    const std::function<std::optional<double>(const std::string&)>& expectedTries) {
    LevelFunnel out;
    out.events = static_cast<long long>(events.size());
    // Per install, its events in time order (a start before a finish of the same second).
    std::vector<const FunnelEvent*> sorted;
    sorted.reserve(events.size());
    for (const FunnelEvent& e : events) sorted.push_back(&e);
    std::stable_sort(sorted.begin(), sorted.end(), [](const FunnelEvent* a, const FunnelEvent* b) {
        // The names are compared the other way round, because "level_start" sorts after
        // "level_finish" as text.
        return std::tie(a->install, a->time, b->name) < std::tie(b->install, b->time, a->name);
    });
    long long dataLast = 0;
    for (const FunnelEvent* e : sorted) {
        if (out.firstTime.empty() || e->time < out.firstTime) out.firstTime = e->time;
        if (e->time > out.lastTime) out.lastTime = e->time;
    }
    dataLast = ParseUtcSeconds(out.lastTime).value_or(0);

    struct InstallLevel {
        int starts = 0;
        bool finished = false;
        std::optional<int> attemptsToWin;
        long long firstStart = -1;
        long long firstWin = -1;
        long long lastEvent = -1;
    };
    struct LevelStats {
        std::map<std::string, int> hashes;
        std::vector<double> attempts;
        std::vector<double> secondsToWin;
        LevelFunnelRow row;
    };
    std::map<int, LevelStats> levels;
    std::set<std::string> installs;

    // The outer loop has no step of its own: the inner loop moves i past the install's whole run.
    for (std::size_t i = 0; i < sorted.size();) {
        const std::string& install = sorted[i]->install;
        installs.insert(install);
        std::map<int, InstallLevel> mine;
        long long installLast = 0;
        for (; i < sorted.size() && sorted[i]->install == install; ++i) {
            const FunnelEvent& e = *sorted[i];
            const long long at = ParseUtcSeconds(e.time).value_or(0);
            installLast = std::max(installLast, at);
            InstallLevel& l = mine[e.level];
            // Counts events, not installs, for the choice of the level's most common hash below.
            ++levels[e.level].hashes[e.levelHash];
            // Read before the event is handled. After the first win, starts and lastEvent no
            // longer change, so replays do not alter the attempts or the time spent.
            const bool won = l.attemptsToWin.has_value();
            if (!won) l.lastEvent = at;
            if (e.name == "level_start") {
                if (!won) ++l.starts;
                if (l.firstStart < 0) l.firstStart = at;
            } else if (e.name == "level_finish") {
                l.finished = true;
                if (e.win.value_or(false) && !won) {
                    // A win whose start is not in the data still counts as one attempt.
                    l.attemptsToWin = std::max(1, l.starts);
                    l.firstWin = at;
                }
            }
        }
        for (const auto& [level, l] : mine) {
            LevelStats& s = levels[level];
            LevelFunnelRow& row = s.row;
            if (l.starts > 0 || l.firstStart >= 0) ++row.started;
            if (l.finished) ++row.finished;
            if (l.attemptsToWin) {
                ++row.won;
                s.attempts.push_back(*l.attemptsToWin);
                // A win after 14 attempts goes into the bucket of kAttemptsCap, 10.
                ++row.attempts[std::min(*l.attemptsToWin, LevelFunnel::kAttemptsCap)];
                if (l.firstStart >= 0) s.secondsToWin.push_back(double(l.firstWin - l.firstStart));
            } else if (l.firstStart >= 0 &&
                       installLast <= dataLast - LevelFunnel::kStoppedDays * 86400LL) {
                // installLast covers the install's events on all levels, so someone still sending
                // events from another level is not counted here.
                ++row.stopped;
            }
            if (l.firstStart >= 0) {
                const long long end = l.attemptsToWin ? l.firstWin : l.lastEvent;
                row.secondsSpent += double(std::max(0LL, end - l.firstStart));
            }
        }
    }
    out.installs = static_cast<int>(installs.size());
    for (auto& [level, s] : levels) {
        LevelFunnelRow row = s.row;
        row.level = level;
        int most = 0;
        // The map runs in hash order and only a larger count replaces the choice, so a tie goes to
        // the hash that sorts first.
        for (const auto& [hash, count] : s.hashes)
            if (count > most) {
                most = count;
                row.levelHash = hash;
            }
        row.medianAttempts = Median(s.attempts);
        if (!s.attempts.empty()) {
            double sum = 0;
            for (double a : s.attempts) sum += a;
            row.meanAttempts = sum / double(s.attempts.size());
        }
        row.medianSecondsToWin = Median(s.secondsToWin);
        if (expectedTries) row.expectedTries = expectedTries(row.levelHash);
        if (row.meanAttempts && row.expectedTries && *row.expectedTries > 0)
            row.logRatio = std::log(*row.meanAttempts / *row.expectedTries);
        out.levels.push_back(row);
    }
    // The list holds indexes until the sort is done, since the comparison looks rows up by them.
    // The rows are in level order, which the stable sort keeps for ties.
    for (std::size_t i = 0; i < out.levels.size(); ++i)
        if (out.levels[i].started >= LevelFunnel::kRankedMinInstalls && out.levels[i].logRatio)
            out.ranked.push_back(static_cast<int>(i));
    std::stable_sort(out.ranked.begin(), out.ranked.end(), [&](int a, int b) {
        return std::abs(*out.levels[static_cast<std::size_t>(a)].logRatio) >
               std::abs(*out.levels[static_cast<std::size_t>(b)].logRatio);
    });
    for (int& r : out.ranked) r = out.levels[static_cast<std::size_t>(r)].level;
    return out;
}

}  // namespace tp
