// Our formatter and parser against the C++ library's std::to_chars / std::from_chars, which
// wrote and read these texts before (and which the browser build's library lacks, so this file
// is built natively only).
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/math/FloatText.h"
#include "engine/math/Random.h"

namespace tp {
namespace {

// The plain layout of std::to_chars' shortest scientific digits, as the text was made before.
template <class T>
std::string LibraryText(T v) {
    // These values have no digits to lay out, and the library spells them differently, so they are
    // settled first. The sign of a NaN is dropped.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    // to_chars writes no terminating zero, so the end comes from the returned pointer.
    std::string text(buffer, result.ptr);
    std::string out;
    if (text.front() == '-') {
        out.push_back('-');
        text.erase(0, 1);
    }
    const std::size_t e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    // The exponent has a sign and at least two digits, such as "+01", which stoi reads as 1.
    const int exponent = std::stoi(text.substr(e + 1));
    // The number of digits before the decimal point. For 45.822453 the library writes
    // 4.5822453e+01, so the exponent 1 gives 2.
    const int integerDigits = exponent + 1;
    const int count = static_cast<int>(digits.size());
    // No fraction is left: 3e+10 has the single digit 3 and 11 integer digits, so ten zeros
    // follow. Zero itself has one digit and exponent 0 and stays "0".
    if (integerDigits >= count) {
        out += digits + std::string(static_cast<std::size_t>(integerDigits - count), '0');
    } else if (integerDigits <= 0) {
        // For 0.001 the digit is 1 and the exponent -3, so integerDigits is -2 and two zeros go
        // between the point and the digit.
        out += "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    } else {
        // The point falls inside the digits: 45822453 split after two gives 45.822453.
        out += digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
               digits.substr(static_cast<std::size_t>(integerDigits));
    }
    return out;
}

// Bits appears in no parameter, so it cannot be deduced and callers name both types. They also
// wrap the call in extra parentheses, since the comma between the types would otherwise split the
// macro's argument.
template <class T, class Bits>
::testing::AssertionResult SameAsLibrary(T v, const std::string& ours) {
    const std::string library = LibraryText(v);
    if (ours != library) {
        return ::testing::AssertionFailure() << "bits 0x" << std::hex << std::bit_cast<Bits>(v)
                                             << ": ours " << ours << ", library " << library;
    }
    return ::testing::AssertionSuccess();
}

// A wide random sample; every float of a few 65536-wide blocks (the smallest subnormals, just
// above 1, around 2^24, the largest values, the smallest negative normals); every binade edge.
TEST(FloatTextCharconv, FormatFloatWritesWhatToCharsWrote) {
    Random random(9001);
    for (int n = 0; n < 100000; ++n) {
        // Any bit pattern is allowed, NaN and infinity included, because LibraryText has a text
        // for those too.
        const float v = std::bit_cast<float>(random.NextU32());
        ASSERT_TRUE((SameAsLibrary<float, std::uint32_t>(v, FormatFloat(v))));
    }
    for (const std::uint32_t high : {0x0000U, 0x3f80U, 0x4b80U, 0x7f7fU, 0x8080U}) {
        for (std::uint32_t low = 0; low < 0x10000U; ++low) {
            // The listed value fills the upper 16 bits and the loop runs through the lower ones:
            // 0x3f80 begins at 0x3f800000, which is 1.0.
            const float v = std::bit_cast<float>((high << 16U) | low);
            ASSERT_TRUE((SameAsLibrary<float, std::uint32_t>(v, FormatFloat(v))));
        }
    }
    // From 2^-149, the smallest subnormal, to 2^127, the largest power of two a float holds. The
    // neighbour below the first one is zero.
    for (int exponent = -149; exponent <= 127; ++exponent) {
        const float power = std::ldexp(1.0f, exponent);
        for (const float v : {power, std::nextafter(power, 0.0f),
                              std::nextafter(power, std::numeric_limits<float>::infinity())}) {
            ASSERT_TRUE((SameAsLibrary<float, std::uint32_t>(v, FormatFloat(v))));
        }
    }
    for (const float v :
         {0.0f, -0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        ASSERT_TRUE((SameAsLibrary<float, std::uint32_t>(v, FormatFloat(v))));
    }
}

TEST(FloatTextCharconv, FormatDoubleWritesWhatToCharsWrote) {
    Random random(4242);
    for (int n = 0; n < 60000; ++n) {
        const std::uint64_t bits =
            (static_cast<std::uint64_t>(random.NextU32()) << 32U) | random.NextU32();
        const double v = std::bit_cast<double>(bits);
        ASSERT_TRUE((SameAsLibrary<double, std::uint64_t>(v, FormatDouble(v))));
        // Doubles that are floats: the HUD document's numbers.
        const double widened = static_cast<double>(std::bit_cast<float>(random.NextU32()));
        // A widened float usually needs many more digits as a double, because it must now be told
        // apart from much closer neighbours: 45.822453f becomes 45.822452545166016.
        ASSERT_TRUE((SameAsLibrary<double, std::uint64_t>(widened, FormatDouble(widened))));
    }
    // The same walk over the range of a double, from the smallest subnormal 2^-1074 to 2^1023.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        const double power = std::ldexp(1.0, exponent);
        for (const double v : {power, std::nextafter(power, 0.0),
                               std::nextafter(power, std::numeric_limits<double>::infinity())}) {
            ASSERT_TRUE((SameAsLibrary<double, std::uint64_t>(v, FormatDouble(v))));
        }
    }
}

TEST(FloatTextCharconv, ParseReadsWhatFromCharsRead) {
    Random random(31337);
    for (int n = 0; n < 60000; ++n) {
        const float v = std::bit_cast<float>(random.NextU32());
        if (!std::isfinite(v)) continue;
        // The shortest text, and nine and seventeen digits, which sit near ties more often.
        char buffer[64];
        // The precision counts digits after the point, so 8 and 16 give nine and seventeen digits
        // in all; -1 only marks the shortest form.
        for (const int precision : {-1, 8, 16}) {
            // The shortest form is made from the float itself. The longer ones widen it to double
            // first, which is exact, so further digits describe the same value.
            const auto result =
                precision < 0
                    ? std::to_chars(buffer, buffer + sizeof buffer, v)
                    : std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v),
                                    std::chars_format::scientific, precision);
            const std::string text(buffer, result.ptr);
            float library = 0.0f;
            double libraryDouble = 0.0;
            // The same text is read once as float and once as double. The two results may differ
            // in value, so each is compared only with our parser for its own type.
            const auto floatRead = std::from_chars(text.data(), text.data() + text.size(), library);
            const auto doubleRead =
                std::from_chars(text.data(), text.data() + text.size(), libraryDouble);
            // Where the library reports an error, such as a value out of range, there is no
            // reference to compare with.
            if (floatRead.ec == std::errc()) {
                // Bits are compared so that 0 and -0 count as different. A refusal by our parser
                // becomes -1 and shows up as a mismatch together with the text.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(ParseFloat(text).value_or(-1.0f)),
                          std::bit_cast<std::uint32_t>(library))
                    << text;
            }
            if (doubleRead.ec == std::errc()) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(ParseDouble(text).value_or(-1.0)),
                          std::bit_cast<std::uint64_t>(libraryDouble))
                    << text;
            }
        }
    }
}

}  // namespace
}  // namespace tp
