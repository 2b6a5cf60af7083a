#include "test_seed.h"
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "kernel/printer_infix.h"
#include "simplify/recombine.h"
#include "simplify/simplify_testing.h"
#include "simplify/substitute.h"

namespace orvanel {
namespace {

using testing::expect_texts;
using testing::parse_text;
using testing::TextCase;

TEST(RecombineFractions, CombinesOverTheCommonDenominator) {
    Context ctx;
    const TextCase cases[] = {
        // Numerator 2x, a single term: taken although it prints two bytes longer.
        {"1/(x-1) + 1/(x+1)", "2*x*(x-1)^-1*(x+1)^-1"},
        {"1/x + 2/x + 3/x", "6/x"},
        // With other terms the candidate is a sum, which collection does not simplify further.
        {"1/(x-1) - 1/(x+1) + y", "y + 2*((x-1)*(x+1))^-1"},
    };
    expect_texts(ctx, std::begin(cases), std::end(cases), [&](const Expr& e) { return recombine_fractions(ctx, e); });
}

TEST(RecombineFractions, KeepsTheInput) {
    Context ctx;
    for (const char* in : {
             "2/x + 3",                  // one fraction
             "1/x + y + z^2",            // one fraction among other terms
             "x^(-1)*y^(-1) + 1/z",      // two reciprocal factors: not a fraction
             "a/x + b/x",                // numerator a + b, and no shorter
             "1/(x+1) + 1/(x+2) + 1/(x+3)",  // numerator a sum, much longer
             "x/(x+1)",                  // not a sum
             "sin(1/x + 1/y)",           // only the top level is examined
         }) {
        SCOPED_TRACE(in);
        const Expr e = parse_text(ctx, in);
        EXPECT_EQ(recombine_fractions(ctx, e).get(), e.get());
    }
}

// Fifteen or more fractions: each numerator product is merged as a polynomial instead of
// distributed past the term limit (2^14 terms for fifteen binomials), so the choice is made
// and no error ends the driver. A numerator past the limit even merged keeps the sum.
TEST(RecombineFractions, ManyFractions) {
    Context ctx;
    const auto reciprocals = [](int n, const char* denominator) {
        std::string text;
        for (int k = 1; k <= n; ++k) {
            if (k > 1) text += " + ";
            text += "1/(" + std::string(denominator) + std::to_string(k) + ")";
        }
        return text;
    };
    for (int n : {15, 20, 40}) {
        SCOPED_TRACE(n);
        const Expr e = parse_text(ctx, reciprocals(n, "x+").c_str());
        EXPECT_EQ(recombine_fractions(ctx, e).get(), e.get());  // the numerator is a long sum
    }
    // The product of eleven seven-term forms has 12376 terms collected.
    const Expr wide = parse_text(ctx, reciprocals(12, "a+b+c+d+e+f+").c_str());
    EXPECT_EQ(recombine_fractions(ctx, wide).get(), wide.get());
}

TEST(RecombineFractions, SplitReciprocalFactors) {
    Context ctx;
    struct Case {
        const char* in;
        const char* numerator;  // nullptr: no pair
        const char* denominator;
    };
    const Case cases[] = {
        {"1/(x+1)", "1", "x+1"},
        {"3*y/x", "3*y", "x"},
        {"sin(x)/(x^2+1)", "sin(x)", "x^2+1"},
        {"1/(x*y)", "1", "x*y"},
        {"x^(-1)*y^(-1)", nullptr, nullptr},
        {"x^-2", nullptr, nullptr},
        {"x*y", nullptr, nullptr},
        {"x", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto pair = split_reciprocal_factors(ctx, parse_text(ctx, c.in));
        ASSERT_EQ(pair.has_value(), c.numerator != nullptr);
        if (!pair) continue;
        EXPECT_EQ(pair->first, parse_text(ctx, c.numerator));
        EXPECT_EQ(pair->second, parse_text(ctx, c.denominator));
    }
}

// Whatever form is chosen, it takes the value of the sum at random rational points.
TEST(RecombineFractions, ValuesAtRationalPoints) {
    Context ctx;
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    std::cout << "[ seed ] RecombineFractions.ValuesAtRationalPoints " << seed << "\n";
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<long> small(-3, 3), count(2, 4), num(-30, 30), den(1, 7);
    auto linear = [&] {
        return ctx.add({ctx.mul({ctx.make_integer(small(rng)), ctx.make_symbol("x")}),
                        ctx.mul({ctx.make_integer(small(rng)), ctx.make_symbol("y")}), ctx.make_integer(small(rng))});
    };
    for (int i = 0; i < 40 * testing::iterations(); ++i) {
        std::vector<Expr> terms;
        for (long k = count(rng); k > 0; --k) {
            Expr d = linear();
            if (d.is_number()) continue;
            terms.push_back(ctx.mul({linear(), ctx.pow(d, ctx.minus_one())}));
        }
        terms.push_back(linear());
        const Expr e = ctx.add(std::move(terms));
        SCOPED_TRACE(to_string(e));
        const Expr r = recombine_fractions(ctx, e);
        for (int k = 0; k < 3; ++k) {
            std::unordered_map<std::string, Expr> at{{"x", ctx.make_number(testing::q(num(rng), den(rng)))},
                                                     {"y", ctx.make_number(testing::q(num(rng), den(rng)))}};
            Expr want;
            try {
                want = substitute_map(ctx, e, at);
            } catch (const Error&) {
                continue;  // a pole
            }
            EXPECT_EQ(to_string(substitute_map(ctx, r, at)), to_string(want));
        }
    }
}

}  // namespace
}  // namespace orvanel
