#include "ode/ode_power_series.h"

#include <array>
#include <optional>

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"
#include "ode/ode_support.h"
#include "poly/expr_to_poly.h"
#include "simplify/simplifier.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

/// alpha*C1 + beta*C2 + gamma.
using Affine = std::array<Rational, 3>;

Affine operator+(const Affine& a, const Affine& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Affine scaled(const Affine& a, const Rational& k) { return {a[0] * k, a[1] * k, a[2] * k}; }

/// The first n+1 Taylor coefficients of e at 0, when they are all rational numbers.
std::optional<std::vector<Rational>> taylor(Context& ctx, Expr e, const std::string& x, std::int32_t n) {
    std::vector<Rational> out;
    Rational factorial(1);
    for (std::int32_t k = 0; k <= n; ++k) {
        check_wall_clock();
        if (k > 0) {
            e = auto_simplify(ctx, differentiate(ctx, e, x));
            factorial = factorial * Rational(k);
        }
        const Expr v = auto_simplify(ctx, substitute_symbol(ctx, e, x, ctx.zero()));
        if (!v.is_number()) return std::nullopt;
        out.push_back(v.to_rational() / factorial);
    }
    return out;
}

std::vector<Rational> dense(const PolyQ& p) {
    std::vector<Rational> c(p.total_degree() + 1, Rational(0));
    for (const auto& t : p.terms()) c[static_cast<std::size_t>(t.exponents.get(0))] = t.coefficient;
    return c;
}

Rational at(const std::vector<Rational>& c, std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < c.size() ? c[static_cast<std::size_t>(i)] : Rational(0);
}

}  // namespace

OdeResult power_series_solve(Context& ctx, const std::vector<Expr>& coefficients, const Expr& f, const std::string& x,
                             std::int32_t order) {
    OdeResult r;
    r.method = "power series";
    if (coefficients.size() != 3 || order < 2 || order > kMaxSeriesOrder) {
        r.detail = "power series: second-order equations and orders 2.." + std::to_string(kMaxSeriesOrder) + " only";
        return r;
    }
    std::array<std::vector<Rational>, 3> a;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto p = expr_to_univariate_poly(ctx, coefficients[i], x);
        if (!p) {
            r.detail = "power series: coefficients must be polynomials";
            return r;
        }
        a[i] = p->is_zero() ? std::vector<Rational>{} : dense(*p);
    }
    if (at(a[2], 0).is_zero()) {
        r.detail = "power series: x = 0 is a singular point";
        return r;
    }
    const auto fk = taylor(ctx, f, x, order);
    if (!fk) {
        r.detail = "power series: the forcing term has no rational Taylor coefficients at 0";
        return r;
    }
    // Coefficient of x^k: sum_i sum_j a_i[j] * (k-j+1)...(k-j+i) * c[k-j+i] = f_k; solved for c[k+2].
    std::vector<Affine> c{{Rational(1), Rational(0), Rational(0)}, {Rational(0), Rational(1), Rational(0)}};
    for (std::int64_t k = 0; k + 2 <= order; ++k) {
        Affine sum{Rational(0), Rational(0), Rational(-(*fk)[static_cast<std::size_t>(k)])};
        for (std::int64_t i = 0; i < 3; ++i)
            for (std::int64_t j = 0; j <= k; ++j) {
                const std::int64_t m = k - j;  // power of x in y^(i) multiplied by x^j
                if (i == 2 && j == 0) continue;
                const Rational aij = at(a[static_cast<std::size_t>(i)], j);
                if (aij.is_zero()) continue;
                Rational falling(1);
                for (std::int64_t t = 1; t <= i; ++t) falling = falling * Rational(static_cast<std::int32_t>(m + t));
                sum = sum + scaled(c[static_cast<std::size_t>(m + i)], aij * falling);
            }
        const Rational lead = at(a[2], 0) * Rational(static_cast<std::int32_t>((k + 2) * (k + 1)));
        c.push_back(scaled(sum, Rational(-1) / lead));
    }
    const Expr xs = ctx.make_symbol(x), C1 = ctx.make_symbol("C1"), C2 = ctx.make_symbol("C2");
    std::vector<Expr> terms;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const Expr value =
            auto_simplify(ctx, ctx.add({ctx.mul({ctx.make_number(c[k][0]), C1}),
                                        ctx.mul({ctx.make_number(c[k][1]), C2}), ctx.make_number(c[k][2])}));
        if (!is_zero_number(value))
            terms.push_back(ctx.mul({value, ctx.pow(xs, ctx.make_integer(static_cast<std::int64_t>(k)))}));
    }
    const Expr polynomial = auto_simplify(ctx, ctx.add(terms));
    // Check: the residual of the polynomial part vanishes to order x^(N-2) for both constants.
    for (const auto& [v1, v2] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
        const Expr p = substitute_symbol(ctx, substitute_symbol(ctx, polynomial, "C1", ctx.make_integer(v1)), "C2",
                                         ctx.make_integer(v2));
        const Expr residual = negated(ctx, f);
        Expr d = p;
        std::vector<Expr> parts{residual};
        for (std::size_t i = 0; i < 3; ++i) {
            if (i > 0) d = differentiate(ctx, d, x);
            parts.push_back(ctx.mul({coefficients[i], d}));
        }
        const auto series = taylor(ctx, ctx.add(parts), x, order - 2);
        if (!series) {
            r.detail = "power series: the check could not be made";
            return r;
        }
        for (const Rational& q : *series)
            if (!q.is_zero()) {
                r.detail = "power series: the series fails the check";
                return r;
            }
    }
    r.ok = true;
    r.solutions.push_back(ctx.add({polynomial, ctx.make_function("O", {ctx.pow(xs, ctx.make_integer(order + 1))})}));
    r.detail = "power series about x = 0, truncated after x^" + std::to_string(order) + " (C1 = y(0), C2 = y'(0))";
    return r;
}

}  // namespace orvanel
