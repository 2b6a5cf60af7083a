#pragma once
// Small shared helpers of the radical and decomposition code: the conventions
// for the zero and the unit ideal, bases in an ideal's own order, membership
// and equality of ideals given by reduced bases.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// One zero polynomial over vars: how results write the zero ideal.
std::vector<PolyQ> zero_ideal_over(const std::vector<std::string>& vars);
/// {1} over vars.
std::vector<PolyQ> unit_ideal_over(const std::vector<std::string>& vars);
/// True when no generator has a term (the zero ideal; also the empty list).
bool is_zero_ideal(const IdealGenerators& I);
/// The generators with terms.
std::vector<PolyQ> nonzero_generators(const IdealGenerators& I);
/// p with the given order code and block size 0.
PolyQ with_order(PolyQ p, std::int32_t code);

/// The reduced Gröbner basis of I under the order of its first generator when
/// that is lex, graded lex or graded reverse lex (else graded reverse lex),
/// without zero elements: empty for the zero ideal, {1} for the unit ideal.
/// Error 300 when no verified basis is found, 102 for mixed variable lists.
std::vector<PolyQ> reduced_basis(const IdealGenerators& I, const char* routine);

/// True when every element of A reduces to zero by the Gröbner basis B (A is
/// rewritten over B's variables and order); B empty is the zero ideal.
bool basis_contains(const std::vector<PolyQ>& B, const std::vector<PolyQ>& A);

/// True when the reduced lexicographic bases of the two ideals are equal.
bool same_ideal(const IdealGenerators& A, const IdealGenerators& B);

/// True when every generator is a single term.
bool is_monomial_ideal(const std::vector<PolyQ>& G);

/// x_i over vars, order code 0.
PolyQ variable(const std::vector<std::string>& vars, std::size_t i);

/// A method of a portfolio under a wall-clock budget of its own, so that one
/// slow on an ideal can hand over to the next: runs `body` with a limit of
/// `milliseconds` (or the caller's, when that comes sooner) and returns false
/// when its own budget ran out. When the caller's limit is the one that
/// passed, Error 304 propagates as usual.
bool run_within_budget(std::uint64_t milliseconds, const std::function<void()>& body);

/// The budget the portfolios give each method, in milliseconds.
constexpr std::uint64_t kMethodBudgetMs = 2000;

}  // namespace orvanel
