#pragma once
// Lengths of local algebras Z/p[x]_(x) / I at the origin, computed with
// standard bases for the local degree order in word-size arithmetic modulo a
// prime p < 2^31. For an ideal with integral generators the length modulo p is
// never smaller than the length over Q (points of the generic fibre that meet
// the origin modulo p only add to it), and equal for all but finitely many p;
// local_length_two_primes answers only when two random primes agree, so a
// caller can fall back to the rational computation otherwise.
#include <cstdint>
#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Reduction steps of one modular computation, all normal forms together.
inline constexpr std::uint64_t kMaxModularSteps = 2000000;

/// The outcome of one modular computation: the length, or infinite (the
/// origin lies on a component of positive dimension), or no answer (p divides
/// a denominator, the exponents outgrow the packed words, or the step budget
/// ran out, which `out_of_steps` tells).
struct ModularLocalLength {
    enum class Kind { finite, infinite, no_answer };
    Kind kind = Kind::no_answer;
    std::uint64_t length = 0;
    bool out_of_steps = false;
};

/// The length of the local algebra of the ideal of `generators` (one variable
/// list of n variables, zero generators ignored) modulo the prime p, within
/// max_steps reduction steps that write at most max_terms terms in all. Error
/// 304 at the wall-clock limit.
ModularLocalLength local_length_mod_prime(const std::vector<PolyQ>& generators, std::size_t n, std::uint32_t p,
                                          std::uint64_t max_steps = kMaxModularSteps,
                                          std::uint64_t max_terms = UINT64_MAX);

/// The length over Q found by two random primes that agree: a count, or nullopt
/// inside for an infinite length. A first run that finds no degree cut soon is
/// followed by the axis and common-factor tests, which prove an infinite
/// length at once. The outer nullopt means no agreement (the caller computes over Q).
std::optional<std::optional<std::uint64_t>> local_length_two_primes(const std::vector<PolyQ>& generators,
                                                                    std::size_t n);

/// A random prime in [2^30, 2^31).
std::uint32_t random_word_prime();

}  // namespace orvanel
