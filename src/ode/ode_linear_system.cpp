#include "ode/ode_linear_system.h"

#include <optional>
#include <unordered_map>

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "solve/matrix_eigenvalues.h"
#include "ode/ode_residual_test.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

SimplifyOptions system_options() {
    SimplifyOptions o;
    o.simplify = o.collect_terms = o.expand = o.collect_factors = 1;
    o.max_expand_terms = 10000;
    o.repeat = 0;
    return o;
}

Expr constant(Context& ctx, std::size_t k) { return ctx.make_symbol("c" + std::to_string(k)); }

LinearOdeSystemResult refusal(std::string message) {
    LinearOdeSystemResult r;
    r.method = std::move(message);
    return r;
}

/// x' - A*x vanishes for every constant's part of the components.
bool components_solve(Context& ctx, const Matrix& a, const std::vector<Expr>& x, const std::string& t) {
    const std::size_t n = x.size();
    std::unordered_map<std::string, Expr> at;
    for (std::size_t k = 1; k <= n; ++k) at["c" + std::to_string(k)] = ctx.zero();
    for (std::size_t k = 1; k <= n; ++k) {
        at["c" + std::to_string(k)] = ctx.one();
        std::vector<Expr> part;
        for (const Expr& xi : x) part.push_back(auto_simplify(ctx, substitute_map(ctx, xi, at)));
        at["c" + std::to_string(k)] = ctx.zero();
        bool nonzero = false;
        for (const Expr& p : part) nonzero = nonzero || !is_zero_number(p);
        if (!nonzero) return false;
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<Expr> terms{differentiate(ctx, part[i], t)};
            for (std::size_t j = 0; j < n; ++j)
                if (!a.at(i, j).is_zero()) terms.push_back(ctx.mul({ctx.make_number(-a.at(i, j)), part[j]}));
            const Expr residual = auto_simplify(ctx, ctx.add(std::move(terms)));
            if (!verdict_accepts(residual_verdict(ctx, residual, t))) return false;
        }
    }
    return true;
}

std::vector<Expr> solve_2x2(Context& ctx, const Matrix& m, const Expr& ts) {
    const SimplifyOptions opts = system_options();
    auto simp = [&](const Expr& e) { return simplify_with_options(ctx, e, opts); };
    const Rational &a = m.at(0, 0), &b = m.at(0, 1), &c = m.at(1, 0), &d = m.at(1, 1);
    const Rational tr = a + d;
    const Rational disc = tr * tr - Rational(4) * (a * d - b * c);
    const Expr c1 = constant(ctx, 1), c2 = constant(ctx, 2);
    auto exp_at = [&](const Expr& rate) { return call(ctx, "exp", ctx.mul({rate, ts})); };
    auto num = [&](const Rational& q) { return ctx.make_number(q); };

    if (sgn(disc.num()) < 0) {
        const Rational alpha = tr / Rational(2);
        const Rational q = -disc / Rational(4);
        const auto root = exact_rational_sqrt(q);
        const Expr beta = root ? num(*root) : call(ctx, "sqrt", num(q));
        const Expr E = exp_at(num(alpha));
        const Expr C = call(ctx, "cos", ctx.mul({beta, ts})), S = call(ctx, "sin", ctx.mul({beta, ts}));
        auto component = [&](const Expr& p, const Expr& qq) {
            const Expr re = ctx.add({ctx.mul({p, C}), ctx.mul({ctx.minus_one(), S, qq})});
            const Expr im = ctx.add({ctx.mul({S, p}), ctx.mul({C, qq})});
            return simp(ctx.mul({E, ctx.add({ctx.mul({c1, re}), ctx.mul({c2, im})})}));
        };
        return {component(num(b), ctx.zero()), component(num(alpha - a), beta)};
    }
    Expr l1, l2;
    if (const auto s = exact_rational_sqrt(disc)) {
        l1 = num((tr + *s) / Rational(2));
        l2 = num((tr - *s) / Rational(2));
    } else {
        const Expr R = call(ctx, "sqrt", num(disc));
        l1 = simp(ctx.mul({num(Rational(1, 2)), ctx.add({num(tr), R})}));
        l2 = simp(ctx.mul({num(Rational(1, 2)), ctx.add({num(tr), negated(ctx, R)})}));
    }
    if (!disc.is_zero()) {
        auto vector_of = [&](const Expr& l) -> std::pair<Expr, Expr> {
            if (!b.is_zero()) return {num(b), simp(ctx.add({l, num(-a)}))};
            if (!c.is_zero()) return {simp(ctx.add({l, num(-d)})), num(c)};
            return l == num(a) ? std::pair{ctx.one(), ctx.zero()} : std::pair{ctx.zero(), ctx.one()};
        };
        const auto [v1x, v1y] = vector_of(l1);
        const auto [v2x, v2y] = vector_of(l2);
        const Expr E1 = exp_at(l1), E2 = exp_at(l2);
        return {simp(ctx.add({ctx.mul({c1, E1, v1x}), ctx.mul({c2, E2, v2x})})),
                simp(ctx.add({ctx.mul({c1, E1, v1y}), ctx.mul({c2, E2, v2y})}))};
    }
    const Rational lambda = tr / Rational(2);
    const Expr E = exp_at(num(lambda));
    if (b.is_zero() && c.is_zero() && a == lambda && d == lambda)
        return {simp(ctx.mul({E, c1})), simp(ctx.mul({E, c2}))};
    Expr v[2], w[2];
    if (!b.is_zero()) {
        v[0] = num(b);
        v[1] = num(lambda - a);
        w[0] = ctx.zero();
        w[1] = ctx.one();
    } else {
        v[0] = num(lambda - d);
        v[1] = num(c);
        w[0] = ctx.one();
        w[1] = ctx.zero();
    }
    std::vector<Expr> x;
    for (int i = 0; i < 2; ++i)
        x.push_back(simp(
            ctx.mul({E, ctx.add({ctx.mul({c1, v[i]}), ctx.mul({c2, ctx.add({w[i], ctx.mul({ts, v[i]})})})})})));
    return x;
}

}  // namespace

LinearOdeSystemResult solve_linear_ode_system(Context& ctx, const Matrix& a, const std::string& t) {
    if (a.rows == 0 || a.rows != a.cols) return refusal("system solver requires a square matrix");
    if (a.rows > kMaxSystemOrder) return refusal("system too large");
    const Expr ts = ctx.make_symbol(t);
    const std::size_t n = a.rows;
    LinearOdeSystemResult r;
    if (n == 2) {
        r.components = solve_2x2(ctx, a, ts);
        r.method = "linear system dx/dt = A·x (2×2)";
    } else {
        const std::vector<EigenvectorEntry> entries = eigenvectors(ctx, a, "lambda");
        if (entries.empty()) return refusal("linear system: eigenvalues not all exact");
        r.components.assign(n, ctx.zero());
        std::size_t k = 1;
        for (const EigenvectorEntry& entry : entries) {
            if (!entry.eigenvalue.is_number()) return refusal("linear system: non-rational eigenvalue in n×n case");
            const Expr E = call(ctx, "exp", ctx.mul({entry.eigenvalue, ts}));
            const Expr ck = constant(ctx, k++);
            if (entry.generalized) return refusal("linear system: generalized eigenvectors not supported for n>2");
            if (entry.vector.size() != n) return refusal("linear system: eigenvector size mismatch");
            for (std::size_t i = 0; i < n; ++i)
                r.components[i] = ctx.add({r.components[i], ctx.mul({ck, E, ctx.make_number(entry.vector[i])})});
        }
        if (k - 1 != n) return refusal("linear system: generalized eigenvectors not supported for n>2");
        r.method = "linear system dx/dt = A·x (n×n)";
    }
    if (!components_solve(ctx, a, r.components, t)) return refusal("linear system: solution failed the substitution check");
    r.ok = true;
    return r;
}

}  // namespace orvanel
