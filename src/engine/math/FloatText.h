#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tp {

// The shortest decimal text that reads back (ParseFloat, strtof) as the same float, in plain
// notation: never an exponent, no fraction when the value is whole, no trailing zeros. Of
// several shortest texts the one nearest the value is taken, ties to an even last digit.
// 1532 -> "1532", 0.001f -> "0.001", 3e10f -> "30000000000", -0.0f -> "-0".
// NaN -> "NaN", infinities -> "Infinity" and "-Infinity".
// Our own code, not the C++ library's, so every build writes the same text (the browser
// build's library has no floating-point to_chars).
[[nodiscard]] std::string FormatFloat(float v);

// The same for doubles: the shortest text that reads back as the same double.
[[nodiscard]] std::string FormatDouble(double v);

// The whole of text as a decimal number, rounded to the nearest float (ties to even), in the
// syntax std::from_chars reads: an optional '-', digits with an optional '.', an optional
// exponent ("e-7"); also "nan" and "inf"/"infinity" in any case. Independent of the locale.
// Empty when text is not entirely such a number, or when its value is out of range (beyond the
// largest float, or not zero but rounding to zero).
[[nodiscard]] std::optional<float> ParseFloat(std::string_view text);

// The same for doubles.
[[nodiscard]] std::optional<double> ParseDouble(std::string_view text);

}  // namespace tp
