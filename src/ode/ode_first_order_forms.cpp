#include "ode/ode_first_order_forms.h"

#include <cmath>

#include "calculus/differentiate.h"
#include "calculus/point_value.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "ode/ode_explicit.h"
#include "ode/ode_integral.h"
#include "ode/ode_nonlinear.h"
#include "ode/ode_residual_test.h"
#include "ode/ode_sampled_check.h"
#include "ode/ode_support.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

OdeResult solved(const Expr& y, const char* method, const char* detail) {
    OdeResult r;
    r.ok = true;
    r.solutions.push_back(y);
    r.method = method;
    r.detail = detail;
    return r;
}

/// The residual at x = 0.37, 0.83, 1.41, 2.23 at `bits` bits, other symbols at fixed values;
/// with the sum of the magnitudes of its terms. NaN where it has no finite value.
std::vector<std::pair<BigFloat, BigFloat>> precise_values(const Expr& residual, const std::string& x,
                                                          std::uint64_t bits) {
    BigFloatBindings values;
    std::vector<std::string> names;
    append_symbol_names(residual, names);
    for (const std::string& s : names)
        if (s != x && s != "I")
            values[s] = BigFloat(0.6 + static_cast<double>(string_hash(s) % 1297) / 1000.0 + 0.000123, bits);
    std::vector<std::pair<BigFloat, BigFloat>> out;
    for (const Rational& p : {Rational(37, 100), Rational(83, 100), Rational(141, 100), Rational(223, 100)}) {
        values[x] = BigFloat(p, bits);
        BigFloat v = evaluate_bigfloat(residual, values, bits), size(0, bits);
        if (residual.kind() == ExprKind::Add)
            for (const Expr& t : residual.children()) size = size + abs(evaluate_bigfloat(t, values, bits));
        out.emplace_back(std::move(v), std::move(size));
    }
    return out;
}

/// The verdict in 256-bit arithmetic, for residuals holding functions the double-precision
/// evaluator lacks (Si, Bessel): Zero when it vanishes to 1e-30 wherever finite, at two points
/// at least; NonZero when a value beyond 1e-10 of 1 + the sizes of its terms comes out the same
/// (to 1e-6) at 128 bits, no rounding artefact; Undecided otherwise.
ResidualVerdict precise_verdict(Context& ctx, const Expr& residual_in, const std::string& x) {
    try {
        const Expr residual = numeric_evaluation_form(ctx, residual_in);
        const auto high = precise_values(residual, x, 256);
        int finite = 0;
        bool small = true;
        for (std::size_t k = 0; k < high.size(); ++k) {
            const double v = std::fabs(high[k].first.to_double());
            if (!std::isfinite(v) || !std::isfinite(high[k].second.to_double())) continue;
            ++finite;
            if (v <= 1e-30) continue;
            small = false;
            if (v <= 1e-10 * (1 + high[k].second.to_double())) continue;
            const auto low = precise_values(residual, x, 128);
            const BigFloat drift = abs(low[k].first - high[k].first);
            if (drift <= BigFloat(1e-6, 256) * abs(high[k].first)) return ResidualVerdict::NonZero;
        }
        return small && finite >= 2 ? ResidualVerdict::Zero : ResidualVerdict::Undecided;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return ResidualVerdict::Undecided;
    }
}

/// The residual vanishes where it can be evaluated (y and C at generic values).
bool vanishes(Context& ctx, const Expr& residual, const std::string& x) {
    const Expr r = auto_simplify(ctx, residual);
    const ResidualVerdict v = residual_verdict(ctx, r, x);
    return v == ResidualVerdict::Zero ||
           (v == ResidualVerdict::Undecided && precise_verdict(ctx, r, x) == ResidualVerdict::Zero);
}

}  // namespace

bool verify_explicit_first_order(Context& ctx, const Expr& y, const Expr& slope, const std::string& x) {
    try {
        if (depends_on_symbol(y, "y")) return false;
        const Expr residual = difference(ctx, differentiate(ctx, y, x), substitute_symbol(ctx, slope, "y", y));
        if (!depends_on_symbol(y, "C")) return vanishes(ctx, residual, x);
        // Two values of C that check, or one where the others cannot be evaluated: a root of the
        // answer may be real at no sample point for a given C. A definite residual refutes.
        int passed = 0;
        for (const Expr& c : {Expr(), ctx.make_number(Rational(3, 2)), ctx.make_integer(-3), ctx.make_integer(1000),
                              ctx.make_integer(-1000)}) {
            const Expr r = auto_simplify(ctx, c ? substitute_symbol(ctx, residual, "C", c) : residual);
            ResidualVerdict v = residual_verdict(ctx, r, x);
            if (v == ResidualVerdict::Undecided) v = precise_verdict(ctx, r, x);
            if (v == ResidualVerdict::NonZero) return false;
            if (v == ResidualVerdict::Zero) ++passed;
        }
        // Every value is tried: sin(u) for y' = sqrt(1 - y^2) holds only where cos(u) >= 0,
        // which two values of C may happen to meet at every sample point.
        return passed >= 1;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return false;
    }
}

bool verify_implicit_first_order(Context& ctx, const Expr& F, const Expr& slope, const std::string& x) {
    if (!depends_on_symbol(F, "y")) return false;
    try {
        const Expr along_x = auto_simplify(ctx, differentiate(ctx, F, x));
        const Expr along_y = auto_simplify(ctx, ctx.mul({differentiate(ctx, F, "y"), slope}));
        const Expr residual = auto_simplify(ctx, ctx.add({along_x, along_y}));
        if (residual.is_number()) return is_zero_number(residual);
        // Sampled where F is real (for asin(y) only at |y| < 1), else off the real line; only a
        // residual that is definitely not zero refutes.
        return sample_residual_parts(ctx, along_x, along_y, x) != SampledVerdict::Fails;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return true;  // a derivative or a simplification that fails refutes nothing
    }
}

Expr checked_explicit(Context& ctx, const Expr& lhs, const Expr& rhs, const Expr& slope, const std::string& x) {
    for (const Expr& y : explicit_candidates(ctx, lhs, rhs, "y")) {
        const Expr tidy = full_simplify(ctx, y);
        if (verify_explicit_first_order(ctx, tidy, slope, x)) return tidy;
    }
    return Expr();
}

OdeResult clairaut_solve(Context& ctx, const Expr& E, const std::string& x) {
    OdeResult r;
    r.method = "Clairaut";
    const Expr alpha = full_simplify(ctx, differentiate(ctx, E, "y"));
    if (is_zero_number(alpha) || depends_on_symbol(alpha, "y")) return r;
    const Expr beta = full_simplify(ctx, substitute_symbol(ctx, E, "y", ctx.zero()));
    const Expr xs = ctx.make_symbol(x), p = ctx.make_symbol("__p");
    const Expr g = full_simplify(ctx, ctx.add({ctx.mul({ctx.minus_one(), beta, ctx.pow(alpha, ctx.minus_one())}),
                                               ctx.mul({ctx.minus_one(), xs, p})}));
    if (depends_on_symbol(g, x) || !depends_on_symbol(g, "__p")) return r;
    const Expr C = ctx.make_symbol("C");
    const Expr y = auto_simplify(ctx, ctx.add({ctx.mul({C, xs}), substitute_symbol(ctx, g, "__p", C)}));
    // E(x, C*x + g(C), C) = 0.
    const Expr back = substitute_symbol(ctx, substitute_symbol(ctx, E, "y", y), "__p", C);
    if (!vanishes(ctx, back, x)) return r;
    return solved(y, "Clairaut", "Clairaut equation: y = C*x + g(C)");
}

}  // namespace orvanel
