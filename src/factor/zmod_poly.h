#pragma once
// Dense univariate polynomials over Z and over Z/mZ (m a power of a prime)
// with GMP coefficients, lowest degree first, no leading zeros: the inner tier
// of Hensel lifting and of the integer steps of univariate factorization.

#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "poly/nmod_poly.h"

namespace orvanel::zpoly {

using ZCoeffs = std::vector<mpz_class>;

/// Drops leading zero coefficients.
void trim(ZCoeffs& a);
inline int64_t degree(const ZCoeffs& a) { return int64_t(a.size()) - 1; }

/// a * b over Z.
ZCoeffs mul(const ZCoeffs& a, const ZCoeffs& b);
/// Every coefficient reduced to 0 .. m-1.
void reduce(ZCoeffs& a, const mpz_class& m);
/// Every coefficient reduced to the symmetric range (-m/2, m/2].
void reduce_symmetric(ZCoeffs& a, const mpz_class& m);
/// Residues of a modulo the word-sized prime of F.
nmod::Coeffs to_nmod(const nmod::Field& F, const ZCoeffs& a);
/// The residues 0..p-1 as integers.
ZCoeffs from_nmod(const nmod::Coeffs& a);
/// gcd of the coefficients (non-negative; 0 for the zero polynomial).
mpz_class content(const ZCoeffs& a);
/// a divided by its content, with the sign making the leading coefficient positive.
ZCoeffs primitive_positive(const ZCoeffs& a);
/// When b divides a over Z, stores the quotient and returns true. Pre: b non-zero.
/// Rejects early on the constant and leading coefficients.
bool divides_exactly(const ZCoeffs& a, const ZCoeffs& b, ZCoeffs& quotient);
/// a(r) * den^deg(a) for r = num/den: zero exactly when num/den is a root.
mpz_class homogeneous_value(const ZCoeffs& a, const mpz_class& num, const mpz_class& den);

/// Lifts f = lc(f) * F_0 * ... * F_{r-1} (mod p), the F_i monic, pairwise
/// coprime modulo p, to the monic lifts G_i with f = lc(f) * prod G_i
/// (mod p^k), coefficients in 0 .. p^k - 1. Quadratic Hensel lifting over a
/// balanced factor tree. Pre: p does not divide lc(f), k >= 1.
std::vector<ZCoeffs> multifactor_lift(const ZCoeffs& f, const std::vector<nmod::Coeffs>& factors,
                                      const nmod::Field& F, uint32_t k);

/// multifactor_lift with GMP arithmetic throughout (multifactor_lift switches
/// to word arithmetic when p^k has at most 61 bits); for cross-checks.
std::vector<ZCoeffs> multifactor_lift_gmp(const ZCoeffs& f, const std::vector<nmod::Coeffs>& factors,
                                          const nmod::Field& F, uint32_t k);

/// lc times the product of the polynomials modulo M, in the symmetric range
/// (word arithmetic when M has at most 61 bits).
ZCoeffs product_symmetric(const mpz_class& lc, const std::vector<const ZCoeffs*>& polys, const mpz_class& M);

/// Lifts f = g * h (mod p), with g, h monic and coprime modulo p and lc(f) = 1
/// modulo p, to monic g', h' with f = g' * h' (mod p^k). Returns false (and
/// leaves g, h as given) when g and h are not coprime modulo p.
bool lift_pair(const ZCoeffs& f, ZCoeffs& g, ZCoeffs& h, const nmod::Field& F, uint32_t k);

}  // namespace orvanel::zpoly
