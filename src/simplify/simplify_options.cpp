#include "simplify/simplify_options.h"

#include <cstring>
#include <optional>

#include "kernel/context.h"
#include "kernel/error.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/collect.h"
#include "simplify/expand.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

// Most cycles of the repeat step.
constexpr int kRepeatCycles = 3;

// The expansion step. The expansion counts its products before like terms merge, so a product
// of n linear factors makes 2^n of them however few terms the result has. When that count
// passes the limit and e is a polynomial over Q in its symbols, e is multiplied out as a
// polynomial instead, like terms merging at every product; the limit then applies to the
// result. Anything else keeps the expansion's error.
Expr expand_step(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    try {
        return expand_expression(ctx, e, max_terms);
    } catch (const Error& err) {
        if (err.code() != kErrLimit || std::strcmp(err.what(), kExpansionLimitMessage) != 0) throw;
        std::optional<PolyQ> p;
        try {
            p = expr_to_poly_auto(ctx, e);
        } catch (const Error& inner) {
            if (inner.code() != kErrLimit) throw;
        }
        if (!p || p->size() > max_terms) throw;
        return poly_to_expr(ctx, *p);
    }
}

}  // namespace

Expr simplify_with_options(Context& ctx, const Expr& e, const SimplifyOptions& options) {
    Expr r = e;
    if (options.simplify) r = auto_simplify(ctx, r);
    if (options.expand) r = expand_step(ctx, r, options.max_expand_terms);
    if (options.collect_factors) r = collect_factors(ctx, r);
    if (options.collect_terms) r = collect_terms(ctx, r);
    if (options.repeat) {
        for (int cycle = 0; cycle < kRepeatCycles; ++cycle) {
            const Expr start = r;
            r = collect_factors(ctx, r);
            r = collect_terms(ctx, r);
            r = auto_simplify(ctx, r);
            if (r == start) break;
        }
    }
    return r;
}

}  // namespace orvanel
