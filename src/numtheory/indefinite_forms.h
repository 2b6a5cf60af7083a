#pragma once
// Class numbers of real quadratic fields from the cycles of reduced
// indefinite binary quadratic forms: the cycles of the reduction operator rho
// on the primitive reduced forms of discriminant D are the narrow classes, and
// h = h+ when the fundamental unit has norm -1, h = h+/2 otherwise.

#include <cstdint>

#include <gmpxx.h>

namespace orvanel::nt {

/// Largest discriminant accepted (the reduced forms are enumerated).
inline constexpr int64_t kMaxIndefiniteDiscriminant = 10000000;

/// Number of cycles of primitive reduced forms of the non-square discriminant
/// D > 0. Error 100 for other D, Error 300 past kMaxIndefiniteDiscriminant.
int64_t narrow_class_number_real(int64_t D);

/// The class number of the real quadratic field of fundamental discriminant D.
int64_t class_number_real(const mpz_class& D);

}  // namespace orvanel::nt
