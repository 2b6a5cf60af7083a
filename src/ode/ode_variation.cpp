#include "ode/ode_variation.h"

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "ode/ode_characteristic_roots.h"
#include "ode/ode_integral.h"
#include "ode/ode_particular.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"

namespace orvanel {

std::optional<Expr> variation_of_parameters_particular(Context& ctx, const Expr& y1, const Expr& y2, const Expr& a2,
                                                       const Expr& f, const std::string& x) {
    const Expr W = tidy_solution(
        ctx, difference(ctx, ctx.mul({y1, differentiate(ctx, y2, x)}), ctx.mul({differentiate(ctx, y1, x), y2})));
    if (is_zero_number(W)) return std::nullopt;
    const Expr scale = ctx.pow(ctx.mul({a2, W}), ctx.minus_one());
    const Expr g1 = tidy_solution(ctx, ctx.mul({ctx.minus_one(), y2, f, scale}));
    const Expr g2 = tidy_solution(ctx, ctx.mul({y1, f, scale}));
    const auto u1 = ode_antiderivative(ctx, g1, x);
    if (!u1) return std::nullopt;
    const auto u2 = ode_antiderivative(ctx, g2, x);
    if (!u2) return std::nullopt;
    return tidy_solution(ctx, ctx.add({ctx.mul({*u1, y1}), ctx.mul({*u2, y2})}));
}

OdeResult variation_of_parameters_solve(Context& ctx, const Expr& a2, const Expr& a1, const Expr& a0, const Expr& f,
                                        const std::string& x) {
    OdeResult r;
    r.solutions.push_back(ctx.zero());
    if (!a2.is_number() || !a1.is_number() || !a0.is_number()) {
        r.detail = "variation of parameters needs constant coefficients";
        return r;
    }
    if (is_zero_number(a2)) {
        r.detail = "variation of parameters needs a non-zero second-order coefficient";
        return r;
    }
    const auto basis = constant_coefficient_basis(ctx, {a0.to_rational(), a1.to_rational(), a2.to_rational()}, x);
    if (!basis || basis->size() != 2) {
        r.detail = "variation of parameters: no closed-form basis";
        return r;
    }
    const auto yp = variation_of_parameters_particular(ctx, (*basis)[0], (*basis)[1], a2, f, x);
    if (!yp) {
        r.detail = "variation of parameters: non-elementary VoP integrals";
        return r;
    }
    r.solutions[0] = ctx.add({ctx.mul({ctx.make_symbol("C1"), (*basis)[0]}), ctx.mul({ctx.make_symbol("C2"), (*basis)[1]}), *yp});
    r.ok = true;
    r.detail = "variation of parameters (Wronskian)";
    return r;
}

}  // namespace orvanel
