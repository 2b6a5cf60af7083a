#pragma once
// Factorization of univariate integer polynomials over GF(p): Berlekamp's
// algorithm for p <= 100, Cantor-Zassenhaus (distinct-degree factorization and
// random equal-degree splitting) from 101 on.
//
// Polynomials are `Poly<Rational>` values read through their numerators, as in
// mod_p.h; factors are monic with coefficients in the symmetric range and take
// the variables, order code and parameter word of the input.

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// All irreducible factors of one degree, multiplied together.
struct DistinctDegreeFactor {
    int32_t degree;
    PolyQ product;
};

/// Monic irreducible factors of f over GF(p), without multiplicities.
/// p < 2 returns [f] unchanged; otherwise p must be below 2^31 (Error 100).
/// Berlekamp (p <= 100): f need be square-free modulo p with p not dividing
/// its leading coefficient; a constant gives [1], or [0] when divisible by p.
/// Cantor-Zassenhaus (p >= 101): repeated factors are removed first; constants
/// give the empty list; factor order follows the seeded random draws.
/// Error 300 when deg f exceeds kMaxModularDegree.
std::vector<PolyQ> factor_mod_p(const PolyQ& f, int64_t p);
/// Factors of the monic square-free v by distinct-degree factorization and
/// equal-degree splitting; the engine is an MT19937 seeded 2654435769.
/// The splitting uses (p^d - 1)/2 powers, so p must be odd.
std::vector<PolyQ> cantor_zassenhaus(const PolyQ& v, int64_t p);
/// Products of the irreducible factors of f (made monic) of each degree, in
/// increasing degree. Pre: f square-free modulo p.
std::vector<DistinctDegreeFactor> distinct_degree_factor(const PolyQ& f, int64_t p);
/// One random split of h, whose irreducible factors all have degree d, into
/// (first, second) with first * second = h over GF(p); at most 512 attempts,
/// after which (h, 1) is returned.
std::pair<PolyQ, PolyQ> equal_degree_split(const PolyQ& h, int32_t d, int64_t p, std::mt19937& engine);

}  // namespace orvanel
