/*
 * Tests the gathering of like parts: collect_factors merges equal bases in products, collect_terms
 * merges terms of a sum that differ only in their number, and split_coefficient separates that
 * number from the rest. Products are built as raw nodes, since ctx.mul would merge the factors
 * before the function under test saw them. Sums are parsed from text, and expected results are
 * parsed in the same Context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "simplify/collect.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::expect_texts;
using testing::parse_text;
using testing::TextCase;

// A product node exactly as given: the canonical constructor would already merge the factors.
Expr raw_mul(Context& ctx, std::vector<Expr> factors) {
    // The factors keep the given order and may repeat; interning still makes it an ordinary node
    // of this Context.
    ExprNode proto;
    proto.kind = ExprKind::Mul;
    proto.children.assign(std::move(factors));
    return ctx.intern(proto);
}

TEST(CollectFactors, MergesNumbersAndEqualBases) {
    Context ctx;
    const Expr x = ctx.make_symbol("x");
    const Expr y = ctx.make_symbol("y");
    auto n = [&](int v) { return ctx.make_integer(v); };
    auto half = ctx.make_number(Rational(mpz_class(1), mpz_class(2)));
    // A raw power with exponent 1/2, so two of them in a product can be added up to x^1.
    const Expr sqrt_x = ctx.make_raw_pow(x, half);
    struct Case {
        Expr in;
        const char* out;
    };
    // Numbers multiply and exponents of equal bases add: x * x^3 * 2 * 3 gives 2*3 = 6 and 1+3 =
    // 4, hence 6*x^4. A bare x counts as x^1, and an exponent sum of 0 removes the base.
    const Case cases[] = {
        {raw_mul(ctx, {x, ctx.make_raw_pow(x, n(3)), n(2), n(3)}), "6*x^4"},
        {raw_mul(ctx, {x, ctx.make_raw_pow(x, n(-1))}), "1"},
        {raw_mul(ctx, {n(2), x, ctx.make_raw_pow(x, n(-1))}), "2"},
        {raw_mul(ctx, {y, ctx.make_raw_pow(x, n(2)), ctx.make_raw_pow(y, n(-3)), x}), "x^3*y^-2"},
        // Fractional powers count as factors of their own; their square folds back to x.
        {raw_mul(ctx, {sqrt_x, sqrt_x}), "x"},
        {raw_mul(ctx, {n(0), x}), "0"},
        // Every level is visited.
        {ctx.make_function("sin", {raw_mul(ctx, {x, x, n(5)})}), "sin(5*x^2)"},
        {ctx.add({raw_mul(ctx, {x, x}), raw_mul(ctx, {y, n(3), y})}), "x^2 + 3*y^2"},
        {parse_text(ctx, "x + y"), "x + y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_string(c.in));
        EXPECT_EQ(collect_factors(ctx, c.in), parse_text(ctx, c.out));
    }
}

TEST(CollectTerms, MergesTermsWithEqualRests) {
    Context ctx;
    // Terms are matched by what remains without their number, whatever the order of factors: x*y,
    // 2*y*x and -1/2*x*y add up to 1 + 2 - 1/2 = 5/2.
    const TextCase cases[] = {
        {"2*x + 3*x - 5*x", "0"},
        {"2*x + 3*y", "2*x + 3*y"},
        {"3 + 4 + x", "7 + x"},
        {"x + x + 1", "2*x + 1"},
        {"x*y + 2*y*x - 1/2*x*y", "5/2*x*y"},
        {"sin(x) - 3*sin(x) + y", "-2*sin(x) + y"},
        {"x^2 + x + x + 1 - 1", "x^2 + 2*x"},
        // Only the top-level sum: arguments keep their like terms.
        {"sin(x + x) + sin(x + x)", "2*sin(x + x)"},
        // A non-sum goes through one simplifier pass and comes back unless that makes a sum.
        {"(a + b)*x^-1", "a*x^-1 + b*x^-1"},
        {"2*x", "2*x"},
        {"sin(x)", "sin(x)"},
    };
    expect_texts(ctx, std::begin(cases), std::end(cases), [&](const Expr& e) { return collect_terms(ctx, e); });
}

TEST(CollectTerms, SplitCoefficient) {
    Context ctx;
    struct Case {
        const char* in;
        Rational coefficient;
        const char* rest;
    };
    // Coefficient times rest gives back the input. A pure number leaves the rest 1, and a term
    // without a numeric factor, a whole sum included, has coefficient 1.
    const Case cases[] = {
        {"3", Rational(3), "1"},
        {"-7/2", Rational(mpz_class(-7), mpz_class(2)), "1"},
        {"2*x*y", Rational(2), "x*y"},
        {"-x", Rational(-1), "x"},
        {"x", Rational(1), "x"},
        {"x^2", Rational(1), "x^2"},
        {"1/2*sin(x)", Rational(mpz_class(1), mpz_class(2)), "sin(x)"},
        {"x + 1", Rational(1), "x + 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto [k, rest] = split_coefficient(ctx, parse_text(ctx, c.in));
        EXPECT_EQ(k, c.coefficient);
        EXPECT_EQ(rest, parse_text(ctx, c.rest));
    }
}

}  // namespace
}  // namespace orvanel
