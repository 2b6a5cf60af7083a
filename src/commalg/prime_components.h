#pragma once
// Prime components of an ideal: its associated primes, its minimal primes, and
// the splitting routines that break an ideal into simpler pieces cheaply (by
// variables, by factors of univariate elements, by zero divisors among small
// test polynomials). Pieces are candidates only; the answers of
// prime_components and minimal_primes rest on proofs (dimension_reduction.h).

#include <cstdint>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// The associated primes of I (minimal and embedded ones), each as its reduced
/// lexicographic basis, without repeats, in the order of component_less: for a
/// principal ideal the distinct irreducible factors of its generator, otherwise
/// the primes of the primary decomposition (primary_decomposition.h). (x^2,
/// x*y) gives [(x), (x, y)], (x*y) [(x), (y)].
/// Nothing for the unit ideal; [0] for the zero ideal. Errors of the
/// decomposition pass through (300, 304, 400).
std::vector<IdealGenerators> prime_components(const IdealGenerators& I, std::uint64_t n);

/// The same list: the associated primes of I.
std::vector<IdealGenerators> associated_primes(const IdealGenerators& I, std::uint64_t n);

/// The minimal primes of I, each as its reduced lexicographic basis: the
/// distinct irreducible factors for a principal ideal, otherwise, each under
/// a short budget of processor time, by the split along the factors of the
/// elements (factor_primes.h) when an element factors, then from the
/// reduction to dimension zero (proven prime by construction) of the
/// generators, then the split once more under a longer budget; past them the
/// minimal ones among the primes of the primary decomposition, and when that
/// is not proven the reduction once more without a budget of its own. On a
/// complete intersection (unmixed_dimension) the split and the reduction pass
/// over the pieces of lower dimension, which hold no minimal prime. In the
/// order of component_less: (x*y, x*z) gives [(x), (y, z)], (x*y) [(x), (y)].
/// Nothing for the unit ideal; [0] for the zero ideal. Errors as
/// minimal_primes_by_reduction.
std::vector<IdealGenerators> minimal_primes(const IdealGenerators& I, std::uint64_t n);

/// Pieces of I whose radicals intersect to (or inside) the radical of I: I is
/// split recursively into I : x_i^∞ and I + (x_i) at the first variable whose
/// saturation is proper and larger than I, and a zero-dimensional ideal along the factors of its
/// univariate elements in the first variable (split_zero_dimensional); each
/// piece is then saturated by the product of the first-variable derivatives of
/// its elements when that leaves a proper ideal. Nesting on a thread stops at
/// 17 calls: the next returns its input. A heuristic source of candidates.
std::vector<IdealGenerators> split_into_components(const IdealGenerators& I, std::uint64_t n);

/// For a zero-dimensional I: one piece per irreducible factor r of the gcd of
/// the elements in the first variable alone, made of r and the nonzero
/// pseudo-remainders by r (in the first variable) of the elements that involve
/// other variables. [I] when I is not zero-dimensional or nothing splits;
/// empty for an empty I or n = 0.
std::vector<IdealGenerators> split_zero_dimensional(const IdealGenerators& I, std::uint64_t n);

/// f / gcd(f, f') in its one occurring variable; a copy of f when several or no
/// variables occur, or f is zero or constant.
PolyQ univariate_square_free_part(const PolyQ& f);

/// Candidate prime components of the radical of I: a zero-dimensional radical
/// is split along the irreducible factors of its eliminants, any other by zero
/// divisors (split_radical_by_zero_divisors). The pieces intersect to the
/// radical; a piece no eliminant splits is kept whole, so pieces need not be
/// prime. Empty for the unit ideal and at depth 13.
std::vector<IdealGenerators> prime_components_of_radical(const IdealGenerators& I, std::uint64_t n, std::int32_t depth);

/// A radical ideal P split into P : t and P + (t) at the first test polynomial
/// or basis element t that is a zero divisor modulo P, recursively, until the
/// pieces are prime (is_prime_ideal) or depth 13 is reached. The radicals of
/// the pieces intersect to P.
std::vector<IdealGenerators> split_radical_by_zero_divisors(const IdealGenerators& P, std::uint64_t n,
                                                            std::int32_t depth);

}  // namespace orvanel
