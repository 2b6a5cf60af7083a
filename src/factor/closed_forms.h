#pragma once
// Closed-form factorizations of low degree and rational-root candidates.
//
// Each routine works in the first variable of the input's list and returns a
// factor list: `Poly` values over the input's variables whose product equals
// the input exactly (a constant entry may carry a constant factor). An input
// that a routine cannot split comes back as [f].

#include <optional>
#include <vector>

#include <gmpxx.h>

#include "poly/poly.h"

namespace orvanel {

/// Largest integer whose divisors the candidate search enumerates (trial
/// division up to its square root); larger constants are left to the modular
/// factorization.
inline constexpr unsigned long kMaxDivisorSearchRoot = 1ul << 20;
/// Largest number of rational-root candidates the search forms.
inline constexpr std::size_t kMaxRootCandidates = 20000;

/// Roots of a x^2 + b x + c from the discriminant: [x - r1, x - r2] for a = 1,
/// [t(x - r1), t(x - r2)] when a = t^2, else [x - r1, x - r2, a]; [f] when the
/// roots are not rational or a = 0.
std::vector<PolyQ> factor_quadratic(const PolyQ& f);
/// A rational root of the monic form among the candidates of its constant
/// term, then the quadratic cofactor: [lc (x - r), factors of the quotient];
/// [f] when no candidate is a root or the candidates cannot be formed.
std::vector<PolyQ> factor_cubic(const PolyQ& f);
/// a x^4 + b x^2 + c through the quadratic a y^2 + b y + c (y = x^2), or as
/// (alpha x^2 + beta x + gamma)(alpha x^2 - beta x + gamma); the constant a
/// is appended when a != 1 and the quadratic splits. [f] when neither applies.
std::vector<PolyQ> factor_biquadratic(const PolyQ& f);
/// Ascending distinct candidates +-p/q, p dividing the numerator of the
/// constant term and q that of the leading coefficient; [0] for a zero
/// constant term; empty for constants. Error 300 when a numerator exceeds
/// kMaxDivisorSearchRoot^2 or more than kMaxRootCandidates would be formed.
std::vector<Rational> rational_root_candidates(const PolyQ& f);
/// The candidates, or nothing where rational_root_candidates raises Error 300.
std::optional<std::vector<Rational>> rational_root_candidates_bounded(const PolyQ& f);
/// Ascending positive divisors of n by trial division up to isqrt(n); empty
/// for n <= 0. Error 300 when isqrt(n) exceeds kMaxDivisorSearchRoot.
std::vector<mpz_class> positive_divisors(const mpz_class& n);
/// x - r over f's variables (order code 0, parameter word 2).
PolyQ linear_factor(const Rational& r, const PolyQ& f);

/// The exact square root of q when q >= 0 and numerator and denominator are
/// perfect squares.
std::optional<Rational> exact_rational_sqrt(const Rational& q);

}  // namespace orvanel
