#pragma once
// Exact multivariate division, division with remainder in one variable, and the
// multivariate pseudo-remainder.

#include <cstddef>
#include <optional>
#include <utility>

#include "kernel/resource_limits.h"
#include "poly/poly.h"

namespace orvanel {

/// The quotient a/b over a's variables, order code and parameter word, as
/// repeated cancellation of the remainder's leading term (a's order) with the
/// divisor's (its own order; a's when the divisor is rewritten over a's list)
/// defines it. Computed by Kronecker substitution (dense, one variable) or a
/// heap of quotient-times-divisor terms when the two orders agree and the
/// exponents pack into words, step by step otherwise.
/// At most 1000 * limits.max_reduction_steps steps. Errors (all-zero span):
/// 201 "exact_divide_multivariate: division by zero" (b = 0);
/// 200 "exact_divide_multivariate: not an exact division" (a leading monomial
/// not divisible, steps exhausted, or b uses a variable a lacks while a != 0);
/// 303 "exact_divide_multivariate: coefficient explosion" (a quotient
/// coefficient's numerator too long for the coefficient-limit level).
Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b);
Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b,
                                         const ResourceLimits& limits);

/// a / d when d divides a exactly, checked by multiplying back; nothing when it does not
/// (or the quotient's coefficients explode). Other errors (the clock, memory) pass on.
std::optional<Poly<Rational>> exact_quotient_if_divides(const Poly<Rational>& a, const Poly<Rational>& d);

/// The same quotient and errors, computed by cancelling the remainder's
/// leading term one step at a time and rewriting the whole remainder at each
/// step: the reference the faster divisions are tested against.
Poly<Rational> exact_divide_stepwise(const Poly<Rational>& a, const Poly<Rational>& b, const ResourceLimits& limits);

/// (quotient, remainder) of long division of polynomials in the first variable,
/// degrees taken as total degrees. A zero operand gives two zero polynomials
/// over ("x"). Quotient and remainder are over a's variables, order code and
/// parameter word. A step that fails to lower the remainder's degree (operands
/// in several variables, or an order whose leading term is not of top degree)
/// raises Error 100 "poly_divmod: operands are not polynomials in one variable".
std::pair<Poly<Rational>, Poly<Rational>> poly_divmod(const Poly<Rational>& a, const Poly<Rational>& b);
/// The quotient of poly_divmod.
Poly<Rational> poly_div(const Poly<Rational>& a, const Poly<Rational>& b);

/// a reduced by b with respect to the variable at var: a times lc^(m-o+1)
/// (lc = b's coefficient of the first stored term of degree o = deg_x b, m =
/// deg_x a), then at most limits.max_reduction_steps cancellations of the term
/// of highest positive degree in x. Pre: a and b over the same variable list.
/// A copy of a when b = 0, a = 0 or m < o. Error 303
/// "pseudo_remainder_multivariate: coefficient explosion detected" when the
/// multiplier's numerator is too long; Error 300 from rational_pow passes through.
Poly<Rational> pseudo_remainder_multivariate(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t var);
Poly<Rational> pseudo_remainder_multivariate(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t var,
                                             const ResourceLimits& limits);

}  // namespace orvanel
