#include "quadrature_testing.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>

#include "calculus/point_value.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel::testing {

namespace {

constexpr std::uint64_t kBits = 256;
constexpr double kTMax = 6.0;
constexpr int kMaxLevel = 8;

BigFloat unary(const BigFloat& x, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) { return bigfloat_apply_unary(x, fn); }

BigFloat number(double v) { return BigFloat(v, kBits); }

struct Integrand {
    const Expr& f;
    const std::string& var;
    BigFloatBindings bindings;

    // f(x), or 0 where it is not a finite number (the ends of a piece, after rounding).
    BigFloat at(const BigFloat& x) {
        bindings.insert_or_assign(var, x);
        BigFloat y = evaluate_bigfloat(f, bindings, kBits);
        if (!mpfr_number_p(y.mpfr_value())) return number(0);
        return y;
    }
};

// One term of the sum at t: tanh-sinh on [a, b] (kind 0), exp-sinh on [a, inf) (kind 1) or
// (-inf, a] (kind -1). Points near an end are computed as the end plus a small distance.
BigFloat term(Integrand& g, int kind, const BigFloat& a, const BigFloat& b, const BigFloat& t) {
    const BigFloat half_pi = bigfloat_pi(kBits) / number(2);
    const BigFloat u = half_pi * unary(t, mpfr_sinh);
    const BigFloat du = half_pi * unary(t, mpfr_cosh);
    if (kind != 0) {
        const BigFloat e = unary(u, mpfr_exp);
        const BigFloat x = kind > 0 ? a + e : a - e;
        return g.at(x) * e * du;
    }
    const BigFloat h = (b - a) / number(2);
    // distance of x from the nearer end: h * 2 / (1 + exp(2|u|))
    const BigFloat e2 = unary(number(2) * abs(u), mpfr_exp);
    const BigFloat d = h * number(2) / (number(1) + e2);
    const BigFloat x = mpfr_sgn(u.mpfr_value()) >= 0 ? b - d : a + d;
    const BigFloat c = unary(u, mpfr_cosh);
    return g.at(x) * h * du / (c * c);
}

BigFloat piece(Integrand& g, int kind, const BigFloat& a, const BigFloat& b) {
    BigFloat sum = term(g, kind, a, b, number(0));
    BigFloat previous = number(NAN);
    // Level k adds the points at odd multiples of 2^-k; the estimate is h times the sum.
    for (int k = 0; k <= kMaxLevel; ++k) {
        const double h = std::ldexp(1.0, -k);
        const double step = k == 0 ? 1.0 : 2 * h;
        for (double t = k == 0 ? 1.0 : h; t <= kTMax; t += step) {
            sum = sum + term(g, kind, a, b, number(t)) + term(g, kind, a, b, number(-t));
        }
        const BigFloat estimate = sum * number(h);
        if (k >= 3) {
            const BigFloat diff = abs(estimate - previous);
            const BigFloat scale = abs(estimate) > number(1) ? abs(estimate) : number(1);
            if (diff < scale * number(1e-34)) return estimate;
        }
        previous = estimate;
    }
    return number(NAN);
}

}  // namespace

BigFloat reference_integral(Context& ctx, const std::string& f, const std::string& var,
                            const std::vector<std::string>& points) {
    const Expr parsed = parse_expression(ctx, f.data(), f.size());
    const Expr nf = numeric_evaluation_form(ctx, parsed);
    Integrand g{nf, var, {}};
    BigFloat total = number(0);
    const auto value = [&](const std::string& t) {
        const Expr e = parse_expression(ctx, t.data(), t.size());
        return evaluate_bigfloat(e, {}, kBits);
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        std::string p = points[i], q = points[i + 1];
        // a piece given downwards is the negative of the piece upwards
        const bool down = p == "inf" || q == "-inf" || (p != "-inf" && q != "inf" && value(p) > value(q));
        if (down) std::swap(p, q);
        BigFloat v;
        if (q == "inf") {
            v = piece(g, 1, value(p), number(0));
        } else if (p == "-inf") {
            v = piece(g, -1, value(q), number(0));
        } else {
            v = piece(g, 0, value(p), value(q));
        }
        total = down ? total - v : total + v;
    }
    return total;
}

::testing::AssertionResult agrees_to_30_digits(Context& ctx, const Expr& value, const BigFloat& reference) {
    if (!mpfr_number_p(reference.mpfr_value())) return ::testing::AssertionFailure() << "the reference did not settle";
    const BigFloat v = evaluate_bigfloat(numeric_evaluation_form(ctx, value), {}, kBits);
    const BigFloat scale = abs(reference) > number(1) ? abs(reference) : number(1);
    if (abs(v - reference) <= scale * number(1e-30)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << to_string(value) << " = " << v.to_string(35) << ", quadrature "
                                         << reference.to_string(35);
}

}  // namespace orvanel::testing
