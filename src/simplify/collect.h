#pragma once
// Collection of like factors in products and of like terms in a sum.
#include <cstdint>
#include <utility>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// Bottom-up over every node: in each product the numeric factors are multiplied into one
/// coefficient and the factors with equal bases merged into one power (integer numeric
/// exponents added; any other factor, a fractional or symbolic power included, counts as its
/// own base with exponent 1). Factors are handed to Context::mul in expr_less order of their
/// bases, the coefficient first unless it is 1; an empty list gives 1. Kernel errors pass through.
Expr collect_factors(Context& ctx, const Expr& e);

/// Merges the terms of the top-level sum that differ only in their numeric coefficient (see
/// split_coefficient); terms are not descended into. A non-sum, or a sum holding a nested sum, is
/// first passed through auto_simplify (returned as is when the result is not a sum). Terms are
/// handed to Context::add in expr_less order of their non-numeric parts; a sum that cancels
/// completely gives 0. Errors of auto_simplify (Error 300 nesting too deep) pass through.
Expr collect_terms(Context& ctx, const Expr& e);

/// {coefficient, rest} of a term: a number gives {value, 1}; a product gives {product of its
/// numeric factors, Context::mul of its other factors in order (1 when none)}; anything else
/// gives {1, term}.
std::pair<Rational, Expr> split_coefficient(Context& ctx, const Expr& term);

/// collect_terms(collect_factors(expand_expression(e, max_terms))). Error 300 "expansion term
/// limit exceeded" from the expansion.
Expr expand_and_collect(Context& ctx, const Expr& e, std::uint64_t max_terms);

/// The same with expand_merging_polynomials (expand.h) as the expansion: past the unmerged
/// count, polynomial parts are multiplied out with like terms merging and the limit bounds the
/// merged terms.
Expr expand_merging_and_collect(Context& ctx, const Expr& e, std::uint64_t max_terms);

}  // namespace orvanel
