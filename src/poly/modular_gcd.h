#pragma once
// gcd of univariate polynomials by images modulo random primes, and the front
// end that picks Euclid or the modular method by coefficient size.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// A univariate polynomial modulo a prime p < 2^31: pairs {degree, residue in
/// [0, p)} in descending degree.
struct SparseModTerm {
    std::int32_t degree;
    std::int64_t residue;
};
using SparseModPoly = std::vector<SparseModTerm>;

/// Reduces P (in its first variable) modulo p into out (cleared first), zero
/// residues kept, sorted by descending degree. False when p is not a positive
/// 64-bit integer or a coefficient is not an integer; integers of any width
/// are reduced.
bool reduce_mod_p(const PolyQ& P, const mpz_class& p, SparseModPoly& out);

/// Monic gcd of A and B modulo the prime p < 2^31 (Euclid); the result holds
/// no zero residue. gcd(0, 0) is empty.
SparseModPoly sparse_gcd_mod_p(const SparseModPoly& A, const SparseModPoly& B, std::int64_t p);

/// gcd of non-zero polynomials in the first variable (equal variable lists),
/// the same polynomial poly_gcd gives: images modulo word primes just below
/// 2^62, scaled by the gcd of the leading coefficients, joined by Chinese
/// remaindering until the lift stops changing (or reaches the coefficient
/// bound); the candidate is accepted when it divides both primitive parts,
/// which a trial division modulo a further prime checks first and one exact
/// division each (Kronecker substitution) proves. Euclid is the fallback.
/// Coefficients of any width are accepted.
PolyQ poly_gcd_modular(PolyQ a, PolyQ b);

/// poly_gcd by the cheaper method: Euclid when neither operand has a total
/// degree above 2, the modular method otherwise. Zero operands as poly_gcd.
PolyQ poly_gcd_auto(PolyQ a, PolyQ b);

}  // namespace orvanel
