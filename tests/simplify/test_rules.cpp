/*
 * Checks the rewrite rules for exponentials, logarithms, absolute values and trigonometric
 * functions. The first two tests run tables of input and expected text through expect_one_pass;
 * the other two call entries of simplify_rules directly, where a rule that does not apply returns
 * an empty result. Rows whose output equals their input matter as much as the rewritten ones,
 * since they mark where a rule has to stop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/context.h"
#include "kernel/expr_testing.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_rules_trig.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::numeric_value;
using testing::parse_text;
using testing::TextCase;
using testing::expect_one_pass;

TEST(SimplifyRules, ExponentialsLogarithmsAbsoluteValues) {
    Context ctx;
    // Neighbouring rows mark the limits: exp(c*log(x)) folds for a numeric c but not for a symbol
    // or a second logarithm, and log pulls out integer exponents but not 1/2. The last row keeps
    // exp(log(y)) because one pass does not simplify factors it has just produced.
    const TextCase cases[] = {
        {"log(exp(x))", "x"},
        {"exp(log(x))", "x"},
        {"exp(log(x+y))", "x+y"},
        {"exp(2*log(x))", "x^2"},
        {"exp(-log(x))", "x^-1"},
        {"exp(log(x)/2)", "x^(1/2)"},
        {"exp(y*log(x))", "exp(y*log(x))"},
        {"exp(2*log(x)*log(y))", "exp(2*log(x)*log(y))"},
        {"abs(x^2)", "x^2"},
        {"abs(x^-4)", "x^-4"},
        {"abs(x^3)", "abs(x^3)"},
        {"abs(x^(1/2))", "abs(x^(1/2))"},
        {"log(x^3)", "3*log(x)"},
        {"log(x^-1)", "-log(x)"},
        {"log((x+1)^2)", "2*log(x+1)"},
        {"log(x^(1/2))", "log(x^(1/2))"},
        {"log(e)", "1"},
        {"log(E)", "1"},
        {"log(ee)", "log(ee)"},
        {"abs(-x)", "abs(x)"},
        {"abs(-x*y)", "abs(x*y)"},
        {"abs(-2*x)", "abs(-2*x)"},
        {"exp(x + y + 1)", "exp(1)*exp(x)*exp(y)"},
        {"exp(x + log(y))", "exp(x)*exp(log(y))"},
    };
    expect_one_pass(ctx, std::begin(cases), std::end(cases));
}

TEST(SimplifyRules, Trigonometric) {
    Context ctx;
    // The double-angle rows need a coefficient of exactly 2 on a single factor, so 4*x and 2*x*y
    // stay. 13*Pi/6 loses a full turn, 13/6 - 2 = 1/6, which gives 1/2.
    const TextCase cases[] = {
        {"sin(2*x)", "2*sin(x)*cos(x)"},
        {"sin(4*x)", "sin(4*x)"},
        {"sin(2*x*y)", "sin(2*x*y)"},
        {"cos(2*x)", "cos(x)^2 - sin(x)^2"},
        {"sinh(2*x)", "2*sinh(x)*cosh(x)"},
        {"cosh(2*x)", "cosh(2*x)"},
        {"sin(Pi/6)", "1/2"},
        {"cos(Pi/6)", "(1/2)*sqrt(3)"},
        {"sin(Pi/4)", "(1/2)*sqrt(2)"},
        {"cos(3*Pi/4)", "-(1/2)*sqrt(2)"},
        {"sin(Pi)", "0"},
        {"cos(Pi)", "-1"},
        {"sin(pi)", "0"},
        {"sin(13*Pi/6)", "1/2"},
        {"cos(-Pi/3)", "1/2"},
        {"tan(Pi/3)", "sqrt(3)"},
        {"tan(Pi/2)", "sin(Pi/2)/cos(Pi/2)"},
        {"cot(Pi)", "cos(Pi)/sin(Pi)"},
        {"sin(Pi/5)", "sin(Pi/5)"},
        {"sin(x*Pi)", "sin(x*Pi)"},
        {"sec(x)", "cos(x)^-1"},
        {"csc(x)", "sin(x)^-1"},
        {"cot(x)", "cos(x)*sin(x)^-1"},
        {"tan(x)", "sin(x)*cos(x)^-1"},
    };
    expect_one_pass(ctx, std::begin(cases), std::end(cases));
}

// Every multiple of Pi/6 and Pi/4 in [-4, 4] gets an exact value that agrees with libm.
TEST(SimplifyRules, TableOfAnglesAgreesWithFloatingPoint) {
    Context ctx;
    const double pi = std::acos(-1.0);
    for (int den : {1, 2, 3, 4, 6}) {
        for (int num = -4 * den; num <= 4 * den; ++num) {
            const std::string angle = "(" + std::to_string(num) + "/" + std::to_string(den) + ")*Pi";
            const double r = static_cast<double>(num) / den;
            const double s = std::sin(r * pi), c = std::cos(r * pi);
            // At these angles a nonzero sine or cosine is at least 1/2 in size, so 1e-9 separates
            // true zeros from rounding noise.
            const bool tiny_c = std::fabs(c) < 1e-9, tiny_s = std::fabs(s) < 1e-9;
            struct Fn {
                const char* name;
                double value;
                bool pole;
            };
            for (const Fn& f : {Fn{"sin", s, false}, Fn{"cos", c, false}, Fn{"tan", s / c, tiny_c},
                                Fn{"cot", c / s, tiny_s}}) {
                const std::string text = std::string(f.name) + "(" + angle + ")";
                SCOPED_TRACE(text);
                Expr in = parse_text(ctx, text);
                if (in.children()[0].is_number()) continue;  // the parser folded the angle to 0
                // The rule is picked by position, so this index must follow any reordering of
                // simplify_rules. Calling it alone exposes a pole as an empty result, where a full
                // pass turns tan(Pi/2) into a quotient.
                auto got = simplify_rules[9](ctx, f.name, {in.children()[0]});
                if (f.pole) {
                    EXPECT_FALSE(got);
                    continue;
                }
                ASSERT_TRUE(got);
                EXPECT_NEAR(numeric_value(*got), f.value, 1e-12) << dump(*got);
            }
        }
    }
}

TEST(SimplifyRules, RulesDeclineOtherNamesAndArities) {
    Context ctx;
    Expr x = ctx.make_symbol("x");
    Expr two_x = parse_text(ctx, "2*x");
    Expr log_x = parse_text(ctx, "log(x)");
    for (SimplifyRule rule : simplify_rules) {
        // 2*x suits a double-angle rule and log(x) an exp rule, so only the name or the argument
        // count can cause these refusals.
        EXPECT_FALSE(rule(ctx, "floor", {two_x}));
        EXPECT_FALSE(rule(ctx, "sin", {}));
        EXPECT_FALSE(rule(ctx, "exp", {log_x, x}));
    }
    EXPECT_EQ(*match_double_argument(parse_text(ctx, "2*x")), x);
    EXPECT_FALSE(match_double_argument(parse_text(ctx, "3*x")));
    EXPECT_FALSE(match_double_argument(parse_text(ctx, "2*x*y")));
}

}  // namespace
}  // namespace orvanel
