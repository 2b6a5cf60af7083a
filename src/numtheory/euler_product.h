#pragma once
// The residue of the Dedekind zeta function at s = 1 from a weighted Euler
// product: log(zeta_K / zeta)(1) is the sum over prime powers q = p^k of
// (c_K(q) - 1) / (k q), c_K(q) the sum of the residue degrees f of the primes
// above p with f | k. The partial sums over q <= j are averaged over
// x <= j < 2x with the weights j log j, which damps the oscillation of the
// cut-off. Under the generalized Riemann hypothesis the error of this average
// is at most (2.324 log|d| + 3.752 n) / (sqrt(x) log x); x is chosen so that
// this bound stays below kEulerTolerance.

#include <cstdint>
#include <vector>

#include "numtheory/maximal_order.h"
#include "poly/nmod_poly.h"

namespace orvanel::nt {

/// Largest error (in the logarithm of the residue) that the choice of x allows.
inline constexpr double kEulerTolerance = 0.35;
/// Largest averaging point x; fields that would need more are refused.
inline constexpr uint64_t kMaxEulerPoint = 2000000;

struct EulerResidue {
    double log_residue = 0;  ///< the estimate of log res zeta_K
    double tolerance = 0;    ///< the error bound for it
    uint64_t x = 0;          ///< the averaging point used
    bool ok = false;
};

/// The averaging point x for a field of degree n and discriminant d.
uint64_t euler_point(double log_abs_disc, std::size_t n);

/// f modulo a prime p that does not divide disc(f): the residue degrees of the
/// primes above p, and the product of the distinct linear factors of f mod p
/// (monic, coefficients lowest first; {1} when f has no root mod p).
/// Distinct-degree factorization.
struct UnramifiedSplitting {
    std::vector<int32_t> degrees;
    std::vector<uint64_t> linear;
};
UnramifiedSplitting unramified_splitting(const NumberField& K, uint64_t p);

/// Below this prime linear_factors steps through the residues (forward
/// differences); from it on it uses Cantor-Zassenhaus.
inline constexpr uint64_t kRootWalkPrime = 1 << 14;

/// The monic linear factors x - r of a square-free g that splits into linear
/// factors modulo p (as `linear` above), in increasing r below
/// kRootWalkPrime. Error 100 when g does not split.
std::vector<std::vector<uint64_t>> linear_factors(const nmod::Field& F, const std::vector<uint64_t>& g);

/// Pre: mo.ok for K. ok false when x would pass kMaxEulerPoint. The
/// splittings of the primes p <= keep_up_to prime to disc(f) that the product
/// computes are stored in (*kept)[p] when kept is given (other entries are
/// left as they are; the vector grows as needed).
EulerResidue euler_product_residue(const NumberField& K, const MaximalOrderResult& mo, uint64_t keep_up_to = 0,
                                   std::vector<UnramifiedSplitting>* kept = nullptr);

}  // namespace orvanel::nt
