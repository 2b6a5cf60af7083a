#pragma once
// Values of elementary functions at exact numeric arguments (an entry of
// simplify_rules) and the square-part split used for square roots.
#include <gmpxx.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Largest trial divisor square_part tries.
inline constexpr unsigned long kSquarePartTrialBound = 16384;

/// (s, t) with n = s^2 * t for n >= 1: trial division by d = 2, 3, ... while d*d <= n and
/// d <= kSquarePartTrialBound; t holds each such prime an odd number of times and whatever is
/// left, so a square of primes above the bound may stay in t.
std::pair<mpz_class, mpz_class> square_part(mpz_class n);

/// A call with one Integer or Rational argument c: sin, tan, sinh, tanh, asin, atan at 0 -> 0;
/// cos, cosh, exp at 0 -> 1; log(1) -> 0; abs(c) -> |c|; sqrt(c) with the square factors taken
/// out, e.g. sqrt(8/3) -> (2/3)*sqrt(6), and sqrt(-1) times that for c < 0. Declines otherwise.
std::optional<Expr> rewrite_exact_numeric_value(Context& ctx, const std::string& name, const std::vector<Expr>& args);

}  // namespace orvanel
