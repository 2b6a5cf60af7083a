#pragma once
// Small pieces shared by the Laplace and Fourier transforms: shape tests on
// the expression graph, exact factorials and square roots, and the bound on
// the powers the transforms expand.
#include <cstdint>
#include <optional>
#include <string>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// Largest power n the transforms take in t^n, s^-n and x^n (and the orders of
/// the poles they invert). A larger n is answered with the unevaluated call:
/// n! would have millions of digits long before the kernel's own limits.
inline constexpr std::int32_t kMaxTransformPower = 1000;

/// Largest degree of the denominator the inverse Laplace transform decomposes
/// into partial fractions; beyond it the image is left unevaluated.
inline constexpr std::uint32_t kMaxInverseLaplaceDegree = 48;

namespace transforms {

/// True when e is a call of `name` with exactly one argument.
bool is_unary_call(const Expr& e, const char* name);

/// True when e is a power of a sum with the exponent -1, 1/(a + b + ...).
bool is_reciprocal_of_sum(const Expr& e);

/// A quotient K/D with D a sum: F = D^-1 (K = 1), or F a product with exactly
/// one factor D^-1 (K the product of the others). False for any other F.
bool split_quotient(Context& ctx, const Expr& F, Expr& K, Expr& D);

/// True when e is a number equal to v.
bool is_number_equal(const Expr& e, std::int32_t v);

/// The value of an integer number node as a 32-bit count in 0..kMaxTransformPower
/// (or in -kMaxTransformPower..-0 when negative is allowed), else nothing.
std::optional<std::int32_t> bounded_integer(const Expr& e, bool allow_negative);

/// n! for 0 <= n <= kMaxTransformPower, exactly.
Rational factorial(std::int32_t n);

/// The square root of a positive rational: the number when numerator and
/// denominator are perfect squares, else the call sqrt(q) of the number q.
Expr exact_sqrt_or_call(Context& ctx, const Rational& q);

/// True when a call named `name` occurs anywhere in e.
bool contains_call(const Expr& e, const std::string& name);

/// a * b^-1 ... small builders that spell the result formulas: -x as (-1)*x,
/// x^-1 as the power with exponent -1.
Expr negated(Context& ctx, Expr x);
Expr reciprocal(Context& ctx, Expr x);

}  // namespace transforms
}  // namespace orvanel
