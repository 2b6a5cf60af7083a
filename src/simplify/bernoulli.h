#pragma once
// Exact sequence values used by the special-function passes: Bernoulli numbers, harmonic
// numbers and binomial coefficients. Every call computes from scratch and keeps no state, so
// all three are safe to call from any thread.
#include <cstdint>

#include "kernel/rational.h"

namespace orvanel {

/// Largest |n| bernoulli_number accepts.
inline constexpr std::int32_t kMaxBernoulliIndex = 2000;
/// Largest n harmonic_number accepts.
inline constexpr std::int32_t kMaxHarmonicIndex = 10000;
/// Largest n binomial_as_rational accepts.
inline constexpr std::int32_t kMaxBinomialIndex = 100000;

/// The Bernoulli number B_n with B_1 = -1/2: 0 for n < 0 and for odd n >= 3.
/// Error 300 "Bernoulli index exceeds maximum 2000" when n > kMaxBernoulliIndex.
/// Algorithm: tangent numbers by the Seidel-style boustrophedon recurrence on integers.
Rational bernoulli_number(std::int32_t n);

/// H_n = 1 + 1/2 + ... + 1/n; 0 for n < 1.
/// Error 300 "Harmonic index exceeds maximum 10000" when n > kMaxHarmonicIndex.
/// Algorithm: binary splitting of the sum, reduced once.
Rational harmonic_number(std::int32_t n);

/// The binomial coefficient C(n, k) for n >= 0: 0 when k < 0 or k > n.
/// Error 100 when n < 0; Error 300 "Binomial index exceeds maximum 100000" when n is larger.
Rational binomial_as_rational(std::int32_t n, std::int32_t k);

}  // namespace orvanel
