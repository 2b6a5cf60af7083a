#pragma once
// Local cohomology H^i_m(S/I)_a of a squarefree monomial ideal I of
// S = Q[x_0 .. x_(n-1)] at the maximal homogeneous ideal, by Hochster's
// formula: zero unless every coordinate of a is at most 0; with F the
// coordinates where a is negative, zero unless F is a face of the
// Stanley–Reisner complex D of I, and otherwise the reduced homology
// H~_(i-|F|-1) of the link of F in D.
#include <cstdint>
#include <vector>

namespace orvanel {

/// Largest number of variables (the complexes are enumerated through all
/// 2^n vertex subsets).
inline constexpr std::size_t kMaxLocalCohomologyVariables = 16;

/// A simplicial complex on the vertices 0..n-1 by its facets (each ascending);
/// {∅} has the single empty facet, the void complex none.
struct SimplicialComplex {
    std::size_t n = 0;
    std::vector<std::uint32_t> facets;  // vertex sets as bit masks
};

/// The faces that contain the support of no generator.
SimplicialComplex stanley_reisner_complex(const std::vector<std::vector<std::int32_t>>& generators, std::size_t n);

/// dim H~_(k-1) over Q for k = 0 .. top + 1 (entry 0 is H~_(-1)).
std::vector<std::int64_t> reduced_homology_dimensions(const SimplicialComplex& complex);

/// The n + 1 dimensions of H^i_m(S/I)_a, i = 0..n. Errors: 102 when a has
/// another length than n; 300 past kMaxLocalCohomologyVariables; 400 for a
/// generator with an exponent above 1 (the formula is for squarefree ideals).
std::vector<std::int64_t> local_cohomology(const std::vector<std::vector<std::int32_t>>& generators, std::size_t n,
                                           const std::vector<std::int32_t>& a);

}  // namespace orvanel
