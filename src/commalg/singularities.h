#pragma once
// Hypersurface and ideal singularities: the singular locus, the tangent cone
// at the origin, Milnor and Tjurina numbers, quasi-homogeneous weights and the
// spectrum. Local invariants at the origin come from local standard bases
// (local_standard_basis.h), so they are exact at any degree; Milnor and
// Tjurina numbers are counted modulo two random word-size primes first
// (local_length_modp.h) and over Q only when those disagree. A non-isolated
// singularity has no finite Milnor or Tjurina number and is reported as such.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commalg/ideal.h"
#include "kernel/rational.h"

namespace orvanel {

/// The partial derivatives of f that are not zero, in variable order.
std::vector<PolyQ> nonzero_partial_derivatives(const PolyQ& f);

/// The ideal plus the c x c minors of the Jacobian of its Gröbner basis, c its
/// codimension in n variables: the reduced Gröbner basis of the singular locus
/// (the unit ideal for a smooth variety). Errors of the bases pass through.
std::vector<PolyQ> singular_locus(const IdealGenerators& generators, std::uint64_t n);

/// The sum of the terms of least total degree (a copy of the zero polynomial).
PolyQ lowest_degree_form(const PolyQ& p);

/// The tangent cone at the origin: the reduced Gröbner basis of the lowest
/// degree forms of a standard basis for the local degree order (the forms of
/// the generators alone are not enough: (xy + x^3, y^2 + x^4) has x^5 in its
/// cone). The unit ideal when the origin is not on the variety.
std::vector<PolyQ> tangent_cone(const IdealGenerators& generators);

/// dim Q[x]_(x) / (df/dx_i): 0 at a smooth point or off the hypersurface,
/// nullopt for a singularity that is not isolated (or a constant f with no
/// variables... which gives 0).
std::optional<std::uint64_t> milnor_number(const PolyQ& f);

/// dim Q[x]_(x) / (f, df/dx_i); nullopt when not isolated.
std::optional<std::uint64_t> tjurina_number(const PolyQ& f);

/// Positive integer weights w and degree d with sum w_j e_j = d for every
/// exponent vector e of a non-constant term of f (the smallest integral
/// choice). When the weights are unique up to scaling they are those; when the
/// monomials admit several weightings (x^2*y, x*y + z^2) the one nearest to
/// equal weights, if it is positive. nullopt when no weighting is found.
struct QuasiHomogeneity {
    std::vector<Rational> weights;
    Rational degree;
};
std::optional<QuasiHomogeneity> quasi_homogeneous_weights(const PolyQ& f);

/// The spectrum of an isolated quasi-homogeneous singularity at the origin:
/// for each standard monomial x^m of the Jacobian ideal, -1 + sum (m_j + 1) w_j / d,
/// sorted ascending. ok false with a message for a singularity that is not
/// isolated or weights that do not fit f.
struct SpectrumResult {
    std::vector<Rational> spectrum;
    std::vector<std::vector<std::uint32_t>> monomials;
    bool ok = false;
    std::string message;
};
SpectrumResult singularity_spectrum(const PolyQ& f, const QuasiHomogeneity& q);

}  // namespace orvanel
