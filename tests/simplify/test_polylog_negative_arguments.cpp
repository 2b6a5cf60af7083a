// Polylog of orders 1 to 3 at real arguments below -1, where the power series diverges and the
// evaluator goes through the inversion formulas; reference values from mpmath at 40 digits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/parser.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel {
namespace {

TEST(EvalBigFloat, PolylogBelowMinusOne) {
    struct Case {
        const char* text;
        const char* reference;
    };
    const Case cases[] = {
        {"Polylog(1, -3)", "-1.38629436111989061883446424291635314"},
        {"Polylog(2, -3)", "-1.93937542076670895307727171917789144"},
        {"Polylog(3, -5)", "-3.53751143761860753567681491367060418"},
        {"Polylog(2, -3/2)", "-1.14738066037557075407997663386279213"},
        {"Polylog(3, -20)", "-9.45829664460035059906920531117472207"},
    };
    Context ctx;
    for (const Case& c : cases) {
        const std::string t = c.text;
        const BigFloat v = evaluate_bigfloat(parse_expression(ctx, t.data(), t.size()), {}, 192);
        const BigFloat want(std::string(c.reference), 192);
        EXPECT_LT(abs(v - want).to_double(), 1e-33) << c.text << " = " << v.to_string(36);
    }
    // Orders the formulas do not cover stay undefined there.
    const std::string t = "Polylog(4, -3)";
    EXPECT_TRUE(std::isnan(evaluate_bigfloat(parse_expression(ctx, t.data(), t.size()), {}, 64).to_double()));
}

}  // namespace
}  // namespace orvanel
