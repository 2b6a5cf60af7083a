// The check of an antiderivative: right answers whose forms are real only for large |x| are kept,
// wrong ones are refused, and a form it cannot judge is not refused.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "integrate/integrate.h"
#include "integrate_testing.h"
#include "kernel/printer_infix.h"

namespace orvanel {
namespace {

using testing::parse_text;

// The oracle of these tests, independent of the engine's check (which differentiates symbolically
// and evaluates in MPFR): a central difference of F in double precision, compared with f at points
// where f is real. Empty when F' = f at every such point and there are at least four of them.
std::string central_difference_mismatch(const Expr& F, const Expr& f, const std::string& var,
                                        const std::vector<double>& points) {
    int compared = 0;
    for (const double y : points) {
        const double g = testing::eval_double(f, {{var, y}});
        if (!std::isfinite(g)) continue;  // outside the domain
        const double h = 1e-4 * std::fabs(y);
        const double slope =
            (testing::eval_double(F, {{var, y + h}}) - testing::eval_double(F, {{var, y - h}})) / (2 * h);
        if (!(std::fabs(slope - g) <= 1e-6 * std::fmax(1.0, std::fabs(g))))
            return "F' = " + std::to_string(slope) + " but f = " + std::to_string(g) + " at " + std::to_string(y);
        ++compared;
    }
    return compared >= 4 ? "" : "only " + std::to_string(compared) + " points inside the domain";
}

// Radicands y^2 - k with k up to 100: real only for |y| > sqrt(k), so hardly ever at the points
// of a fixed small interval. Every answer comes back and differentiates back.
TEST(AntiderivativeCheck, RadicalsRealOnlyForLargeArguments) {
    const char* shapes[] = {"1/sqrt(y^2-K)",       "sqrt(y^2-K)",          "1/(y*sqrt(y^2-K))",
                            "y^2/sqrt(y^2-K)",     "1/(y^2*sqrt(y^2-K))",  "(y^2-K)^(-3/2)",
                            "1/sqrt(4*y^2-K)",     "1/sqrt(y^2-2*y-K)",    "sqrt(y^2-K)/y",
                            "1/sqrt(1*y^2-K)"};
    for (const int k : {2, 7, 9, 10, 12, 50, 100}) {
        const double edge = std::sqrt(static_cast<double>(k)) + 1;
        std::vector<double> points;
        for (const double r : {1.3, 2.7, 7.9}) {
            points.push_back(r * edge);
            points.push_back(-r * edge);
        }
        for (const char* shape : shapes) {
            std::string text = shape;
            text.replace(text.find('K'), 1, std::to_string(k));
            SCOPED_TRACE(text);
            Context ctx;
            const Expr f = parse_text(ctx, text);
            const IntegrationOutcome o = integrate(ctx, f, "y");
            ASSERT_TRUE(o.ok) << o.method;
            EXPECT_EQ(central_difference_mismatch(o.antiderivative, f, "y", points), "") << to_string(o.antiderivative);
        }
    }
}

// The check on candidates given directly: right ones real only for large |x| or nowhere on the
// real line hold or stay undecided; wrong ones, near misses included, fail.
TEST(AntiderivativeCheck, VerdictsOnCandidates) {
    using V = AntiderivativeVerdict;
    struct Case {
        const char* F;
        const char* f;
        V verdict;
    };
    const Case cases[] = {
        {"log(abs(2*sqrt(x^2-2) + 2*x))", "1/sqrt(x^2-2)", V::holds},
        {"acosh(x/10)", "1/sqrt(x^2-100)", V::holds},
        {"sqrt(x^4-50)/2", "x^3/sqrt(x^4-50)", V::holds},
        {"log(abs(x^2 + sqrt(x^4-50)))/2", "x/sqrt(x^4-50)", V::holds},
        {"log(abs(x + sqrt(x^2-90)))", "(x^2-90)^(-1/2)", V::holds},
        {"sqrt(x^4-50)", "x^3/sqrt(x^4-50)", V::fails},
        {"log(abs(2*sqrt(x^2-50) + 2*x))/2", "1/sqrt(x^2-50)", V::fails},
        {"acosh(x/10)", "1/sqrt(x^2-99)", V::fails},
        {"log(abs(2*sqrt(x^2-100) + 2*x)) + 10^(-20)*x", "1/sqrt(x^2-100)", V::fails},
        {"x^2/2 + 1e-12*x", "x", V::fails},
        {"x*log(x)", "log(x)", V::fails},
        // Real nowhere: only complex points speak, and a wrong factor shows at all of them.
        {"-2*I*asinh(x)", "1/sqrt(-x^2-1)", V::fails},
        {"asin(x/a)", "1/sqrt(a^2-x^2)", V::fails},  // wrong for a < 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.F) + " for " + c.f);
        Context ctx;
        EXPECT_EQ(check_antiderivative(ctx, parse_text(ctx, c.F), parse_text(ctx, c.f), "x"), c.verdict);
    }
    // Right, but off the real line the principal branches part the two sides at some points; and
    // a function without a derivative rule: neither is refused.
    const char* kept[][2] = {{"-I*asinh(x)", "1/sqrt(-x^2-1)"}, {"FresnelC(x)", "cos(pi*x^2/2)"}};
    for (const auto& c : kept) {
        SCOPED_TRACE(c[0]);
        Context ctx;
        EXPECT_NE(check_antiderivative(ctx, parse_text(ctx, c[0]), parse_text(ctx, c[1]), "x"), V::fails);
    }
}

}  // namespace
}  // namespace orvanel
