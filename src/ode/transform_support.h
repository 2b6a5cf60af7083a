#pragma once
// Small pieces shared by the Laplace and Fourier transforms: shape tests on
// the expression graph, exact factorials and square roots.
#include <cstdint>
#include <optional>
#include <string>

#include "kernel/expr.h"
#include "kernel/rational.h"
#include "ode/transform_limits.h"

namespace orvanel {

class Context;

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

/// The value of an Integer node in 0..kMaxTransformPower (in
/// -kMaxTransformPower..kMaxTransformPower when negatives are allowed), else nothing.
std::optional<std::int32_t> bounded_integer(const Expr& e, bool allow_negative);

/// n! for 0 <= n <= kMaxTransformPower, exactly.
Rational factorial(std::int32_t n);

/// The square root of a positive rational: the number when numerator and
/// denominator are perfect squares, else the call sqrt(q) of the number q.
Expr exact_sqrt_or_call(Context& ctx, const Rational& q);

/// True when a call named `name` occurs anywhere in e.
bool contains_call(const Expr& e, const std::string& name);

/// -x as the product (-1)*x, and 1/x as the power x^-1.
Expr negated(Context& ctx, Expr x);
Expr reciprocal(Context& ctx, Expr x);

}  // namespace transforms
}  // namespace orvanel
