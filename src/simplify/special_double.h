#pragma once
// Special functions in double precision, accurate to a few units in the last
// place over their domains (away from zeros, where only the absolute error is
// small). Used by the numeric evaluator.

namespace orvanel {

/// Ai(x) and Bi(x). |x| >= 10: the asymptotic expansions (exponential for
/// x > 0, oscillatory for x < 0) summed to their smallest term; otherwise the
/// Maclaurin series in MPFR with guard bits for its cancellation. Overflow
/// gives an infinity, underflow 0.
double airy_ai_double(double x);
double airy_bi_double(double x);

/// erfi(x) = 2/sqrt(pi) * integral of exp(t^2) from 0 to x. |x| < 0.05:
/// 2x/sqrt(pi); up to |x| = 6.5 the Maclaurin series in extended precision;
/// beyond, the asymptotic expansion exp(x^2)/(x sqrt(pi)) sum (2k-1)!!/(2x^2)^k.
/// Odd; infinities past the overflow threshold.
double erfi_double(double x);

/// The Riemann zeta function at real s: Borwein's alternating-series method
/// for s >= 1/2, the functional equation below. NaN at the pole s = 1 and
/// for NaN; exact zeros at the negative even integers.
double zeta_double(double s);

}  // namespace orvanel
