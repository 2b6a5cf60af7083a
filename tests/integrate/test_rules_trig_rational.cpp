// The quartic-denominator rules and the rules for rational functions of sin, cos and tan,
// each called on its own; every answer is differentiated back.
#include <gtest/gtest.h>

#include "integrate/rule_table.h"
#include "integrate_testing.h"

namespace orvanel {
namespace {

using testing::check_rule_cases;

TEST(RuleFamilies, QuarticDenominators) {
    const auto one = &integrate_one_over_quartic;
    const auto sq = &integrate_x_squared_over_quartic;
    check_rule_cases(
        {
            {one, "1/(x^4 + 1)", "1/8*(-log(1 + x^2 - x*sqrt(2)) + log(1 + x^2 + x*sqrt(2)))*sqrt(2) + 1/4*(atan(-1 + x*sqrt(2)) + atan(1 + x*sqrt(2)))*sqrt(2)", "∫1/(x⁴+1) dx"},
            {one, "1/(1 + x^4)", "1/8*(-log(1 + x^2 - x*sqrt(2)) + log(1 + x^2 + x*sqrt(2)))*sqrt(2) + 1/4*(atan(-1 + x*sqrt(2)) + atan(1 + x*sqrt(2)))*sqrt(2)", "∫1/(x⁴+1) dx"},
            {one, "1/(x^4 - 1)", "-1/2*atan(x) + 1/4*log(-1 + x) - 1/4*log(1 + x)", "∫1/(x⁴-1) dx"},
            {one, "1/(x^4 + 2)", nullptr},
            {one, "1/x^4", nullptr},
            {one, "1/(x^4 + x + 1)", nullptr},
            {one, "1/(2*x^4 + 1)", nullptr},
            {one, "1/(x^4 + 1)^2", nullptr},
            {one, "x^2/(x^4 + 1)", nullptr},
            {sq, "x^2/(x^4 + 1)", "1/4*(atan(-1 + x*sqrt(2)) + atan(1 + x*sqrt(2)))*sqrt(2) + 1/8*(-log(1 + x^2 + x*sqrt(2)) + log(1 + x^2 - x*sqrt(2)))*sqrt(2)", "∫x²/(x⁴+1) dx"},
            {sq, "x^2/(x^4 - 1)", "1/4*log(-1 + x) - 1/4*log(1 + x) + 1/2*atan(x)", "∫x²/(x⁴-1) dx"},
            {sq, "x^2/(x^4 + 3)", nullptr},
            {sq, "x/(x^4 + 1)", nullptr},
        },
        "RuleFamilies.QuarticDenominators");
}

TEST(RuleFamilies, TrigonometricRational) {
    const auto plus = &integrate_one_over_one_plus_trig;
    const auto w = &integrate_weierstrass;
    const auto special = &integrate_trig_rational_special;
    const auto tan = &integrate_one_over_tan_forms;
    const char* atan_text = "Weierstrass (atan): ∫1/(a+b·sin+c·cos) dx";
    const char* log_text = "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx";
    check_rule_cases(
        {
            {plus, "1/(1 + cos(x))", "tan(1/2*x)", "∫1/(1+cos(x)) dx = tan(x/2)"},
            {plus, "1/(1 - cos(x))", "-cot(1/2*x)", "∫1/(1-cos(x)) dx = -cot(x/2)"},
            {plus, "1/(1 + sin(x))", "-sec(x) + tan(x)", "∫1/(1+sin(x)) dx = tan(x) - sec(x)"},
            {plus, "1/(1 - sin(x))", "tan(x) + sec(x)", "∫1/(1-sin(x)) dx = tan(x) + sec(x)"},
            {plus, "1/(1 - 2*cos(x))", nullptr},
            {plus, "1/(2 + cos(x))", nullptr},
            {w, "1/(2 + cos(x))", "2*sqrt(3)^-1*atan(sqrt(3)^-1*tan(1/2*x))", atan_text},
            {w, "1/(1 - 2*cos(x))", "2*sqrt(12)^-1*(-log(abs(6*tan(1/2*x) + sqrt(12))) + log(abs(6*tan(1/2*x) - sqrt(12))))", log_text},
            {w, "1/(sin(x) + cos(x))", "2*sqrt(8)^-1*(-log(abs(2 - 2*tan(1/2*x) + sqrt(8))) + log(abs(2 - sqrt(8) - 2*tan(1/2*x))))", log_text},
            {w, "1/(3 + 2*sin(x) - cos(x))", "2*sqrt(4)^-1*atan(sqrt(4)^-1*(2 + 4*tan(1/2*x)))", atan_text},
            {w, "1/(1 + sin(x) + cos(x))", "log(abs(1 + tan(1/2*x)))", log_text},  // no t^2 term
            {w, "1/(1 + cos(x))", nullptr},                // D = 0: entry 43's integrand
            {w, "1/(2 + 2*sin(x)*cos(x))", nullptr},
            {w, "1/(3 + sin(x)^2)", nullptr},
            {w, "1/(2 + sin(2*x))", nullptr},
            {special, "sin(x)/(1 + sin(x))", "x - tan(x) + sec(x)", "∫sin/(1+sin) dx = x - tan + sec"},
            {special, "cos(x)/(sin(x) + cos(x))", "1/2*(x + log(sin(x) + cos(x)))", "∫cos/(sin+cos) dx = (x+log(sin+cos))/2"},
            {special, "sin(x)*cos(x)/(1 + sin(x)^2)", "1/2*log(1 + sin(x)^2)", "∫sin·cos/(1+sin²) dx = log(1+sin²)/2"},
            {special, "cos(x)/(1 + cos(x))", "x - tan(1/2*x)", "∫cos/(1+cos) dx = x - tan(x/2)"},
            {special, "cos(x)/(1 + cos(x) + sin(x)^2)", nullptr},
            {special, "cos(x)/(1 + sin(x) + cos(x))", nullptr},
            {special, "2*sin(x)/(1 + sin(x))", nullptr},
            {special, "sin(x)/((1 + sin(x))*(2 + x))", nullptr},
            {tan, "1/(1 + tan(x)^2)", "1/4*sin(2*x) + 1/2*x", "∫1/(1+tan²) dx = x/2 + sin(2x)/4"},
            {tan, "1/(1 + tan(x))", "1/2*x + 1/2*log(sin(x) + cos(x))", "∫1/(a+b·tan) dx"},
            {tan, "1/(3 - 2*tan(x))", "3/13*x - 2/13*log(3*cos(x) - 2*sin(x))", "∫1/(a+b·tan) dx"},
            {tan, "1/(1 + 2*tan(x) + tan(x)^2)", nullptr},
            {tan, "1/(3 + 2*x*tan(x))", nullptr},
            {tan, "1/(1 + tan(2*x))", nullptr},
        },
        "RuleFamilies.TrigonometricRational");
}

}  // namespace
}  // namespace orvanel
