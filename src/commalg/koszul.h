#pragma once
// The Koszul complex of a list of polynomials and the dimensions of its
// homology when the polynomials span a zero-dimensional ideal.

#include <cstdint>
#include <vector>

#include "commalg/ideal.h"
#include "groebner/module_groebner.h"

namespace orvanel {

/// Increasing sequences of j indices below n, in lexicographic order (one
/// empty sequence for j = 0, none for j > n).
std::vector<std::vector<std::uint64_t>> index_subsets(std::uint64_t n, std::uint64_t j);

/// K(g_0, ..., g_(n-1)): n + 1 entries; entry 0 empty; entry j the differential
/// d_j as one vector per j-subset S = (s_0 < ... < s_(j-1)) with one entry per
/// (j-1)-subset: the sum over k of (-1)^k g_(s_k) at the position of S without
/// s_k. Zero polynomials are kept. Over I[0]'s variable list.
std::vector<std::vector<ModuleVector>> koszul_complex(const IdealGenerators& I);

/// Rank over Q of the images in (R/I)^w of the vectors, over the basis of the
/// standard monomials S of a Gröbner basis B: each entry is reduced modulo B
/// and its coefficients on S (terms outside S are passed over) fill one column
/// of a |S|·w-row matrix. 0 for no vectors or empty S.
std::uint64_t span_rank_mod_ideal(const std::vector<Monomial>& standard, const std::vector<PolyQ>& B,
                                  const std::vector<ModuleVector>& vectors, std::uint64_t w);

/// Dimensions over Q of the Koszul homology H_j(g; R), j = 0..n, of the n
/// generators when they span a zero-dimensional ideal I (H_0 = R/I; every H_j
/// is annihilated by I, hence finite): n + 1 entries. The empty vector when I is
/// not zero-dimensional; n + 1 zeros for the unit ideal. Computed as
/// dim Z_j / B_j from the Hilbert series of R^w / B_j and R^w / Z_j under a
/// degree-compatible module order. Errors: 100 for no generators; 300 for more
/// than 12 generators; those of graded_basis and the module bases.
std::vector<std::uint64_t> koszul_homology(const IdealGenerators& I);

}  // namespace orvanel
