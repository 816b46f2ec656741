/*
 * Converts between calendar dates and day numbers with integer arithmetic, and parses, formats and
 * reads today's date on top of that. Both conversions count years from 1 March, which puts a leap
 * day at the end of the year, and work in eras of 400 years, or 146097 days.
 */
#include "platform/locale/LocalDate.h"

#include <cstdio>
#include <ctime>

namespace tp {

int DaysFromCivil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted to round down: year -1 gives
    // era -1 and yoe 399.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    // Days since 1 March. For 1970-01-01, counted in year 1969, this is 306; doe is then 135080,
    // and with era 4 the result is 0.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

namespace {

void CivilFromDays(int z, int& year, int& month, int& day) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // The corrections take out leap days, so that the last day of a leap year does not spill into
    // the next year.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::optional<int> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < lengths[p]; ++i) {
            const char c = text[static_cast<std::size_t>(starts[p] + i)];
            if (c < '0' || c > '9') return std::nullopt;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    const int year = parts[0], month = parts[1], day = parts[2];
    if (year < 1970 || month < 1 || month > 12 || day < 1) return std::nullopt;
    // An impossible day runs over into the next month, so converting back exposes it: 2027-02-30
    // returns as 2027-03-02.
    const int days = DaysFromCivil(year, month, day);
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    if (y != year || m != month || d != day) return std::nullopt;  // 2027-02-30
    return days;
}

std::string FormatDate(int days) {
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // Room for any int in each field, though a date of 1970..9999 takes ten characters.
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", y, m, d);
    return text;
}

int LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be determined, the answer is day 0.
    if (!localtime_r(&now, &local)) return DaysFromCivil(1970, 1, 1);
    return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace tp
