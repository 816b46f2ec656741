#include "hud/PercentText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tp {

namespace {

// value × 10 rounded half to even. A float has 24 significant bits and × 10 adds at most 4, so
// the product is exact in a double and the tie test below sees the float's exact value.
std::int64_t Tenths(float value) {
    if (!std::isfinite(value)) return 0;
    const double scaled = static_cast<double>(value) * 10.0;
    if (std::fabs(scaled) >= 9.0e15) return 0;  // no percentage is anywhere near this
    const double lower = std::floor(scaled);
    const double rest = scaled - lower;
    auto r = static_cast<std::int64_t>(lower);
    if (rest > 0.5 || (rest == 0.5 && (r % 2 != 0))) ++r;
    return r;
}

}  // namespace

float RoundToTenth(float value) {
    return static_cast<float>(Tenths(value)) / 10.0f;
}

std::string FormatPercent(float value, std::string_view decimalSeparator) {
    const std::int64_t tenths = Tenths(value);
    const std::uint64_t magnitude =
        tenths < 0 ? static_cast<std::uint64_t>(-tenths) : static_cast<std::uint64_t>(tenths);
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude / 10);
    (void)ec;
    std::string out;
    if (tenths < 0) out += '-';
    out.append(digits, end);
    if (magnitude % 10 != 0) {
        out.append(decimalSeparator);
        out += static_cast<char>('0' + magnitude % 10);
    }
    out += '%';
    return out;
}

}  // namespace tp
