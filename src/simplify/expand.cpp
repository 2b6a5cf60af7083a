#include "simplify/expand.h"

#include "kernel/context.h"

namespace orvanel {

std::vector<Expr> expand_terms(Context& /*ctx*/, const Expr& e, std::uint64_t /*max_terms*/) { return {e}; }

Expr expand_expression(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    return ctx.add(expand_terms(ctx, e, max_terms));
}

}  // namespace orvanel
