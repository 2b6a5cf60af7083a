#pragma once
// Hilbert class polynomials of imaginary quadratic orders.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace orvanel {

/// Largest |D| of hilbert_class_polynomial (seconds there: h(D) runs to a few
/// hundred and the coefficients to tens of thousands of bits).
inline constexpr std::int64_t kMaxHilbertDiscriminant = 500'000;

/// H_D(X) = prod (X - j((-b + sqrt(D))/(2a))) over the primitive reduced forms
/// (a, b, c) of the discriminant D < 0, exact. Conjugate forms are paired into
/// real quadratic factors; each j-value comes from modular_j_at_form at the
/// relative precision that a bound on the coefficients (sum of log2(1 + |j|),
/// from |j| <= 10.02 / |q|) plus guard bits asks for; the factors, in fixed
/// point, are multiplied by a product tree (Kronecker substitution into one
/// integer product per node). The proven error of every coefficient is below
/// 2^-40; each is rounded to the nearest integer and must lie within 2^-20 of
/// it. Coefficients from the highest degree (the leading 1) down to the
/// constant term.
/// Errors: 100 "hilbert_class_polynomial: <D> is not a negative discriminant";
/// 300 "hilbert_class_polynomial: |D| above 500000"; 200
/// "hilbert_class_polynomial: coefficient not close to an integer" (never
/// expected); 304 wall clock.
std::vector<mpz_class> hilbert_class_polynomial(const mpz_class& D);

}  // namespace orvanel
