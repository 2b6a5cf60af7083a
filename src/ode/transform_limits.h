#pragma once
// The sizes the integral transforms take from their input.
#include <cstdint>

namespace orvanel {

/// Largest power n the transforms take in t^n, s^-n and x^n (and the orders of
/// the poles they invert). A larger n is answered with the unevaluated call:
/// n! would have millions of digits long before the kernel's own limits.
inline constexpr std::int32_t kMaxTransformPower = 1000;

/// Largest degree of the denominator the inverse Laplace transform decomposes
/// into partial fractions; beyond it the image is left unevaluated.
inline constexpr std::uint32_t kMaxInverseLaplaceDegree = 48;

}  // namespace orvanel
