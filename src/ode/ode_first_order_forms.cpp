#include "ode/ode_first_order_forms.h"

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "ode/ode_explicit.h"
#include "ode/ode_integral.h"
#include "ode/ode_nonlinear.h"
#include "ode/ode_residual_test.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

Expr full_simplify(Context& ctx, const Expr& e) {
    SimplifyOptions options;
    options.max_expand_terms = 10000;
    return simplify_with_options(ctx, e, options);
}

OdeResult solved(const Expr& y, const char* method, const char* detail) {
    OdeResult r;
    r.ok = true;
    r.solutions.push_back(y);
    r.method = method;
    r.detail = detail;
    return r;
}

/// The residual vanishes where it can be evaluated (y and C at generic values).
bool vanishes(Context& ctx, const Expr& residual, const std::string& x) {
    return residual_verdict(ctx, auto_simplify(ctx, residual), x) == ResidualVerdict::Zero;
}

}  // namespace

bool verify_explicit_first_order(Context& ctx, const Expr& y, const Expr& slope, const std::string& x) {
    try {
        if (depends_on_symbol(y, "y")) return false;
        const Expr residual = difference(ctx, differentiate(ctx, y, x), substitute_symbol(ctx, slope, "y", y));
        if (!vanishes(ctx, residual, x)) return false;
        if (!depends_on_symbol(y, "C")) return true;
        return vanishes(ctx, substitute_symbol(ctx, residual, "C", ctx.make_number(Rational(3, 2))), x);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return false;
    }
}

Expr checked_explicit(Context& ctx, const Expr& lhs, const Expr& rhs, const Expr& slope, const std::string& x) {
    for (const Expr& y : explicit_candidates(ctx, lhs, rhs, "y")) {
        const Expr tidy = full_simplify(ctx, y);
        if (verify_explicit_first_order(ctx, tidy, slope, x)) return tidy;
    }
    return Expr();
}

OdeResult clairaut_solve(Context& ctx, const Expr& E, const std::string& x) {
    OdeResult r;
    r.method = "Clairaut";
    const Expr alpha = full_simplify(ctx, differentiate(ctx, E, "y"));
    if (is_zero_number(alpha) || depends_on_symbol(alpha, "y")) return r;
    const Expr beta = full_simplify(ctx, substitute_symbol(ctx, E, "y", ctx.zero()));
    const Expr xs = ctx.make_symbol(x), p = ctx.make_symbol("__p");
    const Expr g = full_simplify(
        ctx, ctx.add({ctx.mul({ctx.minus_one(), beta, ctx.pow(alpha, ctx.minus_one())}), ctx.mul({ctx.minus_one(), xs, p})}));
    if (depends_on_symbol(g, x) || !depends_on_symbol(g, "__p")) return r;
    const Expr C = ctx.make_symbol("C");
    const Expr y = auto_simplify(ctx, ctx.add({ctx.mul({C, xs}), substitute_symbol(ctx, g, "__p", C)}));
    // E(x, C*x + g(C), C) = 0.
    const Expr back = substitute_symbol(ctx, substitute_symbol(ctx, E, "y", y), "__p", C);
    if (!vanishes(ctx, back, x)) return r;
    return solved(y, "Clairaut", "Clairaut equation: y = C*x + g(C)");
}

}  // namespace orvanel
