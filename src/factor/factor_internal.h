#pragma once
// Dense entry points shared by the modular factorization, the Hensel
// recombination and the univariate driver.

#include <cstdint>
#include <vector>

#include "poly/nmod_poly.h"
#include "factor/zmod_poly.h"

namespace orvanel::factor_detail {

/// Square-free part of the monic v over GF(p): divides out gcd(v, v') until it is 1.
nmod::Coeffs strip_repeated_mod_p(const nmod::Field& F, nmod::Coeffs v);
/// factor_mod_p on dense residues (2 <= p < 2^31). Error 300 above kMaxModularDegree.
std::vector<nmod::Coeffs> factor_mod_p_dense(const nmod::Field& F, const nmod::Coeffs& f);

/// Most modular factors recombined by subset search; beyond it, and when the
/// search limits cut in, by lattice reduction (van_hoeij.h).
inline constexpr std::size_t kSubsetSearchFactors = 8;

/// Outcome of recombining lifted modular factors.
struct Recombination {
    /// Primitive integer factors with positive leading coefficients, in the
    /// order found; their product is the primitive input up to its sign.
    std::vector<zpoly::ZCoeffs> factors;
    /// True when every factor was proved irreducible (always so from
    /// hensel_recombine; the subset search alone clears it when a limit cut in).
    bool complete = true;
};

/// Factors the primitive square-free integer polynomial w (degree >= 2,
/// leading coefficient not divisible by p, square-free modulo p) into
/// irreducible factors from its monic modular factors. Up to
/// kSubsetSearchFactors factors: one multifactor lift to a power of p above
/// twice the coefficient bound times |lc(w)|, then subset search in
/// increasing mask order with trial division (max_hensel_attempts masks per
/// item, max_hensel_reconstruct_iters items). More factors, or a search the
/// limits cut short: van_hoeij_factor. Errors 300 and 304 from the latter.
Recombination hensel_recombine(const zpoly::ZCoeffs& w, const std::vector<nmod::Coeffs>& factors,
                               const nmod::Field& F);

/// 2^n * (floor(sqrt(sum a_i^2)) + 1), at least 1; 0 for the zero polynomial.
mpz_class coefficient_bound_dense(const zpoly::ZCoeffs& w);

}  // namespace orvanel::factor_detail
