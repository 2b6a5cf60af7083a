#pragma once
// Class numbers, L(1, chi_D) and ray class numbers of quadratic orders.

#include <gmpxx.h>

#include <cstdint>

#include "kernel/bigfloat.h"

namespace orvanel {

/// h(D) for a negative discriminant D, by the class number formula through
/// the fundamental discriminant: D = D0 f^2, h(D) = h(D0) f prod_{p | f}
/// (1 - chi_D0(p)/p) / [O_D0* : O_D*], with h(D0) counted from the reduced
/// forms and the result checked against a direct count of the primitive forms
/// of discriminant D (h(-12) = h(-16) = h(-28) = 1). Errors: 100
/// "fundamental_discriminant: <D> is not a discriminant"; 400
/// "analytic_class_number: negative discriminant required" for D > 0; 300 past
/// kMaxFormsDiscriminant.
mpz_class analytic_class_number(const mpz_class& D);

/// Largest positive D of quadratic_l1 (its double-precision series has about
/// 3.6 sqrt(D) terms).
inline constexpr std::int64_t kMaxRealL1Discriminant = 100'000'000;

/// L(1, chi_D) for the Kronecker character of a discriminant D at the given
/// precision: L(1, chi_D0) prod_{p | f}(1 - chi_D0(p)/p). For D0 < 0 from
/// the class number, 2 pi h(D0) / (w sqrt|D0|); for D0 > 0 from
/// 2 h(D0) log(eps) / sqrt(D0) with eps the fundamental unit (continued
/// fraction) and the integer h(D0) fixed by the series sum_n chi(n)
/// (erfc(n sqrt(pi/D0))/n + E1(pi n^2/D0)/sqrt(D0)) in double precision (it
/// must lie within 1e-3 of an integer). Errors as fundamental_discriminant,
/// class_number_imag and fundamental_unit (a period above its cap); 300
/// "quadratic_l1: discriminant above 100000000" for D0 > kMaxRealL1Discriminant;
/// 200 "quadratic_l1: class number not determined" (never expected).
BigFloat quadratic_l1(const mpz_class& D, std::uint64_t precision);

/// The ray class number h_f of the imaginary quadratic field of fundamental
/// discriminant D < 0 for the modulus f*O (f >= 1): h * |(O/fO)*| /
/// [O* : O*_f], O*_f the units congruent to 1 modulo f (so h_2 = 1 for D = -3
/// and D = -4). Errors: 100 "ray_class_number: fundamental negative
/// discriminant and f >= 1 required"; those of class_number_imag and
/// factor_integer.
mpz_class ray_class_number(const mpz_class& D, const mpz_class& f);

}  // namespace orvanel
