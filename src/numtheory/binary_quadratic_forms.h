#pragma once
// Quadratic orders of negative discriminant through their reduced binary
// quadratic forms.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace orvanel {

class QuadraticField;

/// The form a*x^2 + b*x*y + c*y^2, of discriminant b^2 - 4ac.
struct BinaryQuadraticForm {
    mpz_class a;
    mpz_class b;
    mpz_class c;
};

/// Largest |D| whose forms are enumerated: the search visits about |D|/12
/// pairs (a, b), so this bounds one call to about a second.
inline constexpr std::int64_t kMaxFormsDiscriminant = 10'000'000'000;

/// The primitive reduced forms of discriminant D < 0 (|b| <= a <= c, b >= 0
/// when |b| = a or a = c, gcd(a, b, c) = 1): one per class of the form class
/// group of the order of discriminant D. Ordered by a, then b ascending.
/// Errors: 400 "reduced_forms requires imaginary field" for D > 0; 300
/// "reduced_forms: |D| above 10000000000" past kMaxFormsDiscriminant; 304 when
/// an armed wall-clock budget runs out.
std::vector<BinaryQuadraticForm> reduced_forms(const QuadraticField& field);

/// h(D), the number of primitive reduced forms of discriminant D < 0 (the
/// class number of the order of discriminant D: h(-3) = h(-4) = h(-12) =
/// h(-16) = h(-27) = 1, h(-23) = 3). Counts without building the list, with
/// machine words and no division in the inner loop; for a fundamental D the
/// leading coefficients a <= sqrt(|D|)/2 are counted at once from the number of
/// square roots of D modulo 4a (multiplicative in a), so only the last
/// stretch of a is walked. Same errors as reduced_forms.
std::int64_t class_number_imag(const QuadraticField& field);

}  // namespace orvanel
