// The rule families for trigonometric quotients and powers, special-function integrands,
// polylogarithms, quadratic denominators and radicals, each rule called on its own. Every
// answer is differentiated back at random points (both signs of x and of the parameters), so
// a case states only whether the rule answers, with which kind of result and text.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "integrate/integrate.h"
#include "integrate/rule_table.h"
#include "integrate_testing.h"
#include "kernel/printer_infix.h"

namespace orvanel {
namespace {

// special_unchecked: a special-function form in functions without a derivative rule.
enum class Kind { declines, closed, special, special_unchecked, report };

struct Case {
    IntegrationRule rule;
    const char* integrand;
    Kind kind;
    const char* text = nullptr;
};

void check(const std::vector<Case>& cases, const char* name) {
    Context ctx;
    std::mt19937_64 rng(testing::seed(name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = testing::parse_text(ctx, c.integrand);
        const std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        if (c.kind == Kind::declines) {
            EXPECT_FALSE(r.has_value()) << "answered " << to_string(r->antiderivative);
            continue;
        }
        ASSERT_TRUE(r.has_value());
        if (c.text) {
            EXPECT_EQ(r->text, c.text);
        }
        if (c.kind == Kind::report) {
            // A non-elementary finding carries the integrand and is never an answer.
            EXPECT_FALSE(r->ok);
            EXPECT_TRUE(r->non_elementary);
            EXPECT_EQ(r->antiderivative, f);
            continue;
        }
        EXPECT_EQ(r->ok, c.kind == Kind::closed);
        EXPECT_EQ(r->non_elementary, c.kind != Kind::closed);
        if (c.kind == Kind::special_unchecked) continue;
        EXPECT_EQ(testing::derivative_mismatch(ctx, r->antiderivative, f, "x", rng), "")
            << to_string(r->antiderivative);
    }
}

constexpr Kind no = Kind::declines;
constexpr Kind yes = Kind::closed;
constexpr Kind sf = Kind::special;
constexpr Kind sfu = Kind::special_unchecked;
constexpr Kind ne = Kind::report;

TEST(RuleFamiliesTrig, OddQuotients) {
    const auto q = &integrate_odd_trig_power_quotient;
    const auto s2c3 = &integrate_sin_squared_over_cos_cubed;
    const auto sq = &integrate_odd_trig_power_over_square;
    const char* ucos = "∫sin^(2k+1)/cos dx (u=cos)";
    const char* usin = "∫cos^(2k+1)/sin dx (u=sin)";
    const char* s2c3_text = "∫sin²/cos³ dx = ½sec·tan − ½ln(sec+tan)";
    check({{q, "sin(x)/cos(x)", yes, ucos},        {q, "cos(x)/sin(x)", yes, usin},
           {q, "sin(x)^3/cos(x)", yes, ucos},      {q, "cos(x)^3*csc(x)", yes, usin},
           {q, "sin(x)^3*sec(x)", yes, ucos},      {q, "3*sin(x)^5/cos(x)", yes, ucos},
           {q, "cos(x)^5/sin(x)", yes, usin},      {q, "sin(x)^21/(2*cos(x))", yes, ucos},
           {q, "sin(x)^3*(2*cos(x))^(-1)", yes},   {q, "0*sin(x)^3/cos(x)", no},
           {q, "tan(x)", no},                      {q, "sin(x)^2*tan(x)", no},
           {q, "x*sin(x)^3/cos(x)", no},           {q, "a*sin(x)^3/cos(x)", no},
           {q, "sin(x)^3/cos(x) + 1", no},         {q, "sin(x)^y/cos(x)", no},
           {q, "sin(x)^2/cos(x)", no},             {q, "sin(x)^3/cos(x)^2", no},
           // exponents whose product leaves 32 bits: declined, never wrapped around
           {q, "(sin(x)^65536)^65537/cos(x)", no}, {q, "(sin(x)^3)^(2^40)/cos(x)", no},
           {s2c3, "sin(x)^2/cos(x)^3", yes, s2c3_text}, {s2c3, "tan(x)^2*sec(x)", yes},
           {s2c3, "sin(x)^2*sec(x)^3", yes},       {s2c3, "5*a*sin(x)^2/cos(x)^3", yes},
           {s2c3, "sin(2*x)^2/cos(2*x)^3", no},    {s2c3, "sin(x)^2/cos(x)^4", no},
           {s2c3, "cos(x)^(-2)", no},
           {sq, "cos(x)^3/sin(x)^2", yes, "∫cos^(2k+1)/sin² dx (u 代换 u^{-2} 族)"},
           {sq, "sin(x)^3/cos(x)^2", yes, "∫sin^(2k+1)/cos² dx (u 代换 u^{-2} 族)"},
           {sq, "7*sin(x)^9/cos(x)^2", yes},       {sq, "sin(x)/cos(x)^2", no},
           {sq, "cos(x)^(-2)", no},                {sq, "sin(x)^3/cos(x)^3", no}},
          "RuleFamiliesTrig.OddQuotients");
}

TEST(RuleFamiliesTrig, SineCosinePowers) {
    const auto red = &integrate_trig_power_reduction;
    const auto prod = &integrate_sin_cos_products;
    const auto atan_rule = &integrate_sin_over_one_plus_cos_squared;
    const auto odd = &integrate_sin_cos_powers_odd;
    check({{red, "sin(x)^2", yes, "∫sin^n reduction"}, {red, "cos(x)^2", yes, "∫cos^n reduction"},
           {red, "tan(x)^2", yes, "∫tan^n reduction"}, {red, "sec(x)^3", yes, "∫sec^n reduction"},
           {red, "sec(x)^5", yes},                   {red, "csc(x)^4", yes, "∫csc^n reduction"},
           {red, "sin(x)^20", yes},                  {red, "cos(x)^7", yes},
           {red, "tan(x)^12", yes},                  {red, "csc(x)^15", yes},
           {red, "sin(x)^21", no},                   {red, "tan(x)^13", no},
           {red, "sec(x)^16", no},                   {red, "sec(x)^2", no},
           {red, "cot(x)^3", no},                    {red, "sin(x)^(-2)", no},
           {red, "sin(2*x)^3", no},                  {red, "sin(y)^2", no},
           {prod, "sin(x)*cos(x)", yes, "∫sin(x)·cos(x) = -1/4·cos(2x)"},
           {prod, "sin(x)*cos(x)^3", yes, "∫sin·cos^n = -cos^{n+1}/(n+1)"},
           {prod, "sin(x)^4*cos(x)", yes, "∫sin^m·cos = sin^{m+1}/(m+1)"},
           {prod, "sin(x)^2*cos(x)^2", yes, "∫sin²·cos² = x/8 - sin(4x)/32"},
           {prod, "sin(x)^3*cos(x)^2", no},          {prod, "sin(x)*cos(x)^20", no},
           {prod, "3*sin(x)*cos(x)", no},            {prod, "sin(x)*cos(x)^(-1)", no},
           {atan_rule, "sin(x)/(1 + cos(x)^2)", yes, "∫sin(x)/(1+cos²(x)) dx = -atan(cos(x))"},
           {atan_rule, "5*sin(x)/(1 + cos(x)^2)", no}, {atan_rule, "sin(x)/(2 + cos(x)^2)", no},
           {atan_rule, "sin(x)/(1 + cos(x)^2 + x)", no},
           {odd, "sin(x)^2*cos(x)^3", yes, "∫sin^m·cos^n (u=sin, n odd)"},
           {odd, "sin(x)^3*cos(x)^2", yes, "∫sin^m·cos^n (u=cos, m odd)"},
           {odd, "sin(x)^2*cos(x)^5", yes},          {odd, "sin(x)*cos(x)^3", yes},
           {odd, "4*a*sin(x)^2*cos(x)^3", yes},      {odd, "sin(x)^5*cos(x)^7", yes},
           {odd, "sin(x)^6*cos(x)^7", no},           {odd, "sin(x)^2*cos(x)^2", no},
           {odd, "sin(x)^(-1)*cos(x)^3", no}},
          "RuleFamiliesTrig.SineCosinePowers");
}

TEST(RuleFamiliesSpecial, SpecialFunctionsAndFindings) {
    const auto exp_rule = &integrate_one_over_one_plus_exp;
    const auto over_x = &integrate_trig_product_over_x;
    const auto prim = &integrate_special_function_primitives;
    const auto known = &integrate_known_non_elementary;
    check({{exp_rule, "1/(1 + exp(x))", yes, "∫dx/(1+e^x) = x − log(1+e^x)"},
           {exp_rule, "1/(2 + exp(x))", no},
           {exp_rule, "1/(1 + exp(2*x))", no},
           {over_x, "sin(x)/x", yes, "∫sin(bx)/x dx = Si(bx)"},
           {over_x, "3*cosh(2*x)/x", yes, "∫cosh(bx)/x dx = Chi(bx)"},
           {over_x, "cos(-3*x)/x", yes, "∫cos(bx)/x dx = Ci(bx)"},
           {over_x, "sinh(x/2)/x", yes},
           {over_x, "sin(x)*cos(x)/x", yes, "∫sin(bx)·cos(bx)/x dx = Si(2bx)/(2b)"},
           // b != 1: the factor is c/2, whatever b
           {over_x, "sin(2*x)*cos(2*x)/x", yes},
           {over_x, "5*sinh(3*x)*cosh(3*x)/x", yes},
           {over_x, "sin(x)^2/x", yes},
           {over_x, "5*cos(x)^2/x", yes},
           {over_x, "sin(x)*cos(2*x)/x", no},
           {over_x, "sin(x)*sinh(x)/x", no},
           {over_x, "sin(3*x)^2/x", no},
           {over_x, "sin(x)*cos(x)^2/x", no},
           {over_x, "sin(x^2)/x", no},
           {over_x, "sin(x + 1)/x", no},
           {over_x, "sin(x)", no},
           {prim, "1/log(x)", sfu, "∫1/log(x) dx = li(x) (logarithmic integral)"},
           {prim, "sin(x^2)", sfu, "∫sin(x²) dx = FresnelS(x) (Fresnel sine integral)"},
           {prim, "cos(x^2)", sfu, "∫cos(x²) dx = FresnelC(x) (Fresnel cosine integral)"},
           {prim, "sin(x^3)", no},
           {prim, "sin(2*x^2)", no},
           {prim, "asin(x)/x", ne, "∫asin(x)/x dx is non-elementary (inverse sine integral)"},
           {prim, "acos(x)/x", ne},
           {prim, "atan(x)/x", ne},
           {prim, "asin(2*x)/x", no},
           {known, "exp(x)/x", sf, "∫exp(x)/x dx = Ei(x) (exponential integral)"},
           {known, "log(log(x))", ne},
           {known, "exp(exp(x))", ne},
           {known, "sqrt(x^3 + 1)", ne, "∫√(x³+a) dx is non-elementary (elliptic integral)"},
           {known, "sqrt(x^4 - 2)", ne},
           {known, "x^x", ne, "∫x^x dx is non-elementary (no elementary closed form)"},
           {known, "sqrt(x^2 + 1)", no},
           {known, "sqrt(x^3 + x)", no},
           {known, "log(log(2*x))", no}},
          "RuleFamiliesSpecial.SpecialFunctionsAndFindings");
}

TEST(RuleFamiliesSpecial, Polylogarithms) {
    const auto over_linear = &integrate_log_over_linear;
    const auto linear_over_x = &integrate_log_linear_over_x;
    const auto squared = &integrate_log_squared_over_linear;
    check({{linear_over_x, "log(1 - 2*x)/x", sf, "∫log(1−ax)/x dx = −Li₂(ax)"},
           {linear_over_x, "log(1 + x)/x", sf, "∫log(1+ax)/x dx = −Li₂(−ax)"},
           {linear_over_x, "log(1 + 2*x)/x", sf},
           {linear_over_x, "log(2 + x)/x", no},
           {linear_over_x, "log(1 + x^2)/x", no},
           {linear_over_x, "log(1 + 2*y)/x", no},
           {linear_over_x, "log(1 + x)/x^2", no},
           {over_linear, "3*log(x)/(1 + 2*x)", sf, "∫c·log(x)/(1+ax) dx via Li₂"},
           {over_linear, "log(x)/(1 - x)", sf, "∫c·log(x)/(1−ax) dx via Li₂"},
           // a constant term other than 1 takes the factor c/a
           {over_linear, "log(x)/(3 + 2*x)", sf},
           {over_linear, "-5*log(x)/(2 - 7*x)", sf},
           {over_linear, "log(x)/(1 + x^2)", no},
           {over_linear, "log(x)/sin(x)", no},
           {over_linear, "log(2*x)/(1 + x)", no},
           {over_linear, "log(x)/(1 + x)^2", no},
           {squared, "log(x)^2/(1 - x)", sf, "∫log²(x)/(1−ax) dx via Li₃/Li₂"},
           // a != -1 takes the factor -1/a
           {squared, "log(x)^2/(1 + x)", sf, "∫log²(x)/(1+ax) dx via Li₃/Li₂"},
           {squared, "log(x)^2/(1 + x/4)", sf},
           {squared, "log(x)^2/(1 - x/3)", sf},
           {squared, "log(x)^2/(1 + 3*x)", sf},
           {squared, "log(x)^2/(2 + x)", no},
           {squared, "log(x)^3/(1 + x)", no},
           {squared, "2*log(x)^2/(1 + x)", no}},
          "RuleFamiliesSpecial.Polylogarithms");
}

TEST(RuleFamiliesAlgebraic, QuadraticDenominators) {
    const auto sym = &integrate_symbolic_atan_quadratic;
    const auto numeric = &integrate_atan_quadratic;
    const auto binomial = &integrate_symbolic_atan_binomial;
    const auto squared = &integrate_symbolic_atan_binomial_squared;
    check({{sym, "1/(x^2 + 2*x + 5)", yes, "symbolic atan: ∫1/(A·x²+B·x+C) dx"},
           {sym, "1/(3*x^2 + 2*x + 1)", yes},
           {sym, "1/(x^2 + y*x + 1)", yes},
           {sym, "1/(x^2 + y)", yes},
           {sym, "1/(x^2 + 2*x + 1)", no},
           {sym, "1/(x^2 - 1)", no},
           {sym, "1/(x^2 + 1 + sin(x))", no},
           {sym, "1/(x^3 + 1)", no},
           {sym, "1/(x + 1)", no},
           {sym, "1/(x^2 + x)", no},
           {numeric, "1/(x^2 + 2*x + 5)", yes, "atan form: ∫1/(ax²+bx+c) dx"},
           {numeric, "1/(2*x^2 + 2)", yes},
           {numeric, "1/(x^2 + x + 1)", yes},
           {numeric, "1/(x^2 + x/2 + 1)", yes},
           {numeric, "1/(1 - x^2)", no},
           {numeric, "1/(-x^2 + 2*x + 3)", no},
           {numeric, "1/(x^2 + y*x + 1)", no},
           {binomial, "1/(3*x^2 + y)", yes, "symbolic atan form: ∫1/(A·x²+C) dx"},
           {binomial, "1/(a*x^2 + b)", yes},
           {binomial, "1/(2*x^2 + 5)", yes},
           {binomial, "1/(-2*x^2 - 5)", yes},
           // a negative constant makes the arctangent form wrong: declined
           {binomial, "1/(x^2 - 3)", no},
           {binomial, "1/(a*x^2 - 3)", no},
           {binomial, "1/(-x^2 + 3)", no},
           {binomial, "1/(x^2 + x + 1)", no},
           {squared, "1/(a*x^2 + b)^2", yes, "symbolic atan form: ∫1/(A·x²+C)² dx"},
           {squared, "1/(3*x^2 + 2)^2", yes},
           {squared, "1/(x^2 - 3)^2", no},
           {squared, "1/(x^2)", no},
           {squared, "(x^2 + 1)^(-3)", no}},
          "RuleFamiliesAlgebraic.QuadraticDenominators");
}

TEST(RuleFamiliesAlgebraic, Radicals) {
    const auto inv = &integrate_inverse_power_times_sqrt_quadratic;
    const auto plus = &integrate_one_over_sqrt_plus_x;
    const auto asin2 = &integrate_one_over_sqrt_x_sqrt_a_minus_x;
    const auto asin1 = &integrate_one_over_sqrt_x_times_a_minus_x;
    const char* inv_text = "∫dx/(x^n·√(a+bx²)) via t=1/x + reduction";
    // The answers of the reciprocal-power rule are checked for x of both signs.
    check({{inv, "1/(x^2*sqrt(1 + x^2))", yes, inv_text},
           {inv, "x^(-2)*sqrt(1 + x^2)^(-1)", yes},
           {inv, "1/(x*sqrt(1 + x^2))", yes},
           {inv, "1/(x^3*sqrt(2 + 3*x^2))", yes},
           {inv, "1/(x^6*sqrt(5 - x^2))", yes},
           {inv, "1/(x^5*sqrt(4 + x^2))", yes},
           // a < 0: the arctangent form
           {inv, "1/(x*sqrt(x^2 - 4))", yes},
           {inv, "1/(x^3*sqrt(-2 + 3*x^2))", yes},
           {inv, "1/(x*sqrt(-1 - x^2))", no},
           {inv, "1/(x^2*sqrt(-1 - x^2))", no},
           {inv, "1/(x^7*sqrt(1 + x^2))", no},
           {inv, "1/(x^2*sqrt(1 + 3*x))", no},
           {inv, "1/(x^2*sqrt(x^2))", no},
           {plus, "1/(sqrt(1 + x^2) + x)", yes, "∫dx/(√(a+x²)+x) via rationalisation"},
           {plus, "1/(sqrt(4 + x^2) + x)", yes},
           {plus, "1/(sqrt(x^2 - 1) + x)", no},
           {plus, "1/(sqrt(2) + x)", no},
           {plus, "1/(sqrt(1 + x^2) + 2*x)", no},
           {plus, "1/((1 + x^2)^(1/2) + x)", no},
           {plus, "1/(sqrt(1 + x^2) + x + 1)", no},
           {asin2, "x^(-1/2)*sqrt(1 - x)^(-1)", yes, "∫1/(√x·√(1−x)) dx = 2·asin(√x)"},
           {asin2, "1/(sqrt(x)*sqrt(4 - x))", yes, "∫1/(√x·√(a−x)) dx = 2·asin(√(x/a))"},
           {asin2, "3*x^(-1/2)*(1 - x)^(-1/2)", yes},
           {asin2, "1/(sqrt(x)*sqrt(2 - x))", yes},
           {asin2, "1/sqrt(1 - x)", no},
           {asin2, "1/sqrt(x)", no},
           {asin2, "1/(sqrt(x)*sqrt(1 - x)*sqrt(2 - x))", no},
           {asin2, "1/(sqrt(x)*sqrt(x - 1))", no},
           {asin2, "x^(-1/4)*(1 - x)^(-1/2)", no},
           {asin2, "x*(1 - x)^(-1/2)", no},
           {asin1, "(x*(1 - x))^(-1/2)", yes, "∫1/√(x·(a-x)) dx = asin(2x/a - 1)"},
           {asin1, "(x*(4 - x))^(-1/2)", yes},
           // a < 0: the domain is a < x < 0, where asin(2x/a - 1) has the wrong sign
           {asin1, "(x*(-4 - x))^(-1/2)", yes},
           {asin1, "(x*(-3 - x))^(-1/2)", yes},
           {asin1, "(2*x*(1 - x))^(-1/2)", no},
           {asin1, "(x*(1 - 2*x))^(-1/2)", no},
           {asin1, "(x*(1 + x))^(-1/2)", no},
           {asin1, "(x*(1 - x)*(2 - x))^(-1/2)", no},
           {asin1, "sqrt(x*(1 - x))^(-1)", no}},
          "RuleFamiliesAlgebraic.Radicals");
}

}  // namespace
}  // namespace orvanel
