#pragma once
// Fast high-precision values of Gamma at rational arguments and of zeta at
// integers, for the arbitrary-precision evaluator and the special-function
// series.
#include <mpfr.h>

#include <cstdint>

#include "kernel/bigfloat.h"
#include "kernel/rational.h"

namespace orvanel {

/// Largest |x| for which bigfloat_gamma_rational shifts x into (0, 1] by the
/// recurrence; beyond it, and for denominators above kGammaSeriesMaxDenominator,
/// MPFR's general Gamma is used.
inline constexpr std::uint64_t kGammaMaxShift = 100000;
inline constexpr std::uint64_t kGammaSeriesMaxDenominator = std::uint64_t{1} << 20;

/// Gamma(x) rounded to nearest at `bits` (0 means 256). x is shifted into (0, 1]
/// by the exact recurrence; there Gamma(1/2) = sqrt(pi), Gamma at thirds, quarters
/// and sixths come from arithmetic-geometric means (Gamma(1/3)^3 =
/// 2^(4/3) pi^2 / (3^(1/4) AGM(1, (sqrt 6 + sqrt 2) / 4)), Gamma(1/4)^2 =
/// (2 pi)^(3/2) / AGM(1, sqrt 2)) with reflection and duplication, and other
/// fractions from N^x e^-N sum_k N^k / (x (x+1) ... (x+k)) summed by binary
/// splitting. Integers go to MPFR: Gamma(0) = +inf, negative integers NaN.
BigFloat bigfloat_gamma_rational(const Rational& x, std::uint64_t bits);

/// Sets out, at its own precision, to Gamma(num / den) for 0 < num <= den (a
/// fraction in (0, 1], not necessarily in lowest terms), rounded to nearest.
void mpfr_gamma_fraction(mpfr_ptr out, std::uint64_t num, std::uint64_t den);

/// zeta(n) rounded to nearest at `bits` (0 means 256): MPFR's integer routine
/// for n >= 0 (zeta(1) = +inf), exactly 0 at the negative even integers, the
/// exact -B_(1-n) / (1 - n) for odd n down to -1998, MPFR's general routine below. Error 304 up front when MPFR's routine
/// would outlast the wall-clock limit (check_mpfr_zeta_cost).
BigFloat bigfloat_zeta_integer(std::int64_t n, std::uint64_t bits);

}  // namespace orvanel
