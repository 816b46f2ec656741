#pragma once

#include <string>

namespace tp {

// The shortest decimal text that reads back (std::from_chars, strtof) as the same float, in
// plain notation: never an exponent, no fraction when the value is whole, no trailing zeros.
// 1532 -> "1532", 0.001f -> "0.001", 3e10f -> "30000000000", -0.0f -> "-0".
// NaN -> "NaN", infinities -> "Infinity" and "-Infinity".
[[nodiscard]] std::string FormatFloat(float v);

// The same for doubles: the shortest text that reads back as the same double.
[[nodiscard]] std::string FormatDouble(double v);

}  // namespace tp
