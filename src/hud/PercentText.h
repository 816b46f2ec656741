#pragma once

#include <string>
#include <string_view>

namespace tp {

// The exact value of `value` (a 32-bit float, so 12.25 is exact and 0.1 is not) rounded to one
// decimal place, halves to the even tenth, as a float: the float nearest that tenth.
[[nodiscard]] float RoundToTenth(float value);

// The percentage read-out: `value` rounded as RoundToTenth does, written without exponent or
// trailing zero ("33.3", "40", "0", "12.2" for 12.25), with `decimalSeparator` between the
// whole part and the tenth, followed by "%".
[[nodiscard]] std::string FormatPercent(float value, std::string_view decimalSeparator);

}  // namespace tp
