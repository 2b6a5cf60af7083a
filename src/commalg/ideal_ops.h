#pragma once
// Intersection, quotient and saturation of ideals, by elimination.

#include "commalg/ideal.h"

namespace orvanel {

/// I ∩ J over the merged variable list (I's first generator's list, then every
/// name of J's generators not yet present), as its reduced lexicographic
/// Gröbner basis (order code 0; empty for the zero ideal). Algorithm:
/// elimination of an auxiliary variable t from t·I + (1 - t)·J, t a name that
/// neither ideal uses. The zero ideal (an empty I or J) gives the zero ideal.
/// Errors: 102 for generators of one ideal over different lists; those of
/// lex_basis (300 when no verified basis is found, 304 past the wall clock).
IdealGenerators ideal_intersection(const IdealGenerators& I, const IdealGenerators& J);

/// I : f = { g : g·f ∈ I }, as a reduced lexicographic Gröbner basis over I's
/// variable list (merged with f's): (I ∩ (f)) / f. Conventions: I : 0 is the
/// unit ideal {1}; 0 : f is the zero ideal (empty) for f ≠ 0. Errors as
/// ideal_intersection, and those of the exact division (which cannot fail on
/// elements of (f) except at a size limit).
IdealGenerators ideal_quotient(const IdealGenerators& I, const PolyQ& f);

/// I : J = ∩ over the generators f of J of I : f. The zero ideal J gives the
/// unit ideal {1}.
IdealGenerators ideal_quotient_by_ideal(const IdealGenerators& I, const IdealGenerators& J);

/// I : f^∞ = ∪ I : f^k, exactly, by elimination of y from I + (1 - y·f)
/// (Rabinowitsch), as a reduced lexicographic basis. f = 0 gives {1}; a nonzero
/// constant f gives I's basis.
IdealGenerators ideal_saturation(const IdealGenerators& I, const PolyQ& f);

/// I : J^∞ = ∩ over the generators f of J of I : f^∞. The zero ideal J gives {1}.
IdealGenerators ideal_saturation_by_ideal(const IdealGenerators& I, const IdealGenerators& J);

/// True when every element of A lies in the ideal of B (Gröbner membership).
bool ideal_contains(const IdealGenerators& B, const IdealGenerators& A);
/// True when the two ideals are equal (each contains the other).
bool ideals_equal(const IdealGenerators& A, const IdealGenerators& B);

}  // namespace orvanel
