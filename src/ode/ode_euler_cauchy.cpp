#include "kernel/context.h"
#include "kernel/error.h"
#include "ode/ode_second_order_basis.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"

namespace orvanel {

std::optional<std::pair<Expr, Expr>> euler_scaled_coefficients(Context& ctx, const std::vector<Expr>& c,
                                                               const std::string& x) {
    if (c.size() != 3 || is_zero_number(c[2])) return std::nullopt;
    const Expr xs = ctx.make_symbol(x);
    const Expr inverse = ctx.pow(c[2], ctx.minus_one());
    SimplifyOptions options;
    options.max_expand_terms = 10000;
    try {
        const Expr p = simplify_with_options(ctx, ctx.mul({c[1], xs, inverse}), options);
        const Expr q = simplify_with_options(ctx, ctx.mul({c[0], ctx.pow(xs, ctx.make_integer(2)), inverse}), options);
        return std::make_pair(p, q);
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
        return std::nullopt;
    }
}

std::optional<SecondOrderBasis> euler_cauchy_basis(Context& ctx, const std::vector<Expr>& c, const std::string& x) {
    const auto scaled = euler_scaled_coefficients(ctx, c, x);
    if (!scaled || !scaled->first.is_number() || !scaled->second.is_number()) return std::nullopt;
    const Rational p = scaled->first.to_rational(), q = scaled->second.to_rational();
    const Rational D = (p - Rational(1)) * (p - Rational(1)) - Rational(4) * q;
    const Expr xs = ctx.make_symbol(x);
    const Expr L = call(ctx, "log", xs);
    const Expr alpha = ctx.make_number((Rational(1) - p) / Rational(2));
    auto power = [&](const Expr& r) { return auto_simplify(ctx, ctx.pow(xs, r)); };
    SecondOrderBasis b;
    b.method = "auto: Euler-Cauchy";
    if (D.is_zero()) {
        b.y1 = power(alpha);
        b.y2 = auto_simplify(ctx, ctx.mul({b.y1, L}));
        b.detail = "Euler-Cauchy: double indicial root";
        return b;
    }
    const Expr root = auto_simplify(ctx, call(ctx, "sqrt", ctx.make_number(sgn(D.num()) > 0 ? D : -D)));
    const Expr half_root = auto_simplify(ctx, ctx.mul({ctx.make_number(Rational(1, 2)), root}));
    if (sgn(D.num()) > 0) {
        b.y1 = power(auto_simplify(ctx, ctx.add({alpha, half_root})));
        b.y2 = power(auto_simplify(ctx, difference(ctx, alpha, half_root)));
        b.detail = "Euler-Cauchy: two distinct real indicial roots";
        return b;
    }
    const Expr angle = ctx.mul({half_root, L});
    b.y1 = auto_simplify(ctx, ctx.mul({power(alpha), call(ctx, "cos", angle)}));
    b.y2 = auto_simplify(ctx, ctx.mul({power(alpha), call(ctx, "sin", angle)}));
    b.detail = "Euler-Cauchy: complex conjugate indicial roots";
    return b;
}

}  // namespace orvanel
