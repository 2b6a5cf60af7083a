// Legendre polynomials: explicit forms of degree 0..5, values at 1 and -1 for other degrees.
#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 2> kLegendre{"LegendreP", "LegendreQ"};

// scale * sum of c_i x^e_i over the given (coefficient, exponent) pairs, in order.
Expr scaled_polynomial(Context& ctx, const Expr& x, long scale_den, std::initializer_list<std::pair<int, int>> terms) {
    std::vector<Expr> sum;
    for (const auto& [coef, exp] : terms) {
        if (exp == 0)
            sum.push_back(ctx.make_integer(coef));
        else
            sum.push_back(ctx.mul({ctx.make_integer(coef), exp == 1 ? x : ctx.pow(x, ctx.make_integer(exp))}));
    }
    return ctx.mul({ctx.make_number(Rational(mpz_class(1), mpz_class(scale_den))), ctx.add(std::move(sum))});
}

std::optional<Expr> legendre_value(Context& ctx, const Expr& m) {
    if (!is_call(m, "LegendreP", 2)) return std::nullopt;
    const std::optional<Rational> d = exact_number(m.children()[0]);
    if (!d || !d->is_integer() || !d->num().fits_sint_p()) return std::nullopt;
    const long n = d->num().get_si();
    const Expr& x = m.children()[1];
    switch (n) {
        case 0: return ctx.make_integer(1);
        case 1: return x;
        case 2: return scaled_polynomial(ctx, x, 2, {{3, 2}, {-1, 0}});
        case 3: return scaled_polynomial(ctx, x, 2, {{5, 3}, {-3, 1}});
        case 4: return scaled_polynomial(ctx, x, 8, {{35, 4}, {-30, 2}, {3, 0}});
        case 5: return scaled_polynomial(ctx, x, 8, {{63, 5}, {-70, 3}, {15, 1}});
        default: break;
    }
    const std::optional<Rational> q = exact_number(x);
    if (!q) return std::nullopt;
    if (q->is_one()) return ctx.make_integer(1);
    if (*q != Rational(-1)) return std::nullopt;
    // P_n(-1) = (-1)^n, and P_n = P_(-n-1) for negative n.
    const long degree = n >= 0 ? n : -n - 1;
    return ctx.make_integer(degree % 2 == 0 ? 1 : -1);
}

}  // namespace

Expr legendre_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kLegendre, legendre_value); }

}  // namespace orvanel
