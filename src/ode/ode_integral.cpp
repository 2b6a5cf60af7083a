#include "ode/ode_integral.h"

#include "kernel/context.h"

namespace orvanel {

std::optional<Expr> ode_antiderivative(Context& ctx, const Expr& f, const std::string& x) {
    if (free_of(f, x)) return ctx.mul({f, ctx.make_symbol(x)});
    return std::nullopt;
}

Expr antiderivative_or_int(Context& ctx, const Expr& f, const std::string& x) {
    if (auto F = ode_antiderivative(ctx, f, x)) return *F;
    return ctx.make_function("Int", {f, ctx.make_symbol(x)});
}

}  // namespace orvanel
