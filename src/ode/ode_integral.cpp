#include "ode/ode_integral.h"

#include "integrate/integrate.h"
#include "kernel/context.h"
#include "kernel/error.h"

namespace orvanel {

std::optional<Expr> ode_antiderivative(Context& ctx, const Expr& f, const std::string& x) {
    if (free_of(f, x)) return ctx.mul({f, ctx.make_symbol(x)});
    try {
        IntegrationOutcome r = integrate(ctx, f, x);
        if (r.ok && r.antiderivative) return std::move(r.antiderivative);
    } catch (const Error& e) {
        // A size limit inside the integrator only means that no antiderivative was found.
        if (e.code() != kErrLimit) throw;
    }
    return std::nullopt;
}

Expr antiderivative_or_int(Context& ctx, const Expr& f, const std::string& x) {
    if (auto F = ode_antiderivative(ctx, f, x)) return *F;
    return ctx.make_function("Int", {f, ctx.make_symbol(x)});
}

}  // namespace orvanel
