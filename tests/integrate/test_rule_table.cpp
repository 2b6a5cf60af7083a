// The rule table and its dispatcher: order, the kinds of records and the rules still pending.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "integrate/integrate.h"
#include "integrate/rule_table.h"
#include "integrate_testing.h"
#include "kernel/printer_infix.h"

namespace orvanel {
namespace {

using testing::parse_text;

TEST(RuleTable, EveryEntryIsADistinctRule) {
    std::set<std::string> names;
    std::set<const void*> rules;
    for (const RuleEntry& e : integration_rules) {
        names.insert(e.name);
        rules.insert(reinterpret_cast<const void*>(e.rule));
    }
    EXPECT_EQ(names.size(), kIntegrationRuleCount);
    EXPECT_EQ(rules.size(), kIntegrationRuleCount);
    EXPECT_STREQ(integration_rules[3].name, "integrate_constant_and_power");
    EXPECT_STREQ(integration_rules[79].name, "integrate_hyperbolic_product_to_sum");
}

TEST(RuleTable, NoRuleGivesTheNullFailure) {
    Context ctx;
    const IntegrationResult r = apply_integration_rules(ctx, parse_text(ctx, "x^x*sin(x)"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.non_elementary);
    EXPECT_FALSE(r.antiderivative);
    EXPECT_EQ(r.text, "no basic rule matched");
}

// An integrand that two rules accept is answered by the lower entry: x^a by entry 3 (not the
// linear power of entry 8), (1 + x^2)^-2 by the reduction of entry 70 (not entry 71), exp(x) by
// entry 6.
TEST(RuleTable, LowerEntryAnswersFirst) {
    Context ctx;
    struct Case {
        const char* integrand;
        const char* text;
    };
    const Case cases[] = {
        {"x^a", "∫x^n dx = x^(n+1)/(n+1)"},
        {"(1 + x^2)^(-3)", "∫1/(a+bx²)^k dx (reduction)"},
        {"exp(x)", "∫exp(x) dx = exp(x)"},
        {"sin(x)", "∫sin(x) dx = -cos(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const IntegrationResult r = apply_integration_rules(ctx, parse_text(ctx, c.integrand), "x");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, c.text);
    }
}

// Every answer of a built rule on an integrand of another family would be a wrong claim: the
// dispatcher's answers over a mixed set all differentiate back.
TEST(RuleTable, DispatcherAnswersDifferentiateBack) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("RuleTable.DispatcherAnswersDifferentiateBack"));
    const char* integrands[] = {
        "x^7", "x^(-5/3)", "exp(-3*x + 2)", "1/(x - 4)", "(3*x - 1)^b", "(2 + 3*x^2)^(-3/2)",
        "(5 + x^2)^(-4)", "(-2 - 3*x^2)^(-3)", "tan(x)", "sinh(x)^2", "cos(7*x)", "log(x)^6",
        "x^(-1)*log(x)^(-5)", "x^(-1)*log(x)^7", "cos(x/3)*log(x)", "log(x)*(1 - x)^(-2)",
    };
    for (const char* t : integrands) {
        SCOPED_TRACE(t);
        const Expr f = parse_text(ctx, t);
        const IntegrationResult r = apply_integration_rules(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(testing::derivative_mismatch(ctx, r.antiderivative, f, "x", rng), "");
    }
}

TEST(IntegrationRecords, DefaultMoveAndOutcome) {
    const IntegrationResult empty;
    EXPECT_FALSE(empty.ok);
    EXPECT_FALSE(empty.antiderivative);
    EXPECT_TRUE(empty.text.empty());
    EXPECT_FALSE(empty.non_elementary);

    Context ctx;
    IntegrationResult special = IntegrationResult::special_function(parse_text(ctx, "Si(x)"), "∫sin(x)/x dx = Si(x)");
    IntegrationResult moved(std::move(special));
    EXPECT_FALSE(special.antiderivative);
    EXPECT_TRUE(special.text.empty());
    EXPECT_TRUE(special.non_elementary);  // flags stay with the source too
    EXPECT_TRUE(moved.non_elementary);

    // The outcome keeps the special-function form and ok false; the flag is dropped.
    const IntegrationOutcome o(std::move(moved));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(to_string(o.antiderivative), "Si(x)");
    EXPECT_EQ(o.method, "∫sin(x)/x dx = Si(x)");
}

}  // namespace
}  // namespace orvanel
