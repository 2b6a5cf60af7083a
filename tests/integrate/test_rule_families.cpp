// The rule families, each called on its own: which integrands a rule answers, with what and
// under which text, and which it declines. Every answer is also differentiated back.
#include <gtest/gtest.h>

#include "integrate/integrate.h"
#include "integrate/rule_table.h"
#include "integrate_testing.h"
#include "kernel/printer_infix.h"

namespace orvanel {
namespace {

using testing::check_rule_cases;
using testing::RuleCase;

// The rule is handed raw integrands with no engine in front of it, so the shape of the expression
// decides the match. sqrt(x) and x^(1/2) get the same answer under different texts, since each
// spelling has its own entry. A bare symbol other than x counts as a constant, while sin(a) is
// declined although it is free of x as well.
TEST(RuleFamilies, ConstantsAndPowers) {
    const auto r = &integrate_constant_and_power;
    // Shared by the cases that take the general power formula; x, sqrt(x) and x^(-1) report texts
    // of their own. For x^(-1) the formula would divide by n + 1 = 0, hence the logarithm.
    const char* power = "∫x^n dx = x^(n+1)/(n+1)";
    check_rule_cases(
        {
            {r, "0", "0", "∫0 dx = 0"},
            {r, "5", "5*x", "∫c dx = c·x"},
            {r, "a", "x*a", "∫c dx = c·x"},
            {r, "sqrt(x)", "2/3*x^(3/2)", "∫√x dx = 2/3·x^(3/2)"},
            {r, "x", "1/2*x^2", "∫x dx = x²/2"},
            {r, "x^(-1)", "log(x)", "∫x^(-1) dx = log(x)"},
            {r, "x^3", "1/4*x^4", power},
            {r, "x^(-2)", "-x^-1", power},
            {r, "x^(1/2)", "2/3*x^(3/2)", power},
            {r, "x^a", "(1 + a)^-1*x^(1 + a)", power},
            {r, "(x^a)^b", "x^(1 + b*a)*(1 + b*a)^-1", "∫x^(n·m) dx = x^(n·m+1)/(n·m+1)"},
            // n*m + 1 folds to 0: no match rather than a division by zero
            {r, "(x^a)^(-1/a)", nullptr},
            {r, "sin(a)", nullptr},
            {r, "(x+1)^2", nullptr},
            {r, "x^x", nullptr},
            {r, "sqrt(2*x)", nullptr},
        },
        "RuleFamilies.ConstantsAndPowers");
}

// The coefficient c is gathered from every term containing x, and the rest of the exponent passes
// through unchanged: a*x+b*x gives c = a + b, and 2*x+3*y+1 gives c = 2 with 3*y + 1 kept inside
// the exponential. exp(3) has no x term, so c would be 0 and there is nothing to divide by.
TEST(RuleFamilies, ExponentialOfLinearArgument) {
    const auto r = &integrate_exp_linear;
    const char* text = "∫exp(c·x+d) dx = exp(c·x+d)/c";
    check_rule_cases(
        {
            {r, "exp(x)", "exp(x)", "∫exp(x) dx = exp(x)"},
            {r, "exp(2*x+1)", "1/2*exp(1 + 2*x)", text},
            {r, "exp(a*x)", "a^-1*exp(x*a)", text},
            {r, "exp(a*x+b*x)", "(b + a)^-1*exp(b*x + x*a)", text},
            {r, "exp(2*x+3*y+1)", "1/2*exp(1 + 3*y + 2*x)", text},
            {r, "exp(3)", nullptr},
            {r, "exp(x^2)", nullptr},
            {r, "exp(sin(x))", nullptr},
        },
        "RuleFamilies.ExponentialOfLinearArgument");
}

// Reciprocal functions and negative powers are separate entries that must agree. cos(x)^(-1)
// repeats the answer and text of sec(x), but sin(x)^(-1) gives log(tan(x/2)) where csc(x) gives
// -log(csc(x) + cot(x)). Both are correct, because csc(x) + cot(x) = cot(x/2).
TEST(RuleFamilies, BasicTrigonometric) {
    const auto r = &integrate_trig_basic;
    const char* sec = "∫sec(x) dx = log|sec(x)+tan(x)|";
    const char* sec2 = "∫sec²(x) dx = tan(x)";
    const char* csc2 = "∫csc²(x) dx = -cot(x)";
    // Products match in either factor order, as sec(x)*tan(x) and tan(x)*sec(x) show, but a
    // constant factor in front is enough for a decline. sin(2*x) is declined here and answered by
    // integrate_trig_linear. The texts write absolute values in the logarithms while the printed
    // answers carry none.
    check_rule_cases(
        {
            {r, "sin(x)", "-cos(x)", "∫sin(x) dx = -cos(x)"},
            {r, "cos(x)", "sin(x)", "∫cos(x) dx = sin(x)"},
            {r, "tan(x)", "-log(cos(x))", "∫tan(x) dx = -log|cos(x)|"},
            {r, "cot(x)", "log(sin(x))", "∫cot(x) dx = log|sin(x)|"},
            {r, "sec(x)", "log(tan(x) + sec(x))", sec},
            {r, "csc(x)", "-log(csc(x) + cot(x))", "∫csc(x) dx = -log|csc(x)+cot(x)|"},
            {r, "sec(x)^2", "tan(x)", sec2},
            {r, "csc(x)^2", "-cot(x)", csc2},
            {r, "sech(x)^2", "tanh(x)", "∫sech²(x) dx = tanh(x)"},
            {r, "csch(x)^2", "-coth(x)", "∫csch²(x) dx = -coth(x)"},
            {r, "cos(x)^(-1)", "log(tan(x) + sec(x))", sec},
            {r, "cos(x)^(-2)", "tan(x)", sec2},
            {r, "sin(x)^(-2)", "-cot(x)", csc2},
            {r, "sin(x)^(-1)", "log(tan(1/2*x))", "∫csc(x) dx = log(tan(x/2))"},
            {r, "cot(x)^2", "-x - cot(x)", "∫cot²(x) dx = -cot(x) - x"},
            {r, "sinh(x)^2", "1/2*sinh(x)*cosh(x) - 1/2*x", "∫sinh²(x) dx = sinh(x)cosh(x)/2 − x/2"},
            {r, "cosh(x)^2", "1/2*sinh(x)*cosh(x) + 1/2*x", "∫cosh²(x) dx = x/2 + sinh(x)cosh(x)/2"},
            {r, "cosh(x)^(-2)", "tanh(x)", "∫sech²(x) dx = tanh(x)"},
            {r, "sinh(x)^(-2)", "-coth(x)", "∫csch²(x) dx = -coth(x)"},
            {r, "cosh(x)^(-1)", "2*atan(tanh(1/2*x))", "∫sech(x) dx = 2·atan(tanh(x/2))"},
            {r, "sinh(x)^(-1)", "log(tanh(1/2*x))", "∫csch(x) dx = log(tanh(x/2))"},
            {r, "sec(x)*tan(x)", "sec(x)", "∫sec(x)·tan(x) dx = sec(x)"},
            {r, "tan(x)*sec(x)", "sec(x)", "∫sec(x)·tan(x) dx = sec(x)"},
            {r, "csc(x)*cot(x)", "-csc(x)", "∫csc(x)·cot(x) dx = -csc(x)"},
            {r, "tan(x)*sec(x)^2", "1/2*tan(x)^2", "∫sec²(x)·tan(x) dx = tan²(x)/2"},
            {r, "cot(x)*csc(x)^2", "-1/2*cot(x)^2", "∫csc²(x)·cot(x) dx = -cot²(x)/2"},
            {r, "sin(y)", nullptr},
            {r, "sin(2)", nullptr},
            {r, "sinh(x)", nullptr},
            {r, "sec(x)^3", nullptr},
            {r, "tan(x)^2", nullptr},
            {r, "sinh(x)^(1/2)", nullptr},
            {r, "sec(x)*tan(y)", nullptr},
            {r, "2*sec(x)*tan(x)", nullptr},
            {r, "sin(2*x)", nullptr},
        },
        "RuleFamilies.BasicTrigonometric");
}

// The multiple has to be a number: a symbolic a, an offset or a further symbol such as y leads to
// a decline, and plain sin(x) is left to integrate_trig_basic. The sign of the multiple is not
// moved out of the argument: for sin(-3*x) the formula gives -cos(-3*x)/(-3), which is the
// expected 1/3*cos(-3*x).
TEST(RuleFamilies, SineAndCosineOfAMultiple) {
    const auto r = &integrate_trig_linear;
    check_rule_cases(
        {
            {r, "sin(2*x)", "-1/2*cos(2*x)", "∫sin(ax) dx = -cos(ax)/a"},
            {r, "cos(1/2*x)", "2*sin(1/2*x)", "∫cos(ax) dx = sin(ax)/a"},
            {r, "cos(x*3)", "1/3*sin(3*x)", "∫cos(ax) dx = sin(ax)/a"},
            {r, "sin(-3*x)", "1/3*cos(-3*x)", "∫sin(ax) dx = -cos(ax)/a"},
            {r, "sin(2*x+1)", nullptr},
            {r, "sin(a*x)", nullptr},
            {r, "tan(2*x)", nullptr},
            {r, "sin(2*x*y)", nullptr},
            {r, "sin(x)", nullptr},
        },
        "RuleFamilies.SineAndCosineOfAMultiple");
}

TEST(RuleFamilies, LinearAndBinomialPowers) {
    // Handles a denominator x + a with coefficient 1 on x, where a may be any of the x-free terms
    // tried here, such as sin(a) or -y. 2*x+1 is declined, and so is 1/x, which has no added term.
    const auto lin = &integrate_one_over_linear;
    // Symbolic exponents are answered and the numeric power (x+1)^3 is declined. Nested powers are
    // multiplied first, so ((x+1)^a)^b is treated as n = b*a.
    const auto pow = &integrate_linear_power;
    // The formula divides by a, so (x^2)^(-3/2), where a = 0, must be declined. A linear term in x
    // or a symbolic coefficient on x^2 is declined too.
    const auto m32 = &integrate_binomial_minus_three_halves;
    const auto red = &integrate_binomial_power_reduction;
    const char* power = "∫(c·x+d)^n dx = (c·x+d)^(n+1)/(c·(n+1))";
    const char* three_halves = "∫(a+bx²)^(-3/2) dx = x/(a·√(a+bx²))";
    // One step gives x/(2a(k-1)(a+bx²)^(k-1)) plus (2k-3)/(2a(k-1)) times the integral for k - 1.
    // With a = b = 1 and k = 3 the factors are 1/4 and 3/4, and the bracket after 3/4 is the
    // complete answer for k = 2.
    const char* reduction = "∫1/(a+bx²)^k dx (reduction)";
    // Expected strings are the rule's own output, so unfolded pieces such as sqrt(1)^-1 belong in
    // them. The reduction declines 1 - x^2 because its last level is a real arctangent, which
    // needs a and b of equal sign; integrate_binomial_inverse_square is tried on that binomial in
    // the next test.
    check_rule_cases(
        {
            {lin, "1/(x+sin(a))", "log(x + sin(a))", "∫dx/(x+a) = log(x+a)"},
            {lin, "1/(x-y)", "log(x - y)", "∫dx/(x+a) = log(x+a)"},
            {lin, "1/(2*x+1)", nullptr},
            {lin, "1/(x^2+1)", nullptr},
            {lin, "1/x", nullptr},
            {pow, "(x+1)^a", "(1 + a)^-1*(1 + x)^(1 + a)", power},
            {pow, "(2*x+1)^a", "1/2*(1 + a)^-1*(1 + 2*x)^(1 + a)", power},
            {pow, "((x+1)^a)^b", "(1 + x)^(1 + b*a)*(1 + b*a)^-1", power},
            {pow, "(a*x+1)^n", "(1 + x*a)^(1 + n)*(1 + n)^-1*a^-1", power},
            {pow, "(x+1)^3", nullptr},
            {pow, "(x^2+1)^a", nullptr},
            {pow, "(x+1)^x", nullptr},
            {m32, "(1+x^2)^(-3/2)", "x*(1 + x^2)^(-1/2)", three_halves},
            {m32, "(4+2*x^2)^(-3/2)", "1/4*x*(4 + 2*x^2)^(-1/2)", three_halves},
            {m32, "(1-x^2)^(-3/2)", "x*(1 - x^2)^(-1/2)", three_halves},
            {m32, "(x^2)^(-3/2)", nullptr},
            {m32, "(1+x+x^2)^(-3/2)", nullptr},
            {m32, "(1+y*x^2)^(-3/2)", nullptr},
            {red, "(1+x^2)^(-2)", "1/2*x*(1 + x^2)^-1 + 1/2*sqrt(1)^-1*atan(x*sqrt(1))", reduction},
            {red, "(1+x^2)^(-3)", "1/4*x*(1 + x^2)^-2 + 3/4*(1/2*x*(1 + x^2)^-1 + 1/2*sqrt(1)^-1*atan(x*sqrt(1)))",
             reduction},
            {red, "(2+x^2)^(-2)", "1/4*x*(2 + x^2)^-1 + 1/4*sqrt(2)^-1*atan(x*sqrt(1/2))", reduction},
            // a, b < 0: the arctangent level takes the sign of a
            {red, "(-1-x^2)^(-2)", "-1/2*x*(-1 - x^2)^-1 + 1/2*sqrt(1)^-1*atan(x*sqrt(1))", reduction},
            {red, "(1-x^2)^(-2)", nullptr},
            {red, "(1+x^2)^(-1)", nullptr},
            {red, "(1+x^2)^(-300)", nullptr},  // beyond the reduction limit
        },
        "RuleFamilies.LinearAndBinomialPowers");
}

// The square of a binomial goes back into the engine for 1/Q: the rule answers exactly when the
// engine integrates 1/Q, and then with a true antiderivative.
TEST(RuleFamilies, InverseSquareOfBinomialFollowsTheEngine) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("RuleFamilies.InverseSquareOfBinomialFollowsTheEngine"));
    // The binomials cover both sign patterns: 3 + x^2 has coefficients of equal sign, the other
    // two of opposite sign.
    for (const char* q : {"1 - x^2", "3 + x^2", "2 - 5*x^2"}) {
        SCOPED_TRACE(q);
        const Expr Q = testing::parse_text(ctx, q);
        // Q^-2 and, below, Q^-1 are built from the same Q, so the rule and the engine are asked
        // about the same binomial.
        const Expr f = ctx.pow(Q, ctx.make_integer(-2));
        const std::optional<IntegrationResult> r = integrate_binomial_inverse_square(ctx, f, "x");
        // The expectation is computed, not fixed: if the engine gains or loses the ability to
        // integrate 1/Q, the rule has to follow, and this line needs no edit.
        EXPECT_EQ(r.has_value(), integrate_step(ctx, ctx.pow(Q, ctx.make_integer(-1)), "x").ok);
        // A decline can be a legitimate outcome here, so the result is dereferenced only when
        // present.
        if (r) {
            EXPECT_EQ(testing::derivative_mismatch(ctx, r->antiderivative, f, "x", rng), "");
        }
    }
    // These decline whatever the engine can do: a zero constant term, a linear base, and an
    // exponent other than -2.
    for (const char* declined : {"(x^2)^(-2)", "(1+x)^(-2)", "(1+x^2)^(-3)"}) {
        EXPECT_FALSE(integrate_binomial_inverse_square(ctx, testing::parse_text(ctx, declined), "x")) << declined;
    }
}

// Four rules divide the logarithmic integrands between them. x^(-1)*log(x) is declined by the
// log-power rule and answered by the over-x rule, while x^(-1)*log(x)^(-3) goes the other way.
TEST(RuleFamilies, Logarithms) {
    const auto pw = &integrate_log_powers;
    const auto over_x = &integrate_log_power_over_x;
    // By parts, log(x)/(1-x) minus the integral of 1/(x(1-x)) yields the three expected terms. The
    // match is tied to the base 1 - x and the exponent -2.
    const auto sq = &integrate_log_over_one_minus_x_squared;
    // Integration by parts leaves cos(bx)/x or sin(bx)/x, which is where Ci and Si come from. The
    // logarithm's argument must be x itself: log(2*x) is declined.
    const auto trig = &integrate_trig_times_log;
    // For k = 3 this is -1/(2·log(x)^2). k = 1 would make k - 1 zero, so that case has its own
    // answer, log(log(x)).
    const char* recip = "∫dx/(x·log(x)^k) = -1/((k−1)·log(x)^{k−1})";
    // A numeric factor is carried along, so 3*log(x)^4/x becomes 3/5*log(x)^5, but a symbolic
    // factor y is declined.
    const char* over = "∫log(x)^n/x dx = log(x)^(n+1)/(n+1)";
    check_rule_cases(
        {
            {pw, "log(x)", "x*log(x) - x", "∫log(x) dx = x·log(x) - x"},
            {pw, "log(x)^2", "2*x - 2*x*log(x) + x*log(x)^2", "∫log²(x) dx = x·log²(x) - 2x·log(x) + 2x"},
            {pw, "log(x)^3", "x*log(x)^3 - 3*(2*x - 2*x*log(x) + x*log(x)^2)", "∫log^n(x) reduction"},
            {pw, "x^(-1)*log(x)^(-1)", "log(log(x))", "∫dx/(x·log x) = log(log x)"},
            {pw, "x^(-1)*log(x)^(-3)", "-(2*log(x)^2)^-1", recip},
            {pw, "1/(x*log(x)^3)", "-(2*log(x)^2)^-1", recip},
            {pw, "log(y)", nullptr},
            {pw, "log(x)^11", nullptr},
            {pw, "log(x)^(1/2)", nullptr},
            {pw, "1/(x*log(x))", nullptr},  // a bare log(x) is no log power
            {pw, "x^(-1)*log(x)^(-13)", nullptr},
            {pw, "x^(-1)*log(x)^(-3/2)", nullptr},
            {pw, "x/log(x)", nullptr},
            {pw, "2/(x*log(x))", nullptr},
            {pw, "x^(-1)*log(x)", nullptr},
            {over_x, "x^(-1)*log(x)", "1/2*log(x)^2", over},
            {over_x, "3*x^(-1)*log(x)^4", "3/5*log(x)^5", over},
            {over_x, "x^(-1)*log(x)^(-2)", nullptr},
            {over_x, "log(x)^(1/2)/x", nullptr},
            {over_x, "log(x)/x^2", nullptr},
            {over_x, "y*log(x)/x", nullptr},
            {sq, "log(x)*(1-x)^(-2)", "(1 - x)^-1*log(x) - log(x) + log(1 - x)",
             "∫log(x)/(1−x)² dx = log x/(1−x) + log(1−x) − log x"},
            {sq, "log(x)*(1+x)^(-2)", nullptr},
            {sq, "log(x)*(1-2*x)^(-2)", nullptr},
            {sq, "log(x)*(1-x)^(-3)", nullptr},
            {trig, "sin(x)*log(x)", "-log(x)*cos(x) + Ci(x)", "∫sin(bx)·log(x) dx = −cos(bx)·log(x)/b + Ci(bx)/b"},
            {trig, "log(x)*cos(3*x)", "1/3*log(x)*sin(3*x) - 1/3*Si(3*x)", "∫cos(bx)·log(x) dx = sin(bx)·log(x)/b − Si(bx)/b"},
            {trig, "sin(2*x^2)*log(x)", nullptr},
            {trig, "sin(2*x)*log(2*x)", nullptr},
            {trig, "tan(x)*log(x)", nullptr},
        },
        "RuleFamilies.Logarithms");
}

// log(x)^10 reduces through the table down to log(x)^2; the closed form is checked by its
// derivative, not by its (long) printed form.
TEST(RuleFamilies, LogarithmPowerReductionReachesTheSquare) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("RuleFamilies.LogarithmPowerReductionReachesTheSquare"));
    // The power 10 is still accepted, whereas the table above expects log(x)^11 to be declined.
    // Each step replaces the integral of log(x)^n by x*log(x)^n - n times that of log(x)^(n-1), so
    // eight steps lead from 10 to 2.
    const Expr f = testing::parse_text(ctx, "log(x)^10");
    const std::optional<IntegrationResult> r = integrate_log_powers(ctx, f, "x");
    // This must be fatal, because the lines below dereference r; the presence check also has to
    // come before r->ok.
    ASSERT_TRUE(r && r->ok);
    // The reported text is that of the outermost step, not the one log(x)^2 has when integrated
    // alone.
    EXPECT_EQ(r->text, "∫log^n(x) reduction");
    EXPECT_EQ(testing::derivative_mismatch(ctx, r->antiderivative, f, "x", rng), "");
}

}  // namespace
}  // namespace orvanel
