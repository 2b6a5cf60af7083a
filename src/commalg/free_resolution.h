#pragma once
// Free resolutions of quotient rings R/I, R = Q[x1, ..., xn]: Schreyer's
// algorithm (each step's syzygies form a Gröbner basis for the order induced
// by the step before, and are found from the leading terms alone, one
// reduction per syzygy), then pruning of the unit entries of the maps. For a
// homogeneous ideal the pruned resolution is the minimal graded free
// resolution, whose ranks and degrees are the graded Betti numbers.

#include <cstdint>
#include <vector>

#include "commalg/ideal.h"
#include "groebner/module_groebner.h"

namespace orvanel {

/// F_0 = R <- F_1 <- F_2 <- ... . `maps[k]` lists the images of the basis of
/// F_(k+1): maps[0] holds the generators of I as one-entry vectors, maps[k]
/// (k >= 1) vectors with one entry per basis element of F_k, in the order of
/// maps[k-1]. `degrees[k][j]` is the degree of basis element j of F_(k+1): for a
/// homogeneous ideal its graded shift; otherwise the largest of entry degree
/// plus the degree of the basis element it multiplies (a generator's degree at
/// the first step). Consecutive maps compose to zero and the complex is exact
/// except at F_0, where the cokernel is R/I. Entries are over I's variable list
/// with order code 0.
/// - The zero ideal: maps = [[]], degrees = [[]].
/// - The unit ideal (R/I = 0): the single map R --1--> R, maps = [[(1)]].
/// - `minimal` is true for homogeneous ideals (no entry of a map is a nonzero
///   constant, and the ranks are the Betti numbers); an inhomogeneous ideal
///   gets a resolution without unit entries, not always of least length.
struct FreeResolution {
    std::vector<std::vector<ModuleVector>> maps;
    std::vector<std::vector<std::uint32_t>> degrees;
    bool minimal = true;
};

/// The resolution of R/I (see FreeResolution). At most n steps (Hilbert's
/// syzygy theorem). Errors: those of graded_basis (102, 300, 304); 300 past
/// 200000 basis elements in all steps; 304 past the wall-clock limit.
FreeResolution free_resolution(const IdealGenerators& I);

/// free_resolution(I) without the entries of its maps, for callers that need
/// only ranks and degrees: the same `degrees` and `minimal`, and maps[k] with
/// one empty vector per basis element of F_(k+1), except for the unit ideal,
/// whose single map R --1--> R is given as above. Errors as free_resolution.
FreeResolution free_resolution_shape(const IdealGenerators& I);

/// Rank of F_k: 1 for k = 0, |maps[k-1]| while there is such a map, else 0.
std::uint64_t free_rank(const FreeResolution& F, std::uint64_t k);

/// The leading key of a module vector: the first entry with a term and its
/// leading monomial under the entry's own order; invalid for the zero vector.
struct LeadingKey {
    std::uint64_t position = 0;
    Monomial monomial;
    bool valid = false;
};
LeadingKey vector_leading_key(const ModuleVector& v);

/// The vectors that survive the leading-key filter, in input order: a zero
/// vector never survives; a vector is dropped when another nonzero vector has
/// the same leading position and a leading monomial dividing its own (for equal
/// monomials, only when that vector comes first). On a Gröbner basis of a
/// submodule under position over term the survivors still form one.
std::vector<ModuleVector> minimalize_vectors(std::vector<ModuleVector> vectors);

}  // namespace orvanel
