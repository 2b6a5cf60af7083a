/*
 * Builds closed-form roots of monic quadratics, cubics and quartics as expression trees. Each
 * degree can be entered with Expr or with PolyQ coefficients; both ways reduce the input to the
 * same few quantities and pass them to a shared builder, so the root order agrees. Cubics and
 * quartics are first shifted to lose their second-highest term, and the shift is subtracted from
 * each root at the end. A quartic goes through a resolvent cubic and two quadratics, or through
 * one quadratic when its linear term vanishes.
 */
#include "solve/radical_roots.h"

#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "poly/poly_to_expr.h"
#include "simplify/collect.h"

namespace orvanel {

// Recurses into nested sums, so a - b becomes -a + b instead of a product of -1 and a sum, and its
// terms can meet like terms in an enclosing sum.
Expr expr_negate(Context& ctx, const Expr& x) {
    if (x.kind() == ExprKind::Add) {
        std::vector<Expr> terms;
        for (const Expr& t : x.children()) terms.push_back(expr_negate(ctx, t));
        return ctx.add(std::move(terms));
    }
    return ctx.mul({ctx.make_integer(-1), x});
}

// Spreads the factor one level deep: (a + b) scaled by 1/2 gives a/2 + b/2, while a term that is
// itself a product is just multiplied by the factor.
Expr expr_scale(Context& ctx, const Rational& q, const Expr& r) {
    const Expr factor = ctx.make_number(q);
    if (r.kind() == ExprKind::Add) {
        std::vector<Expr> terms;
        for (const Expr& t : r.children()) terms.push_back(ctx.mul({factor, t}));
        return ctx.add(std::move(terms));
    }
    return ctx.mul({factor, r});
}

Expr expr_divide_int(Context& ctx, const Expr& x, std::int32_t a) {
    return expr_scale(ctx, Rational(mpz_class(1), mpz_class(a)), x);
}

// The quotient stays a product, not spread over a sum x. The divisor must not be zero, which is
// why the cubic and quartic builders branch off their degenerate cases first.
Expr expr_divide(Context& ctx, const Expr& x, const Expr& y) {
    return ctx.mul({x, ctx.pow(y, ctx.make_integer(-1))});
}

Expr expr_subtract(Context& ctx, const Expr& x, const Expr& y) { return ctx.add({x, expr_negate(ctx, y)}); }

Expr expr_sqrt(Context& ctx, const Expr& x) { return ctx.make_function("sqrt", {x}); }

Expr expr_cbrt(Context& ctx, const Expr& x) {
    return ctx.pow(x, ctx.make_number(Rational(mpz_class(1), mpz_class(3))));
}

namespace {

// (m - r)/2 and (m + r)/2 for m = -b, r = sqrt(D).
std::vector<Expr> quadratic_from(Context& ctx, const Expr& b, const Expr& disc) {
    const Expr r = expr_sqrt(ctx, disc);
    const Expr m = expr_negate(ctx, b);
    // For x^2 - 5x + 6, b = -5 and disc = 25 - 24 = 1, so m = 5 and r = 1 give 2, then 3.
    return {expr_divide_int(ctx, expr_subtract(ctx, m, r), 2), expr_divide_int(ctx, ctx.add({m, r}), 2)};
}

// e is identically 0: its expansion (at most 10000 terms) collects to the number 0.
bool vanishes(Context& ctx, const Expr& e) {
    if (e.is_number()) return e.to_rational().is_zero();
    try {
        const Expr x = expand_and_collect(ctx, e, 10000);
        return x.is_number() && x.to_rational().is_zero();
    } catch (const Error& err) {
        // Running into the term limit means zero could not be shown, so the answer is false and
        // the caller takes the general formula. Other errors pass through.
        if (err.code() != kErrLimit) throw;
        return false;
    }
}

}  // namespace

std::vector<Expr> quadratic_roots_poly(Context& ctx, const PolyQ& c1, const PolyQ& c2) {
    const PolyQ disc = c1 * c1 - c2 * Rational(4);
    return quadratic_from(ctx, poly_to_expr(ctx, c1), poly_to_expr(ctx, disc));
}

std::vector<Expr> quadratic_roots(Context& ctx, const Expr& B, const Expr& C) {
    return quadratic_from(ctx, B, expr_subtract(ctx, ctx.mul({B, B}), expr_scale(ctx, Rational(4), C)));
}

namespace {

// Roots of y^3 + P y + Q, each minus s; disc = (Q/2)^2 + (P/3)^3.
std::vector<Expr> cubic_core(Context& ctx, const Expr& s, const Expr& P, const Expr& Q, const Expr& disc, bool p_zero) {
    Expr u, v;
    // With P = 0 the general formula can divide by zero: for y^3 + 8, -Q/2 + sqrt(D) is -4 + 4 =
    // 0. Taking the cube root of -Q directly avoids that.
    if (p_zero) {
        u = expr_cbrt(ctx, expr_negate(ctx, Q));
        v = ctx.make_integer(0);
    } else {
        const Expr third_p = expr_divide_int(ctx, P, 3);
        u = expr_cbrt(ctx, ctx.add({expr_negate(ctx, expr_divide_int(ctx, Q, 2)), expr_sqrt(ctx, disc)}));
        // The roots need u v = -P/3, which two independently chosen cube roots might miss. Here u
        // is not zero, because (-Q/2 + sqrt(D))(-Q/2 - sqrt(D)) = -(P/3)^3 and P is not zero.
        v = expr_divide(ctx, expr_negate(ctx, third_p), u);
    }
    const Expr r3 = expr_sqrt(ctx, ctx.make_integer(-3));
    const Expr w1 = expr_divide_int(ctx, ctx.add({ctx.make_integer(-1), r3}), 2);
    const Expr w2 = expr_divide_int(ctx, ctx.add({ctx.make_integer(-1), expr_negate(ctx, r3)}), 2);
    const Expr minus_s = expr_negate(ctx, s);
    // w1 and w2 are the complex cube roots of unity and w1 w2 = 1, so pairing them crosswise keeps
    // the product of the two parts at u v.
    return {ctx.add({u, v, minus_s}), ctx.add({ctx.mul({w1, u}), ctx.mul({w2, v}), minus_s}),
            ctx.add({ctx.mul({w2, u}), ctx.mul({w1, v}), minus_s})};
}

// y^4 + P y^2 + R without the linear term: y = -+sqrt(Y) for the roots Y of Y^2 + P Y + R, each
// minus t. (The resolvent route would divide by 2z - P, which is 0 for its root P/2.)
std::vector<Expr> biquadratic_core(Context& ctx, const Expr& t, const std::vector<Expr>& squares) {
    const Expr minus_t = expr_negate(ctx, t);
    std::vector<Expr> roots;
    for (const Expr& y2 : squares) {
        const Expr y = expr_sqrt(ctx, y2);
        // Each square yields two entries even when it is 0, so four squares' worth of multiplicity
        // is kept: squares 1 and 4 with t = 0 give -1, 1, -2, 2.
        roots.push_back(ctx.add({expr_negate(ctx, y), minus_t}));
        roots.push_back(ctx.add({y, minus_t}));
    }
    return roots;
}

// Ferrari's split of y^4 + P y^2 + Q y + R through the resolvent root z, each root minus t.
std::vector<Expr> ferrari_core(Context& ctx, const Expr& t, const Expr& P, const Expr& Q, const Expr& z) {
    const Expr minus_t = expr_negate(ctx, t);
    // The quartic is written as (y^2 + z)^2 - (w y - k)^2, which splits into the two quadratics
    // below. The w y term must match Q, hence k = Q/(2w). The resolvent says 4(2z - P)(z^2 - R) =
    // Q^2, so w cannot be zero while Q is not.
    const Expr w = expr_sqrt(ctx, expr_subtract(ctx, expr_scale(ctx, Rational(2), z), P));
    const Expr k = expr_divide(ctx, Q, expr_scale(ctx, Rational(2), w));
    std::vector<Expr> roots;
    for (const Expr& r : quadratic_roots(ctx, expr_negate(ctx, w), ctx.add({z, k}))) roots.push_back(ctx.add({r, minus_t}));
    for (const Expr& r : quadratic_roots(ctx, w, expr_subtract(ctx, z, k))) roots.push_back(ctx.add({r, minus_t}));
    return roots;
}

// One resolvent root is enough, since each of them gives a valid split; taking the first fixes the
// order of the quartic's roots.
Expr first_or_zero(Context& ctx, const std::vector<Expr>& roots) {
    return roots.empty() ? ctx.make_integer(0) : roots.front();
}

}  // namespace

std::vector<Expr> cubic_roots(Context& ctx, const Expr& a, const Expr& b, const Expr& c) {
    // Substituting x = y - s removes the square term. For x^3 - 6x^2 + 11x - 6, s = -2, P = 11 -
    // 12 = -1 and Q = -16 + 22 - 6 = 0. D is then -1/27, so the formula passes through complex
    // values although the roots are 1, 2 and 3.
    const Expr s = expr_divide_int(ctx, a, 3);
    const Expr a2 = ctx.mul({a, a});
    const Expr a3 = ctx.mul({a2, a});
    const Expr P = expr_subtract(ctx, b, expr_divide_int(ctx, a2, 3));
    const Expr Q = ctx.add({expr_divide_int(ctx, expr_scale(ctx, Rational(2), a3), 27),
                            expr_negate(ctx, expr_divide_int(ctx, ctx.mul({a, b}), 3)), c});
    const Expr half_q = expr_divide_int(ctx, Q, 2);
    const Expr third_p = expr_divide_int(ctx, P, 3);
    const Expr disc = ctx.add({ctx.mul({half_q, half_q}), ctx.mul({third_p, third_p, third_p})});
    return cubic_core(ctx, s, P, Q, disc, vanishes(ctx, P));
}

std::vector<Expr> cubic_roots_poly(Context& ctx, const PolyQ& c1, const PolyQ& c2, const PolyQ& c3) {
    const Rational third(mpz_class(1), mpz_class(3));
    const PolyQ P = c2 - c1 * c1 * third;
    const PolyQ Q = c1 * c1 * c1 * Rational(mpz_class(2), mpz_class(27)) - c1 * c2 * third + c3;
    // The factors 1/4 and 1/27 are (1/2)^2 and (1/3)^3, so this is the same discriminant as in
    // cubic_roots.
    const PolyQ disc = Q * Q * Rational(mpz_class(1), mpz_class(4)) + P * P * P * Rational(mpz_class(1), mpz_class(27));
    return cubic_core(ctx, poly_to_expr(ctx, c1 * third), poly_to_expr(ctx, P), poly_to_expr(ctx, Q),
                      poly_to_expr(ctx, disc), P.is_zero());
}

std::vector<Expr> quartic_roots(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const Expr& d) {
    const Expr t = expr_divide_int(ctx, a, 4);
    const Expr a2 = ctx.mul({a, a});
    const Expr a3 = ctx.mul({a2, a});
    const Expr a4 = ctx.mul({a3, a});
    const Expr P = expr_subtract(ctx, b, expr_divide_int(ctx, expr_scale(ctx, Rational(3), a2), 8));
    const Expr Q = ctx.add({c, expr_negate(ctx, expr_divide_int(ctx, ctx.mul({a, b}), 2)), expr_divide_int(ctx, a3, 8)});
    const Expr R = ctx.add({d, expr_negate(ctx, expr_divide_int(ctx, ctx.mul({a, c}), 4)),
                            expr_divide_int(ctx, ctx.mul({a2, b}), 16),
                            expr_negate(ctx, expr_divide_int(ctx, expr_scale(ctx, Rational(3), a4), 256))});
    // For x^4 - 10x^3 + 35x^2 - 50x + 24, t = -5/2, P = -5/2, Q = 0 and R = 9/16. The squares are
    // 1/4 and 9/4, which gives the roots 2, 3, 1, 4 in that order.
    if (vanishes(ctx, Q)) return biquadratic_core(ctx, t, quadratic_roots(ctx, P, R));
    const std::vector<Expr> resolvent =
        cubic_roots(ctx, expr_negate(ctx, expr_divide_int(ctx, P, 2)), expr_negate(ctx, R),
                    expr_subtract(ctx, expr_divide_int(ctx, ctx.mul({P, R}), 2), expr_divide_int(ctx, ctx.mul({Q, Q}), 8)));
    return ferrari_core(ctx, t, P, Q, first_or_zero(ctx, resolvent));
}

std::vector<Expr> quartic_roots_poly(Context& ctx, const PolyQ& a, const PolyQ& b, const PolyQ& c, const PolyQ& d) {
    auto q = [](int n, int m) { return Rational(mpz_class(n), mpz_class(m)); };
    const PolyQ a2 = a * a;
    const PolyQ P = b - a2 * q(3, 8);
    const PolyQ Q = c - a * b * q(1, 2) + a2 * a * q(1, 8);
    const PolyQ R = d - a * c * q(1, 4) + a2 * b * q(1, 16) - a2 * a2 * q(3, 256);
    const Expr t = poly_to_expr(ctx, a * q(1, 4));
    // Q is tested after polynomial arithmetic has cancelled its terms, so no expansion limit
    // applies here, unlike in quartic_roots.
    if (Q.is_zero()) return biquadratic_core(ctx, t, quadratic_roots_poly(ctx, P, R));
    const std::vector<Expr> resolvent = cubic_roots_poly(ctx, P * q(-1, 2), R * q(-1, 1), P * R * q(1, 2) - Q * Q * q(1, 8));
    return ferrari_core(ctx, t, poly_to_expr(ctx, P), poly_to_expr(ctx, Q), first_or_zero(ctx, resolvent));
}

}  // namespace orvanel
