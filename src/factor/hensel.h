#pragma once
// Hensel lifting of factorizations modulo a prime and recombination of the
// lifted factors into factors over the integers.

#include <cstdint>
#include <tuple>
#include <vector>

#include <gmpxx.h>

#include "poly/poly.h"

namespace orvanel {

/// Result of hensel_lift: f = first * second (mod modulus).
struct HenselLift {
    mpz_class modulus;  ///< the power of p reached
    PolyQ second;       ///< lift of h
    PolyQ first;        ///< lift of g
};

/// Factors of the square-free integer polynomial f over Q from its monic
/// factors modulo p (as factor_mod_p returns them). The factorization is lifted
/// once to a power of p above (2B + 1) * p, B the coefficient bound of the
/// primitive part times |lc|, and subsets of the factors are tried in increasing
/// mask order (degree at most half of the polynomial searched; by increasing
/// subset size when there are more masks than attempts); each subset
/// whose lifted product divides exactly is accepted and its cofactor searched
/// again. Result: irreducible primitive factors with positive leading
/// coefficient (monic for monic input), the first multiplied by the content of
/// f and by -1 when the leading coefficient is negative, so the product equals
/// f. Subset search runs for up to kSubsetSearchFactors factors, within
/// max_hensel_attempts masks per polynomial and max_hensel_reconstruct_iters
/// polynomials (resource limits); beyond either, the factors are recombined by
/// lattice reduction (van_hoeij.h), so no factor is left unproven. Errors 300
/// and 304 from the latter.
/// Returns [f] when fewer than two factors are given, when f has degree <= 1,
/// or when the modular factors do not match f modulo p.
std::vector<PolyQ> hensel_factor(const PolyQ& f, const std::vector<PolyQ>& factors, int64_t p);

/// Lifts f = g * h (mod p) (g, h monic and coprime modulo p, f monic) to the
/// first power M of p with M >= bound * p, at most p^201 (quadratic lifting;
/// the lifts are unique, so this is the power a linear lift reaches step by
/// step). Lifted coefficients lie in the symmetric range modulo M for odd p
/// and in 0 .. M - 1 for p = 2. When g and h are not coprime modulo p the
/// result is {p, h, g} unchanged; when g * h = f already, {M, h, g}.
HenselLift hensel_lift(const PolyQ& f, const PolyQ& g, const PolyQ& h, int64_t p, const mpz_class& bound);

/// One linear lifting step: from f = g * h (mod m) to f = g * h (mod m * p),
/// updating g and h in place with corrections in the symmetric range times m.
/// g_p, h_p are g, h reduced modulo p. Returns false, changing nothing, when
/// g_p and h_p are not coprime modulo p.
bool hensel_step(const PolyQ& f, PolyQ& g, PolyQ& h, const mpz_class& m, int64_t p, const PolyQ& g_p,
                 const PolyQ& h_p);

/// (coefficient of b, coefficient of a, monic gcd) with
/// coefficient_a * a + coefficient_b * b = gcd over GF(p); all reduced.
std::tuple<PolyQ, PolyQ, PolyQ> xgcd_mod_p(const PolyQ& a, const PolyQ& b, int64_t p);

/// 2^n * (floor(sqrt(sum of squared numerators)) + 1), n = deg w, at least 1;
/// 0 for the zero polynomial.
mpz_class coefficient_bound(const PolyQ& w);

/// Numerators reduced to the symmetric range (-M/2, M/2]; zero terms dropped;
/// f's variables and parameter word, order code 0. Pre: M > 0.
PolyQ symmetric_mod(const PolyQ& f, const mpz_class& M);

}  // namespace orvanel
