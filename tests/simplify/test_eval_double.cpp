#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/eval_double.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::parse_text;

double eval_text(Context& ctx, const std::string& text, const NumericBindings& b = {}) {
    return evaluate_numeric(parse_text(ctx, text), b);
}

TEST(EvalDouble, SumOfTenTenthsIsExactlyOne) {
    Context ctx;
    NumericBindings b;
    std::string text;
    for (int i = 0; i < 10; ++i) {
        b["a" + std::to_string(i)] = 0.1;
        text += (i ? " + a" : "a") + std::to_string(i);
    }
    EXPECT_EQ(eval_text(ctx, text, b), 1.0);
}

TEST(EvalDouble, KnownValues) {
    struct Case {
        const char* text;
        double want;
        double tol;  // 0: exactly
    };
    const double pi = 3.141592653589793;
    const Case cases[] = {
        {"pi + Pi + PI + Pi()", 4 * pi, 0},
        {"e + E", 2 * 2.718281828459045, 0},
        {"EulerGamma() + Catalan", 0.5772156649015329 + 0.915965594177219, 0},
        {"Erfi(0.01)", 0.011283791670955126, 0},
        {"Erfi(1)", 1.6504257587975429, 3e-15},
        {"AiryAi(0)", 0.3550280538878172, 0},
        {"AiryBi(0)", 0.6149266274460007, 0},
        {"AiryAi(1)", 0.1352924163128814, 1e-15},
        {"AiryBi(1)", 1.2074235949528713, 1e-15},
        {"BesselJ(0, 1)", 0.7651976865579666, 0},
        {"BesselJ(-1, 1)", -0.44005058574493355, 1e-15},
        {"BesselJ(1, -1)", -0.44005058574493355, 1e-15},
        {"BesselJ(2, -1)", 0.11490348493190049, 1e-15},
        {"BesselJ(-1/2, 2)", std::sqrt(2 / (pi * 2)) * std::cos(2.0), 1e-15},
        {"atan2(1, 1)", pi / 4, 0},
        {"Zeta(2)", pi * pi / 6, 1e-15},
        {"Zeta(4)", std::pow(pi, 4) / 90, 1e-15},
        {"Zeta(3)", 1.2020569031595942, 1e-15},
        {"Zeta(0)", -0.5, 0},
        {"Zeta(-2)", 0, 0},
        {"Zeta(-1)", -1.0 / 12, 1e-15},
        {"Zeta(200)", 1.0, 0},
        {"factorial(5)", 120, 0},
        {"Gamma(0.5)", std::sqrt(pi), 1e-15},
        {"Hypergeometric2F1(1, 1, 2, 1/2)", 2 * std::log(2.0), 3e-15},
        {"Hypergeometric2F1(1, 1, 2, -3)", std::log(4.0) / 3, 1e-15},
        {"Hypergeometric2F1(1/2, 1/2, 3/2, 1/4)", pi / 3, 1e-15},
        {"Hypergeometric2F1(1, 1, 3, 1)", 2, 1e-15},
        {"Hypergeometric2F1(-2, 1, 1, 3)", 4, 0},
        {"2^10 - sqrt(16)*abs(-1)", 1020, 0},
    };
    Context ctx;
    for (const Case& c : cases) {
        const double got = eval_text(ctx, c.text);
        if (c.tol == 0) { EXPECT_EQ(got, c.want) << c.text; }
        else EXPECT_NEAR(got, c.want, c.tol * std::fmax(1.0, std::fabs(c.want))) << c.text;
    }
}

TEST(EvalDouble, OutsideTheDomainIsNanNotAnError) {
    Context ctx;
    for (const char* text : {"Zeta(1)", "sqrt(-1)", "acosh(1/2)",
                             "Hypergeometric2F1(1, 1, 1, 2)", "Hypergeometric2F1(1, 1, 2, 1)", "BesselJ(1/2, -1)"})
        EXPECT_TRUE(std::isnan(eval_text(ctx, text))) << text;
    EXPECT_TRUE(std::isinf(eval_text(ctx, "Gamma(0)")));
}

// Airy, Erfi and Zeta across their ranges (series, asymptotic and reflected
// regions, both sides of each switch-over) against stored peer values.
TEST(EvalDouble, SpecialFunctionsAgainstStoredReference) {
    std::ifstream in(testing::data_dir() + "/special_double_reference.txt");
    ASSERT_TRUE(in) << testing::data_dir();
    Context ctx;
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string fn, arg, value;
        fields >> fn >> arg >> value;
        const double want = std::strtod(value.c_str(), nullptr);
        const double got = eval_text(ctx, fn + "(" + arg + ")");
        EXPECT_NEAR(got, want, 1e-13 * std::fabs(want)) << line;
        ++cases;
    }
    EXPECT_GT(cases, 70);
}

TEST(EvalDouble, ConstantsComeBeforeBindings) {
    Context ctx;
    const NumericBindings b = {{"e", 5.0}, {"pi", 7.0}, {"x", 2.0}};
    EXPECT_EQ(eval_text(ctx, "e*x", b), 2 * 2.718281828459045);
    EXPECT_EQ(eval_text(ctx, "pi", b), 3.141592653589793);
}

TEST(EvalDouble, Errors) {
    struct Case {
        const char* text;
        int code;
        const char* message;
    };
    const char* unsupported = "numeric evaluation unsupported for expression";
    const Case cases[] = {
        {"x", kErrInvalidArgument, "missing numeric value for symbol x"},
        {"Ei(x)", kErrInvalidArgument, "missing numeric value for symbol x"},
        {"Ei(1)", kErrUnsupported, unsupported},
        {"LambertW(1)", kErrUnsupported, unsupported},
        {"Polylog(2, x)", kErrInvalidArgument, "missing numeric value for symbol x"},
        {"Polylog(2, 1/2)", kErrUnsupported, unsupported},
    };
    Context ctx;
    for (const Case& c : cases) {
        try {
            eval_text(ctx, c.text);
            ADD_FAILURE() << c.text << " did not throw";
        } catch (const Error& err) {
            EXPECT_EQ(err.code(), c.code) << c.text;
            EXPECT_EQ(std::string(err.what()), c.message) << c.text;
        }
    }
}

}  // namespace
}  // namespace orvanel
