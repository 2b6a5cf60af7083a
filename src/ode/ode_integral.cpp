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

OdeIntegralForms ode_integral_forms(Context& ctx, const Expr& f, const std::string& x) {
    OdeIntegralForms out;
    if (free_of(f, x)) {
        out.elementary = ctx.mul({f, ctx.make_symbol(x)});
        return out;
    }
    try {
        IntegrationOutcome r = integrate(ctx, f, x);
        if (r.ok && r.antiderivative) {
            out.elementary = std::move(r.antiderivative);
        } else if (r.antiderivative && verify_antiderivative(ctx, r.antiderivative, f, x)) {
            // A report that the integral is not elementary carries the integrand, which fails.
            out.special = std::move(r.antiderivative);
        }
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
    }
    return out;
}

std::optional<Expr> ode_closed_antiderivative(Context& ctx, const Expr& f, const std::string& x) {
    OdeIntegralForms forms = ode_integral_forms(ctx, f, x);
    return forms.elementary ? std::move(forms.elementary) : std::move(forms.special);
}

Expr antiderivative_or_int(Context& ctx, const Expr& f, const std::string& x) {
    if (auto F = ode_antiderivative(ctx, f, x)) return *F;
    return ctx.make_function("Int", {f, ctx.make_symbol(x)});
}

}  // namespace orvanel
