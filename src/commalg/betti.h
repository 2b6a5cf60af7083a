#pragma once
// Graded Betti numbers, projective dimension, Castelnuovo–Mumford regularity
// and depth of R/I, R = Q[x1, ..., xn], read off the free resolution.

#include <cstdint>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// Row 0 is {0} (F_0 = R); row k + 1 lists the degrees of the basis of F_(k+1)
/// of the minimal graded resolution, ascending, a degree d appearing b times
/// for the Betti number b = beta_(k+1, d). The zero ideal gives [{0}, {}]; the
/// unit ideal (R/I = 0) the empty table. Error 400 "betti_table: the ideal is
/// not homogeneous" otherwise (graded Betti numbers are defined for homogeneous
/// ideals only); errors of free_resolution.
std::vector<std::vector<std::uint32_t>> betti_table(const IdealGenerators& I);

/// Projective dimension of R/I: the length of a shortest free resolution (0 for
/// the zero and the unit ideal). Homogeneous ideals: the length of the minimal
/// resolution; others: the largest a with Ext^a(R/I, R) nonzero.
std::uint64_t projective_dimension(const IdealGenerators& I);

/// Regularity of R/I: the largest d - i over the degrees d of row i of the
/// Betti table (0 for the zero and the unit ideal). Errors as betti_table.
std::int32_t ideal_regularity(const IdealGenerators& I);

/// n - projective_dimension (Auslander–Buchsbaum), at least 0: the depth of R/I
/// for a homogeneous ideal, the least depth of its localizations at maximal
/// ideals otherwise. The unit ideal gives n. Pre: n at least the number of
/// variables of the generators.
std::uint64_t ideal_depth(const IdealGenerators& I, std::uint64_t n);

/// The Hilbert series numerator over (1 - t)^n that a Betti table gives:
/// sum over rows k and degrees d of (-1)^k t^d.
std::vector<std::int64_t> betti_numerator(const std::vector<std::vector<std::uint32_t>>& table);

}  // namespace orvanel
