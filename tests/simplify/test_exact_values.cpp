#include "test_seed.h"
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kernel/context.h"
#include "kernel/expr_testing.h"
#include "simplify/exact_values.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::parse_text;

TEST(ExactValues, KnownValues) {
    Context ctx;
    const testing::TextCase cases[] = {
        {"sin(0)", "0"},         {"tan(0)", "0"},          {"sinh(0)", "0"},
        {"tanh(0)", "0"},        {"asin(0)", "0"},         {"atan(0)", "0"},
        {"cos(0)", "1"},         {"cosh(0)", "1"},         {"exp(0)", "1"},
        {"log(1)", "0"},         {"acos(0)", "acos(0)"},   {"sin(1)", "sin(1)"},
        {"exp(1)", "exp(1)"},    {"log(2)", "log(2)"},     {"abs(-3/4)", "3/4"},
        {"abs(5)", "5"},         {"abs(0)", "0"},          {"sqrt(0)", "0"},
        {"sqrt(1)", "1"},        {"sqrt(9/4)", "3/2"},     {"sqrt(8)", "2*sqrt(2)"},
        {"sqrt(12)", "2*sqrt(3)"}, {"sqrt(1/2)", "(1/2)*sqrt(2)"}, {"sqrt(8/3)", "(2/3)*sqrt(6)"},
        {"sqrt(2)", "sqrt(2)"},  {"sqrt(-4)", "2*sqrt(-1)"}, {"sqrt(-2)", "sqrt(-1)*sqrt(2)"},
        {"sqrt(-1)", "sqrt(-1)"}, {"sqrt(-9/4)", "(3/2)*sqrt(-1)"},
    };
    testing::expect_one_pass(ctx, std::begin(cases), std::end(cases));
}

// Oracle: n = s^2 t, and t has no square factor below the trial bound.
TEST(ExactValues, SquarePartProperty) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::printf("SquarePartProperty seed %u\n", seed);
    std::mt19937_64 rng(seed);
    const int rounds = 400 * testing::iterations();
    for (int i = 0; i < rounds; ++i) {
        mpz_class n = 1;
        const int factors = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < factors; ++k) n *= static_cast<unsigned long>(2 + rng() % 200);
        SCOPED_TRACE(n.get_str());
        auto [s, t] = square_part(n);
        EXPECT_EQ(s * s * t, n);
        for (unsigned long d = 2; d * d <= t && d <= 200; ++d) EXPECT_NE(t % (d * d), 0) << d;
    }
    // A square of a prime beyond the trial bound stays under the root, still exactly.
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), mpz_class(kSquarePartTrialBound).get_mpz_t());
    auto [s, t] = square_part(2 * p * p);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(t, 2 * p * p);
    auto [s1, t1] = square_part(mpz_class(1));
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(t1, 1);
}

// Oracle: the square of the rewritten root is the radicand, for random rationals of both signs.
TEST(ExactValues, SquareRootSquaresBack) {
    Context ctx;
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::printf("SquareRootSquaresBack seed %u\n", seed);
    std::mt19937_64 rng(seed);
    const int rounds = 300 * testing::iterations();
    for (int i = 0; i < rounds; ++i) {
        const long p = static_cast<long>(rng() % 5000) - 2500;
        const long q = 1 + static_cast<long>(rng() % 3000);
        const Rational c = testing::q(p, q);
        SCOPED_TRACE(c.to_string());
        auto got = rewrite_exact_numeric_value(ctx, "sqrt", {ctx.make_number(c)});
        ASSERT_TRUE(got);
        // Strip the factor sqrt(-1) of a negative radicand, then square coefficient and root.
        Rational square = Rational(1);
        bool imaginary = false;
        auto absorb = [&](const Expr& f) {
            if (f.is_number()) {
                square *= f.to_rational() * f.to_rational();
            } else if (f.kind() == ExprKind::Function && f.name() == "sqrt") {
                const Rational r = f.children()[0].to_rational();
                if (r == Rational(-1)) imaginary = true;
                else square *= r;
            } else {
                ADD_FAILURE() << dump(f);
            }
        };
        if (got->kind() == ExprKind::Mul) {
            for (const Expr& f : got->children()) absorb(f);
        } else {
            absorb(*got);
        }
        EXPECT_EQ(imaginary ? -square : square, c) << dump(*got);
    }
}

}  // namespace
}  // namespace orvanel
