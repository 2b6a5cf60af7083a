#pragma once
// Ext^a(R/I, R) and Tor_c(R/I, R/J), R = Q[x1, ..., xn], from the free
// resolution of R/I, presented as subquotients of free modules.

#include <cstdint>
#include <vector>

#include "commalg/free_resolution.h"

namespace orvanel {

/// The module <generators> / <relations>, both submodules of R^rank (the
/// relations span a submodule of the generators' span).
struct ModulePresentation {
    std::uint64_t rank = 0;
    std::vector<ModuleVector> generators;
    std::vector<ModuleVector> relations;
};

/// `count` rows: row j holds entry j of every column, a zero polynomial over
/// ("x") where a column is shorter.
std::vector<ModuleVector> transpose_vectors(const std::vector<ModuleVector>& columns, std::uint64_t count);

/// Ext^a(R/I, R), the cohomology of the dual of the resolution at F_a^*:
/// rank = rank F_a; relations: the rows of the map F_a -> F_(a-1) (the image
/// of its dual; none for a = 0); generators: the kernel of the dual of F_(a+1)
/// -> F_a (minimal generators when I is homogeneous), or the unit vectors past
/// the last map. Beyond the resolution: rank 0, nothing. Errors as
/// free_resolution and module_syzygy_generators.
ModulePresentation ext_module(const IdealGenerators& I, std::uint64_t a);

/// Tor_c(R/I, R/J), the homology of F ⊗ R/J at F_c: rank = rank F_c;
/// generators: the vectors v of R^rank with d_c(v) in J·F_(c-1) (the unit
/// vectors for c = 0); relations: the columns of d_(c+1) reduced modulo J, then
/// g·e_i for g in the Gröbner basis of J and every i. J's variables must be
/// among I's (Error 102 otherwise). Errors as ext_module and graded_basis.
ModulePresentation tor_module(const IdealGenerators& I, const IdealGenerators& J, std::uint64_t c);

/// True when Ext^a(R/I, R) computed from the resolution F vanishes (every
/// kernel generator lies in the image).
bool ext_vanishes(const FreeResolution& F, const std::vector<std::string>& vars, std::uint64_t a);

}  // namespace orvanel
