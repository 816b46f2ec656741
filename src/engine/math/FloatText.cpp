#include "engine/math/FloatText.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/math/BigUnsigned.h"

namespace tp {

namespace {

// The layout of an IEEE 754 binary format.
template <class T>
struct Format;

template <>
struct Format<float> {
    using Bits = std::uint32_t;
    static constexpr int kFractionBits = 23;
    static constexpr int kExponentBits = 8;
    // Decimal exponents beyond which a text is sure to overflow or round to zero.
    static constexpr int kOverflowExponent10 = 39;
    static constexpr int kZeroExponent10 = -47;
};

template <>
struct Format<double> {
    using Bits = std::uint64_t;
    static constexpr int kFractionBits = 52;
    static constexpr int kExponentBits = 11;
    static constexpr int kOverflowExponent10 = 309;
    static constexpr int kZeroExponent10 = -325;
};

// std::bit_cast, which the browser build's library lacks.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "BitCast between types of one size");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

template <class T>
constexpr int kBias = (1 << (Format<T>::kExponentBits - 1)) - 1;
// Binary exponent of the lowest bit of a subnormal (and of the smallest normal) value.
template <class T>
constexpr int kMinExponent2 = 1 - kBias<T> - Format<T>::kFractionBits;

// Significant decimal digits d1 d2 ... and the power of ten of d1.
struct Digits {
    char digit[20];
    int count = 0;
    int exponent10 = 0;
};

// floor(log10(2^e)) for |e| below about 1650: 78913 / 2^18 is log10(2) to seven digits.
int FloorLog10Pow2(int e) {
    return (e * 78913) >> 18;
}

// The shortest digits that read back as v (finite, > 0), the nearest such when there are
// several, ties to an even last digit. Exact arithmetic on v = f * 2^e and on the half-gaps to
// its neighbours: the texts that read back as v lie strictly inside those half-gaps, or on
// their ends too when f is even (a tie reads as the even neighbour).
template <class T>
Digits ShortestDigits(T v) {
    using F = Format<T>;
    const auto bits = BitCast<typename F::Bits>(v);
    const auto fraction =
        static_cast<std::uint64_t>(bits & ((typename F::Bits{1} << F::kFractionBits) - 1));
    const int biased = static_cast<int>(bits >> F::kFractionBits) & ((1 << F::kExponentBits) - 1);

    std::uint64_t f = fraction;
    int e = kMinExponent2<T>;
    if (biased != 0) {
        f |= std::uint64_t{1} << F::kFractionBits;
        e = biased - 1 + kMinExponent2<T>;
    }
    // At the bottom of a binade (but above the subnormals) the gap below is half the gap above.
    const bool narrowBelow = fraction == 0 && biased > 1;
    const bool inclusive = f % 2 == 0;

    // Everything times 4 so that both half-gaps are whole numbers:
    // v = r / s, upper half-gap = plus / s, lower half-gap = minus / s.
    BigUnsigned r(f);
    BigUnsigned s(4);
    BigUnsigned plus(2);
    BigUnsigned minus(narrowBelow ? 1 : 2);
    r.ShiftLeft(2);
    if (e >= 0) {
        r.ShiftLeft(e);
        plus.ShiftLeft(e);
        minus.ShiftLeft(e);
    } else {
        s.ShiftLeft(-e);
    }

    // Scale so that 1 <= r / s < 10, exponent10 being the power of ten of the first digit.
    const int bitLength = 64 - std::countl_zero(f);
    int k = FloorLog10Pow2(e + bitLength - 1);
    if (k >= 0) {
        s.MultiplyPow10(k);
    } else {
        r.MultiplyPow10(-k);
        plus.MultiplyPow10(-k);
        minus.MultiplyPow10(-k);
    }
    // The estimate is floor(log10) of the binade's bottom: at most one below the first digit.
    BigUnsigned tenS = s;
    tenS.MultiplySmall(10);
    if (Compare(r, tenS) >= 0) {
        s = tenS;
        ++k;
    }

    Digits out;
    out.exponent10 = k;
    while (true) {
        int digit = 0;
        while (Compare(r, s) >= 0) {
            r.Subtract(s);
            ++digit;
        }
        // The text so far, rounded down (r below v) or up (s - r above v): is it inside?
        const int belowToLow = Compare(r, minus);
        const bool downInside = inclusive ? belowToLow <= 0 : belowToLow < 0;
        BigUnsigned rPlus = r;
        rPlus.Add(plus);
        const int aboveToHigh = Compare(rPlus, s);
        const bool upInside = inclusive ? aboveToHigh >= 0 : aboveToHigh > 0;

        if (downInside || upInside) {
            bool up = upInside;
            if (downInside && upInside) {
                BigUnsigned twoR = r;
                twoR.ShiftLeft(1);
                const int side = Compare(twoR, s);
                up = side > 0 || (side == 0 && digit % 2 != 0);
            }
            out.digit[out.count++] = static_cast<char>('0' + digit);
            if (up) {
                int i = out.count - 1;
                while (i >= 0 && out.digit[i] == '9') out.digit[i--] = '0';
                if (i >= 0) {
                    ++out.digit[i];
                } else {
                    out.digit[0] = '1';
                    ++out.exponent10;
                }
                while (out.count > 1 && out.digit[out.count - 1] == '0') --out.count;
            }
            return out;
        }
        out.digit[out.count++] = static_cast<char>('0' + digit);
        r.MultiplySmall(10);
        plus.MultiplySmall(10);
        minus.MultiplySmall(10);
    }
}

template <class T>
std::string FormatShortest(T v) {
    if (v != v) return "NaN";
    if (v == std::numeric_limits<T>::infinity()) return "Infinity";
    if (v == -std::numeric_limits<T>::infinity()) return "-Infinity";

    std::string out;
    if (std::signbit(v)) {
        out.push_back('-');
        v = -v;
    }
    if (v == 0) {
        out.push_back('0');
        return out;
    }

    const Digits d = ShortestDigits(v);
    const std::string_view digits(d.digit, static_cast<std::size_t>(d.count));
    // Count of digits before the decimal point; zero or less means a leading "0.".
    const int integerDigits = d.exponent10 + 1;
    if (integerDigits >= d.count) {
        out += digits;
        out.append(static_cast<std::size_t>(integerDigits - d.count), '0');
    } else if (integerDigits <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-integerDigits), '0');
        out += digits;
    } else {
        out += digits.substr(0, static_cast<std::size_t>(integerDigits));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(integerDigits));
    }
    return out;
}

// More significant digits than any tie between two doubles has (767); the rest only says
// whether the value lies above the digits kept.
constexpr int kKeptDigits = 800;

struct DecimalText {
    bool negative = false;
    BigUnsigned significand;
    int digitCount = 0;  // significant digits in significand
    int exponent10 = 0;  // value = significand * 10^exponent10
    enum class Kind { Number, NaN, Infinity } kind = Kind::Number;
};

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<DecimalText> ReadDecimal(std::string_view text) {
    DecimalText out;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        out.negative = true;
        ++i;
    }
    const std::string_view rest = text.substr(i);
    if (EqualsIgnoringCase(rest, "nan")) {
        out.kind = DecimalText::Kind::NaN;
        return out;
    }
    if (EqualsIgnoringCase(rest, "inf") || EqualsIgnoringCase(rest, "infinity")) {
        out.kind = DecimalText::Kind::Infinity;
        return out;
    }

    bool anyDigit = false;
    bool dropped = false;  // a non-zero digit beyond the kept ones
    int pointShift = 0;    // digits kept after the point, less digits dropped before it
    bool afterPoint = false;
    std::uint32_t chunk = 0;
    int chunkDigits = 0;
    auto flush = [&] {
        static constexpr std::uint32_t kPowers[] = {
            1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
        out.significand.MultiplySmall(kPowers[chunkDigits]);
        out.significand.AddSmall(chunk);
        chunk = 0;
        chunkDigits = 0;
    };
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!IsDigit(c)) break;
        anyDigit = true;
        if (c == '0' && out.digitCount == 0) {
            if (afterPoint) --pointShift;  // a leading zero after the point
            continue;
        }
        if (out.digitCount < kKeptDigits) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(c - '0');
            if (++chunkDigits == 9) flush();
            ++out.digitCount;
            if (afterPoint) --pointShift;
        } else {
            dropped = dropped || c != '0';
            if (!afterPoint) ++pointShift;
        }
    }
    if (!anyDigit) return std::nullopt;

    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negativeExponent = text[i++] == '-';
        if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // Saturate: anything this far out is zero or infinite anyway.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    if (chunkDigits > 0) flush();
    if (dropped) {
        // A digit 1 after the kept ones: strictly between them and the next, as the text is.
        out.significand.MultiplySmall(10);
        out.significand.AddSmall(1);
        ++out.digitCount;
        --pointShift;
    }
    out.exponent10 = static_cast<int>(exponent) + pointShift;
    return out;
}

template <class T>
std::optional<T> ParseBinary(std::string_view text) {
    using F = Format<T>;
    const std::optional<DecimalText> read = ReadDecimal(text);
    if (!read) return std::nullopt;
    const DecimalText& d = *read;
    const T sign = d.negative ? T(-1) : T(1);
    if (d.kind == DecimalText::Kind::NaN) return std::numeric_limits<T>::quiet_NaN();
    if (d.kind == DecimalText::Kind::Infinity) return sign * std::numeric_limits<T>::infinity();
    if (d.significand.IsZero()) return sign * T(0);

    // The value lies in [10^(magnitude - 1), 10^magnitude).
    const int magnitude = d.digitCount + d.exponent10;
    if (magnitude > F::kOverflowExponent10) return std::nullopt;
    if (magnitude < F::kZeroExponent10) return std::nullopt;

    // value = numerator / denominator exactly.
    BigUnsigned numerator = d.significand;
    BigUnsigned denominator(1);
    if (d.exponent10 >= 0) {
        numerator.MultiplyPow10(d.exponent10);
    } else {
        denominator.MultiplyPow10(-d.exponent10);
    }

    // Find b with 2^(P-1) <= value / 2^b < 2^P (P significand bits), or b at the subnormal floor.
    constexpr int kP = F::kFractionBits + 1;
    int b = numerator.BitLength() - denominator.BitLength() - kP;
    BigUnsigned a;
    BigUnsigned divisor;
    auto scale = [&] {
        a = numerator;
        divisor = denominator;
        if (b < 0) {
            a.ShiftLeft(-b);
        } else {
            divisor.ShiftLeft(b);
        }
    };
    while (true) {
        if (b < kMinExponent2<T>) b = kMinExponent2<T>;
        scale();
        BigUnsigned top = divisor;
        top.ShiftLeft(kP);
        if (Compare(a, top) >= 0) {
            ++b;
            continue;
        }
        BigUnsigned bottom = divisor;
        bottom.ShiftLeft(kP - 1);
        if (Compare(a, bottom) < 0 && b > kMinExponent2<T>) {
            --b;
            continue;
        }
        break;
    }

    // q = floor(a / divisor) by long division; a keeps the remainder.
    std::uint64_t q = 0;
    BigUnsigned shifted = divisor;
    shifted.ShiftLeft(kP);
    for (int bit = kP; bit >= 0; --bit) {
        if (Compare(a, shifted) >= 0) {
            a.Subtract(shifted);
            q |= std::uint64_t{1} << bit;
        }
        shifted.ShiftRightOne();
    }
    // Round to nearest, ties to even.
    a.ShiftLeft(1);
    const int half = Compare(a, divisor);
    if (half > 0 || (half == 0 && q % 2 != 0)) ++q;
    if (q == std::uint64_t{1} << kP) {
        q >>= 1U;
        ++b;
    }
    if (q == 0) return std::nullopt;  // rounds to zero

    const std::uint64_t hidden = std::uint64_t{1} << F::kFractionBits;
    const int biased = q >= hidden ? b - kMinExponent2<T> + 1 : 0;
    if (biased >= (1 << F::kExponentBits) - 1) return std::nullopt;  // overflows
    const auto bits = static_cast<typename F::Bits>(
        (static_cast<std::uint64_t>(biased) << F::kFractionBits) | (q & (hidden - 1)));
    return sign * BitCast<T>(bits);
}

}  // namespace

std::string FormatFloat(float v) {
    return FormatShortest(v);
}

std::string FormatDouble(double v) {
    return FormatShortest(v);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseBinary<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseBinary<double>(text);
}

}  // namespace tp
