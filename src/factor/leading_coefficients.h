#pragma once
// Leading coefficients of the factors of a multivariate polynomial, read off the
// factorization of its own leading coefficient at an evaluation point.

#include <cstdint>
#include <optional>
#include <vector>

#include <gmpxx.h>

#include "poly/poly.h"

namespace orvanel::factor_detail {

/// L = constant * prod factors[j]^multiplicities[j], the factors irreducible,
/// primitive with integer coefficients and a positive leading coefficient, no
/// two equal.
struct LeadingFactors {
    Rational constant;
    std::vector<PolyQ> factors;
    std::vector<std::uint32_t> multiplicities;
};

/// The factorization of L (integer coefficients, not constant) by
/// factor_dispatch; nothing when L is constant or its factorization ends at a
/// limit (Error 300) or does not multiply back. Error 304 passes through.
std::optional<LeadingFactors> factor_leading_coefficient(const PolyQ& L);

/// Which leading factors each image factor takes.
struct LeadingDistribution {
    /// Per image factor: the product of the leading factors it takes, times
    /// every factor that could not be placed, at its full multiplicity.
    std::vector<PolyQ> leading;
    /// F = w * multiplier has leading coefficient prod leading: the factors not
    /// placed to the power (r - 1) * multiplicity, over the constant.
    PolyQ multiplier;
    /// Number of leading factors not placed.
    std::size_t unplaced = 0;
};

/// Number of leading factors whose value at the point has no prime divisor of
/// its own: one that divides none of the other values nor `shared` (the
/// constant times the content of the image). Pre: no value is zero.
std::size_t unplaceable_factors(const std::vector<mpz_class>& values, const mpz_class& shared);

/// Places the leading factors (values: their values at the point, shared as
/// above) among r image factors with integer leading coefficients
/// image_leading (of the primitive images): a factor whose value has a prime
/// divisor of its own goes to the images whose leading coefficient that prime
/// divides, as often as the powers say (Wang's distinct divisors); the others
/// go to every image. Nothing when the powers are inconsistent (the images
/// are not the images of the factors one by one). `like` gives the variable
/// list of the results.
std::optional<LeadingDistribution> distribute_leading_factors(const LeadingFactors& lf,
                                                              const std::vector<mpz_class>& values,
                                                              const mpz_class& shared,
                                                              const std::vector<mpz_class>& image_leading,
                                                              const PolyQ& like);

}  // namespace orvanel::factor_detail
