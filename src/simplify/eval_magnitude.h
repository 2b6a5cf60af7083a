#pragma once
// Values beyond the exponent range of the floating-point numbers (Gamma(10^20),
// exp(10^100)): a nonzero real value as sign * 10^L with L enclosed by interval
// arithmetic rounded outward.
#include <cstdint>
#include <optional>

#include "kernel/expr.h"
#include "simplify/eval_enclosure.h"

namespace orvanel {

/// value = sign * 10^L with log10.lo <= L <= log10.hi; a log10 of [-inf, +inf]
/// means the precision did not suffice to bound it.
struct DecimalMagnitude {
    int sign = 1;
    Enclosure log10;
};

/// sign * 10^L of e at `precision` bits. Products and quotients add and subtract
/// magnitudes, powers with a number or a bounded exponent multiply them, exp(y)
/// gives y / log 10, Gamma and factorial take log|Gamma| (MPFR's correctly
/// rounded lgamma; from 2 up, where it increases, and at rationals q <= -1 by the
/// reflection Gamma(q) = pi / (sin(pi q) Gamma(1 - q))), Zeta at rationals s <= -1
/// by the functional equation; every other part is
/// enclosed by evaluate_enclosure and must be a bounded value of settled sign.
/// std::nullopt when e has another shape or a part beyond the exponent range that
/// none of these rules reaches (a sum of such values, sin(exp(10^30))). Errors
/// as evaluate_enclosure.
std::optional<DecimalMagnitude> evaluate_decimal_magnitude(const Expr& e, std::uint64_t precision);

}  // namespace orvanel
