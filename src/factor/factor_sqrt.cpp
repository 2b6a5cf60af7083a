#include "factor/factor_sqrt.h"

#include "factor/factor_poly.h"
#include "factor/square_free.h"
#include "kernel/context.h"
#include "kernel/int_util.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"

namespace orvanel {

std::vector<Expr> factor_over_sqrt(Context& ctx, const Expr& expr, const std::string& variable, const Rational& d) {
    const std::optional<PolyQ> p = expr_to_univariate_poly(ctx, expr, variable);
    if (!p || p->is_zero()) return {expr};
    std::vector<std::pair<PolyQ, int32_t>> pieces;
    for (const PolyFactor& sf : square_free_decomposition(*p))
        for (PolyQ& q : factor_poly(sf.factor)) pieces.emplace_back(std::move(q), sf.multiplicity);

    const Expr root_d = ctx.make_function("sqrt", {ctx.make_number(d)});
    const Expr x = ctx.make_symbol(variable);
    const Expr minus_one = ctx.make_integer(-1);
    std::vector<Expr> out;
    for (const auto& [q, m] : pieces) {
        if (q.total_degree() == 2) {
            Rational a, b, c;
            for (const auto& t : q.terms()) {
                const int e = t.exponents.get(0);
                (e == 2 ? a : e == 1 ? b : c) = t.coefficient;
            }
            const Rational disc = (b * b - (Rational(4) * a) * c) / d;
            mpz_class sn, sd;
            if (disc >= Rational::zero() && a != Rational::zero() && is_perfect_square(disc.num(), &sn) &&
                is_perfect_square(disc.den(), &sd)) {
                const Expr s = ctx.mul({ctx.make_number(Rational(sn, sd)), root_d});
                const Expr half = ctx.make_number(Rational::one() / (Rational(2) * a));
                const Expr minus_b = ctx.make_number(-b);
                const Expr r1 = ctx.mul({half, ctx.add({minus_b, s})});
                const Expr r2 = ctx.mul({half, ctx.add({minus_b, ctx.mul({minus_one, s})})});
                const Expr f1 = ctx.add({x, ctx.mul({minus_one, r1})});
                const Expr f2 = ctx.add({x, ctx.mul({minus_one, r2})});
                for (int32_t k = 0; k < m; ++k) {
                    out.push_back(f1);
                    out.push_back(f2);
                }
                continue;
            }
        }
        const Expr e = poly_to_expr(ctx, q);
        for (int32_t k = 0; k < m; ++k) out.push_back(e);
    }
    return out;
}

}  // namespace orvanel
