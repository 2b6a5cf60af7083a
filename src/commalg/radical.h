#pragma once
// The radical of an ideal, its special cases and splitting methods, univariate
// eliminants, and the Jacobian minors and cofactor determinants the radical and
// the singular locus use.

#include <cstdint>
#include <optional>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// The radical of I as its reduced lexicographic basis over I's variables.
/// Cases in order: the zero ideal gives [0]; the unit ideal [1]; variables that
/// no basis element uses are dropped and restored; a monomial ideal takes every
/// positive exponent down to 1; a principal ideal (f) gives (the product of the
/// distinct irreducible factors of f); a complete intersection shown radical
/// by its Jacobian minors (radical_jacobian.h) is its own radical; any other,
/// when an element factors,
/// first to the intersection of its minimal primes by the split along the
/// factors (factor_primes.h; the ideal's own basis when that intersection
/// lies in it), then, for a complete intersection, to its quotient by its
/// Jacobian minors when that is proven radical (radical_jacobian.h), then to
/// radical_by_factor_split, then to the reduction to dimension zero
/// (dimension_reduction.h) of the generators, each under a short budget of
/// processor time (the reduction's lexicographic basis of its answer, once
/// found, without one), then the split under a longer one; past them a
/// zero-dimensional ideal goes to radical_zero_dimensional, any other is the
/// intersection of its minimal primes (the primes of its primary
/// decomposition, proven there) under a budget, then the reduction without
/// one (resumed from the steps its budgeted attempt finished), and failing
/// that radical_by_splitting. The lexicographic basis of the
/// ideal itself is waited for only under a short budget: the checks above
/// read its graded basis. `n` is the caller's variable count.
/// Errors of the bases and the factorization (300, 304, 400) pass through.
IdealGenerators ideal_radical(const IdealGenerators& I, std::uint64_t n);

/// rad(I) = rad(I : p^∞) ∩ rad(I + p) at the first irreducible factor p of an
/// element of `gens` or of B, a graded basis of I (in factored_elements order,
/// factor_split.h), that is a zero divisor modulo I, or rad(I + p) alone when
/// p is nilpotent. The pieces' radicals come from the routes of ideal_radical,
/// kept graded, without its first split along the factors and split again at
/// most once. The radical's graded basis; nothing when no such factor is a
/// zero divisor, or nested two deep.
std::optional<std::vector<PolyQ>> radical_by_factor_split(const std::vector<PolyQ>& gens,
                                                          const std::vector<PolyQ>& B);

/// P saturated by the ideal of its c × c Jacobian minors, c = n - dim P (the
/// Jacobian criterion). This is the radical when P is unmixed and reduced at
/// its generic points, but not in general: for (f^2) the minors lie in P and the
/// saturation is the unit ideal, which is why ideal_radical does not rest on
/// it. A part of full dimension gives [0]; P's reduced lex basis when the
/// Jacobian has no nonzero minor of that size.
IdealGenerators radical_equidimensional(const IdealGenerators& P, std::uint64_t n);

/// The number C(n, c) of c × c minors of an n-column matrix (c <= n), or a
/// number above `cap` once the count passes it.
std::uint64_t minor_selections(std::uint64_t n, std::uint64_t c, std::uint64_t cap);

/// The nonzero c × c minors of the Jacobian matrix of the first c nonzero
/// elements of P with respect to the variables 0..n-1, column selections in
/// lexicographic order; empty when c = 0, n < c or P has fewer than c nonzero
/// elements. Error 300 past 100000 selections.
std::vector<PolyQ> jacobian_minors(const IdealGenerators& P, std::uint64_t c, std::uint64_t n);

/// The determinant of a square polynomial matrix (the first k entries of each
/// of its k rows) by cofactor expansion along the first row, minors shared
/// between expansions; 1 over ("x") for the empty matrix. Error 300 above
/// 16 rows.
PolyQ poly_determinant_laplace(std::vector<std::vector<PolyQ>> matrix);

/// For a one-term p, that term with every positive exponent lowered to 1 (its
/// coefficient and order code kept); otherwise a copy of p.
PolyQ monomial_radical(const PolyQ& p);

/// The monic generator of G ∩ Q[x_i], from the lexicographic basis with x_i
/// moved last, over G's variable list (order code 0); the zero polynomial over
/// that list when the intersection is zero.
PolyQ univariate_eliminant(const std::vector<PolyQ>& G, std::size_t i);

/// The radical of a zero-dimensional ideal: for each variable in turn its
/// eliminant is factored and the ideal split along the distinct factors (the
/// radicals of the branches intersected); an ideal no eliminant splits holds a
/// square-free polynomial in each variable and is radical (Seidenberg). At
/// depth 15 the square-free parts of the eliminants are added instead. An
/// ideal that is not zero-dimensional goes to the reduction to dimension zero.
IdealGenerators radical_zero_dimensional(const IdealGenerators& I, std::uint64_t n, std::int32_t depth);

/// The radical by splitting: I = rad(I : p^∞) ∩ rad(I + (p)) for the first
/// splitter p (the variables, then x_i - x_j and x_i + x_j) that lies outside
/// I, makes the saturation larger and I + (p) proper; unused variables are
/// dropped first. A piece no splitter splits, and any piece past depth 10, is
/// handed to the reduction to dimension zero, so the answer is the radical.
IdealGenerators radical_by_splitting(const IdealGenerators& I, std::uint64_t n, std::int32_t depth);

}  // namespace orvanel
