#pragma once
// Special functions MPFR lacks, by power series or iteration at arbitrary precision.
//
// Each routine takes its arguments as BigFloat values and the requested precision p in bits
// (0 means 256). The result has the larger of p and the arguments' precisions. Internally the
// routine runs at that precision plus guard bits that cover the cancellation of the series
// for the given argument, stops when a term no longer changes the sum at the working
// precision, and rounds once at the end. Where the argument lies outside the series'
// domain, or the series would need more than kMaxSeriesGuardBits of cancellation or more
// than its step cap to converge, the answer is NaN rather than a partial sum.
#include <cstdint>

#include "kernel/bigfloat.h"

namespace orvanel {

/// Largest number of extra bits a series may add to cover its cancellation.
inline constexpr std::uint64_t kMaxSeriesGuardBits = 4096;
/// Largest |order| accepted by bigfloat_polylog and the Bessel functions; beyond it Error 300
/// "<name> order exceeds maximum 1000000".
inline constexpr std::int64_t kMaxSeriesOrder = 1000000;

/// Ai(x) by the Maclaurin series of the two Airy solutions.
BigFloat bigfloat_airy_ai(const BigFloat& x, std::uint64_t p);
/// Bi(x), same series as bigfloat_airy_ai.
BigFloat bigfloat_airy_bi(const BigFloat& x, std::uint64_t p);
/// Principal branch W(x) by Newton's method on w e^w = x; NaN below -1/e.
BigFloat bigfloat_lambert_w(const BigFloat& x, std::uint64_t p);
/// Complete elliptic integral of the first kind K(k), k the modulus, by the arithmetic-geometric
/// mean: K(k) = pi / (2 AGM(1, sqrt(1 - k^2))). +infinity at |k| = 1, NaN for |k| > 1.
BigFloat bigfloat_elliptic_k(const BigFloat& k, std::uint64_t p);
/// Complete elliptic integral of the second kind E(k), k the modulus, by the AGM with the sum of
/// squared half-differences. 1 at |k| = 1, NaN for |k| > 1.
BigFloat bigfloat_elliptic_e(const BigFloat& k, std::uint64_t p);
/// Sine integral Si(x).
BigFloat bigfloat_si(const BigFloat& x, std::uint64_t p);
/// Cosine integral Ci(x) = gamma + log x + series; -infinity at 0, NaN for x < 0.
BigFloat bigfloat_ci(const BigFloat& x, std::uint64_t p);
/// Exponential integral Ei(x) = gamma + log|x| + series; -infinity at 0.
BigFloat bigfloat_ei(const BigFloat& x, std::uint64_t p);
/// Imaginary error function erfi(x) = 2/sqrt(pi) sum x^(2n+1) / (n! (2n+1)).
BigFloat bigfloat_erfi(const BigFloat& x, std::uint64_t p);
/// Polylogarithm Li_s(z) for integer order s, real z with |z| <= 1 (z = 1 and z = -1 through
/// zeta). Error 400 "Polylog order must be an integer" for other orders; Error 300 beyond
/// kMaxSeriesOrder. NaN for |z| > 1.
BigFloat bigfloat_polylog(const BigFloat& s, const BigFloat& z, std::uint64_t p);
/// Bessel function of the first kind J_nu(x): MPFR's integer-order function for integer nu,
/// otherwise the power series (NaN for x < 0). Error 300 when |nu| > kMaxSeriesOrder.
BigFloat bigfloat_bessel_j(const BigFloat& nu, const BigFloat& x, std::uint64_t p);
/// Gauss hypergeometric 2F1(a, b; c; z) by its series: terminating series for any z,
/// Gauss's formula at z = 1 when c - a - b > 0, Pfaff's transformation for z < 0.
/// NaN for z > 1, at a divergent z = 1, or at a pole c = 0, -1, -2, ...
BigFloat bigfloat_hypergeometric_2f1(const BigFloat& a, const BigFloat& b, const BigFloat& c, const BigFloat& z,
                                     std::uint64_t p);

}  // namespace orvanel
