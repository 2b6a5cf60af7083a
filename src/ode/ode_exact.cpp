#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "ode/ode_first_order_forms.h"
#include "ode/ode_integral.h"
#include "ode/ode_nonlinear.h"
#include "ode/ode_particular.h"
#include "ode/ode_residual_test.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"

namespace orvanel {

namespace {

bool is_zero_function(Context& ctx, const Expr& e, const std::string& x) {
    const Expr s = full_simplify(ctx, e);
    return is_zero_number(s) || residual_verdict(ctx, s, x) == ResidualVerdict::Zero;
}

/// The potential of the exact form M dx + N dy, or null when the parts do not fit.
Expr potential(Context& ctx, const Expr& M, const Expr& N, const std::string& x) {
    const auto F = ode_antiderivative(ctx, M, x);
    if (!F) return Expr();
    const Expr rest = full_simplify(ctx, difference(ctx, N, differentiate(ctx, *F, "y")));
    if (depends_on_symbol(rest, x)) return Expr();
    const auto h = ode_antiderivative(ctx, rest, "y");
    if (!h) return Expr();
    const Expr P = tidy_solution(ctx, full_simplify(ctx, ctx.add({*F, *h})));
    // dP = M dx + N dy exactly, or the potential is incomplete.
    if (!is_zero_function(ctx, difference(ctx, differentiate(ctx, P, x), M), x) ||
        !is_zero_function(ctx, difference(ctx, differentiate(ctx, P, "y"), N), x))
        return Expr();
    return P;
}

}  // namespace

OdeResult exact_solve(Context& ctx, const Expr& M, const Expr& N, const std::string& x) {
    OdeResult r;
    r.method = "exact";
    try {
        if (is_zero_number(N) || !depends_on_symbol(ctx.add({M, N}), "y")) return r;
        const Expr My = differentiate(ctx, M, "y"), Nx = differentiate(ctx, N, x);
        const Expr gap = full_simplify(ctx, difference(ctx, My, Nx));
        Expr mu = ctx.one();
        if (!is_zero_function(ctx, gap, x)) {
            // mu(x) when (My - Nx)/N is free of y; mu(y) when (Nx - My)/M is free of x.
            const Expr qx = full_simplify(ctx, ctx.mul({gap, ctx.pow(N, ctx.minus_one())}));
            const Expr qy = full_simplify(ctx, ctx.mul({negated(ctx, gap), ctx.pow(M, ctx.minus_one())}));
            if (!depends_on_symbol(qx, "y")) {
                const auto I = ode_antiderivative(ctx, qx, x);
                if (!I) return r;
                mu = merge_exponentials(ctx, call(ctx, "exp", *I));
            } else if (!depends_on_symbol(qy, x) && !is_zero_number(M)) {
                const auto I = ode_antiderivative(ctx, qy, "y");
                if (!I) return r;
                mu = merge_exponentials(ctx, call(ctx, "exp", *I));
            } else {
                return r;
            }
        }
        const Expr P = potential(ctx, full_simplify(ctx, ctx.mul({mu, M})), full_simplify(ctx, ctx.mul({mu, N})), x);
        if (!P) {
            r.detail = "exact: no potential whose differential is the equation";
            return r;
        }
        r.ok = true;
        r.implicit = true;
        r.solutions.push_back(P);
        r.detail = is_number_equal(mu, 1) ? "exact equation: potential F(x, y) = C"
                                          : "exact after an integrating factor: potential F(x, y) = C";
        return r;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        r.detail = std::string("exact: ") + e.what();
        return r;
    }
}

}  // namespace orvanel
