#include "ode/ode_higher_order.h"

#include <optional>

#include "kernel/context.h"
#include "ode/ode_characteristic_roots.h"
#include "ode/ode_particular.h"
#include "ode/ode_precise_check.h"
#include "ode/ode_support.h"
#include "ode/ode_variation.h"

namespace orvanel {

OdeResult solve_higher_order_constant(Context& ctx, const std::vector<Expr>& coefficients, const Expr& f,
                                      const std::string& x) {
    OdeResult r;
    bool all_zero = true;
    for (const Expr& c : coefficients) all_zero = all_zero && is_zero_number(c);
    if (all_zero) {
        r.ok = true;
        r.solutions.push_back(ctx.zero());
        r.detail = "trivial (all coefficients zero)";
        return r;
    }
    std::vector<Rational> a;
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        if (!coefficients[k].is_number()) {
            r.detail = "non-constant coefficient at degree " + std::to_string(k);
            return r;
        }
        a.push_back(coefficients[k].to_rational());
    }
    while (a.size() > 1 && a.back().is_zero()) a.pop_back();
    const std::size_t n = a.size() - 1;
    if (n > kMaxConstantCoefficientOrder) {
        r.detail = "order above 30: beyond the constant-coefficient solver";
        return r;
    }
    if (n == 0) {
        r.ok = true;
        r.solutions.push_back(ctx.mul({f, ctx.make_number(Rational(1) / a[0])}));
        r.detail = "zeroth-order equation";
        return r;
    }
    const auto roots = characteristic_roots(ctx, a);
    const std::optional<std::vector<Expr>> basis =
        roots ? std::optional<std::vector<Expr>>(basis_from_roots(ctx, *roots, x)) : std::nullopt;
    if (!basis || basis->size() != n) {
        r.detail = "characteristic polynomial has a factor without roots in closed form";
        return r;
    }
    std::vector<Expr> terms;
    for (std::size_t i = 0; i < basis->size(); ++i)
        terms.push_back(ctx.mul({ctx.make_symbol("C" + std::to_string(i + 1)), (*basis)[i]}));
    Expr particular;  // null when there is none
    if (!is_zero_number(f)) {
        std::optional<Expr> yp = constant_coefficient_particular(ctx, a, f, x);
        if (!yp && n == 2)
            yp = variation_of_parameters_particular(ctx, (*basis)[0], (*basis)[1], ctx.make_number(a[2]), f, x);
        if (!yp) {
            r.detail = "no particular solution for the forcing term";
            return r;
        }
        if (!is_zero_number(*yp)) {
            terms.push_back(*yp);
            particular = *yp;
        }
    }
    const Expr y = terms.size() == 1 ? terms[0] : ctx.add(std::move(terms));
    // Low orders: the whole answer substituted back. High orders, where repeated symbolic
    // derivatives of the basis grow too large: each root checked against the characteristic
    // polynomial (the substitution check of its basis functions) and the particular part
    // substituted back on its own.
    const bool checked =
        n <= kMaxSymbolicCheckOrder
            ? verify_linear_answer(ctx, y, coefficients, f, x)
            : roots_verified(*roots, a) &&
                  (particular ? verify_linear_answer(ctx, particular, coefficients, f, x) : is_zero_number(f));
    if (!checked) {
        r.detail = "constant-coefficient solution failed the substitution check";
        return r;
    }
    r.ok = true;
    r.solutions.push_back(y);
    r.detail = "constant-coefficient equation solved (order=" + std::to_string(n) + ", " +
               std::to_string(basis->size()) + " basis functions)";
    return r;
}

}  // namespace orvanel
