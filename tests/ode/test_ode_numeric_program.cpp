#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <thread>

#include "kernel/context.h"
#include "ode/ode_numeric_program.h"
#include "ode/ode_residual_test.h"

namespace orvanel {
namespace {

TEST(NumericProgram, Values) {
    struct Case {
        const char* text;
        double x;
        double expected;  // NaN: expected NaN
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"x^2 + 3*x - 1", 2, 9},
        {"sin(x) + 1", 0.5, std::sin(0.5) + 1},
        {"atan2(1, -1)", 0, 3 * std::numbers::pi / 4},
        {"-x", 2.5, -2.5},
        {"exp(log(x))", 2, 2},
        {"exp(log(x))", -1, nan},  // the pair is not folded: log(-1) stays NaN
        {"log(exp(x))", 3, 3},
        {"1 + Gamma(x)", 1, nan},
        {"erf(x) + Erfc(x)", 0.7, 1},
        {"Pi*x", 2, 2 * std::numbers::pi},
        {"x*y", 1, nan},
        {"1 + 2*x + 3*x^2 + 4*x^3", 0.5, 1 + 1 + 0.75 + 0.5},
        {"(x + 1/3)^-2", 1, 9.0 / 16},
        {"sqrt(x - 3)", 1, nan},
        {"7/2", 0, 3.5},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const NumericProgram p = compile_numeric(ctx.parse(c.text));
        const double v = p.evaluate({{"x", c.x}});
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(v)) << v;
        else
            EXPECT_NEAR(v, c.expected, 1e-12 * (1 + std::fabs(c.expected)));
    }
}

TEST(NumericProgram, CompiledForms) {
    Context ctx;
    const NumericProgram poly = compile_numeric(ctx.parse("x^2 + 3*x - 1"));
    EXPECT_TRUE(poly.exact_constants);
    EXPECT_EQ(poly.constants.size(), 3u);
    const NumericProgram neg = compile_numeric(ctx.parse("-x"));
    ASSERT_EQ(neg.code.size(), 3u);
    EXPECT_EQ(neg.code[0].op, NumericOp::PushVariable);
    EXPECT_EQ(neg.code[1].op, NumericOp::Neg);
    const NumericProgram folded = compile_numeric(ctx.parse("sin(2 + 3) * 1"));
    EXPECT_FALSE(folded.exact_constants);
    EXPECT_LE(folded.code.size(), 3u);  // number, sin, end
    // Exact constants beyond the double range are an Error at evaluation, not a wrong value.
    const NumericProgram huge = compile_numeric(ctx.parse("x + 10^400"));
    EXPECT_THROW(huge.evaluate({{"x", 1}}), std::exception);
}

// The cache answers with the program of the very expression asked for, also after 256
// others have pushed the oldest entries out, and each thread keeps its own.
TEST(NumericProgram, CacheConfirmsEntriesByStructure) {
    Context ctx;
    for (int i = 0; i < 300; ++i) {
        const Expr e = ctx.parse("x + " + std::to_string(i));
        ASSERT_EQ(compile_numeric_cached(ctx, e).evaluate({{"x", 0.5}}), 0.5 + i);
    }
    EXPECT_EQ(numeric_program_cache_size(), 256u);
    EXPECT_EQ(compile_numeric_cached(ctx, ctx.parse("x + 3")).evaluate({{"x", 1}}), 4);
    std::size_t other = 99;
    std::thread([&] { other = numeric_program_cache_size(); }).join();
    EXPECT_EQ(other, 0u);
}

TEST(ResidualTest, Vanishing) {
    struct Case {
        const char* residual;
        bool vanishes;
    };
    const Case cases[] = {
        {"0", true},
        {"1/3", false},
        {"10^-12*x", true},
        {"x - 1", false},
        {"C1*x", false},  // a constant that did not cancel: NaN everywhere
        {"sqrt(x - 3)", false},
        {"log(x - 2)", false},
        {"x*Int(exp(x^2), x)", true},
        {"sin(x)^2 + cos(x)^2 - 1", true},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.residual);
        EXPECT_EQ(residual_vanishes(ctx, ctx.parse(c.residual), "x"), c.vanishes);
    }
    // The verdict of the solution checks: parameters get values, the tolerance follows the size
    // of the terms, and nothing finite means undecided.
    EXPECT_EQ(residual_verdict(ctx, ctx.parse("a*x - x*a"), "x"), ResidualVerdict::Zero);
    EXPECT_EQ(residual_verdict(ctx, ctx.parse("a*x"), "x"), ResidualVerdict::NonZero);
    EXPECT_EQ(residual_verdict(ctx, ctx.parse("exp(40*x) + (1 + 10^-20)*(-exp(40*x))"), "x"), ResidualVerdict::Zero);
    EXPECT_EQ(residual_verdict(ctx, ctx.parse("sqrt(-1 - x^2)"), "x"), ResidualVerdict::Undecided);
    EXPECT_EQ(residual_verdict(ctx, ctx.parse("Int(exp(x^2), x) - x"), "x"), ResidualVerdict::Unevaluated);
}

}  // namespace
}  // namespace orvanel
