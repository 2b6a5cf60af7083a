#include "simplify/collect.h"

#include "kernel/context.h"
#include "simplify/expand.h"

namespace orvanel {

Expr collect_factors(Context& /*ctx*/, const Expr& e) { return e; }

Expr collect_terms(Context& /*ctx*/, const Expr& e) { return e; }

std::pair<Rational, Expr> split_coefficient(Context& /*ctx*/, const Expr& term) { return {Rational(1), term}; }

Expr expand_and_collect(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    return collect_terms(ctx, collect_factors(ctx, expand_expression(ctx, e, max_terms)));
}

}  // namespace orvanel
