// The linear methods beyond constant coefficients of order two and the nonlinear first-order
// methods, each through the text driver: every answer is substituted back at random points
// with its free constants at random values, and a general solution must carry as many
// constants as the order of the equation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"
#include "ode/ode_characteristic_roots.h"
#include "ode/ode_conditions.h"
#include "ode/ode_driver.h"
#include "ode/ode_recognition.h"
#include "ode_test_util.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/eval_double.h"

namespace orvanel::test {
namespace {

OdeResult solve(Context& ctx, const std::string& text) { return solve_ode_text(ctx, text, "x", "y"); }

std::size_t constant_count(const Expr& e) { return collect_free_constants(e).size(); }

/// For answers built from functions without a symbolic derivative here (Airy) or a double
/// evaluation (Bessel Y): the linear equation's residual by central differences on 128-bit
/// values, the constants at 0.7 and 1.3.
::testing::AssertionResult solves_by_differences(Context& ctx, const std::string& equation, const Expr& answer) {
    std::vector<Expr> a;
    Expr f;
    if (!linear_ode_coefficients(ctx, equation, "x", "y", a, f)) return ::testing::AssertionFailure() << "not linear";
    constexpr std::uint64_t bits = 192;
    const BigFloat h(Rational(1, 1000000000), bits);
    int finite = 0;
    for (double c1 : {0.7, -1.3})
        for (double p : {0.45, 1.1, 1.9}) {
            BigFloatBindings b{{"C1", BigFloat(c1, bits)}, {"C2", BigFloat(1.3, bits)}};
            const BigFloat at(p, bits);
            auto y_at = [&](std::int32_t t) {
                b["x"] = at + BigFloat(t, bits) * h;
                return evaluate_bigfloat(answer, b, bits);
            };
            const BigFloat ym = y_at(-1), y0 = y_at(0), yp = y_at(1);
            if (!std::isfinite(ym.to_double()) || !std::isfinite(y0.to_double()) || !std::isfinite(yp.to_double()))
                continue;  // outside the real domain
            const double d[3] = {y0.to_double(), ((yp - ym) / (BigFloat(2, bits) * h)).to_double(),
                                 ((yp - BigFloat(2, bits) * y0 + ym) / (h * h)).to_double()};
            b["x"] = at;
            double residual = -evaluate_bigfloat(f, b, bits).to_double(), scale = 1;
            for (std::size_t k = 0; k < a.size() && k < 3; ++k) {
                const double term = evaluate_bigfloat(a[k], b, bits).to_double() * d[k];
                residual += term;
                scale += std::fabs(term);
            }
            ++finite;
            if (!(std::fabs(residual) < 1e-8 * scale))
                return ::testing::AssertionFailure() << to_string(answer) << " leaves " << residual << " at x = " << p;
        }
    if (finite < 3) return ::testing::AssertionFailure() << to_string(answer) << " is real at too few points";
    return ::testing::AssertionSuccess();
}

struct Case {
    const char* equation;
    std::size_t constants;
    bool by_differences = false;
};

TEST(OdeMethods, LinearGeneralSolutionsCarryAllConstantsAndSolve) {
    const Case cases[] = {
        // constant coefficients beyond second order: repeated, irrational and cubic roots
        {"y'''-y'=0", 3},
        {"y''''+2*y''+y=0", 4},
        {"y'''-2*y'=0", 3},
        {"y'''-2*y=0", 3},
        {"y'''-y=0", 3},
        {"y'''-3*y'+1*y=0", 3},  // three real roots in trigonometric form
        {"y''''-2*y=0", 4},
        {"y''''+y''+3*y=0", 4},        // biquadratic with complex squares
        {"y''''+y'''+y''+y'+y=0", 4},  // roots of unity of an irreducible quartic
        {"y''''-y'=0", 4},
        // forcing by undetermined coefficients and resonance
        {"y'''+y'=sin(x)", 3},
        {"y'''=x", 3},
        {"y'''-y'=x*sin(x)", 3},
        // forcing by variation of parameters
        {"y''+y=tan(x)", 2, true},  // real for cos(x) > 0 only
        {"y''-2*y'+y=exp(x)/x", 2},
        {"y''+y=log(x)", 2, true},
        // Euler type: complex, irrational indicial roots, forcing
        {"x^2*y''+x*y'+y=0", 2},
        {"x^2*y''-y=0", 2},
        {"x^2*y''+x*y'-y=x^2", 2},
        {"3*x^2*y''+y=1", 2},  // polynomial particular solution
        // Hermite
        {"y''-2*x*y'+4*y=0", 2},
        {"y''-2*x*y'=0", 2},
        // normal form and Kovacic
        {"y''+2/x*y'+y=0", 2},
        {"y''=2*y/(x^2-1)", 2},
        {"y''=(x^2+3)*y", 2},
        // Airy and Bessel
        {"y''-x*y=0", 2, true},
        {"y''+x*y=0", 2, true},
        {"x^2*y''+3*x*y'+(4*x^2-3)*y=0", 2, true},
        {"y''+x^3*y=0", 2, true},
        {"x^2*y''+x*y'+(x-1)*y=0", 2, true},  // Bessel in 2*sqrt(x)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equation);
        Context ctx;
        const OdeResult r = solve(ctx, c.equation);
        ASSERT_TRUE(is_solved(r)) << r.detail;
        const Expr y = r.solutions[0];
        EXPECT_EQ(constant_count(y), c.constants) << to_string(y);
        try {
            if (c.by_differences)
                EXPECT_TRUE(solves_by_differences(ctx, c.equation, y));
            else
                EXPECT_TRUE(solves_equation(ctx, c.equation, y));
        } catch (const std::exception& e) {
            ADD_FAILURE() << to_string(y) << ": " << e.what();
        }
    }
}

// High orders are checked root by root against the characteristic polynomial: a root that is
// off, or one whose multiplicity is claimed too high, is refused.
TEST(OdeMethods, CharacteristicRootCheck) {
    Context ctx;
    // (r - 1)^2 * (r^2 + 1) = r^4 - 2r^3 + 2r^2 - 2r + 1
    const std::vector<Rational> p{Rational(1), Rational(-2), Rational(2), Rational(-2), Rational(1)};
    const auto roots = characteristic_roots(ctx, p);
    ASSERT_TRUE(roots.has_value());
    EXPECT_TRUE(roots_verified(*roots, p));
    EXPECT_FALSE(roots_verified({{ctx.one(), Expr(), 3}}, p));                 // multiplicity 2 only
    EXPECT_FALSE(roots_verified({{ctx.parse("1 + 1/10^15"), Expr(), 1}}, p));  // near the double root, not on it
    EXPECT_FALSE(roots_verified({{ctx.zero(), ctx.parse("sqrt(2)"), 1}}, p));  // i*sqrt(2) is not a root
    EXPECT_TRUE(roots_verified({{ctx.zero(), ctx.one(), 1}}, p));              // the pair +-i
    // Order 30 and order 8 with forcing: every constant present, solved without delay.
    for (const auto& [text, n] : {std::pair{"diff(y,x,30)-y=0", 30u}, std::pair{"diff(y,x,8)+2*diff(y,x,4)+y=x", 8u}}) {
        SCOPED_TRACE(text);
        const OdeResult r = solve(ctx, text);
        ASSERT_TRUE(is_solved(r)) << r.detail;
        EXPECT_EQ(constant_count(r.solutions[0]), n);
    }
}

TEST(OdeMethods, UnsolvableLinearEquationsGiveNoPartialAnswer) {
    // r^4 + r + 1 has no roots in the closed forms; order 31 is past the cap; a forcing the
    // methods cannot handle leaves the equation unsolved rather than without its particular part.
    for (const char* text : {"y''''+y'+y=0", "diff(y,x,31)-y=0", "y'''+y=tan(x)"}) {
        SCOPED_TRACE(text);
        Context ctx;
        EXPECT_FALSE(is_solved(solve(ctx, text)));
    }
}

// A truncated series carries its order term and both constants; its polynomial part agrees
// with a Runge-Kutta integration from y(0) = C1, y'(0) = C2 near 0 to the size of the first
// neglected term.
TEST(OdeMethods, PowerSeriesWhenNoClosedFormIsFound) {
    struct Series {
        const char* equation;
        double (*a1)(double);
        double (*a0)(double);
        double (*f)(double);
    };
    const Series cases[] = {
        {"y''+x*y'+x^2*y=1", [](double t) { return t; }, [](double t) { return t * t; }, [](double) { return 1.0; }},
        {"y''+x^5*y'+y=exp(x)", [](double t) { return std::pow(t, 5); }, [](double) { return 1.0; },
         [](double t) { return std::exp(t); }},
    };
    for (const Series& c : cases) {
        SCOPED_TRACE(c.equation);
        Context ctx;
        const OdeResult r = solve(ctx, c.equation);
        ASSERT_TRUE(is_solved(r)) << r.detail;
        EXPECT_EQ(r.method, "auto: power series");
        const std::string text = to_string(r.solutions[0]);
        EXPECT_NE(text.find("O(x^9)"), std::string::npos) << text;
        EXPECT_EQ(constant_count(r.solutions[0]), 2u);
        const Expr polynomial = ctx.substitute(r.solutions[0], ctx.parse("O(x^9)"), ctx.zero());
        for (const auto& [c1, c2] : {std::pair{1.0, 0.0}, std::pair{-0.5, 2.0}}) {
            // y'' = f - a1*y' - a0*y by classical Runge-Kutta to x = 0.2.
            double y = c1, v = c2, t = 0;
            const int steps = 2000;
            const double h = 0.2 / steps;
            auto acc = [&](double s, double yy, double vv) { return c.f(s) - c.a1(s) * vv - c.a0(s) * yy; };
            for (int i = 0; i < steps; ++i, t += h) {
                const double k1y = v, k1v = acc(t, y, v);
                const double k2y = v + h / 2 * k1v, k2v = acc(t + h / 2, y + h / 2 * k1y, v + h / 2 * k1v);
                const double k3y = v + h / 2 * k2v, k3v = acc(t + h / 2, y + h / 2 * k2y, v + h / 2 * k2v);
                const double k4y = v + h * k3v, k4v = acc(t + h, y + h * k3y, v + h * k3v);
                y += h / 6 * (k1y + 2 * k2y + 2 * k3y + k4y);
                v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
            }
            const double series = evaluate_numeric(polynomial, {{"x", 0.2}, {"C1", c1}, {"C2", c2}});
            EXPECT_NEAR(series, y, 1e-7);
        }
    }
}

// Expected answers as SymPy 1.14's dsolve gives them.
TEST(OdeMethods, InitialValueProblems) {
    struct Ivp {
        const char* text;
        const char* conditions;
        const char* expected;
    };
    const Ivp cases[] = {
        {"y'''-y'=0, y(0)=1, y'(0)=0, y''(0)=1", "y(0)=1, y'(0)=0, y''(0)=1", "cosh(x)"},
        {"y''+4*y=cos(2*x), y(0)=0, y'(0)=0", "y(0)=0, y'(0)=0", "x*sin(2*x)/4"},
        {"y'''+y'=sin(x), y(0)=0, y'(0)=0, y''(0)=0", "y(0)=0, y'(0)=0, y''(0)=0", "1 - cos(x) - x*sin(x)/2"},
        {"y''''-y=0, y(0)=1, y'(0)=0, y''(0)=0, y'''(0)=0", "y(0)=1, y'(0)=0, y''(0)=0, y'''(0)=0",
         "exp(x)/4 + cos(x)/2 + exp(-x)/4"},
        {"y'''-2*y=0, y(0)=1, y'(0)=0, y''(0)=0", "y(0)=1, y'(0)=0, y''(0)=0",
         "exp(2^(1/3)*x)/3 + 2*exp(-2^(1/3)*x/2)*cos(2^(1/3)*sqrt(3)*x/2)/3"},
    };
    for (const Ivp& c : cases) {
        SCOPED_TRACE(c.text);
        Context ctx;
        const OdeResult r = solve(ctx, c.text);
        ASSERT_TRUE(is_solved(r)) << r.detail;
        EXPECT_EQ(constant_count(r.solutions[0]), 0u);
        EXPECT_TRUE(meets_conditions(ctx, c.conditions, r.solutions[0]));
        EXPECT_TRUE(same_function(r.solutions[0], ctx.parse(c.expected)));
    }
}

/// The answer with C at several values solves the equation wherever it is real; a family may be
/// real only for some signs of C, so it is enough that one value gives a real answer everywhere.
::testing::AssertionResult solves_for_constants(Context& ctx, const std::string& text, const Expr& y) {
    int real = 0;
    std::string why;
    for (double c : {-12.0, -3.0, -0.5, 0.5, 3.0, 12.0}) {
        const Expr instance =
            ctx.substitute(y, ctx.make_symbol("C"), ctx.make_number(Rational(static_cast<std::int32_t>(c * 2), 2)));
        const ::testing::AssertionResult r = solves_equation(ctx, text, instance);
        why += std::string(" | ") + r.message();
        if (r) {
            ++real;
        } else if (const std::string m = r.message();
                   m.find("leaves") != std::string::npos && m.find("nan") == std::string::npos) {
            return r;
        }
    }
    if (real < 1) return ::testing::AssertionFailure() << to_string(y) << " is real for none of the constants" << why;
    return ::testing::AssertionSuccess();
}

TEST(OdeMethods, NonlinearFirstOrderExplicitAnswers) {
    const char* cases[] = {
        "y=x*y'+y'^2",        "x*y'+1/y'=y",        "y'=y^2-1",       "y'=-y^2-1",
        "y'=y^2-2/x^2",       "y'=x*y^2+2*x",       "y'=exp(x+y)",    "y'=x*exp(-y)",
        "y'=(x^2+y^2)/(x*y)", "y'=y^2-2*y/x+1",     "y'=x*y^2-3/x^3", "y'=x*y^3+3*x*y^2+(3*x+1)*y+x+1",
        "y'=-2*y^2-3",        "y'=2*y^2-y/x-1/x^2", "y'=sin(y)",      "y*y'=1",
        "y'=y^2+x^2",         "y'=(x-y)/(x+y)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Context ctx;
        const OdeResult r = solve(ctx, text);
        ASSERT_TRUE(is_solved(r)) << r.detail;
        EXPECT_FALSE(r.implicit);
        EXPECT_EQ(collect_free_constants(r.solutions[0]), std::vector<std::string>{"C"}) << to_string(r.solutions[0]);
        EXPECT_TRUE(solves_for_constants(ctx, text, r.solutions[0]));
    }
}

TEST(OdeMethods, ExactEquationsGivePotentialsWhoseDifferentialIsTheEquation) {
    struct Exact {
        const char* text;
        const char* M;
        const char* N;
        const char* potential;
    };
    const Exact cases[] = {
        {"2*x*y+1+(x^2+2*y)*y'=0", "2*x*y+1", "x^2+2*y", "x^2*y+x+y^2"},
        {"2*y^2+3*x+2*x*y*y'=0", "2*y^2+3*x", "2*x*y", "x^2*y^2+x^3"},
        {"cos(y)+2*x-x*sin(y)*y'=0", "cos(y)+2*x", "-x*sin(y)", "x*cos(y)+x^2"},
    };
    for (const Exact& c : cases) {
        SCOPED_TRACE(c.text);
        Context ctx;
        const OdeResult r = solve(ctx, c.text);
        ASSERT_TRUE(is_solved(r)) << r.detail;
        EXPECT_TRUE(r.implicit);
        const Expr F = r.solutions[0];
        const Expr M = ctx.parse(c.M), N = ctx.parse(c.N), want = ctx.parse(c.potential);
        // F_x*N - F_y*M vanishes, and F differs from the expected potential by a multiple at most.
        const Expr Fx = differentiate(ctx, F, "x"), Fy = differentiate(ctx, F, "y");
        for (double px : {0.4, 1.3, 2.2})
            for (double py : {0.6, 1.7}) {
                const NumericBindings b{{"x", px}, {"y", py}};
                const double gap =
                    evaluate_numeric(Fx, b) * evaluate_numeric(N, b) - evaluate_numeric(Fy, b) * evaluate_numeric(M, b);
                EXPECT_NEAR(gap, 0, 1e-9);
                const double ratio = evaluate_numeric(Fx, b) / evaluate_numeric(differentiate(ctx, want, "x"), b);
                const double ratio_y = evaluate_numeric(Fy, b) / evaluate_numeric(differentiate(ctx, want, "y"), b);
                EXPECT_NEAR(ratio, ratio_y, 1e-9);
            }
    }
}

TEST(OdeMethods, ImplicitAnswersAreNotFittedToConditions) {
    Context ctx;
    EXPECT_FALSE(is_solved(solve(ctx, "2*x*y+1+(x^2+2*y)*y'=0, y(0)=1")));
}

}  // namespace
}  // namespace orvanel::test
