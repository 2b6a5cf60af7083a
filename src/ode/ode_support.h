#pragma once
// Small expression helpers shared by the ODE methods.
#include <optional>
#include <string>

#include "kernel/context.h"
#include "kernel/int_util.h"
#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

/// Simplification with room for the expansions the ODE methods produce (10000 terms).
Expr full_simplify(Context& ctx, const Expr& e);

/// e is an Integer or Rational node equal to 0.
inline bool is_zero_number(const Expr& e) { return e.is_number() && e.to_rational().is_zero(); }

/// e is a number equal to v.
inline bool is_number_equal(const Expr& e, std::int32_t v) { return e.is_number() && e.to_rational() == Rational(v); }

/// The product (-1)*e, not simplified.
inline Expr negated(Context& ctx, const Expr& e) { return ctx.mul({ctx.minus_one(), e}); }

/// a - b as the sum a + (-1)*b, not simplified.
inline Expr difference(Context& ctx, const Expr& a, const Expr& b) { return ctx.add({a, negated(ctx, b)}); }

/// A one-argument call of a registered function.
inline Expr call(Context& ctx, const char* name, Expr arg) { return ctx.make_function(name, {std::move(arg)}); }

/// The exact square root of q >= 0 when numerator and denominator are perfect squares.
inline std::optional<Rational> exact_rational_sqrt(const Rational& q) {
    mpz_class rn, rd;
    if (sgn(q.num()) < 0 || !is_perfect_square(q.num(), &rn) || !is_perfect_square(q.den(), &rd)) return std::nullopt;
    return Rational(rn, rd);
}

}  // namespace orvanel
