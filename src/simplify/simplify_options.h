#pragma once
// Option-driven simplification: the bottom-up pass, expansion and collection
// of factors and terms, chosen by a small record.
#include <cstdint>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Which steps simplify_with_options runs. A flag is on when non-zero. The defaults are the
/// record of the first call of the parse-and-simplify driver: every step on, expansion limited
/// to 100000 terms, no repeat cycles.
struct SimplifyOptions {
    std::uint8_t simplify = 1;         ///< auto_simplify first
    std::uint8_t collect_terms = 1;    ///< collect_terms
    std::uint8_t expand = 1;           ///< expand_expression
    std::uint8_t collect_factors = 1;  ///< collect_factors
    std::uint64_t max_expand_terms = 100000;  ///< term limit of the expansion (read only with expand)
    std::uint8_t repeat = 0;  ///< then up to three cycles of factors, terms, auto_simplify
};

/// Runs, whatever the field order: auto_simplify, expand_merging_polynomials (limit max_expand_terms),
/// collect_factors, collect_terms, each when its flag is on; then, with repeat, at most three
/// cycles of collect_factors, collect_terms and auto_simplify, stopping when a cycle gives back
/// an equal expression. All flags off returns e itself. Errors of the steps pass through
/// (Error 300 "expansion term limit exceeded", Error 300 nesting too deep); nothing is caught.
Expr simplify_with_options(Context& ctx, const Expr& e, const SimplifyOptions& options);

}  // namespace orvanel
