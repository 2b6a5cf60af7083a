#pragma once
// Oracles of the ODE tests, independent of the solver's own checks: the equation text with a
// candidate put in for y and its derivatives, evaluated in double precision by the simplifier's
// evaluator; conditions read from their text and evaluated the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_conditions.h"
#include "ode/ode_recognition.h"
#include "simplify/eval_double.h"

namespace orvanel::test {

/// Bindings for every symbol of the expressions but x (free constants, parameters), drawn
/// from the generator.
inline NumericBindings constants_at(std::initializer_list<Expr> es, const std::string& x, std::mt19937_64& rng) {
    NumericBindings b;
    std::uniform_real_distribution<double> u(0.3, 2.0);  // positive: real roots stay real
    auto walk = [&](auto& self, const Expr& n) -> void {
        if (n.is_symbol() && n.name() != x && !is_pi_constant(n)) b[n.name()] = u(rng);
        for (const Expr& c : n.children()) self(self, c);
    };
    for (const Expr& e : es) walk(walk, e);
    return b;
}

/// lhs and rhs of the equation text with `answer` put in for y(x) and its derivatives.
inline std::pair<Expr, Expr> substituted_sides(Context& ctx, const std::string& equation, const Expr& answer,
                                               const std::string& x) {
    std::string t = normalize_derivative_notation(equation, x, "y");
    const std::size_t eq = t.find('=');
    const std::size_t right = t.compare(eq, 2, "==") == 0 ? eq + 2 : eq + 1;
    Expr sides[2] = {ctx.parse(t.substr(0, eq)), ctx.parse(t.substr(right))};
    const Expr xs = ctx.make_symbol(x), ys = ctx.make_symbol("y");
    std::vector<Expr> derivatives{answer};
    for (int k = 1; k <= 4; ++k) derivatives.push_back(differentiate(ctx, derivatives.back(), x));
    for (Expr& s : sides) {
        for (int k = 4; k >= 2; --k)
            s = ctx.substitute(s, ctx.make_function("diff", {ys, xs, ctx.make_integer(k)}), derivatives[k]);
        s = ctx.substitute(s, ctx.make_function("diff", {ys, xs}), derivatives[1]);
        s = ctx.substitute(s, ys, answer);
    }
    return {sides[0], sides[1]};
}

/// The answer solves the equation at several points, its constants at random values.
inline ::testing::AssertionResult solves_equation(Context& ctx, const std::string& equation, const Expr& answer,
                                                  const std::string& x = "x", std::uint64_t seed = 1) {
    std::mt19937_64 rng(seed);
    const auto [lhs, rhs] = substituted_sides(ctx, equation, answer, x);
    int finite = 0;
    for (int trial = 0; trial < 3; ++trial) {
        NumericBindings b = constants_at({lhs, rhs}, x, rng);
        for (double p : {0.3, 0.8, 1.4, 2.1}) {
            b[x] = p;
            const double l = evaluate_numeric(lhs, b), r = evaluate_numeric(rhs, b);
            if (std::isnan(l) && std::isnan(r)) continue;  // outside the solution's real domain
            ++finite;
            if (!(std::fabs(l - r) <= 1e-8 * (1 + std::fabs(l) + std::fabs(r))))
                return ::testing::AssertionFailure() << to_string(answer) << " leaves " << l - r << " at " << x << " = " << p;
        }
    }
    if (finite < 6) return ::testing::AssertionFailure() << to_string(answer) << " is real at too few points";
    return ::testing::AssertionSuccess();
}

/// Every condition "y''(p)=v" of the comma-separated list holds for the answer.
inline ::testing::AssertionResult meets_conditions(Context& ctx, const std::string& conditions, const Expr& answer,
                                                   const std::string& x = "x") {
    std::size_t start = 0;
    while (start < conditions.size()) {
        std::size_t end = conditions.find(',', start);
        if (end == std::string::npos) end = conditions.size();
        std::string c = conditions.substr(start, end - start);
        start = end + 1;
        c.erase(0, c.find_first_not_of(' '));
        const std::size_t open = c.find('('), close = c.find(')'), eq = c.find('=');
        const std::size_t order = open - 1;  // apostrophes between y and "("
        Expr d = answer;
        for (std::size_t k = 0; k < order; ++k) d = differentiate(ctx, d, x);
        NumericBindings b;
        b[x] = evaluate_numeric(ctx.parse(c.substr(open + 1, close - open - 1)), {});
        const double value = evaluate_numeric(d, b), want = evaluate_numeric(ctx.parse(c.substr(eq + 1)), {});
        if (!(std::fabs(value - want) <= 1e-9 * (1 + std::fabs(want))))
            return ::testing::AssertionFailure() << to_string(answer) << " gives " << value << " for " << c;
    }
    return ::testing::AssertionSuccess();
}

/// a and b (no free symbols but x) agree at several points.
inline ::testing::AssertionResult same_function(const Expr& a, const Expr& b, const std::string& x = "x") {
    for (double p : {0.3, 0.9, 1.7, 2.6}) {
        const double u = evaluate_numeric(a, {{x, p}}), v = evaluate_numeric(b, {{x, p}});
        if (!(std::fabs(u - v) <= 1e-9 * (1 + std::fabs(v))))
            return ::testing::AssertionFailure() << to_string(a) << " = " << u << " but " << to_string(b) << " = " << v
                                                 << " at " << x << " = " << p;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace orvanel::test
