#pragma once

namespace tp {

// Sine, cosine, tangent and their inverses that give the same bits on every platform and
// compiler. C libraries differ in the last bit of these (glibc and the browser build's libc do),
// and one bit of a tap ray's angle can move a match; these use only +, −, ×, ÷ and sqrt, which
// IEEE 754 rounds exactly everywhere, in double precision. The float overloads round the double
// result once. Accuracy: within a few double ulps for |x| below 1e6 radians; beyond that still
// the same bits everywhere but less accurate. A NaN or infinite argument gives NaN.
[[nodiscard]] double Sin(double x);
[[nodiscard]] double Cos(double x);
[[nodiscard]] double Tan(double x);
[[nodiscard]] double Atan(double x);
// x in [−1, 1]; NaN outside.
[[nodiscard]] double Acos(double x);

[[nodiscard]] float Sin(float x);
[[nodiscard]] float Cos(float x);
[[nodiscard]] float Tan(float x);
[[nodiscard]] float Atan(float x);
[[nodiscard]] float Acos(float x);

}  // namespace tp
