#include "ode/ode_explicit.h"

#include "kernel/context.h"
#include "ode/ode_nonlinear.h"
#include "ode/ode_support.h"
#include "poly/expr_to_poly.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"

namespace orvanel {

namespace {

Expr inverse_call(Context& ctx, const std::string& name, const Expr& v) {
    if (name == "exp") return call(ctx, "log", v);
    if (name == "log") return call(ctx, "exp", v);
    if (name == "tan") return call(ctx, "atan", v);
    if (name == "atan") return call(ctx, "tan", v);
    if (name == "sin") return call(ctx, "asin", v);
    if (name == "asin") return call(ctx, "sin", v);
    if (name == "sinh") return call(ctx, "asinh", v);
    if (name == "tanh") return call(ctx, "atanh", v);
    if (name == "atanh") return call(ctx, "tanh", v);
    return Expr();
}

/// lhs = rhs as a polynomial of degree <= 2 in y with coefficients free of y: the roots.
std::vector<Expr> quadratic_candidates(Context& ctx, const Expr& lhs, const Expr& rhs, const std::string& y) {
    SimplifyOptions options;
    options.max_expand_terms = 10000;
    const Expr e = simplify_with_options(ctx, difference(ctx, lhs, rhs), options);
    std::vector<Expr> c(kMaxExplicitDegree + 1, ctx.zero());
    const std::vector<Expr> terms =
        e.kind() == ExprKind::Add ? std::vector<Expr>(e.children().begin(), e.children().end()) : std::vector<Expr>{e};
    std::vector<std::vector<Expr>> parts(kMaxExplicitDegree + 1);
    for (const Expr& t : terms) {
        bool placed = false;
        for (std::int32_t k = kMaxExplicitDegree; k >= 0 && !placed; --k) {
            const Expr target = k == 0   ? Expr()
                                : k == 1 ? ctx.make_symbol(y)
                                         : ctx.pow(ctx.make_symbol(y), ctx.make_integer(k));
            if (k == 0) {
                if (depends_on_symbol(t, y)) return {};
                parts[0].push_back(t);
                placed = true;
                continue;
            }
            const Expr coefficient = coefficient_of_factor(ctx, target, t);
            if (!is_zero_number(coefficient) && !depends_on_symbol(coefficient, y)) {
                parts[static_cast<std::size_t>(k)].push_back(coefficient);
                placed = true;
            }
        }
        if (!placed) return {};
    }
    for (std::size_t k = 0; k < parts.size(); ++k)
        c[k] = parts[k].empty() ? ctx.zero() : auto_simplify(ctx, ctx.add(parts[k]));
    if (is_zero_number(c[2])) {
        if (is_zero_number(c[1])) return {};
        return {auto_simplify(ctx, ctx.mul({ctx.minus_one(), c[0], ctx.pow(c[1], ctx.minus_one())}))};
    }
    const Expr disc = ctx.add({ctx.pow(c[1], ctx.make_integer(2)), ctx.mul({ctx.make_integer(-4), c[2], c[0]})});
    const Expr root = call(ctx, "sqrt", simplify_with_options(ctx, disc, options));
    const Expr half = ctx.pow(ctx.mul({ctx.make_integer(2), c[2]}), ctx.minus_one());
    return {auto_simplify(ctx, ctx.mul({ctx.add({negated(ctx, c[1]), root}), half})),
            auto_simplify(ctx, ctx.mul({ctx.add({negated(ctx, c[1]), negated(ctx, root)}), half}))};
}

}  // namespace

std::vector<Expr> explicit_candidates(Context& ctx, const Expr& lhs_in, const Expr& rhs_in, const std::string& y) {
    Expr lhs = lhs_in, rhs = rhs_in;
    for (std::int32_t step = 0; step < kMaxIsolationSteps; ++step) {
        if (lhs.is_symbol() && lhs.name() == y) return {auto_simplify(ctx, rhs)};
        if (!depends_on_symbol(lhs, y)) return {};
        if (lhs.kind() == ExprKind::Add || lhs.kind() == ExprKind::Mul) {
            std::vector<Expr> with, without;
            for (const Expr& c : lhs.children()) (depends_on_symbol(c, y) ? with : without).push_back(c);
            if (with.size() != 1) return quadratic_candidates(ctx, lhs, rhs, y);
            if (!without.empty()) {
                const Expr rest = lhs.kind() == ExprKind::Add ? ctx.add(without) : ctx.mul(without);
                rhs = lhs.kind() == ExprKind::Add ? difference(ctx, rhs, rest)
                                                  : ctx.mul({rhs, ctx.pow(rest, ctx.minus_one())});
            }
            lhs = with[0];
            continue;
        }
        if (lhs.kind() == ExprKind::Pow) {
            const Expr base = lhs.children()[0], exponent = lhs.children()[1];
            if (!depends_on_symbol(exponent, y)) {
                rhs = ctx.pow(rhs, ctx.pow(exponent, ctx.minus_one()));
                lhs = base;
                continue;
            }
            if (!depends_on_symbol(base, y)) {
                rhs = ctx.mul({call(ctx, "log", rhs), ctx.pow(call(ctx, "log", base), ctx.minus_one())});
                lhs = exponent;
                continue;
            }
            return {};
        }
        if (lhs.kind() == ExprKind::Function && lhs.children().size() == 1) {
            const Expr inverse = inverse_call(ctx, lhs.name(), rhs);
            if (!inverse) return {};
            rhs = inverse;
            lhs = lhs.children()[0];
            continue;
        }
        return {};
    }
    return {};
}

}  // namespace orvanel
