#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tp {

// Calendar dates as whole days since 1970-01-01 (proleptic Gregorian), so that "the next day"
// is +1 whatever the month.
[[nodiscard]] int DaysFromCivil(int year, int month, int day);
// "YYYY-MM-DD" of a real date from 1970 to 9999; empty for anything else.
[[nodiscard]] std::optional<int> ParseDate(std::string_view text);
[[nodiscard]] std::string FormatDate(int days);
// Today's date on the device's clock, in its local time zone.
[[nodiscard]] int LocalToday();

}  // namespace tp
