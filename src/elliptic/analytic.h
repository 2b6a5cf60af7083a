#pragma once
// Frobenius traces, L-series, root numbers and real periods of curves over Q.
#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "elliptic/reduction.h"
#include "kernel/bigfloat.h"

namespace orvanel {

/// Largest prime whose a_p may be found by counting points (bounded work);
/// above 1000 the group order is found by baby-step giant-step first.
inline constexpr std::int64_t kMaxCountedPrime = 100000000;
/// Primes must stay below this bound (word-size arithmetic modulo p).
inline constexpr std::int64_t kMaxBsgsPrime = (std::int64_t{1} << 62);
/// Largest conductor for which the L-series is summed (L(E, 1) and the
/// analytic root number); the series then has about 8*sqrt(N) terms.
inline constexpr std::int64_t kMaxLSeriesConductor = 10000000000;

/// a_p = p + 1 - #E(F_p) of the minimal model (at bad primes 1, -1 or 0 by
/// the reduction type). Error 100 unless p is a prime; Error 300 when p is
/// 2^62 or more; Error 400 in the rare case that p exceeds kMaxCountedPrime
/// and the points tried leave the group order open.
mpz_class curve_ap(const CurveArithmetic& ca, const mpz_class& p);

/// p + 1 - #E(F_p) by counting the points of an integral model with good
/// reduction at the prime p (p <= kMaxCountedPrime), O(p) work.
std::int64_t count_ap(const EllipticCurve& model, std::int64_t p);

/// a_1 ... a_m of the L-series (entry 0 is 0). Error 300 past the bounds above.
std::vector<std::int64_t> l_series_coefficients(const CurveArithmetic& ca, std::int64_t m);

/// Root number +1 or -1: local root numbers from the reduction types, and for
/// additive reduction at 2 or 3 the sign of the functional equation of the
/// L-series. Error 300 when the latter is needed past kMaxLSeriesConductor;
/// Error 400 when the functional equation does not decide.
int curve_root_number(const CurveArithmetic& ca);

/// L(E, 1): 0 when the root number is -1, else the sum of the L-series
/// at `bits` of precision (accurate to about 2^-bits relative).
BigFloat curve_l1(const CurveArithmetic& ca, std::size_t bits = 128);

/// Real period of the given model: the integral of |dx / (2y + a1*x + a3)| over
/// the identity component of the real points, by the arithmetic-geometric
/// mean. Error 100 for a singular curve.
BigFloat curve_real_period(const EllipticCurve& e, std::size_t bits = 128);

/// Real roots of x^3 + c2*x^2 + c1*x + c0 (ascending), polished to `bits`.
std::vector<BigFloat> real_cubic_roots(const Rational& c2, const Rational& c1, const Rational& c0, std::size_t bits);

}  // namespace orvanel
