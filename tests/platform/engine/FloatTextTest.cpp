#include "platform/engine/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/engine/Random.h"

namespace tp {
namespace {

std::string Zeros(std::size_t count) {
    return std::string(count, '0');
}

// Large and small values are written out without an exponent. FLT_MAX is 3.4028235e38, which has
// 39 integer digits: eight significant ones and 31 zeros. FLT_MIN is 1.1754944e-38, so 37 zeros
// follow the point before its first digit.
TEST(FormatFloat, WritesPlainShortestText) {
    struct Case {
        float value;
        std::string expected;
    };
    const Case cases[] = {
        {1532.0f, "1532"},
        {1.0f, "1"},
        {45.822453f, "45.822453"},
        {0.001f, "0.001"},
        {1e-10f, "0.0000000001"},
        {3e10f, "30000000000"},  // the float is 30000001024; the shorter text reads back to it
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {100.0f, "100"},
        {-7.0f, "-7"},
        {0.5f, "0.5"},
        {123456.79f, "123456.79"},
        {16777216.0f, "16777216"},
        {16777218.0f, "16777218"},
        {1e38f, "1" + Zeros(38)},
        {FLT_MAX, "34028235" + Zeros(31)},
        {-FLT_MAX, "-34028235" + Zeros(31)},
        {FLT_MIN, "0." + Zeros(37) + "11754944"},
        {std::numeric_limits<float>::denorm_min(), "0." + Zeros(44) + "1"},
        {std::nextafter(1.0f, 2.0f), "1.0000001"},
        {std::nextafter(1.0f, 0.0f), "0.99999994"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.expected)
            << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(c.value);
    }
}

// The literal 9007199254740993 is 2^53 + 1, which no double can hold; it becomes the even
// neighbour before the formatter sees it. The widened 45.822453f needs 17 digits, where the double
// literal 45.822453 needs eight.
TEST(FormatDouble, WritesPlainShortestText) {
    struct Case {
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {1532.0, "1532"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {45.822453, "45.822453"},
        {1e21, "1" + Zeros(21)},
        {1e-7, "0.0000001"},
        {9007199254740993.0, "9007199254740992"},
        {static_cast<double>(45.822453f), "45.822452545166016"},
        {DBL_MAX, "17976931348623157" + Zeros(292)},
        {std::numeric_limits<double>::denorm_min(), "0." + Zeros(323) + "5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDouble(c.value), c.expected)
            << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(c.value);
    }
}

TEST(FormatFloat, NamesNonFiniteValues) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(FormatFloat(kNaN), "NaN");
    // Neither the sign nor the payload of a NaN shows in the text.
    EXPECT_EQ(FormatFloat(-kNaN), "NaN");
    EXPECT_EQ(FormatFloat(std::bit_cast<float>(0x7f800001U)), "NaN");  // signalling
    EXPECT_EQ(FormatFloat(kInf), "Infinity");
    EXPECT_EQ(FormatFloat(-kInf), "-Infinity");

    constexpr double kDInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatDouble(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatDouble(kDInf), "Infinity");
    EXPECT_EQ(FormatDouble(-kDInf), "-Infinity");
}

// Plain notation: optional minus, an integer part without leading zeros, and a fraction only
// when it has a non-zero last digit.
::testing::AssertionResult IsPlainNumber(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    // Taken after the minus, so "-" alone has no integer part and "-07" is caught as a leading
    // zero.
    const std::size_t integerStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::size_t integerLength = i - integerStart;
    if (integerLength == 0) return ::testing::AssertionFailure() << text << ": no integer part";
    // A lone zero may stand before the point, as in "0.5"; "00" and "01" may not.
    if (integerLength > 1 && text[integerStart] == '0') {
        return ::testing::AssertionFailure() << text << ": leading zero";
    }
    // Whole numbers leave here, so the trailing-zero check further down never sees the zeros of
    // "100".
    if (i == text.size()) return ::testing::AssertionSuccess();
    if (text[i] != '.') return ::testing::AssertionFailure() << text << ": unexpected character";
    ++i;
    const std::size_t fractionStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // Catches a second point as well as an exponent, for example "1.2.3" or "1.5e3".
    if (i != text.size()) return ::testing::AssertionFailure() << text << ": unexpected character";
    if (i == fractionStart) return ::testing::AssertionFailure() << text << ": empty fraction";
    if (text.back() == '0') return ::testing::AssertionFailure() << text << ": trailing zero";
    return ::testing::AssertionSuccess();
}

// Digits from the first non-zero one to the last non-zero one.
int SignificantDigits(const std::string& text) {
    // Zeros that only place the point are left out: "100" counts 1 and "0.0012" counts 2, while
    // "1.05" counts 3 because its zero lies between other digits. Text for zero has no such digit
    // and counts as 1.
    const std::size_t first = text.find_first_of("123456789");
    if (first == std::string::npos) return 1;
    const std::size_t last = text.find_last_of("123456789");
    int count = 0;
    for (std::size_t i = first; i <= last; ++i) count += text[i] == '.' ? 0 : 1;
    return count;
}

// The fewest significant digits with which correctly rounded printf output reads back exactly.
// The shortest text can never need more.
template <class T>
int FewestPrintfDigits(T v) {
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        // %e puts one digit before the point, so a precision of digits - 1 gives that many digits
        // in all.
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(v));
        // A float is read with strtof directly, since going through a double would round twice and
        // could land on a neighbour. The casts let both branches compile for either type.
        const T back = sizeof(T) == 4 ? static_cast<T>(std::strtof(buffer, nullptr))
                                      : static_cast<T>(std::strtod(buffer, nullptr));
        if (back == v) return digits;
    }
    // Finite values return earlier, because 17 digits identify any double and 9 any float. A NaN
    // does get here, as it never equals itself.
    return 99;
}

template <class T, class Bits>
::testing::AssertionResult ReadsBackExactly(T v, const std::string& text) {
    T back{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return ::testing::AssertionFailure() << text << ": does not parse completely";
    }
    if (std::bit_cast<Bits>(back) != std::bit_cast<Bits>(v)) {
        return ::testing::AssertionFailure()
               << text << ": reads back as bits 0x" << std::hex << std::bit_cast<Bits>(back)
               << " instead of 0x" << std::bit_cast<Bits>(v);
    }
    return ::testing::AssertionSuccess();
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, so
// the loops that call it test HasFatalFailure() and stop at the first bad value.
template <class T, class Bits>
void CheckFormatted(T v, const std::string& text) {
    ASSERT_TRUE(IsPlainNumber(text));
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    ASSERT_TRUE((ReadsBackExactly<T, Bits>(v, text)));
    // At most, not equal: the shortest text may be any decimal that reads back, while printf
    // offers only the correctly rounded one for each length and may need an extra digit.
    ASSERT_LE(SignificantDigits(text), FewestPrintfDigits(v)) << text;
}

TEST(FormatFloat, EveryRandomFiniteFloatReadsBackBitIdentical) {
    Random random(20240601);
    int checked = 0;
    while (checked < 40000) {
        const float v = std::bit_cast<float>(random.NextU32());
        // Infinities and NaNs are drawn again without being counted, so the full number of finite
        // values is tested.
        if (!std::isfinite(v)) continue;
        ++checked;
        CheckFormatted<float, std::uint32_t>(v, FormatFloat(v));
        if (HasFatalFailure()) return;
    }
}

// Powers of two sit where the gap below a value is half the gap above it.
TEST(FormatFloat, EveryPowerOfTwoAndItsNeighboursReadBack) {
    for (int exponent = -149; exponent <= 127; ++exponent) {
        const float power = std::ldexp(1.0f, exponent);
        for (const float v : {power, std::nextafter(power, 0.0f),
                              std::nextafter(power, std::numeric_limits<float>::infinity())}) {
            if (!std::isfinite(v)) continue;
            CheckFormatted<float, std::uint32_t>(v, FormatFloat(v));
            // The negated value goes through the same checks. At the smallest exponent the lower
            // neighbour is 0, which brings in -0 as well.
            CheckFormatted<float, std::uint32_t>(-v, FormatFloat(-v));
            if (HasFatalFailure()) return;
        }
    }
}

TEST(FormatDouble, EveryRandomFiniteDoubleReadsBackBitIdentical) {
    Random random(77);
    int checked = 0;
    while (checked < 20000) {
        const std::uint64_t bits =
            (static_cast<std::uint64_t>(random.NextU32()) << 32U) | random.NextU32();
        const double v = std::bit_cast<double>(bits);
        if (!std::isfinite(v)) continue;
        ++checked;
        CheckFormatted<double, std::uint64_t>(v, FormatDouble(v));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tp
