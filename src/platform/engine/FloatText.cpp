#include "platform/engine/FloatText.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace tp {

namespace {

// Fixed-format std::to_chars keeps every integer digit of a large value (3e10f comes out as
// "30000001024"), so the shortest digits come from the scientific form and are laid out here.
template <class T>
std::string FormatShortest(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";

    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    // Cannot fail: the longest scientific double is about 24 characters.
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    std::string out;
    if (text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }

    // text is now d[.ddd]e(+|-)xx
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, ePos)) {
        if (c != '.') digits.push_back(c);
    }
    std::string_view exponentText = text.substr(ePos + 1);
    const bool negativeExponent = exponentText.front() == '-';
    exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;

    // Count of digits before the decimal point; zero or less means a leading "0.".
    const int integerDigits = exponent + 1;
    const int digitCount = static_cast<int>(digits.size());
    if (integerDigits >= digitCount) {
        out += digits;
        out.append(static_cast<std::size_t>(integerDigits - digitCount), '0');
    } else if (integerDigits <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-integerDigits), '0');
        out += digits;
    } else {
        out.append(digits, 0, static_cast<std::size_t>(integerDigits));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(integerDigits));
    }
    return out;
}

}  // namespace

std::string FormatFloat(float v) {
    return FormatShortest(v);
}

std::string FormatDouble(double v) {
    return FormatShortest(v);
}

}  // namespace tp
