#pragma once
// Small shared helpers of the radical and decomposition code: the conventions
// for the zero and the unit ideal, bases in an ideal's own order, membership
// and equality of ideals given by reduced bases.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commalg/ideal.h"
#include "kernel/wall_clock.h"

namespace orvanel {

/// One zero polynomial over vars: how results write the zero ideal.
std::vector<PolyQ> zero_ideal_over(const std::vector<std::string>& vars);
/// {1} over vars.
std::vector<PolyQ> unit_ideal_over(const std::vector<std::string>& vars);
/// True when no generator has a term (the zero ideal; also the empty list).
bool is_zero_ideal(const IdealGenerators& I);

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

/// The distinct irreducible non-constant factors of f, each monic under lex,
/// in the order the factorisation gives them.
std::vector<PolyQ> distinct_monic_factors(const PolyQ& f);

/// x_i over vars, order code 0.
PolyQ variable(const std::vector<std::string>& vars, std::size_t i);

/// run_within_budget for a method that may fail: false as well when `body`
/// raises any error but the wall clock's (the method did not answer).
bool attempt_within_budget(std::uint64_t milliseconds, const std::function<void()>& body);

/// The budget the portfolios give each method, in milliseconds.
constexpr std::uint64_t kMethodBudgetMs = 2000;

}  // namespace orvanel
