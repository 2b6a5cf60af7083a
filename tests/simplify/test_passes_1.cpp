#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "simplify/bernoulli.h"
#include "simplify/eval_double.h"
#include "simplify/pass_testing.h"
#include "simplify/pass_util.h"
#include "simplify/simplify_testing.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::parse_text;

using testing::expect_pass;
using testing::expect_untouched;
using testing::Pass;

TEST(ContainsFunctionNamed, MatchesFunctionNodesOnly) {
    Context ctx;
    constexpr std::array<std::string_view, 2> names{"AiryAi", "AiryBi"};
    EXPECT_TRUE(contains_function_named(parse_text(ctx, "AiryAi(x)"), names));
    EXPECT_TRUE(contains_function_named(parse_text(ctx, "1 + sin(y*AiryBi(x))"), names));
    EXPECT_FALSE(contains_function_named(parse_text(ctx, "AiryAi + x"), names));  // a symbol
    constexpr std::array<std::string_view, 1> step{"Sign"};
    EXPECT_FALSE(contains_function_named(parse_text(ctx, "sign(x)"), step));  // case matters
    EXPECT_TRUE(contains_function_named(parse_text(ctx, "x + Sign(x)"), step));
    EXPECT_FALSE(contains_function_named(parse_text(ctx, "7"), names));
}

TEST(GammaPass, ValuesAndRecurrence) {
    Context ctx;
    expect_pass(ctx, gamma_pass,
                {{"Gamma(1)", "1"},
                 {"Gamma(2)", "1"},
                 {"Gamma(5)", "24"},
                 {"Gamma(20)", "121645100408832000"},
                 {"Gamma(1/2)", "sqrt(Pi())"},
                 {"Gamma(3/2)", "(1/2)*sqrt(Pi())"},
                 {"Gamma(5/2)", "(3/4)*sqrt(Pi())"},
                 {"Gamma(-1/2)", "-2*sqrt(Pi())"},
                 {"Gamma(-3/2)", "(4/3)*sqrt(Pi())"},
                 {"Gamma(x + 1)", "x*Gamma(x)"},
                 {"Gamma(Gamma(2))", "1"},
                 {"sin(Gamma(3)) + y", "sin(2) + y"}});
    expect_untouched(ctx, gamma_pass,
                     {"Gamma(21)", "Gamma(0)", "Gamma(-3)", "Gamma(2/3)", "Gamma(x)", "Gamma(x + 2)",
                      "Gamma(x - 1)", "Gamma(x + y + 1)", "Gamma(4294967297/2)", "sin(x) + y^2"});
}

TEST(GammaPass, HalfIntegerFactorMatchesTgamma) {
    const double sqrt_pi = std::sqrt(std::acos(-1.0));
    for (std::int32_t m = -12; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const std::optional<Rational> f = gamma_half_integer_factor(m);
        ASSERT_TRUE(f.has_value());
        EXPECT_NEAR(f->to_double() * sqrt_pi / std::tgamma(m + 0.5), 1.0, 1e-13);
    }
}

TEST(GammaPass, LargeHalfIntegerIndexIsRefused) {
    Context ctx;
    try {
        gamma_pass(ctx, parse_text(ctx, "Gamma(2000000001/2)"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
    }
}

TEST(ErfPass, ValuesAtZero) {
    Context ctx;
    expect_pass(ctx, erf_pass, {{"Erf(0)", "0"}, {"Erfc(0)", "1"}, {"Erfc(Erf(0))", "1"}, {"x + Erf(0)", "x"}});
    expect_untouched(ctx, erf_pass, {"Erf(x)", "Erf(1)", "Erfc(-1)", "Erfi(0)", "x + 1"});
}

TEST(ZetaPass, EvenAndNegativeIntegers) {
    Context ctx;
    expect_pass(ctx, zeta_pass,
                {{"Zeta(0)", "-1/2"},
                 {"Zeta(2)", "(1/6)*Pi()^2"},
                 {"Zeta(4)", "(1/90)*Pi()^4"},
                 {"Zeta(10)", "(1/93555)*Pi()^10"},
                 {"Zeta(-1)", "-1/12"},
                 {"Zeta(-2)", "0"},
                 {"Zeta(-3)", "1/120"},
                 {"Zeta(-4)", "0"},
                 {"Zeta(-5)", "-1/252"},
                 {"Zeta(2) + Zeta(3)", "(1/6)*Pi()^2 + Zeta(3)"}});
    expect_untouched(ctx, zeta_pass, {"Zeta(1)", "Zeta(3)", "Zeta(12)", "Zeta(-6)", "Zeta(1/2)", "Zeta(x)", "x"});
}

// Euler's formula Zeta(2k) = (-1)^(k+1) B_2k (2 Pi)^(2k) / (2 (2k)!) and Zeta(-n) = -B_(n+1)/(n+1).
TEST(ZetaPass, AgreesWithBernoulliNumbers) {
    Context ctx;
    mpz_class factorial = 1;
    for (std::int32_t k = 1; k <= 5; ++k) {
        factorial *= (2 * k - 1) * (2 * k);
        mpz_class power = 1;
        mpz_mul_2exp(power.get_mpz_t(), power.get_mpz_t(), 2 * k - 1);
        Rational want = bernoulli_number(2 * k) * Rational(power, factorial);
        if (k % 2 == 0) want = -want;
        EXPECT_EQ(zeta_even_ratio(k), want) << k;
    }
    EXPECT_TRUE(zeta_even_ratio(6).is_zero());
    for (std::int32_t n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Expr got = zeta_pass(ctx, parse_text(ctx, "Zeta(-" + std::to_string(n) + ")"));
        EXPECT_EQ(got, ctx.make_number(-bernoulli_number(n + 1) / Rational(n + 1)));
    }
}

TEST(AiryPass, ValuesAtZero) {
    Context ctx;
    expect_pass(ctx, airy_pass,
                {{"AiryAi(0)", "(3^(2/3)*Gamma(2/3))^(-1)"},
                 {"AiryBi(0)", "(3^(1/6)*Gamma(2/3))^(-1)"},
                 {"sin(AiryAi(0))", "sin((3^(2/3)*Gamma(2/3))^(-1))"}});
    expect_untouched(ctx, airy_pass, {"AiryAi(x)", "AiryAi(1)", "AiryBi(1) + y", "cos(z)"});
}

TEST(BetaPass, SpecialPairsAndGammaQuotient) {
    Context ctx;
    expect_pass(ctx, beta_pass,
                {{"Beta(1/2, 1/2)", "Pi()"},
                 {"Beta(1, 1)", "1"},
                 {"Beta(2, 3)", "Gamma(2)*Gamma(3)*Gamma(5)^(-1)"},
                 {"Beta(1, 1/2)", "Gamma(1)*Gamma(1/2)*Gamma(3/2)^(-1)"},
                 {"Beta(x, y)", "Gamma(x)*Gamma(y)*Gamma(x + y)^(-1)"},
                 {"Beta(x, 1)", "Gamma(x)*Gamma(1)*Gamma(x + 1)^(-1)"},
                 {"sin(Beta(1, 1))", "sin(1)"}});
    expect_untouched(ctx, beta_pass, {"Gamma(x)", "x*y"});
}

TEST(EllipticPass, RootOnly) {
    Context ctx;
    expect_pass(ctx, elliptic_pass,
                {{"EllipticK(0)", "(1/2)*Pi()"}, {"EllipticE(0)", "(1/2)*Pi()"}, {"EllipticE(1)", "1"}});
    expect_untouched(ctx, elliptic_pass,
                     {"EllipticK(1)", "EllipticK(1/2)", "EllipticE(1/2)", "EllipticE(m)", "1 + EllipticK(0)",
                      "sin(EllipticE(0))"});
}

TEST(HeavisideSignDiracPass, ByArgumentSign) {
    Context ctx;
    expect_pass(ctx, heaviside_sign_dirac_pass,
                {{"Heaviside(-3)", "0"},
                 {"Heaviside(0)", "1/2"},
                 {"Heaviside(2/5)", "1"},
                 {"Sign(-1/2)", "-1"},
                 {"Sign(0)", "0"},
                 {"Sign(7)", "1"},
                 {"Dirac(1)", "0"},
                 {"Dirac(-2)", "0"},
                 {"Heaviside(Sign(-2))", "0"}});
    expect_untouched(ctx, heaviside_sign_dirac_pass,
                     {"Dirac(0)", "Heaviside(x)", "Sign(x)", "Dirac(x)", "sign(-3)"});
}

// Every closed form has the value of the call it replaces.
TEST(SpecialPasses, ClosedFormsKeepNumericValues) {
    Context ctx;
    struct Row {
        Pass pass;
        const char* text;
    };
    const Row rows[] = {
        {gamma_pass, "Gamma(7)"},    {gamma_pass, "Gamma(-7/2)"}, {gamma_pass, "Gamma(9/2)"},
        {zeta_pass, "Zeta(2)"},      {zeta_pass, "Zeta(6)"},      {zeta_pass, "Zeta(8)"},
        {zeta_pass, "Zeta(10)"},     {airy_pass, "AiryAi(0)"},    {airy_pass, "AiryBi(0)"},
        {erf_pass, "Erfc(0)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Expr e = parse_text(ctx, row.text);
        Expr closed = row.pass(ctx, e);
        ASSERT_NE(closed.get(), e.get());
        EXPECT_NEAR(evaluate_numeric(closed, {}) / evaluate_numeric(e, {}), 1.0, 1e-12) << dump(closed);
    }
}

}  // namespace
}  // namespace orvanel
