/*
 * Chains the simplifier, the expander and the two collectors over one expression, each chosen step
 * working on the result of the one before.
 */
#include "simplify/simplify_options.h"

#include "kernel/context.h"
#include "simplify/collect.h"
#include "simplify/expand.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

// Most cycles of the repeat step.
constexpr int kRepeatCycles = 3;

}  // namespace

Expr simplify_with_options(Context& ctx, const Expr& e, const SimplifyOptions& options) {
    Expr r = e;
    if (options.simplify) r = auto_simplify(ctx, r);
    if (options.expand) r = expand_merging_polynomials(ctx, r, options.max_expand_terms);
    if (options.collect_factors) r = collect_factors(ctx, r);
    if (options.collect_terms) r = collect_terms(ctx, r);
    if (options.repeat) {
        for (int cycle = 0; cycle < kRepeatCycles; ++cycle) {
            const Expr start = r;
            r = collect_factors(ctx, r);
            r = collect_terms(ctx, r);
            r = auto_simplify(ctx, r);
            // An unchanged cycle would only repeat itself; otherwise the third result stands,
            // settled or not.
            if (r == start) break;
        }
    }
    return r;
}

}  // namespace orvanel
