#pragma once
// Ideals of Q[x1, ..., xn] given by generators, and the bases the operations of
// this area read them through.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// An ideal given by its generators: polynomials over Q sharing one variable
/// list. The empty vector, or one holding only zero polynomials, is the zero
/// ideal. Operations take it by value or constant reference and never change
/// the caller's copy.
using IdealGenerators = std::vector<PolyQ>;

/// Largest number of variables the operations of this area accept; more raise
/// Error 300 "<routine>: more than 4096 variables".
inline constexpr std::size_t kMaxIdealVariables = 4096;

/// The variable list of the ideal: the first generator's, ("x") when there is none.
const std::vector<std::string>& ideal_variables(const IdealGenerators& ideal);

/// The reduced Gröbner basis of the ideal under graded reverse lexicographic
/// order (its elements carry order code 2) over the generators' variable list,
/// zero polynomials left out: empty for the zero ideal, {1} for the unit ideal.
/// This is the basis every Hilbert, dimension and resolution computation reads,
/// so that those data are those of the ideal, not of its generators. Errors:
/// 102 for generators over different variable lists; 300 when the number of
/// variables passes kMaxIdealVariables or no verified basis was found within
/// the Gröbner limits; 304 past the wall-clock limit.
std::vector<PolyQ> graded_basis(const IdealGenerators& ideal, const char* routine);

/// The generators made monic and sorted when they are already the reduced
/// Gröbner basis of their ideal under their common order code (interreduced,
/// and Buchberger's criterion holds exactly); nothing otherwise, and for
/// generators of mixed orders or variable lists.
std::optional<std::vector<PolyQ>> reduced_basis_as_given(const IdealGenerators& ideal);

/// The reduced graded reverse lexicographic basis of the ideal of a
/// lexicographic Gröbner basis L (order code 0, two or more variables, two or
/// more nonzero elements) lifted from its images modulo primes, and accepted
/// when the lift is exactly a Gröbner basis holding every element of L and,
/// for a zero-dimensional L, leaving as many standard monomials as L does,
/// otherwise lying in L's ideal element by element. Nothing when L is not of
/// that form or no lift is proven. graded_basis takes this route for such an
/// L that is interreduced, where the computation over Q from L can stall on
/// coefficients of dozens of digits.
std::optional<std::vector<PolyQ>> graded_basis_of_lex_basis(const IdealGenerators& L);

/// The reduced graded reverse lexicographic basis of the ideal of `gens`,
/// known to be zero-dimensional with a quotient of dimension D over Q, lifted
/// from images modulo primes: a lift that is exactly a Gröbner basis, holds
/// every generator and leaves D standard monomials generates an ideal that
/// contains the input ideal and has its codimension, so is that ideal.
/// Nothing when no lift is proven (D wrong, or the images do not lift within
/// the method's limits).
std::optional<std::vector<PolyQ>> graded_basis_of_dimension(const IdealGenerators& gens, std::uint64_t D);

/// The reduced Gröbner basis under the lexicographic order (order code 0),
/// zero polynomials left out; errors as graded_basis.
std::vector<PolyQ> lex_basis(const IdealGenerators& ideal, const char* routine);

/// The generators with terms.
std::vector<PolyQ> nonzero_generators(const IdealGenerators& I);
/// p with the given order code and block size 0.
PolyQ with_order(PolyQ p, std::int32_t code);

/// True when some polynomial is a nonzero constant.
bool has_unit(const std::vector<PolyQ>& polys);

/// True when every polynomial is homogeneous in the standard grading.
bool is_homogeneous_ideal(const IdealGenerators& ideal);

/// A total order on generator lists that depends only on the polynomials (their
/// terms in stored order: exponents, then coefficients; shorter first). Lists of
/// components are put in this order, so that which method found them, or in what
/// order, never shows in an answer.
bool ideal_less(const IdealGenerators& a, const IdealGenerators& b);

/// The order in which lists of components and primes are answered: fewer
/// generators first, then the generators compared in turn: fewer terms first,
/// then their monomials from the lowest term up (stored order), a monomial in
/// earlier variables before one that reaches a later variable (exponents
/// compared from the last variable back, the smaller first), then their
/// coefficients, the smaller first. So components come in variable order: (x*y)
/// gives [(x), (y)], (x^2*y) [(x^2), (y)], (x^2 - 1) [(x - 1), (x + 1)], (x*y,
/// z) [(x, z), (y, z)]. Depends only on the polynomials, never on the method
/// that found them.
bool component_less(const IdealGenerators& a, const IdealGenerators& b);

}  // namespace orvanel
