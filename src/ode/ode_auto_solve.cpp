#include "ode/ode_auto_solve.h"

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_checks.h"
#include "ode/ode_constant_coefficients.h"
#include "ode/ode_first_order.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

bool all_numbers(const std::vector<Expr>& c) {
    for (const Expr& e : c)
        if (!e.is_number()) return false;
    return true;
}

/// The quotients P = a0/a1 and Q = f/a1 of y' + P*y = Q, as unsimplified products.
std::pair<Expr, Expr> normalized_first_order(Context& ctx, const std::vector<Expr>& c, const Expr& f) {
    const Expr inverse = ctx.pow(c[1], ctx.minus_one());
    return {ctx.mul({c[0], inverse}), ctx.mul({f, inverse})};
}

/// y = G + C from the implicit answer y - G - C.
Expr explicit_from_implicit(Context& ctx, const Expr& implicit) {
    return auto_simplify(ctx, difference(ctx, ctx.make_symbol("y"), implicit));
}

bool first_order(Context& ctx, const std::vector<Expr>& c, const Expr& f, const std::string& x, OdeResult& r) {
    if (check_method_precondition("constant_coefficients", ctx, c).empty() && c[0].is_number() && c[1].is_number()) {
        r = solve_constant_coefficients(ctx, c, f, x);
        if (is_solved(r)) {
            const auto [P, Q] = normalized_first_order(ctx, c, f);
            if (verify_first_order_solution(ctx, r.solutions[0], P, Q, x)) return true;
        }
    }
    if (check_method_precondition("first_order_linear", ctx, c).empty() && !is_zero_number(c[1])) {
        const auto [P, Q] = normalized_first_order(ctx, c, f);
        r = integrating_factor_solve(ctx, P, Q, x);
        if (r.ok) return true;
    }
    const std::string reason = check_method_precondition("first_order_separable", ctx, c);
    if (!reason.empty()) {
        r.detail = "precondition check failed: " + reason;
        return false;
    }
    r = separation_solve(ctx, ctx.zero(), f, x);
    // The separated answer stands for y = integral of f + C, which solves the equation only
    // when it is y' = f itself.
    if (is_solved(r) && !verify_linear_solution(ctx, explicit_from_implicit(ctx, r.solutions[0]), c, f, x)) {
        r.ok = false;
        r.detail = "separation of variables does not apply (the answer fails the substitution check)";
    }
    return r.ok;
}

bool second_order(Context& ctx, const std::vector<Expr>& c, const Expr& f, const std::string& x, OdeResult& r) {
    const std::string reason = check_method_precondition("second_order_linear", ctx, c);
    if (!reason.empty()) {
        r.detail = reason;
        return false;
    }
    // The special-function recognisers, the normal-form methods and the Euler-Cauchy,
    // variation-of-parameters and series rows are not part of this build; they decline.
    if (all_numbers(c)) {
        r = solve_constant_coefficients(ctx, c, f, x);
        if (is_solved(r)) {
            if (verify_second_order_solution(ctx, r.solutions[0], c, f, x)) {
                r.method = "auto: constant-coeff second-order";
                return true;
            }
            r.ok = false;
        }
    }
    return false;
}

}  // namespace

OdeResult ode_auto_solve(Context& ctx, const std::vector<Expr>& coefficients, const Expr& f, const std::string& x) {
    OdeResult r;
    if (coefficients.empty()) {
        r.detail = "ODE auto-solver requires at least 1 coefficient";
        return r;
    }
    if (coefficients.size() == 2) {
        first_order(ctx, coefficients, f, x, r);  // the separation row ends the search either way
        return r;
    }
    if (coefficients.size() == 3 && second_order(ctx, coefficients, f, x, r)) return r;
    r.ok = false;
    r.method = "unknown";
    r.detail = "ODE auto-solver: no applicable method found for order " + std::to_string(coefficients.size() - 1) +
               " ODE";
    return r;
}

}  // namespace orvanel
