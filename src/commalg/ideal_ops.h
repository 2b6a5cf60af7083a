#pragma once
// Intersection, quotient and saturation of ideals, by elimination.

#include <optional>
#include <string>

#include "commalg/ideal.h"

namespace orvanel {

/// A name that is not in vars: base, else base1, base2, ...
std::string fresh_name(const std::vector<std::string>& vars, const std::string& base);

/// g over `hvars` (g's list with one name added last) homogenized by that
/// last variable: each term raised to g's total degree. Under `order_code`.
PolyQ homogenized(const PolyQ& g, const std::vector<std::string>& hvars, std::int32_t order_code);

/// The reduced lexicographic basis of the ideal of `gens` (one variable
/// list), as lex_basis gives it: over Q under a short budget, then lifted from
/// images modulo primes, the lift proven by the reduction of each of its
/// elements to zero by the graded reverse lexicographic basis (a lift that is
/// a lex Gröbner basis of an ideal containing the input and lies in it), then
/// over Q without a budget of its own. For positive-dimensional ideals whose
/// lex basis has large coefficients, where the images alone prove nothing.
/// A basis that took 2 ms or more is kept for its generators and given again
/// (commalg/recent_bases.h). Errors those of lex_basis.
std::vector<PolyQ> lex_basis_through_graded(const IdealGenerators& gens, const char* routine);

/// I ∩ J over the merged variable list (I's first generator's list, then every
/// name of J's generators not yet present), as its reduced lexicographic
/// Gröbner basis (order code 0; empty for the zero ideal). Algorithm:
/// elimination of an auxiliary variable t from t·I + (1 - t)·J, t a name that
/// neither ideal uses: over Q under a short budget of its own (the fastest on
/// small systems), then by the modular method (a lifted lex basis whose t-free
/// elements are shown to lie in I and in J; past a small number of pairs per
/// image, a lifted basis under an elimination order for t, graded reverse lex
/// on the rest, checked the same way, whose graded basis of I ∩ J is turned
/// into the lex basis by a lift proven by reduction against it), then over Q.
/// The zero ideal (an empty I or J) gives the zero ideal.
/// Errors: 102 for generators of one ideal over different lists; those of
/// lex_basis (300 when no verified basis is found, 304 past the wall clock).
IdealGenerators ideal_intersection(const IdealGenerators& I, const IdealGenerators& J);

/// ideal_intersection by the modular method alone: empty when it declines
/// (for instance when its images need many pairs); otherwise the same basis.
std::optional<IdealGenerators> ideal_intersection_by_primes(const IdealGenerators& I, const IdealGenerators& J);

/// I ∩ J from the exact graded reverse lexicographic Gröbner bases GI of I
/// and GJ of J: the reduced graded reverse lexicographic basis of I ∩ J (order
/// code 2) over the merged variable list; empty for the zero ideal. For
/// chains of intersections whose lex basis is wanted only at the end
/// (lex_basis_through_graded): the lex bases of the intermediate ideals can carry
/// coefficients of hundreds of digits where the graded ones stay small.
/// Algorithm: the elimination of ideal_intersection under the elimination
/// order, its images those of the homogenized system, each element of the
/// lift shown to reduce to zero by GI and by GJ; over Q when that declines.
/// Pre: GI and GJ are Gröbner bases under graded reverse lex (unchecked; the
/// answer is that of the ideals they generate only then). When one is the
/// unit ideal the other comes back as given. Errors as ideal_intersection.
std::vector<PolyQ> graded_intersection(const std::vector<PolyQ>& GI, const std::vector<PolyQ>& GJ);

/// I : f under graded reverse lex, GI a graded reverse lex basis of I and f
/// nonzero over GI's variables: the graded basis of I ∩ (f) (by
/// graded_intersection) divided by f, a graded basis of I : f since the
/// leading monomial of h·f is that of h times that of f. Not reduced.
std::vector<PolyQ> graded_quotient(const std::vector<PolyQ>& GI, const PolyQ& f);

/// I : f = { g : g·f ∈ I }, as a reduced lexicographic Gröbner basis over I's
/// variable list (merged with f's): (I ∩ (f)) / f. Past a short budget over
/// Q, one elimination basis of t·I + (1 - t)·f under the elimination order
/// gives a graded basis of I ∩ (f), which divided by f is a graded basis of
/// I : f, and the lex basis is lifted from it as for ideal_intersection.
/// Conventions: I : 0 is the
/// unit ideal {1}; 0 : f is the zero ideal (empty) for f ≠ 0. Errors as
/// ideal_intersection, and those of the exact division (which cannot fail on
/// elements of (f) except at a size limit).
IdealGenerators ideal_quotient(const IdealGenerators& I, const PolyQ& f);

/// I : J = ∩ over the generators f of J of I : f. The zero ideal J gives the
/// unit ideal {1}.
IdealGenerators ideal_quotient_by_ideal(const IdealGenerators& I, const IdealGenerators& J);

/// I : f^∞ = ∪ I : f^k, exactly, by elimination of y from I + (1 - y·f)
/// (Rabinowitsch), as a reduced lexicographic basis, by the same portfolio as
/// ideal_intersection (the check: h·f^k reduces to 0 modulo I for some
/// k <= 32). f = 0 gives {1}; a nonzero
/// constant f gives I's basis.
IdealGenerators ideal_saturation(const IdealGenerators& I, const PolyQ& f);

/// I : f^∞ as the reduced graded reverse lexicographic basis (order code 2)
/// over I's list merged with f's, from the elimination under the elimination
/// order with graded reverse lex on the rest (no lexicographic basis is
/// formed unless that declines); empty for the zero ideal, {1} for f = 0.
std::vector<PolyQ> graded_saturation(const IdealGenerators& I, const PolyQ& f);

/// ideal_saturation by the modular method alone: empty when it declines;
/// otherwise the same basis.
std::optional<IdealGenerators> ideal_saturation_by_primes(const IdealGenerators& I, const PolyQ& f);

/// I : J^∞ = ∩ over the generators f of J of I : f^∞. The zero ideal J gives {1}.
IdealGenerators ideal_saturation_by_ideal(const IdealGenerators& I, const IdealGenerators& J);

/// True when every element of A lies in the ideal of B (Gröbner membership).
bool ideal_contains(const IdealGenerators& B, const IdealGenerators& A);
/// True when the two ideals are equal (each contains the other).
bool ideals_equal(const IdealGenerators& A, const IdealGenerators& B);

}  // namespace orvanel
