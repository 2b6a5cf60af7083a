#pragma once
// Traces of Frobenius of large primes by the baby-step giant-step search for
// the group order in the Hasse interval.
#include <gmpxx.h>

#include <cstdint>

namespace orvanel {

/// a_p of y^2 = x^3 + a x + b over F_p (p >= 5 prime, p < 2^62, the curve
/// non-singular mod p). False when the orders of the points tried leave more
/// than one group order in the Hasse interval.
bool ap_by_bsgs(const mpz_class& a, const mpz_class& b, std::uint64_t p, std::int64_t& ap);

}  // namespace orvanel
