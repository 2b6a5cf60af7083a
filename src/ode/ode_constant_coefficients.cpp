#include "ode/ode_constant_coefficients.h"

#include <optional>

#include "kernel/context.h"
#include "ode/ode_checks.h"
#include "ode/ode_first_order.h"
#include "ode/ode_particular.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

OdeResult first_order(Context& ctx, const std::vector<Expr>& c, const Expr& f, const std::string& x) {
    if (is_zero_number(c[1])) {
        // No derivative term: a0*y = f.
        OdeResult r;
        if (is_zero_number(c[0])) return r;
        r.ok = true;
        r.solutions.push_back(auto_simplify(ctx, ctx.mul({f, ctx.pow(c[0], ctx.minus_one())})));
        return r;
    }
    const Expr inverse = ctx.pow(c[1], ctx.minus_one());
    const Expr P = ctx.mul({c[0], inverse});
    const Expr Q = ctx.mul({inverse, f});
    if (contains_y_symbol(Q)) {
        OdeResult r;
        r.detail = "nonlinear first-order (y in forcing)";
        return r;
    }
    OdeResult r = integrating_factor_solve(ctx, P, Q, x);
    if (is_solved(r) && !verify_first_order_solution(ctx, r.solutions[0], P, Q, x)) {
        r.ok = false;
        r.detail = "constant_coefficients first-order solution failed self-verification";
    }
    return r;
}

OdeResult second_order(Context& ctx, const std::vector<Expr>& c, const Expr& f, const std::string& x) {
    OdeResult r;
    if (!c[0].is_number() || !c[1].is_number() || !c[2].is_number()) {
        r.detail = "non-constant coefficient";
        return r;
    }
    const Rational A = c[2].to_rational(), B = c[1].to_rational(), Cc = c[0].to_rational();
    if (A.is_zero()) {
        const Expr inverse = ctx.pow(c[1], ctx.minus_one());
        return integrating_factor_solve(ctx, ctx.mul({c[0], inverse}), ctx.mul({inverse, f}), x);
    }
    const Expr xs = ctx.make_symbol(x);
    auto exp_of = [&](const Expr& rate) { return call(ctx, "exp", ctx.mul({rate, xs})); };
    auto exp_of_number = [&](const Rational& q) { return q.is_zero() ? ctx.one() : exp_of(ctx.make_number(q)); };
    const Rational D = B * B - Rational(4) * A * Cc;
    Expr b1, b2;
    if (sgn(D.num()) >= 0) {
        if (const auto s = exact_rational_sqrt(D)) {
            const Rational r1 = (-B + *s) / (Rational(2) * A), r2 = (-B - *s) / (Rational(2) * A);
            if (r1 == r2) {
                b1 = exp_of_number(r1);
                b2 = r1.is_zero() ? xs : ctx.mul({xs, b1});
            } else {
                b1 = exp_of_number(r1);
                b2 = exp_of_number(r2);
            }
            r.detail = "second-order constant-coeff (exact rational roots)";
        } else {
            const Expr root = call(ctx, "sqrt", ctx.make_number(D));
            const Expr half = ctx.pow(ctx.make_number(Rational(2) * A), ctx.minus_one());
            // The roots alone are simplified (sqrt(8) becomes 2*sqrt(2)).
            b1 = exp_of(auto_simplify(ctx, ctx.mul({ctx.add({ctx.make_number(-B), root}), half})));
            b2 = exp_of(auto_simplify(ctx, ctx.mul({ctx.add({ctx.make_number(-B), negated(ctx, root)}), half})));
            r.detail = "second-order constant-coeff (symbolic irrational roots)";
        }
    } else {
        const Rational alpha = -B / (Rational(2) * A);
        const Rational beta2 = -D / (Rational(4) * A * A);
        Expr beta;
        if (const auto s = exact_rational_sqrt(beta2)) {
            beta = ctx.make_number(*s);
            r.detail = "second-order constant-coeff (exact complex roots)";
        } else {
            beta = auto_simplify(ctx, call(ctx, "sqrt", ctx.make_number(beta2)));
            r.detail = "second-order constant-coeff (symbolic complex roots)";
        }
        const Expr cosine = call(ctx, "cos", ctx.mul({beta, xs})), sine = call(ctx, "sin", ctx.mul({beta, xs}));
        if (alpha.is_zero()) {
            b1 = cosine;
            b2 = sine;
        } else {
            const Expr e = exp_of_number(alpha);
            b1 = ctx.mul({e, cosine});
            b2 = ctx.mul({e, sine});
        }
    }
    std::vector<Expr> terms{ctx.mul({ctx.make_symbol("C1"), b1}), ctx.mul({ctx.make_symbol("C2"), b2})};
    const std::optional<Expr> yp = constant_coefficient_particular(ctx, {Cc, B, A}, f, x);
    if (!yp) {
        r.detail = "no particular solution for the forcing term by undetermined coefficients";
        return r;
    }
    if (!is_zero_number(*yp)) terms.push_back(*yp);
    if (!is_zero_number(f) || !is_zero_number(*yp)) r.detail += " + particular integral";
    r.ok = true;
    r.solutions.push_back(ctx.add(std::move(terms)));
    if (!verify_second_order_solution(ctx, r.solutions[0], c, f, x)) {
        r.ok = false;
        r.detail = "constant_coefficients second-order solution failed self-verification";
    }
    return r;
}

}  // namespace

bool contains_y_symbol(const Expr& e) {
    if (e.is_symbol()) return e.name() == "y";
    for (const Expr& c : e.children())
        if (contains_y_symbol(c)) return true;
    return false;
}

OdeResult solve_constant_coefficients(Context& ctx, const std::vector<Expr>& coefficients, const Expr& f,
                                      const std::string& x) {
    switch (coefficients.size()) {
        case 1: {
            OdeResult r;
            r.detail = "zeroth-order equation";
            if (is_zero_number(coefficients[0])) return r;
            r.ok = true;
            r.solutions.push_back(auto_simplify(ctx, ctx.mul({f, ctx.pow(coefficients[0], ctx.minus_one())})));
            return r;
        }
        case 2: return first_order(ctx, coefficients, f, x);
        case 3: return second_order(ctx, coefficients, f, x);
        default: {
            OdeResult r;
            r.detail = "constant-coefficient equations of order " + std::to_string(coefficients.size() - 1) +
                       " are not solved by this method";
            return r;
        }
    }
}

}  // namespace orvanel
