#include "ode/ode_variation.h"

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "linalg/matrix.h"
#include "ode/ode_characteristic_roots.h"
#include "ode/ode_integral.h"
#include "ode/ode_particular.h"
#include "ode/ode_support.h"
#include "poly/expr_to_poly.h"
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

std::optional<Expr> polynomial_particular(Context& ctx, const std::vector<Expr>& c, const Expr& f,
                                          const std::string& x) {
    using Dense = std::vector<Rational>;
    auto dense = [&](const Expr& e) -> std::optional<Dense> {
        const auto p = expr_to_univariate_poly(ctx, e, x);
        if (!p) return std::nullopt;
        Dense d(p->is_zero() ? 0 : p->total_degree() + 1, Rational(0));
        for (const auto& t : p->terms()) d[static_cast<std::size_t>(t.exponents.get(0))] = t.coefficient;
        return d;
    };
    const auto fd = dense(f);
    if (!fd || fd->empty()) return std::nullopt;
    std::vector<Dense> a;
    for (const Expr& e : c) {
        auto d = dense(e);
        if (!d) return std::nullopt;
        a.push_back(std::move(*d));
    }
    const std::int64_t top = std::min<std::int64_t>(static_cast<std::int64_t>(fd->size() - 1 + c.size() - 1),
                                                    kMaxPolynomialParticularDegree);
    // Column i: L[x^i] = sum_k a_k * i!/(i-k)! * x^(i-k).
    std::vector<Dense> columns;
    std::size_t rows = fd->size();
    for (std::int64_t i = 0; i <= top; ++i) {
        Dense col;
        for (std::size_t k = 0; k < a.size() && static_cast<std::int64_t>(k) <= i; ++k) {
            Rational falling(1);
            for (std::int64_t t = 0; t < static_cast<std::int64_t>(k); ++t)
                falling = falling * Rational(static_cast<std::int32_t>(i - t));
            const std::size_t shift = static_cast<std::size_t>(i) - k;
            for (std::size_t j = 0; j < a[k].size(); ++j) {
                if (col.size() < j + shift + 1) col.resize(j + shift + 1, Rational(0));
                col[j + shift] = col[j + shift] + a[k][j] * falling;
            }
        }
        rows = std::max(rows, col.size());
        columns.push_back(std::move(col));
    }
    Matrix A(rows, columns.size(), Rational(0));
    for (std::size_t j = 0; j < columns.size(); ++j)
        for (std::size_t i = 0; i < columns[j].size(); ++i) A.at(i, j) = columns[j][i];
    Dense rhs(rows, Rational(0));
    for (std::size_t i = 0; i < fd->size(); ++i) rhs[i] = (*fd)[i];
    const LinearSolveResult s = A.solve(rhs);
    if (s.status == 1 || s.particular.size() != columns.size()) return std::nullopt;
    std::vector<Expr> terms;
    const Expr xs = ctx.make_symbol(x);
    for (std::size_t i = 0; i < s.particular.size(); ++i)
        if (!s.particular[i].is_zero())
            terms.push_back(ctx.mul(
                {ctx.make_number(s.particular[i]), ctx.pow(xs, ctx.make_integer(static_cast<std::int64_t>(i)))}));
    if (terms.empty()) return std::nullopt;
    return auto_simplify(ctx, ctx.add(std::move(terms)));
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
    r.solutions[0] =
        ctx.add({ctx.mul({ctx.make_symbol("C1"), (*basis)[0]}), ctx.mul({ctx.make_symbol("C2"), (*basis)[1]}), *yp});
    r.ok = true;
    r.detail = "variation of parameters (Wronskian)";
    return r;
}

}  // namespace orvanel
