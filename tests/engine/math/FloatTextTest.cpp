/*
 * Checks that floats and doubles are written as plain decimal text, as short as possible, that
 * this text reads back to the same bits, and that parsing rounds to the nearest value or refuses.
 * Tables pin down single cases; random bit patterns and powers of two then go through
 * CheckFormatted, which joins the checks of layout, round trip and length. printf, strtof and
 * strtod act as an independent reference, so an error shared by our formatter and parser would
 * still show. Round trips compare bits, because == takes 0 and -0 as equal. The random sequences
 * start from fixed numbers.
 */
#include "engine/math/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "engine/math/Random.h"

namespace tp {
namespace {

std::string Zeros(std::size_t count) {
    return std::string(count, '0');
}

TEST(FormatFloat, WritesPlainShortestText) {
    struct Case {
        float value;
        std::string expected;
    };
    // The zeros follow from the exponent. FLT_MAX is 3.4028235e38, so its eight digits are
    // followed by 31 zeros to make 39 places; FLT_MIN is 1.1754944e-38, so 37 zeros come before
    // its first digit. The smallest subnormal is about 1.4e-45, but the single digit 1 is enough
    // to read back to it.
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

TEST(FormatDouble, WritesPlainShortestText) {
    struct Case {
        double value;
        std::string expected;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal itself becomes
    // 9007199254740992 before it is formatted. The widened 45.822453f needs 17 digits, while the
    // double 45.822453 needs only 8.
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
    // NaN loses its sign in the text, whereas infinity keeps it.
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
    const std::size_t integerStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // Digits are counted after the optional minus, so "-" alone has none and fails.
    const std::size_t integerLength = i - integerStart;
    if (integerLength == 0) return ::testing::AssertionFailure() << text << ": no integer part";
    // A lone "0" is allowed, as in "0.5", but "05" is not.
    if (integerLength > 1 && text[integerStart] == '0') {
        return ::testing::AssertionFailure() << text << ": leading zero";
    }
    // A whole number ends here, so the trailing zeros of "100" never reach the check on the
    // fraction.
    if (i == text.size()) return ::testing::AssertionSuccess();
    if (text[i] != '.') return ::testing::AssertionFailure() << text << ": unexpected character";
    ++i;
    const std::size_t fractionStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i != text.size()) return ::testing::AssertionFailure() << text << ": unexpected character";
    // Refuses "5.", which the parser accepts but the formatter must not write.
    if (i == fractionStart) return ::testing::AssertionFailure() << text << ": empty fraction";
    if (text.back() == '0') return ::testing::AssertionFailure() << text << ": trailing zero";
    return ::testing::AssertionSuccess();
}

// Digits from the first non-zero one to the last non-zero one.
int SignificantDigits(const std::string& text) {
    const std::size_t first = text.find_first_of("123456789");
    // Zero has no non-zero digit but counts as one, which matches the single digit that printf
    // needs for it.
    if (first == std::string::npos) return 1;
    const std::size_t last = text.find_last_of("123456789");
    int count = 0;
    // The point is skipped and zeros between the ends count: "100" gives 1, "0.001" gives 1 and
    // "45.822453" gives 8.
    for (std::size_t i = first; i <= last; ++i) count += text[i] == '.' ? 0 : 1;
    return count;
}

// The fewest significant digits with which correctly rounded printf output reads back exactly.
// The shortest text can never need more.
template <class T>
int FewestPrintfDigits(T v) {
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        // The precision in %e counts digits after the point, hence one less than the total.
        // Widening a float to double is exact, so printf rounds the true value.
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(v));
        // A float is read with strtof directly; going through strtod and then narrowing would
        // round twice and could end on a neighbour.
        const T back = sizeof(T) == 4 ? static_cast<T>(std::strtof(buffer, nullptr))
                                      : static_cast<T>(std::strtod(buffer, nullptr));
        if (back == v) return digits;
    }
    // Seventeen digits are enough for any finite double, so only a NaN, which never equals itself,
    // gets this far.
    return 99;
}

// Read back twice: by our parser and by the C library's correctly rounded strtof/strtod.
template <class T, class Bits>
::testing::AssertionResult ReadsBackExactly(T v, const std::string& text) {
    // Both branches are compiled for either T, which is why each result is converted to
    // optional<T>; the size then picks the parser that matches.
    const std::optional<T> parsed =
        sizeof(T) == 4 ? std::optional<T>(ParseFloat(text)) : std::optional<T>(ParseDouble(text));
    if (!parsed) return ::testing::AssertionFailure() << text << ": does not parse";
    const T back = *parsed;
    // The comparison uses bits so that a lost minus on -0 is noticed.
    if (std::bit_cast<Bits>(back) != std::bit_cast<Bits>(v)) {
        return ::testing::AssertionFailure()
               << text << ": reads back as bits 0x" << std::hex << std::bit_cast<Bits>(back)
               << " instead of 0x" << std::bit_cast<Bits>(v);
    }
    char* end = nullptr;
    const T library = sizeof(T) == 4 ? static_cast<T>(std::strtof(text.c_str(), &end))
                                     : static_cast<T>(std::strtod(text.c_str(), &end));
    // strtof and strtod stop quietly at the first character they cannot use, so the end pointer
    // must also have reached the end of the text.
    if (end != text.c_str() + text.size() ||
        std::bit_cast<Bits>(library) != std::bit_cast<Bits>(v)) {
        return ::testing::AssertionFailure() << text << ": strtod reads it otherwise";
    }
    return ::testing::AssertionSuccess();
}

// Returns nothing because a failing ASSERT leaves only this function. The caller's loop would go
// on, so callers ask HasFatalFailure after each value and stop at the first bad one.
template <class T, class Bits>
void CheckFormatted(T v, const std::string& text) {
    ASSERT_TRUE(IsPlainNumber(text));
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    ASSERT_TRUE((ReadsBackExactly<T, Bits>(v, text)));
    // Less than or equal, not equal: printf gives only the nearest text of each length, while a
    // shorter text that is not the nearest may still read back to the value.
    ASSERT_LE(SignificantDigits(text), FewestPrintfDigits(v)) << text;
}

TEST(FormatFloat, EveryRandomFiniteFloatReadsBackBitIdentical) {
    Random random(20240601);
    int checked = 0;
    // Counts values checked, not values drawn. Patterns for NaN and infinity are skipped before
    // the counter moves, so 40000 finite floats are really tested.
    while (checked < 40000) {
        const float v = std::bit_cast<float>(random.NextU32());
        if (!std::isfinite(v)) continue;
        ++checked;
        CheckFormatted<float, std::uint32_t>(v, FormatFloat(v));
        if (HasFatalFailure()) return;
    }
}

// Powers of two sit where the gap below a value is half the gap above it.
TEST(FormatFloat, EveryPowerOfTwoAndItsNeighboursReadBack) {
    // The first power is the smallest subnormal. Its lower neighbour is zero, so with the negated
    // check below both 0 and -0 pass through here.
    for (int exponent = -149; exponent <= 127; ++exponent) {
        const float power = std::ldexp(1.0f, exponent);
        for (const float v : {power, std::nextafter(power, 0.0f),
                              std::nextafter(power, std::numeric_limits<float>::infinity())}) {
            if (!std::isfinite(v)) continue;
            CheckFormatted<float, std::uint32_t>(v, FormatFloat(v));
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

// Bits comes first because callers must name it, while T is deduced from the argument.
template <class Bits, class T>
Bits BitsOf(std::optional<T> v) {
    // A refused text yields a pattern that no fixed expectation in this file uses, so it fails the
    // comparison instead of reading an empty optional.
    return v ? std::bit_cast<Bits>(*v) : Bits{0xdeadbeef};
}

TEST(ParseFloat, RoundsDecimalTextToTheNearestFloat) {
    struct Case {
        std::string text;
        std::uint32_t bits;
    };
    // A zero stays zero whatever its exponent, so 0e999999999999 is not an overflow. Half the
    // smallest subnormal is about 7.006e-46, which is why 7.1e-46 rounds up to it. 16777219 is a
    // tie too, between 16777218 and 16777220, and goes up because the upper one has the even last
    // bit.
    const Case cases[] = {
        {"1", 0x3f800000},
        {"-2.5", 0xc0200000},
        {"0.1", 0x3dcccccd},
        {".5", 0x3f000000},
        {"5.", 0x40a00000},
        {"000123.4500", 0x42f6e666},
        {"1e3", 0x447a0000},
        {"1E+3", 0x447a0000},
        {"25e-1", 0x40200000},
        {"0", 0x00000000},
        {"-0", 0x80000000},
        {"0e999999999999", 0x00000000},
        {"3.4028235e38", 0x7f7fffff},
        {"340282356779733661637539395458142568447", 0x7f7fffff},  // just below the tie to infinity
        {"1.17549435e-38", 0x00800000},
        {"1e-45", 0x00000001},
        {"7.1e-46", 0x00000001},  // above half the smallest subnormal
        // 16777217 lies halfway between 16777216 and 16777218: ties go to the even one, a
        // single far digit decides otherwise.
        {"16777217", 0x4b800000},
        {"16777219", 0x4b800002},
        {"16777217.000000000000000000000000000000000001", 0x4b800001},
        {"1.00000005960464477539062500000000000001", 0x3f800001},
        {"1.000000059604644775390625", 0x3f800000},
        {"NaN", 0x7fc00000},
        {"Infinity", 0x7f800000},
        {"-inf", 0xff800000},
    };
    for (const Case& c : cases) {
        const std::optional<float> v = ParseFloat(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        // NaN has many bit patterns, so any of them is accepted, but only where the table expects
        // NaN.
        if (std::isnan(*v)) {
            EXPECT_EQ(c.bits, 0x7fc00000U) << c.text;
            continue;
        }
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*v), c.bits) << c.text << " -> " << *v;
    }
}

TEST(ParseFloat, RefusesWhatIsNotEntirelyANumberOrOutOfRange) {
    // The last four are well formed but out of range. 1e-46 would round to zero and is refused,
    // unlike a text that really is zero.
    for (const std::string text :
         {"", "-", ".", "+1", " 1", "1 ", "1e", "1e+", "0x10", "1.2.3", "1,5", "--1", "nan(1)",
          "infinit", "1e39", "3.5e38", "1e-46", "-1e-50"}) {
        EXPECT_FALSE(ParseFloat(text).has_value()) << '"' << text << '"';
    }
    // Doubles have the same rule at their own limits: 1e309 is too large, and 2e-324 is less than
    // half the smallest subnormal of about 4.94e-324. 1e39, refused as a float, is fine here.
    EXPECT_FALSE(ParseDouble("1e309").has_value());
    EXPECT_FALSE(ParseDouble("2e-324").has_value());
    EXPECT_TRUE(ParseDouble("1e39").has_value());
}

TEST(ParseDouble, RoundsLongAndExtremeTextsExactly) {
    // The tie between 1 and the next double, with a far digit past 800 kept ones.
    const std::string tie = "1.00000000000000011102230246251565404236316680908203125";
    // The tie is 1 + 2^-53 exactly, and the even neighbour is 1.
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble(tie)), 0x3ff0000000000000U);
    // A single 1 after 900 more zeros lifts the text just above the tie, so the next double is
    // right. A parser that dropped far digits without noting that they were not zero would return
    // 1.
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble(tie + std::string(900, '0') + "1")),
              0x3ff0000000000001U);
    // 400 leading and 900 trailing zeros must change neither the value nor the exponent.
    EXPECT_EQ(
        BitsOf<std::uint64_t>(ParseDouble(std::string(400, '0') + "1." + std::string(900, '0'))),
        0x3ff0000000000000U);
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble("4.9406564584124654e-324")), 0x0000000000000001U);
    // Only just above half the smallest subnormal, so it rounds up to it instead of being refused.
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble("2.4703282292062328e-324")), 0x0000000000000001U);
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble("1.7976931348623157e308")), 0x7fefffffffffffffU);
    // This text lies slightly below the midpoint between the largest subnormal and the smallest
    // normal double, so it goes down; the next line reads the smallest normal itself.
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble("2.2250738585072011e-308")), 0x000fffffffffffffU);
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble("2.2250738585072014e-308")), 0x0010000000000000U);
    EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble("0.1")), 0x3fb999999999999aU);
}

// Random decimal texts of up to 25 digits, read by us and by the C library.
TEST(ParseFloat, AgreesWithTheCLibraryOnRandomTexts) {
    Random random(515);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        if (random.Range(0, 2) == 0) text += '-';
        const int digits = random.Range(1, 26);
        // A position of 0 or one equal to the number of digits writes no point, so whole numbers
        // are among the texts too.
        const int point = random.Range(0, digits + 1);
        for (int i = 0; i < digits; ++i) {
            if (i == point && i > 0) text += '.';
            text += static_cast<char>('0' + random.Range(0, 10));
        }
        // The exponents run past both ends of the double range and far past those of a float.
        text += 'e' + std::to_string(random.Range(-340, 320));
        // Out of range (infinite, or not zero but rounding to zero) reads as nothing here.
        const float f = std::strtof(text.c_str(), nullptr);
        const double d = std::strtod(text.c_str(), nullptr);
        // Each type has its own guard, so a text such as 1e100, infinite as a float, is still
        // compared as a double.
        if (std::isfinite(f) && f != 0.0f) {
            EXPECT_EQ(BitsOf<std::uint32_t>(ParseFloat(text)), std::bit_cast<std::uint32_t>(f))
                << text;
        }
        if (std::isfinite(d) && d != 0.0) {
            EXPECT_EQ(BitsOf<std::uint64_t>(ParseDouble(text)), std::bit_cast<std::uint64_t>(d))
                << text;
        }
    }
}

}  // namespace
}  // namespace tp
