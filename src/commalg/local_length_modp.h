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

/// The outcome of one modular computation: the length, or infinite (the
/// origin lies on a component of positive dimension), or no answer (p divides
/// a denominator, the exponents outgrow the packed words, or the step budget ran out).
struct ModularLocalLength {
    enum class Kind { finite, infinite, no_answer };
    Kind kind = Kind::no_answer;
    std::uint64_t length = 0;
};

/// The length of the local algebra of the ideal of `generators` (one variable
/// list of n variables, zero generators ignored) modulo the prime p. Error 304
/// at the wall-clock limit.
ModularLocalLength local_length_mod_prime(const std::vector<PolyQ>& generators, std::size_t n, std::uint32_t p);

/// The length over Q found by two random primes that agree: a count, or nullopt
/// inside for an infinite length. The outer nullopt means no agreement (the
/// caller computes over Q).
std::optional<std::optional<std::uint64_t>> local_length_two_primes(const std::vector<PolyQ>& generators,
                                                                    std::size_t n);

/// A random prime in [2^30, 2^31).
std::uint32_t random_word_prime();

}  // namespace orvanel
