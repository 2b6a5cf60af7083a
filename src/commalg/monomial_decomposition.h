#pragma once
// Primary decomposition of monomial ideals by exponent arithmetic.

#include <cstdint>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// The associated primes of the monomial ideal of G (every element one term),
/// each a sorted list of variable indices: a prime is found at every shift a
/// (0 <= a_i <= the largest exponent of x_i) where the minimal generators of
/// G : x^a are single variables. In order of discovery, each once. Empty when
/// some element does not have exactly one term. Error 300 when the shifts
/// times the generators pass 2·10^6; 304 past the wall-clock limit.
std::vector<std::vector<std::uint32_t>> monomial_associated_primes(const std::vector<PolyQ>& G, std::uint64_t n);

/// One primary component per associated prime: for a minimal prime P, G
/// saturated by a product of one variable outside P from each other prime; for
/// an embedded prime, G with the variables outside P set to 1 together with
/// x_v^(b_v) for v in P, b_v the largest exponent of x_v in G. Every
/// irreducible component of G lies over one of these, so they intersect to G.
/// Components equal to an earlier one are dropped. Empty when no prime is
/// found. Errors as monomial_associated_primes.
std::vector<IdealGenerators> monomial_primary_decomposition(const std::vector<PolyQ>& G, std::uint64_t n);

/// G : f^∞ for a monomial ideal G and a monomial f: the variables of f are
/// set to 1 in the generators, as a reduced basis; for an f of more than one
/// term (or none), ideal_saturation.
IdealGenerators saturate_by_monomial(const std::vector<PolyQ>& G, const PolyQ& f);

}  // namespace orvanel
