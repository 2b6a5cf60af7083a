#include <optional>

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "ode/ode_second_order_basis.h"
#include "ode/ode_support.h"
#include "poly/expr_to_poly.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"

namespace orvanel {

namespace {

/// term = m*x^k with numbers m and k (k != 0).
std::optional<std::pair<Rational, Rational>> power_term(const Expr& term, const std::string& x) {
    Rational m(1), k(0);
    auto visit = [&](const Expr& f) {
        if (f.is_number()) {
            m = m * f.to_rational();
            return true;
        }
        if (f.is_symbol() && f.name() == x) {
            k = k + Rational(1);
            return true;
        }
        if (f.kind() == ExprKind::Pow && f.children()[0].is_symbol() && f.children()[0].name() == x &&
            f.children()[1].is_number()) {
            k = k + f.children()[1].to_rational();
            return true;
        }
        return false;
    };
    if (term.kind() == ExprKind::Mul) {
        for (const Expr& f : term.children())
            if (!visit(f)) return std::nullopt;
    } else if (!visit(term)) {
        return std::nullopt;
    }
    if (k.is_zero()) return std::nullopt;
    return std::make_pair(m, k);
}

Expr sqrt_number(Context& ctx, const Rational& q) {
    if (const auto s = exact_rational_sqrt(q)) return ctx.make_number(*s);
    return auto_simplify(ctx, call(ctx, "sqrt", ctx.make_number(q)));
}

}  // namespace

std::optional<SecondOrderBasis> bessel_basis(Context& ctx, const std::vector<Expr>& c, const std::string& x) {
    const auto scaled = euler_scaled_coefficients(ctx, c, x);
    if (!scaled || !scaled->first.is_number()) return std::nullopt;
    const Rational a = (Rational(1) - scaled->first.to_rational()) / Rational(2);
    Rational e(0);
    std::optional<std::pair<Rational, Rational>> power;
    const Expr& q = scaled->second;
    const std::vector<Expr> terms =
        q.kind() == ExprKind::Add ? std::vector<Expr>(q.children().begin(), q.children().end()) : std::vector<Expr>{q};
    for (const Expr& t : terms) {
        if (t.is_number()) {
            e = e + t.to_rational();
            continue;
        }
        const auto p = power_term(t, x);
        if (!p || power) return std::nullopt;
        power = p;
    }
    if (!power || sgn(power->first.num()) <= 0) return std::nullopt;
    const Rational k = power->second / Rational(2);
    const Rational abs_k = sgn(k.num()) < 0 ? -k : k;
    const Rational nu2 = (a * a - e) / (k * k);
    if (sgn(nu2.num()) < 0) return std::nullopt;
    const Expr xs = ctx.make_symbol(x);
    const Expr b = auto_simplify(ctx, ctx.mul({sqrt_number(ctx, power->first), ctx.make_number(Rational(1) / abs_k)}));
    const Expr z = auto_simplify(ctx, ctx.mul({b, ctx.pow(xs, ctx.make_number(k))}));
    const Expr nu = sqrt_number(ctx, nu2);
    const bool integer_order = nu.is_number() && nu.to_rational().is_integer();
    const Expr prefactor = auto_simplify(ctx, ctx.pow(xs, ctx.make_number(a)));
    SecondOrderBasis basis;
    basis.method = "Bessel";
    basis.detail =
        "Bessel ODE: y = x^a*(C1*J_nu(b*x^k) + C2*" + std::string(integer_order ? "Y_nu" : "J_-nu") + "(b*x^k))";
    basis.y1 = auto_simplify(ctx, ctx.mul({prefactor, ctx.make_function("BesselJ", {nu, z})}));
    basis.y2 = integer_order
                   ? auto_simplify(ctx, ctx.mul({prefactor, ctx.make_function("BesselY", {nu, z})}))
                   : auto_simplify(ctx, ctx.mul({prefactor, ctx.make_function("BesselJ", {negated(ctx, nu), z})}));
    return basis;
}

std::optional<SecondOrderBasis> airy_basis(Context& ctx, const std::vector<Expr>& c, const std::string& x) {
    if (c.size() != 3 || !c[2].is_number() || is_zero_number(c[2]) || !is_zero_number(c[1])) return std::nullopt;
    const auto poly = expr_to_univariate_poly(ctx, c[0], x);
    if (!poly || poly->total_degree() != 1) return std::nullopt;
    // y'' = lambda*(x + s)*y with lambda = -a0'/a2.
    const Rational slope = poly->coefficient(Monomial({1})), intercept = poly->constant_term();
    const Rational lambda = -slope / c[2].to_rational();
    const Rational shift = intercept / slope;
    const bool negative = sgn(lambda.num()) < 0;
    const Expr magnitude =
        auto_simplify(ctx, ctx.pow(ctx.make_number(negative ? -lambda : lambda), ctx.make_number(Rational(1, 3))));
    const Expr scale = negative ? auto_simplify(ctx, negated(ctx, magnitude)) : magnitude;
    const Expr t = auto_simplify(ctx, ctx.mul({scale, ctx.add({ctx.make_symbol(x), ctx.make_number(shift)})}));
    SecondOrderBasis b;
    b.method = "Airy";
    b.detail = "Airy ODE: y = C1·Ai(x) + C2·Bi(x)";
    b.y1 = call(ctx, "AiryAi", t);
    b.y2 = call(ctx, "AiryBi", t);
    return b;
}

std::optional<SecondOrderBasis> hermite_basis(Context& ctx, const std::vector<Expr>& c, const std::string& x) {
    if (c.size() != 3 || !c[2].is_number() || is_zero_number(c[2]) || !c[0].is_number()) return std::nullopt;
    const Expr xs = ctx.make_symbol(x);
    const Expr a1 = full_simplify(ctx, ctx.mul({c[1], ctx.make_number(Rational(1) / c[2].to_rational())}));
    if (!is_zero_number(full_simplify(ctx, ctx.add({a1, ctx.mul({ctx.make_integer(2), xs})})))) return std::nullopt;
    const Rational n2 = c[0].to_rational() / c[2].to_rational() / Rational(2);
    if (!n2.is_integer() || sgn(n2.num()) < 0 || n2 > Rational(kMaxHermiteDegree)) return std::nullopt;
    const std::int32_t n = static_cast<std::int32_t>(n2.num().get_si());
    // H_0 = 1, H_1 = 2x, H_(k+1) = 2x*H_k - 2k*H_(k-1).
    Expr previous = ctx.one(), current = ctx.mul({ctx.make_integer(2), xs});
    if (n == 0) current = previous;
    for (std::int32_t k = 1; k < n; ++k) {
        Expr next = full_simplify(
            ctx, ctx.add({ctx.mul({ctx.make_integer(2), xs, current}), ctx.mul({ctx.make_integer(-2 * k), previous})}));
        previous = current;
        current = next;
    }
    const Expr H = full_simplify(ctx, current);
    const Expr erfi = call(ctx, "Erfi", xs);
    const Expr root_pi = call(ctx, "sqrt", ctx.make_function("Pi", {}));
    SecondOrderBasis b;
    b.method = "Hermite (H_n)";
    b.detail = "Hermite ODE: y = C1·H_" + std::to_string(n) + "(x)";
    b.y1 = H;
    if (n == 0) {
        b.y2 = erfi;
        return b;
    }
    // Q solves Q'' + 2x*Q' + (2n + 2)*Q = 2*H_n', degree below n.
    std::vector<Rational> h(static_cast<std::size_t>(n), Rational(0)), qc(static_cast<std::size_t>(n) + 2, Rational(0));
    if (const auto dp = expr_to_univariate_poly(ctx, differentiate(ctx, H, x), x))
        for (const auto& t : dp->terms()) {
            const int j = t.exponents.get(0);
            if (j < n) h[static_cast<std::size_t>(j)] = Rational(2) * t.coefficient;
        }
    for (std::int32_t j = n - 1; j >= 0; --j)
        qc[static_cast<std::size_t>(j)] =
            (h[static_cast<std::size_t>(j)] - Rational((j + 2) * (j + 1)) * qc[static_cast<std::size_t>(j) + 2]) /
            Rational(2 * (n + 1 + j));
    std::vector<Expr> qterms;
    for (std::int32_t j = 0; j < n; ++j)
        if (!qc[static_cast<std::size_t>(j)].is_zero())
            qterms.push_back(
                ctx.mul({ctx.make_number(qc[static_cast<std::size_t>(j)]), ctx.pow(xs, ctx.make_integer(j))}));
    const Expr Q = qterms.empty() ? ctx.zero() : ctx.add(std::move(qterms));
    b.y2 = auto_simplify(ctx,
                         ctx.add({ctx.mul({ctx.make_number(Rational(1, 2)), root_pi, H, erfi}),
                                  ctx.mul({ctx.minus_one(), call(ctx, "exp", ctx.pow(xs, ctx.make_integer(2))), Q})}));
    return b;
}

}  // namespace orvanel
