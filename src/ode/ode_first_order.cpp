#include "ode/ode_first_order.h"

#include <optional>

#include "kernel/context.h"
#include "ode/ode_checks.h"
#include "ode/ode_integral.h"
#include "ode/ode_particular.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"

namespace orvanel {

OdeResult integrating_factor_solve(Context& ctx, const Expr& P, const Expr& Q, const std::string& x) {
    OdeResult result;
    result.method = "integrating factor";
    const Expr xs = ctx.make_symbol(x);
    const Expr C = ctx.make_symbol("C");

    if (P.is_number()) {
        const Rational p = P.to_rational();
        const std::optional<Expr> yp = constant_coefficient_particular(ctx, {p, Rational(1)}, Q, x);
        if (yp && !is_zero_number(*yp)) {
            const Expr homogeneous = ctx.mul({C, call(ctx, "exp", ctx.mul({ctx.make_number(-p), xs}))});
            const Expr y = tidy_solution(ctx, ctx.add({homogeneous, *yp}));
            if (verify_first_order_solution(ctx, y, P, Q, x)) {
                result.ok = true;
                result.solutions.push_back(y);
                result.detail = "first-order linear ODE solved via undetermined coefficients";
                return result;
            }
        }
    }

    Expr mu = ctx.one();
    if (!is_zero_number(P)) mu = merge_exponentials(ctx, call(ctx, "exp", antiderivative_or_int(ctx, P, x)));
    const Expr integrand = tidy_solution(ctx, ctx.mul({mu, Q}));
    const Expr A = antiderivative_or_int(ctx, integrand, x);
    const Expr S = ctx.add({A, C});
    const Expr y = tidy_solution(ctx, mu == ctx.one() ? S : ctx.mul({S, ctx.pow(mu, ctx.minus_one())}));
    result.solutions.push_back(y);
    if (verify_first_order_solution(ctx, y, P, Q, x)) {
        result.ok = true;
        result.detail = "first-order linear ODE solved via integrating factor";
    } else {
        result.detail =
            "first-order linear ODE self-verification failed; the integrating factor\n"
            "method produced a result that does not satisfy the ODE.  This indicates\n"
            "an internal algebraic error — please report this as a bug.";
    }
    return result;
}

OdeResult separation_solve(Context& ctx, const Expr&, const Expr& g, const std::string& x) {
    OdeResult result;
    result.method = "separation";
    const Expr G = antiderivative_or_int(ctx, g, x);
    const Expr answer =
        auto_simplify(ctx, ctx.add({ctx.make_symbol("y"), negated(ctx, G), negated(ctx, ctx.make_symbol("C"))}));
    result.ok = true;
    result.solutions.push_back(answer);
    result.detail = "first-order separable ODE solved via separation of variables";
    return result;
}

}  // namespace orvanel
