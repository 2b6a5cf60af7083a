/*
 * Covers the path from the text of initial and boundary conditions to a solution with its
 * constants fixed. A condition is read into terms of derivative order, point and coefficient plus
 * a value; fitting puts the general solution into each condition and solves the linear system for
 * the free constants. Parsing, sign splitting, the linear solver and constant collection are
 * tested apart from the complete fit, so a failure points to its stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_conditions.h"
#include "ode_test_util.h"

namespace orvanel {
namespace {

// Writes each term as (order, point, coefficient) followed by a space, then the value, so
// y''(0)=-2 becomes "(2, 0, 1) = -2".
std::string condition_text(const OdeCondition& c) {
    std::string s;
    for (const ConditionTerm& t : c.terms)
        s += "(" + std::to_string(t.order) + ", " + to_string(t.point) + ", " + to_string(t.coefficient) + ") ";
    return s + "= " + to_string(c.value);
}

TEST(OdeConditions, Reading) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: refused
    };
    // A leading sign is folded into the coefficient, and a factor is read only in front of the
    // function and without parentheses. In a condition, Dy(0) means the symbol D times y(0), not a
    // derivative.
    const Case cases[] = {
        {"y(0)=1", "(0, 0, 1) = 1"},
        {"y''(0)=-2", "(2, 0, 1) = -2"},
        {"-y'(1)+3*y(1)=0", "(1, 1, -1) (0, 1, 3) = 0"},
        {"y(-1)=0", "(0, -1, 1) = 0"},
        {"-y(0)=2", "(0, 0, -1) = 2"},
        {"2y(0)=1", "(0, 0, 2) = 1"},
        {"y (0) = 1", "(0, 0, 1) = 1"},
        {"Dy(0)=1", "(0, 0, D) = 1"},
        {"(1/2)*y(0)=1", nullptr},
        {"y(0)*2=1", nullptr},
        {"y(0)", nullptr},
        {"", nullptr},
        {"z(0)=1", nullptr},
        {"y'x(0)=1", nullptr},
        {"y(0)=", nullptr},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OdeCondition condition;
        const bool ok = parse_ode_condition(ctx, c.text, "y", condition);
        EXPECT_EQ(ok, c.expected != nullptr);
        // The second test keeps a wrongly accepted text from being compared with a null pointer;
        // the line above has already reported it.
        if (ok && c.expected) { EXPECT_EQ(condition_text(condition), c.expected); }
    }
    // Orders beyond the largest read are refused, not differentiated thousands of times.
    OdeCondition deep;
    EXPECT_FALSE(parse_ode_condition(ctx, "y" + std::string(5000, '\'') + "(0)=1", "y", deep));
}

TEST(OdeConditions, SignedTerms) {
    // The minus inside f(1-2) is nested and must not split the term. In "+ -y" the two signs
    // combine to -1, and the term text keeps neither sign nor leading space.
    const auto t = split_signed_terms("2*y'(0)-y(0)+ -y(f(1-2))");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].sign, 1);
    EXPECT_EQ(t[0].text, "2*y'(0)");
    EXPECT_EQ(t[1].sign, -1);
    EXPECT_EQ(t[2].sign, -1);
    EXPECT_EQ(t[2].text, "y(f(1-2))");
}

TEST(OdeConditions, FreeConstantSystems) {
    Context ctx;
    auto row = [&](std::initializer_list<const char*> r) {
        std::vector<Expr> v;
        for (const char* s : r) v.push_back(ctx.parse(s));
        return v;
    };
    struct Case {
        std::vector<std::vector<Expr>> m;
        std::vector<Expr> b;
        const char* expected;  // nullptr: singular
    };
    // The swapped rows have a zero in the first pivot place, so elimination must exchange rows. In
    // the fifth case the entry (a+1)^2-a^2-2*a-1 is zero only after expansion; dividing by it
    // would be wrong, and the answer 2 1 comes from the other row. The rows 1 1 and 2 2 agree with
    // their right sides, yet count as singular because the solution is not unique. A lone symbol a
    // is accepted as a pivot.
    const Case cases[] = {
        {{}, {}, ""},
        {{row({"1", "1"}), row({"1", "-1"})}, row({"3", "1"}), "2 1"},
        {{row({"0", "1"}), row({"1", "0"})}, row({"5", "7"}), "7 5"},
        {{row({"1", "1"}), row({"2", "2"})}, row({"1", "2"}), nullptr},
        {{row({"(a+1)^2-a^2-2*a-1", "1"}), row({"1", "0"})}, row({"1", "2"}), "2 1"},
        {{row({"a"})}, row({"1"}), "a^-1"},
    };
    for (const Case& c : cases) {
        std::vector<Expr> values;
        std::string message;
        const bool ok = solve_free_constants(ctx, c.m, c.b, values, message);
        ASSERT_EQ(ok, c.expected != nullptr);
        if (!ok) {
            EXPECT_EQ(message, "conditions do not uniquely determine the constants (singular system)");
            continue;
        }
        std::string s;
        for (const Expr& v : values) s += (s.empty() ? "" : " ") + to_string(v);
        EXPECT_EQ(s, c.expected);
    }
}

TEST(OdeConditions, Fitting) {
    Context ctx;
    auto conditions = [&](std::initializer_list<const char*> texts) {
        std::vector<OdeCondition> out;
        for (const char* t : texts) {
            OdeCondition c;
            // EXPECT is needed here because an ASSERT macro returns without a value, which a
            // lambda that returns a vector cannot do.
            EXPECT_TRUE(parse_ode_condition(ctx, t, "y", c)) << t;
            out.push_back(std::move(c));
        }
        return out;
    };
    // The conditions give C1 + C2 = 0 and C1 - C2 = 2, hence C1 = 1 and C2 = -1.
    const OdeResult fit = apply_ode_conditions(ctx, ctx.parse("C1*exp(x) + C2*exp(-x)"), conditions({"y(0)=0", "y'(0)=2"}), "x");
    ASSERT_TRUE(is_solved(fit));
    EXPECT_EQ(fit.method, "particular solution via initial/boundary conditions");
    EXPECT_TRUE(test::same_function(fit.solutions[0], ctx.parse("exp(x) - exp(-x)")));
    // C12 sorts after C2 (shorter names first).
    const OdeResult order = apply_ode_conditions(ctx, ctx.parse("C12*x + C2"), conditions({"y(0)=3", "y(1)=5"}), "x");
    ASSERT_TRUE(is_solved(order));
    EXPECT_TRUE(test::same_function(order.solutions[0], ctx.parse("2*x + 3")));
    // The count is compared before any solving: one constant cannot absorb two conditions, and the
    // detail text gives both numbers.
    const OdeResult too_many = apply_ode_conditions(ctx, ctx.parse("C*exp(x)"), conditions({"y(0)=1", "y(1)=1"}), "x");
    EXPECT_FALSE(too_many.ok);
    EXPECT_EQ(too_many.detail, "too many conditions: 1 free constant(s) but 2 condition(s) given");
    // A solution without constants is kept only when it meets the conditions.
    EXPECT_TRUE(is_solved(apply_ode_conditions(ctx, ctx.parse("exp(x)"), conditions({"y(0)=1"}), "x")));
    EXPECT_FALSE(apply_ode_conditions(ctx, ctx.parse("exp(x)"), conditions({"y(0)=2"}), "x").ok);
    // Regression: an indefinite integral has no value at a point (x := 0 must not make Int(0, 0)).
    const OdeResult integral = apply_ode_conditions(ctx, ctx.parse("C*exp(-Int(x^3*sin(x), x))"), conditions({"y(0)=1"}), "x");
    EXPECT_FALSE(integral.ok);
    EXPECT_EQ(integral.detail, "conditions cannot be fitted to a solution with unevaluated integrals");
    // A name counts when it is C alone or C followed by a digit, so C3a is taken while c1 and Cx
    // are not. C1 occurs twice and is listed once.
    std::vector<std::string> names = collect_free_constants(ctx.parse("C + C1*x + C3a + c1 + Cx + C1"));
    // Sorted so that the test does not depend on the order in which names are collected.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"C", "C1", "C3a"}));
}

}  // namespace
}  // namespace orvanel
