#pragma once
// Expansion: products of sums and non-negative integer powers of sums multiplied out into a
// flat sum, under a limit on the number of unmerged terms.
#include <cstdint>
#include <exception>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// The unmerged term list whose sum is e multiplied out, by the kind of e:
///  - sum: the lists of its terms concatenated in order;
///  - product: every product r*s (Context::mul) of the running list with the next factor's list,
///    running list outermost, starting from [1];
///  - power of a sum to an integer n >= 0: for a two-term base and 6 <= n <= 100, ONE element,
///    the canonical sum of the binomial terms C(n,j)*a^(n-j)*b^j (a and b not expanded);
///    otherwise the base's list distributed n times as for a product ([1] for n = 0);
///  - anything else: the node rebuilt (Context::rebuild) from its children's expand_expression.
/// Like terms are not merged (collect_terms does that). Error 300 "expansion term limit
/// exceeded" as soon as a list would hold more than max_terms terms (and, whatever max_terms,
/// more than 2^32 - 1); the check is made before a list is built, so memory does not grow past
/// the limit. Equal products are formed once. Kernel errors pass through.
std::vector<Expr> expand_terms(Context& ctx, const Expr& e, std::uint64_t max_terms);

/// Context::add of expand_terms(ctx, e, max_terms). Same errors.
Expr expand_expression(Context& ctx, const Expr& e, std::uint64_t max_terms);

/// expand_expression, except where its unmerged count passes max_terms (a product of n linear
/// factors makes 2^n products however few terms the result has): then e is multiplied out as a
/// polynomial over Q, like terms merging at every product, its function calls and powers with
/// other than natural exponents standing as atoms (their arguments expanded the same way), and
/// the result is the canonical sum; the limit then applies to the merged terms. More merged
/// terms than that keep expand_expression's Error 300 "expansion term limit exceeded".
Expr expand_merging_polynomials(Context& ctx, const Expr& e, std::uint64_t max_terms);

/// True for the Error 300 "expansion term limit exceeded" of the routines above.
bool is_expansion_limit(const std::exception& e) noexcept;

}  // namespace orvanel
