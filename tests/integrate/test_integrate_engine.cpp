// The entry, the recursive driver, the structural methods, integration by parts and the tidying
// of antiderivatives.
#include <gtest/gtest.h>

#include <string>

#include "integrate/integrate.h"
#include "integrate_testing.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "simplify/simplifier.h"

namespace orvanel {
namespace {

using testing::parse_text;

TEST(IntegrateEntry, PolynomialTermsAndMethods) {
    Context ctx;
    struct Case {
        const char* integrand;
        const char* var;
        const char* answer;
        const char* method;
    };
    const Case cases[] = {
        {"3*x^2 + 2*x^(-1) + 5", "x", "x^3 + 5*x + 2*log(x)", "term-by-term polynomial integration"},
        {"x^(-1)", "x", "log(x)", "polynomial integration"},  // no absolute value
        {"2*x*y", "x", "y*x^2", "polynomial integration"},
        {"7", "x", "7*x", "polynomial integration"},
        {"x^3", "x", "1/4*x^4", "polynomial integration"},
        {"t^2*x", "t", "1/3*x*t^3", "polynomial integration"},
        // x alone is no monomial term; the quotient reducer splits every sum that reaches it
        {"x + 1", "x", "x + 1/2*x^2", "trig-quotient sin^n/cos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const IntegrationOutcome o = integrate(ctx, parse_text(ctx, c.integrand), c.var);
        EXPECT_TRUE(o.ok);
        EXPECT_EQ(to_string(o.antiderivative), c.answer);
        EXPECT_EQ(o.method, c.method);
    }
}

TEST(IntegrateDriver, NormalisesTheIntegrand) {
    Context ctx;
    struct Case {
        const char* integrand;
        const char* answer;
    };
    const Case cases[] = {
        {"sqrt(x)^3", "2/5*x^(5/2)"},   // sqrt(u)^k as u^(k/2)
        {"E^(2*x)", "1/2*exp(2*x)"},    // powers of e and E as exp
        {"e^x*sin(x)", "1/2*sin(x)*exp(x) - 1/2*cos(x)*exp(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const IntegrationResult r = integrate_step(ctx, parse_text(ctx, c.integrand), "x");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(to_string(r.antiderivative), c.answer);
    }
    // The failure carries the integrand after the normalisation.
    const IntegrationResult r = integrate_step(ctx, parse_text(ctx, "e^(x^2)*sin(x)"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(to_string(r.antiderivative), "sin(x)*exp(x^2)");
}

// Nested calls past the limit fail at once with the unchanged integrand, and the counter is
// balanced on every way out, an Error included.
TEST(IntegrateDriver, DepthLimitAndBalancedCounter) {
    Context ctx;
    EXPECT_EQ(integration_depth(), 0);
    // Each level of (cos(x) + (...)*exp(y)) costs two nested calls (the constant factor, then
    // linearity): 20 levels integrate, 30 levels pass the limit and fail without an error.
    const auto nested = [&](int levels) {
        std::string text = "sin(x)";
        for (int i = 0; i < levels; ++i) text = "cos(x) + (" + text + ")*exp(y)";
        return integrate_step(ctx, parse_text(ctx, text), "x");
    };
    EXPECT_TRUE(nested(20).ok);
    EXPECT_EQ(integration_depth(), 0);
    EXPECT_FALSE(nested(30).ok);
    EXPECT_EQ(integration_depth(), 0);

    // An Error inside a nested call leaves the counter where it was.
    EXPECT_THROW(integrate_step(ctx, parse_text(ctx, "x*FresnelS(x)^(-1)*y + sin(x)"), "x"), Error);
    EXPECT_EQ(integration_depth(), 0);
}

TEST(IntegrateStructural, SumFailsWithItsFirstFailingTerm) {
    Context ctx;
    const IntegrationResult r = integrate_structural(ctx, parse_text(ctx, "x^2 + sin(sin(x))"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(to_string(r.antiderivative), "sin(sin(x))");
    EXPECT_EQ(r.text, "requires deeper Risch implementation");
}

TEST(IntegrateStructural, ExponentialFamilies) {
    Context ctx;
    struct Case {
        const char* integrand;
        bool ok;
        bool non_elementary;
        const char* answer;
        const char* text;
    };
    const Case cases[] = {
        {"3*exp(2*x)*x^(-1)", false, true, "3*Ei(2*x)", "∫e^(a·x)/x dx = Ei(a·x) (exponential integral)"},
        {"exp(x)*(5*x)^(-1)", false, true, "1/5*Ei(x)", "∫e^(a·x)/x dx = Ei(a·x) (exponential integral)"},
        {"2*exp(x^2)", false, true, "2*exp(x^2)", "∫exp(x²)dx is non-elementary (Gaussian integral)"},
        {"(x^2 + 1)*exp(3*x)", true, false, "11/27*exp(3*x) - 2/9*x*exp(3*x) + 1/3*x^2*exp(3*x)", "∫P(x)·e^(ax) = e^(ax)·Q(x)"},
        // the table's substitution rule answers before the step's own exp(f)*f' method
        {"2*x*exp(x^2)", true, false, "exp(x^2)", "u-substitution: ∫c·f'(x)·g(f(x))"},
        {"exp(2*x)*cos(3*x)", true, false, "2/13*cos(3*x)*exp(2*x) + 3/13*exp(2*x)*sin(3*x)", "∫e^(ax)·cos(bx) executed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const IntegrationResult r = integrate_structural(ctx, parse_text(ctx, c.integrand), "x");
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.non_elementary, c.non_elementary);
        EXPECT_EQ(to_string(r.antiderivative), c.answer);
        EXPECT_EQ(r.text, c.text);
    }
    // exp(x^2) alone is no product, so no Gaussian report: the table gives its erfi form.
    EXPECT_EQ(integrate_structural(ctx, parse_text(ctx, "exp(x^2)"), "x").text, "∫exp(c·x²)dx = (1/2)√(π/c)·erfi(√c·x)");
    // exp(g)*sin(h) with g or h not a multiple of x is not the closed form of that step.
    const IntegrationResult xy = integrate_structural(ctx, parse_text(ctx, "exp(x*y)*sin(x)"), "x");
    EXPECT_NE(xy.text, "∫e^(ax)·sin(bx) executed");
}

// A second integral that fails proves nothing: no dilogarithm claim, a plain failure.
TEST(IntegrateStructural, FailedSubstepIsAPlainFailure) {
    Context ctx;
    const IntegrationResult r = integrate_structural(ctx, parse_text(ctx, "x^x*log(x)"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.non_elementary);
}

TEST(IntegrationByParts, DepthLimitAndErrors) {
    Context ctx;
    IntegrationResult result = IntegrationResult::failure(Expr(), "untouched");
    std::uint64_t depth = 3;
    PartsAttempt full{depth, kMaxPartsDepth, ctx, "x", result};
    EXPECT_FALSE(integrate_by_parts(full, parse_text(ctx, "x"), parse_text(ctx, "sin(x)")));
    EXPECT_EQ(depth, 3u);

    depth = 1;
    PartsAttempt failing{depth, kMaxPartsDepth, ctx, "x", result};
    // u has no derivative rule: the Error ends the attempt, which restores the counter.
    EXPECT_FALSE(integrate_by_parts(failing, parse_text(ctx, "FresnelS(x)"), parse_text(ctx, "cos(x)")));
    EXPECT_EQ(depth, 1u);
    EXPECT_EQ(result.text, "untouched");

    depth = 0;
    PartsAttempt good{depth, kMaxPartsDepth, ctx, "x", result};
    ASSERT_TRUE(integrate_by_parts(good, parse_text(ctx, "x"), parse_text(ctx, "cos(x)")));
    EXPECT_EQ(depth, 0u);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "integration by parts");
    EXPECT_EQ(to_string(auto_simplify(ctx, result.antiderivative)), "x*sin(x) + cos(x)");
}

TEST(IntegrationByParts, ReciprocalScaledVariable) {
    Context ctx;
    Rational c = Rational::one();
    EXPECT_TRUE(match_reciprocal_scaled_var("x", c, parse_text(ctx, "x^(-1)")));
    EXPECT_EQ(c.to_string(), "1");
    EXPECT_TRUE(match_reciprocal_scaled_var("x", c, parse_text(ctx, "(5*x)^(-1)")));
    EXPECT_EQ(c.to_string(), "1/5");
    for (const char* no : {"(x*y)^(-1)", "x^(-2)", "(x + 1)^(-1)", "x"})
        EXPECT_FALSE(match_reciprocal_scaled_var("x", c, parse_text(ctx, no))) << no;
}

TEST(AntiderivativeSimplification, ShapesAndLimit) {
    Context ctx;
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"sqrt(4/9)*x", "2/3*x"},
        {"sqrt(8) + sqrt(-4) + sqrt(0)", "sqrt(0) + sqrt(-4) + sqrt(8)"},
        {"sqrt(x + sqrt(9/4))", "sqrt(3/2 + x)"},
        {"(x + 1)^2*x", "x + x^3 + 2*x^2"},
        {"x*sin(x) - x*sin(x) + 2*cos(x) + cos(x)", "3*cos(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_string(simplify_antiderivative(ctx, parse_text(ctx, c.in))), c.out);
    }
    try {
        simplify_antiderivative(ctx, parse_text(ctx, "(x + y + z + w + 1)^30"));
        ADD_FAILURE() << "expected Error 300";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
}

// The check every answer passes: a right antiderivative in any form is accepted, a wrong one is
// refused even when it is close, and one that cannot be differentiated is refused.
TEST(AntiderivativeCheck, AcceptsRightAndRefusesWrong) {
    Context ctx;
    struct Case {
        const char* F;
        const char* f;
        bool accepted;
    };
    const Case cases[] = {
        {"x*log(x) - x", "log(x)", true},
        {"tan(x)", "sec(x)^2", true},
        {"asin(x)", "(1 - x^2)^(-1/2)", true},              // defined on (-1, 1) only
        {"2*sqrt(x)", "x^(-1/2)", true},                     // positive points only
        {"-log(cos(x)) + 7", "tan(x)", true},
        {"log(x + sqrt(x^2 + 1))", "(x^2 + 1)^(-1/2)", true},
        {"atan(x)", "(1 + x^2)^(-1)", true},
        {"acosh(x)", "(x^2 - 1)^(-1/2)", true},
        {"a^-1*exp(a*x)", "exp(a*x)", true},
        {"x^2/2 + 1e-12*x", "x", false},
        {"x*log(x)", "log(x)", false},
        {"log(x)", "x^(-1) + 10^(-20)", false},
        {"FresnelS(x)", "sin(x^2)", false},
        {"Int(sin(x)^5*exp(x), x)", "sin(x)^5*exp(x)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.F);
        EXPECT_EQ(verify_antiderivative(ctx, parse_text(ctx, c.F), parse_text(ctx, c.f), "x"), c.accepted);
    }
}

}  // namespace
}  // namespace orvanel
