#pragma once
// Variables that an ideal fixes linearly. When I holds c*x + h with c a
// nonzero constant and h free of x, then K[X]/I is K[X \ x]/I' with I' the
// other generators after x := -h/c, and the ideals containing I correspond to
// those containing I' (J' goes to J' + (x + h/c)): a decomposition of I' is
// one of I, in one variable fewer.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// x_index = value on the ideal; value is free of x_index, over the ideal's list.
struct LinearVariable {
    std::size_t index;
    PolyQ value;
    std::size_t generator;  // the generator that fixes it (all are substituted when none)
};

/// A variable fixed by a generator c*x + h (c a nonzero rational, h free of x),
/// if any, in a list of at least two variables with at least two generators.
/// Preferred: x greater under lex than every variable of h (its component
/// bases then follow without a new Gröbner basis), then the generator with
/// fewest terms.
std::optional<LinearVariable> find_linear_variable(const std::vector<PolyQ>& gens);

/// An element x - value of a reduced lexicographic basis G whose leading
/// monomial is a variable x (value then holds only variables after x, and no
/// other element of G holds x), if G has another element.
std::optional<LinearVariable> linear_variable_of_basis(const std::vector<PolyQ>& G);

/// The generators other than the fixing one after x := value, over the list
/// without x (zero polynomials kept, so that the list always has an element).
/// Nothing when a substituted generator would pass a bound on its size.
std::optional<IdealGenerators> substitute_linear_variable(const std::vector<PolyQ>& gens, const LinearVariable& fixed);

/// The reduced lexicographic basis of J + (x - value) over vars, for J over
/// the list without x (the inverse of the substitution on ideals). When the
/// normal form r of the value by J's basis holds only variables after x (as
/// for J in shape position) that basis with x - r added is the answer, with
/// no new Gröbner basis. Otherwise it is lifted from images modulo primes
/// when J is zero-dimensional, and else converted from the graded basis of
/// J's graded basis with x - value: J's lex basis, whose coefficients run to
/// dozens of digits, is never the start of a basis over Q.
std::vector<PolyQ> restore_linear_variable(const IdealGenerators& J, const LinearVariable& fixed,
                                           const std::vector<std::string>& vars);

}  // namespace orvanel
