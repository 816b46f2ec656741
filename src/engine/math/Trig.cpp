#include "engine/math/Trig.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tp {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoOverPi = 0.6366197723675814;
// π/2 in three parts of 33 significant bits, so k × part is exact for |k| < 2^20.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;

bool Finite(double x) {
    return x - x == 0.0;
}

// sin and cos of r, |r| <= π/4: Taylor series to r^17 and r^16, below an ulp there.
double SinKernel(double r) {
    const double z = r * r;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * z - 1.0 / 1307674368000.0;   // 1/15!
    p = p * z + 1.0 / 6227020800.0;      // 1/13!
    p = p * z - 1.0 / 39916800.0;        // 1/11!
    p = p * z + 1.0 / 362880.0;          // 1/9!
    p = p * z - 1.0 / 5040.0;            // 1/7!
    p = p * z + 1.0 / 120.0;             // 1/5!
    p = p * z - 1.0 / 6.0;               // 1/3!
    return r + r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    double p = 1.0 / 20922789888000.0;  // 1/16!
    p = p * z - 1.0 / 87178291200.0;    // 1/14!
    p = p * z + 1.0 / 479001600.0;      // 1/12!
    p = p * z - 1.0 / 3628800.0;        // 1/10!
    p = p * z + 1.0 / 40320.0;          // 1/8!
    p = p * z - 1.0 / 720.0;            // 1/6!
    p = p * z + 1.0 / 24.0;             // 1/4!
    p = p * z - 0.5;
    return 1.0 + z * p;
}

// floor(v) for |v| < 2^62, exactly: the conversion truncates, which is floor but for negative
// fractions. A library floor without the processor's rounding instruction costs a call.
double Floor(double v) {
    const double t = static_cast<double>(static_cast<std::int64_t>(v));
    return t > v ? t - 1.0 : t;
}

// x = k π/2 + r with |r| <= about π/4; returns r and the quadrant k mod 4.
double Reduce(double x, int& quadrant) {
    // Far out, bring x near 0 first (fmod is exact; the period is not, nor is the result).
    if (x > 1e9 || x < -1e9) x = std::fmod(x, 2.0 * kPi);
    // |k| < 2^30 now, and floor is exact, so this is the same whole number everywhere.
    const double k = Floor(x * kTwoOverPi + 0.5);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);  // k mod 4, also below 0
    return r;
}

// atan(a) for 0 <= a <= 1: three argument halvings (atan a = 2 atan(a / (1 + sqrt(1 + a²))))
// bring it below 0.1, where the series to t^23 is below an ulp.
double AtanUnit(double a) {
    double t = a;
    for (int i = 0; i < 3; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double z = t * t;
    double p = -1.0 / 23.0;
    p = p * z + 1.0 / 21.0;
    p = p * z - 1.0 / 19.0;
    p = p * z + 1.0 / 17.0;
    p = p * z - 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z - 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z - 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z - 1.0 / 3.0;
    return 8.0 * (t + t * z * p);
}

// Below this size the reduction gives k = 0 and r = x exactly, so it can be skipped.
constexpr double kNoReduction = 0.78;

}  // namespace

double Sin(double x) {
    if (x > -kNoReduction && x < kNoReduction) return SinKernel(x);
    if (!Finite(x)) return kNaN;
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0:
            return SinKernel(r);
        case 1:
            return CosKernel(r);
        case 2:
            return -SinKernel(r);
        default:
            return -CosKernel(r);
    }
}

double Cos(double x) {
    if (x > -kNoReduction && x < kNoReduction) return CosKernel(x);
    if (!Finite(x)) return kNaN;
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0:
            return CosKernel(r);
        case 1:
            return -SinKernel(r);
        case 2:
            return -CosKernel(r);
        default:
            return SinKernel(r);
    }
}

double Tan(double x) {
    if (x > -kNoReduction && x < kNoReduction) return SinKernel(x) / CosKernel(x);
    if (!Finite(x)) return kNaN;
    int q = 0;
    const double r = Reduce(x, q);
    const double s = SinKernel(r);
    const double c = CosKernel(r);
    return (q & 1) == 0 ? s / c : -c / s;
}

double Atan(double x) {
    if (x != x) return kNaN;
    const double a = x < 0.0 ? -x : x;
    const double v = a <= 1.0 ? AtanUnit(a) : kHalfPi - AtanUnit(1.0 / a);
    return x < 0.0 ? -v : v;
}

double Acos(double x) {
    if (!(x >= -1.0 && x <= 1.0)) return kNaN;
    if (x == -1.0) return kPi;
    // acos x = 2 atan(sqrt((1 − x) / (1 + x))).
    return 2.0 * Atan(std::sqrt((1.0 - x) / (1.0 + x)));
}

float Sin(float x) {
    return static_cast<float>(Sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(Cos(static_cast<double>(x)));
}
float Tan(float x) {
    return static_cast<float>(Tan(static_cast<double>(x)));
}
float Atan(float x) {
    return static_cast<float>(Atan(static_cast<double>(x)));
}
float Acos(float x) {
    return static_cast<float>(Acos(static_cast<double>(x)));
}

}  // namespace tp
