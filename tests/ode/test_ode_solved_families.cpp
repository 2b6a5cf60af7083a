// Families of equations the solver closes, each answer substituted back: Bernoulli and Abel
// equations, trigonometric forcing under variation of parameters, Kovacic's case 1 at poles of
// higher order, and the error-function forms of reduction of order. Every family has fixed
// cases and random members drawn from a printed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "integrate/integrate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "ode/ode_driver.h"
#include "ode/ode_first_order_forms.h"
#include "ode/ode_nonlinear.h"
#include "ode/ode_records.h"
#include "ode/ode_separable.h"
#include "ode/ode_variation.h"
#include "ode_test_util.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/eval_double.h"
#include "test_seed.h"

namespace orvanel {
namespace {

constexpr std::uint64_t kSeed = 20261214;
constexpr int kRandomMembers = 24;

std::mt19937_64& rng() {
    static std::mt19937_64 g = [] {
        std::printf("random ODE families: seed %llu\n", static_cast<unsigned long long>(kSeed));
        return std::mt19937_64(kSeed);
    }();
    return g;
}

int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng()); }
int draw_nonzero(int lo, int hi) {
    for (;;)
        if (const int v = draw(lo, hi); v != 0) return v;
}

/// lhs - rhs of the equation with the answer put in, at the points, the constants C, C1, C2 at
/// each of the values: every value where both sides are real is within 1e-8 relative, and at
/// least `needed` are real.
::testing::AssertionResult residual_small(Context& ctx, const std::string& equation, const Expr& answer,
                                          const std::vector<double>& points, const std::vector<double>& constants,
                                          int needed) {
    const auto [lhs, rhs] = test::substituted_sides(ctx, equation, answer, "x");
    int finite = 0;
    for (double c : constants) {
        for (double p : points) {
            const NumericBindings b{{"x", p}, {"C", c}, {"C1", c}, {"C2", 1.0 / c}};
            const double l = evaluate_numeric(lhs, b), r = evaluate_numeric(rhs, b);
            if (!std::isfinite(l) || !std::isfinite(r)) continue;
            ++finite;
            if (!(std::fabs(l - r) <= 1e-8 * (1 + std::fabs(l) + std::fabs(r))))
                return ::testing::AssertionFailure() << to_string(answer) << " leaves " << l - r << " at x = " << p
                                                     << ", constants " << c;
        }
    }
    if (finite < needed) return ::testing::AssertionFailure() << to_string(answer) << " is real at " << finite << " points";
    return ::testing::AssertionSuccess();
}

/// A first-order answer: explicit y(x, C) substituted back, or an implicit F(x, y) = C
/// differentiated back (F_x + F_y*slope = 0 at sample points (x, y)).
::testing::AssertionResult solves_first_order(Context& ctx, const std::string& equation, const std::string& slope,
                                              const OdeResult& r) {
    if (!is_solved(r)) return ::testing::AssertionFailure() << "unsolved: " << r.detail;
    if (!r.implicit)
        return residual_small(ctx, equation, r.solutions[0], {0.05, 0.2, 0.7, 1.3, 2.2},
                              {-1e7, -40, -3, -0.5, 0.6, 4, 45, 2e3, 1e5, 1e7, 1e9}, 4);
    const Expr F = r.solutions[0];
    const Expr check = ctx.add({differentiate(ctx, F, "x"), ctx.mul({differentiate(ctx, F, "y"), ctx.parse(slope)})});
    int finite = 0;
    for (double x : {0.3, 1.1, 2.4})
        for (double y : {-2.3, -0.4, 0.35, 1.7, 3.1}) {
            const NumericBindings b{{"x", x}, {"y", y}};
            const double v = evaluate_numeric(check, b), scale = evaluate_numeric(differentiate(ctx, F, "x"), b);
            if (!std::isfinite(v)) continue;
            ++finite;
            if (!(std::fabs(v) <= 1e-9 * (1 + std::fabs(scale))))
                return ::testing::AssertionFailure() << to_string(F) << " = C leaves " << v << " at " << x << ", " << y;
        }
    if (finite < 4) return ::testing::AssertionFailure() << to_string(F) << " is real at " << finite << " points";
    return ::testing::AssertionSuccess();
}

/// y' = slope through the solver, the answer checked.
void expect_first_order_solved(Context& ctx, const std::string& slope) {
    const std::string equation = "y' = " + slope;
    SCOPED_TRACE(equation);
    const OdeResult r = solve_nonlinear_first_order(ctx, equation, "x");
    EXPECT_TRUE(solves_first_order(ctx, equation, slope, r));
}

TEST(SolvedFamilies, BernoulliEquations) {
    Context ctx;
    // Both signs of the linear and the power term, the power term with and without x.
    for (const char* slope : {"y + y^3", "y^3 + 2*y", "y - y^3", "-y + y^3", "x*y^3 + y", "-y - y^3", "y + y^2",
                              "y + x^2*y^4", "3*y - 2*y^5", "-2*y + 5*y^3"})
        expect_first_order_solved(ctx, slope);
    for (int i = 0; i < kRandomMembers; ++i) {
        std::ostringstream slope;
        const int a = draw_nonzero(-4, 4), b = draw_nonzero(-4, 4), n = draw(2, 5), m = draw(0, 2);
        slope << a << "*y + " << b << "*x^" << m << "*y^" << n;
        expect_first_order_solved(ctx, slope.str());
    }
}

TEST(SolvedFamilies, AbelEquations) {
    Context ctx;
    const struct {
        const char* slope;
        const char* detail;
    } cases[] = {
        {"y^3 + y", "Bernoulli ODE solved via u = y^(1-n) substitution"},  // the Bernoulli form comes first
        {"y^3 + 3*y^2 + 3*y + 1", nullptr},
        {"(y + 1)^3", nullptr},
        // A cubic in y alone separates before the Abel reduction is tried.
        {"y^3 + 1", "separable ODE (implicit)"},
        {"2*y^3 - 6*y^2 + 6*y - 5", "separable ODE (implicit)"},  // 2*(y - 1)^3 - 3
        // Not separable: the shift or the coefficients depend on x.
        {"x*y^3 + 3*x*y^2 + 3*x*y + x + y + 1", "Abel (h₀=0) → Bernoulli n=3"},  // x*(y + 1)^3 + (y + 1)
        {"y^3 + 3*x*y^2 + 3*x^2*y + x^3 + 2", "Abel (h₁=0) → separable"},       // (y + x)^3 + 2: u' = u^3 + 3
    };
    for (const auto& c : cases) {
        const std::string equation = std::string("y' = ") + c.slope;
        SCOPED_TRACE(equation);
        const OdeResult r = solve_nonlinear_first_order(ctx, equation, "x");
        EXPECT_TRUE(solves_first_order(ctx, equation, c.slope, r));
        if (c.detail) { EXPECT_EQ(r.detail, c.detail); }
    }
    // a*x^m*(y + s)^3 + b*(y + s) (Bernoulli after the shift) and a*(y + s*x)^3 + b (separable
    // after the shift, u' = a*u^3 + b + s), expanded, with random integers.
    for (int i = 0; i < kRandomMembers; ++i) {
        const int a = draw_nonzero(-3, 3), s = draw_nonzero(-3, 3), b = draw_nonzero(-4, 4), m = draw(1, 2);
        std::ostringstream slope;
        if (i % 2 == 0) {
            const std::string q = std::to_string(a) + "*x^" + std::to_string(m);
            slope << q << "*y^3 + " << 3 * s << "*" << q << "*y^2 + " << 3 * s * s << "*" << q << "*y + " << s * s * s
                  << "*" << q << " + " << b << "*y + " << b * s;
        } else {
            const int h0 = b + s == 0 ? b + 1 : b;  // keeps u' = a*u^3 + h0 + s off the Bernoulli case
            slope << a << "*y^3 + " << 3 * a * s << "*x*y^2 + " << 3 * a * s * s << "*x^2*y + " << a * s * s * s
                  << "*x^3 + " << h0;
        }
        SCOPED_TRACE(slope.str());
        const OdeResult r = solve_nonlinear_first_order(ctx, "y' = " + slope.str(), "x");
        EXPECT_TRUE(solves_first_order(ctx, "y' = " + slope.str(), slope.str(), r));
        EXPECT_EQ(r.detail, i % 2 == 0 ? "Abel (h₀=0) → Bernoulli n=3" : "Abel (h₁=0) → separable");
    }
}

/// y'' + k^2*y = f(u) through the driver, the answer checked on (0, pi/(2k)) and (0, pi/2)
/// against the equation with f written through sin and cos.
void expect_trig_forcing_solved(Context& ctx, int k, const std::string& f, const std::string& u) {
    const std::string left = "y'' + " + std::to_string(k * k) + "*y = ";
    const std::string equation = left + f + "(" + u + ")";
    const std::string s = "sin(" + u + ")", c = "cos(" + u + ")";
    const std::string through = f == "tan" ? s + "/" + c : f == "sec" ? "1/" + c : f == "csc" ? "1/" + s : c + "/" + s;
    SCOPED_TRACE(equation);
    const OdeResult r = solve_ode_text(ctx, equation, "x", "y");
    ASSERT_TRUE(is_solved(r)) << r.detail;
    ASSERT_EQ(to_string(r.solutions[0]).find("Int("), std::string::npos) << to_string(r.solutions[0]);
    std::vector<double> points;
    const double top = std::min(1.5707963267948966 / k, 1.5);
    for (double f : {0.12, 0.37, 0.61, 0.88}) points.push_back(f * top);
    EXPECT_TRUE(residual_small(ctx, left + through, r.solutions[0], points, {0.7, 1.9}, 8));
}

TEST(SolvedFamilies, TrigonometricForcing) {
    Context ctx;
    for (const char* f : {"tan", "sec", "csc", "cot"}) {
        expect_trig_forcing_solved(ctx, 2, f, "x");
        expect_trig_forcing_solved(ctx, 2, f, "2*x");
    }
    const char* kinds[] = {"tan", "sec", "csc", "cot"};
    for (int i = 0; i < kRandomMembers; ++i) {
        const int k = draw(2, 6);
        expect_trig_forcing_solved(ctx, k, kinds[draw(0, 3)], i % 2 == 0 ? "x" : std::to_string(k) + "*x");
    }
}

TEST(SolvedFamilies, DoubleAngleExpansion) {
    Context ctx;
    const Expr x = ctx.make_symbol("x");
    // Only sin(2*x) and cos(2*x) themselves are rewritten, inside sums, products and powers.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"sin(2*x)*sin(x)", "2*sin(x)^2*cos(x)"},
        {"3 + cos(2*x)", "3 + cos(x)^2 - sin(x)^2"},
        {"sin(2*x + 1)", "sin(1 + 2*x)"},
        {"exp(sin(2*x))", "exp(sin(2*x))"},
        {"cos(2*x)^2", "(cos(x)^2 - sin(x)^2)^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const Expr got = expand_double_angles(ctx, ctx.parse(c.in), x);
        EXPECT_TRUE(test::same_function(got, ctx.parse(c.in)));
        EXPECT_EQ(to_string(got), to_string(ctx.parse(c.out)));
    }
    // Both integrals of y'' + 4*y = tan(x), differentiated back.
    for (const char* f : {"sin(2*x)*tan(x)", "cos(2*x)*tan(x)"}) {
        SCOPED_TRACE(f);
        const auto F = integrate_for_variation_of_parameters(ctx, ctx.parse(f), "x");
        ASSERT_TRUE(F.has_value());
        EXPECT_TRUE(test::same_function(differentiate(ctx, *F, "x"), ctx.parse(f)));
    }
    EXPECT_FALSE(integrate_for_variation_of_parameters(ctx, ctx.parse("exp(x^2)*log(x)"), "x").has_value());
}

/// y'' = r*y through the driver: the answer substituted back with its constants, and no
/// integral left in it.
void expect_normal_form_solved(Context& ctx, const std::string& equation) {
    SCOPED_TRACE(equation);
    const OdeResult r = solve_ode_text(ctx, equation, "x", "y");
    ASSERT_TRUE(is_solved(r)) << r.detail;
    const std::string text = to_string(r.solutions[0]);
    ASSERT_EQ(text.find("Int("), std::string::npos) << text;
    EXPECT_NE(text.find("C1"), std::string::npos) << text;
    EXPECT_NE(text.find("C2"), std::string::npos) << text;
    EXPECT_TRUE(residual_small(ctx, equation, r.solutions[0], {0.31, 0.77, 1.29, 2.05}, {0.6, 1.7}, 8));
}

TEST(SolvedFamilies, KovacicPolesOfOrderThreeAndMore) {
    Context ctx;
    for (const char* eq : {"y'' = y/x^4", "x^4*y'' = y", "y'' = (1 + 2*x + 2*x^2)/x^4*y", "y'' = 4/(x - 1)^4*y",
                           "y'' = (1/x^3 - 3/(16*x^2))*y", "y'' = (9/(4*x^5) + 5/(16*x^2))*y",
                           "y'' = (4/(x + 1)^3 - 3/(16*(x + 1)^2))*y"})
        expect_normal_form_solved(ctx, eq);
    // r = w' + w^2 from a known solution y, t = x - c:
    //   order 4: y = t^e*exp(-s/t),           r = s^2/t^4 + 2s(e - 1)/t^3 + (e^2 - e)/t^2;
    //   order 6: y = t^e*exp(-s/(2t^2)),      r = s^2/t^6 + s(2e - 3)/t^4 + (e^2 - e)/t^2;
    //   order 3: y = t^(3/4)*exp(s/t^(1/2)),  r = s^2/(4t^3) - 3/(16t^2);
    //   order 5: y = t^(5/4)*exp(s/t^(3/2)),  r = 9s^2/(4t^5) + 5/(16t^2).
    // Even orders fall to Kovacic's case 1 (with e >= 1 the second solution is elementary), odd
    // orders to case 2, which gives both solutions.
    for (int i = 0; i < 2 * kRandomMembers; ++i) {
        const int s = draw_nonzero(-3, 3), e = draw(1, 3), c = draw(-3, 0);
        std::ostringstream t, eq;
        t << "(x - (" << c << "))";
        const std::string T = t.str();
        eq << "y'' = (";
        switch (i % 4) {
            case 0:
                eq << s * s << "/" << T << "^4 + " << 2 * s * (e - 1) << "/" << T << "^3 + " << e * e - e << "/" << T << "^2";
                break;
            case 1:
                eq << s * s << "/" << T << "^6 + " << s * (2 * e - 3) << "/" << T << "^4 + " << e * e - e << "/" << T << "^2";
                break;
            case 2: eq << s * s << "/(4*" << T << "^3) - 3/(16*" << T << "^2)"; break;
            default: eq << 9 * s * s << "/(4*" << T << "^5) + 5/(16*" << T << "^2)"; break;
        }
        eq << ")*y";
        SCOPED_TRACE(eq.str());
        const OdeResult r = solve_ode_text(ctx, eq.str(), "x", "y");
        ASSERT_TRUE(is_solved(r)) << r.detail;
        // The constants one at a time: C2 = 0 leaves the first solution itself.
        const Expr y1 = ctx.substitute(ctx.substitute(r.solutions[0], ctx.make_symbol("C2"), ctx.zero()),
                                       ctx.make_symbol("C1"), ctx.one());
        EXPECT_TRUE(residual_small(ctx, eq.str(), y1, {0.31, 0.77, 1.29, 2.05}, {1.0}, 4));
        if (to_string(r.solutions[0]).find("Int(") == std::string::npos) {
            EXPECT_TRUE(residual_small(ctx, eq.str(), r.solutions[0], {0.31, 0.77, 1.29, 2.05}, {0.6, 1.7}, 8));
        } else {
            EXPECT_LT(i % 4, 2) << "case 2 gives both solutions in closed form";
        }
    }
}

TEST(SolvedFamilies, ErrorFunctionsInReductionOfOrder) {
    Context ctx;
    for (const char* eq : {"y'' + x*y' + y = 0", "y'' = (x^2 + 1)*y", "y'' - x*y' - y = 0", "y'' = (4*x^2 - 2)*y"})
        expect_normal_form_solved(ctx, eq);
}

TEST(SolvedFamilies, SeparableEquationsWithImplicitAnswers) {
    Context ctx;
    // The slope's form does not decide: a product, its expansion, a quotient by a sum in y.
    const struct {
        const char* slope;
        bool implicit;
    } cases[] = {
        {"y^3 - y^2", true},       {"y^2*(y - 1)", true},       {"x/(y + y^3)", true},
        {"exp(x)/(y + exp(y))", true}, {"cos(x)/(exp(y) + y)", true}, {"(x + 1)*(y^4 + 1)/y^3", false},
        {"x*y^2 + x*y", false},    {"x/(1/y - 1/(y - 1))", false},  // log(y) - log(y - 1) solved for y
        {"exp(x + y)", false},     {"exp(-y)/(1 + y)*x", true},
    };
    for (const auto& c : cases) {
        const std::string equation = std::string("y' = ") + c.slope;
        SCOPED_TRACE(equation);
        const OdeResult r = solve_nonlinear_first_order(ctx, equation, "x");
        EXPECT_TRUE(solves_first_order(ctx, equation, c.slope, r));
        EXPECT_EQ(r.implicit, c.implicit);
    }
    // X(x)*Y(y) with elementary integrals of X and 1/Y, Y rational, polynomial or exponential
    // and mostly not solvable for y; each answer differentiated back.
    std::mt19937_64 g(test::fixed_seed());
    const char* xs[] = {"x", "(x^2 + 1)", "cos(x)", "exp(x)", "x^-1", "x*exp(x)", "(2*x - 3)", "sin(x)^2"};
    const char* ys[] = {"(y^3 - y^2)", "y*(y + 1)*(y + 2)", "(y^2 + 1)/y^2", "y/(1 + y^4)", "1/(y + exp(y))",
                        "1/(y^2 + cos(y))", "exp(-y)/(1 + y)", "(y^3 + y)/(y^2 - 2)", "1/(y^5 + y)", "(y^2 - 4)",
                        "1/(3*y^2 + 2*y)", "(1 + y^2)/(y + y^3/3)", "(exp(y) + exp(2*y))",
                        "(exp(2*y) + 1)/(exp(y) - 2)", "(exp(3*y) + exp(-y))", "exp(y)/(y^2 + 1)"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(g); };
    for (int i = 0; i < 12 * test::iterations(); ++i) {
        const int a = std::uniform_int_distribution<int>(1, 4)(g) * (pick(2) ? 1 : -1);
        const std::string slope = std::to_string(a) + "*" + xs[pick(std::size(xs))] + "*" + ys[pick(std::size(ys))];
        const std::string equation = "y' = " + slope;
        SCOPED_TRACE(equation);
        EXPECT_TRUE(solves_first_order(ctx, equation, slope, solve_nonlinear_first_order(ctx, equation, "x")));
    }
}

/// F(x, y) = C solves y' = slope: F_x + F_y*slope vanishes where F and the slope are real on a
/// grid of small to large |y| of both signs, the partial derivatives taken by central
/// differences (no differentiation rule of the engine involved); at least `needed` such points.
::testing::AssertionResult implicit_answer_holds(Context& ctx, const Expr& F, const std::string& slope, int needed) {
    const Expr s = ctx.parse(slope);
    // Double precision, or 128 bits for the functions only that evaluator has (Si, Ei).
    auto at = [&](const Expr& e, double x, double y) {
        try {
            return evaluate_numeric(e, {{"x", x}, {"y", y}});
        } catch (const Error&) {
            return evaluate_bigfloat(e, {{"x", BigFloat(x, 128)}, {"y", BigFloat(y, 128)}}, 128).to_double();
        }
    };
    constexpr double h = 1e-5;
    int real = 0;
    for (double x : {0.3, 1.1, 2.4})
        for (double y : {-3.1, -1.7, -0.4, -0.13, 0.07, 0.35, 0.8, 1.7, 3.1}) {
            const double fx = (at(F, x + h, y) - at(F, x - h, y)) / (2 * h);
            const double fy = (at(F, x, y + h) - at(F, x, y - h)) / (2 * h);
            const double sv = at(s, x, y), f = at(F, x, y);
            if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(sv) || !std::isfinite(f)) continue;
            ++real;
            // Rounding in the differences, large where F saturates (Erf far out) under a steep slope.
            const double rounding = 1e-13 * (1 + std::fabs(f)) / h * (1 + std::fabs(sv));
            const double v = fx + fy * sv;
            if (!(std::fabs(v) <= 1e-6 * (std::fabs(fx) + std::fabs(fy * sv)) + rounding + 1e-9))
                return ::testing::AssertionFailure() << to_string(F) << " = C leaves " << v << " at " << x << ", " << y;
        }
    if (real < needed) return ::testing::AssertionFailure() << to_string(F) << " is real at " << real << " points";
    return ::testing::AssertionSuccess();
}

/// y' = slope solved through the solver: an explicit answer substituted back, an implicit one
/// differentiated back numerically.
void expect_separable_solved(Context& ctx, const std::string& slope) {
    const std::string equation = "y' = " + slope;
    SCOPED_TRACE(equation);
    const OdeResult r = solve_nonlinear_first_order(ctx, equation, "x");
    ASSERT_TRUE(is_solved(r)) << r.detail;
    if (r.implicit) {
        EXPECT_TRUE(implicit_answer_holds(ctx, r.solutions[0], slope, 4));
    } else {
        EXPECT_TRUE(residual_small(ctx, equation, r.solutions[0], {0.05, 0.2, 0.7, 1.3, 2.2},
                                   {-40, -3, -0.5, 0.6, 4, 45, 2e3}, 4));
    }
}

TEST(SolvedFamilies, SeparableEquationsWithRadicalAndSpecialFunctionAnswers) {
    Context ctx;
    // Answers real on part of the line only (asin, acosh, atanh), in Erf and Erfi, and in the
    // logarithms of radicals that stand for asinh and acosh.
    for (const char* slope :
         {"sqrt(1 - y^2)", "sqrt(9 - y^2)", "x*exp(y^2)", "sqrt(y^2 + 1)", "x*sqrt(1 + y^2)", "x/sqrt(1 - y^2)",
          "exp(x + y^2)", "exp(x - y^2)", "exp(-y^2)", "1/sqrt(1 - y^2)", "cos(x)*sqrt(1 - 4*y^2)", "x*sqrt(4*y^2 - 1)",
          "x/asinh(y)", "1/atanh(y)", "1/acosh(y)", "exp(x)/atan(y)", "sqrt(1 - y^2)*exp(-x^2)", "(x^2 + 1)*exp(-y^2)",
          "y*sqrt(1 - y^2)", "(1 - y^2)^(3/2)", "x*cosh(y)",
          // sqrt(2)*sin(u) holds only where cos(u) >= 0: not an explicit answer.
          "2*(2*x - 3)*sqrt(2 - y^2)", "3*exp(x)*sqrt(2 - 4*y^2)", "sqrt(1 - y^2)*sin(x)/x"})
        expect_separable_solved(ctx, slope);
    // X(x)*Y(y) with Y a radical of a quadratic, a Gaussian or its reciprocal, or the reciprocal
    // of an inverse function, its integers drawn at random.
    std::mt19937_64 g(test::fixed_seed());
    const char* xs[] = {"x", "(x^2 + 1)", "cos(x)", "exp(x)", "x^-1", "(2*x - 3)"};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); };
    for (int i = 0; i < 12 * test::iterations(); ++i) {
        const int a = pick(9) + 1, b = pick(9) + 1;
        const std::string A = std::to_string(a), B = std::to_string(b);
        // Y and 1/Y in the form the solver integrates (1/exp(u) as exp(-u), 1/u^e as u^-e).
        const std::pair<std::string, std::string> ys[] = {
            {"sqrt(" + A + " - " + B + "*y^2)", "1/sqrt(" + A + " - " + B + "*y^2)"},
            {"sqrt(" + B + "*y^2 + " + A + ")", "1/sqrt(" + B + "*y^2 + " + A + ")"},
            {"sqrt(" + B + "*y^2 - " + A + ")", "1/sqrt(" + B + "*y^2 - " + A + ")"},
            {"(" + A + " - " + B + "*y^2)^(-1/2)", "(" + A + " - " + B + "*y^2)^(1/2)"},
            {"exp(" + B + "*y^2)", "exp(-" + B + "*y^2)"},
            {"exp(-" + B + "*y^2)", "exp(" + B + "*y^2)"},
            {"(" + A + " + " + B + "*y^2)^-1", A + " + " + B + "*y^2"},
            {"y*sqrt(" + A + " - " + B + "*y^2)", "1/(y*sqrt(" + A + " - " + B + "*y^2))"},
            {"1/asinh(" + B + "*y)", "asinh(" + B + "*y)"},
            {"1/asin(y)", "asin(y)"},
        };
        const int c = (pick(2) ? 1 : -1) * (pick(4) + 1);
        const auto& [Y, inverse] = ys[pick(std::size(ys))];
        // Solved whenever the int command closes the integral of 1/Y.
        const Expr H = integrate_cached(ctx, inverse, "y");
        if (to_string(H).find("Int(") != std::string::npos) {
            std::printf("the integral of %s stays open\n", inverse.c_str());
            continue;
        }
        expect_separable_solved(ctx, std::to_string(c) + "*" + xs[pick(std::size(xs))] + "*" + Y);
    }
}

TEST(SolvedFamilies, ImplicitAnswersRefusedOnlyWhereTheyDefinitelyFail) {
    Context ctx;
    const struct {
        const char* F;
        const char* slope;
        bool kept;
    } cases[] = {
        // Right, and real only for |y| < 1/3, |y| < 1, |y| > 1 or in Erfi.
        {"asin(3*y) - 3*x", "sqrt(1 - 9*y^2)", true},
        {"y*atanh(y) + 1/2*log(1 - y^2) - x", "1/atanh(y)", true},
        {"y*acosh(y) - sqrt(y^2 - 1) - x", "1/acosh(y)", true},
        {"1/2*sqrt(Pi())*Erfi(y) - x", "exp(-y^2)", true},
        // Right, and real nowhere: checked off the real line, where branch cuts part it from its
        // equation at some points only.
        {"-I*asinh(y) - x", "sqrt(-1 - y^2)", true},
        // Wrong: at real points, on half the line only, off the real line.
        {"asin(y) + y - x", "sqrt(1 - y^2)", false},
        {"sqrt(y^2) - x", "1", false},
        {"1/2*sqrt(Pi())*Erf(y) - x^2", "x*exp(y^2)", false},
        {"asinh(y) - x", "sqrt(-1 - y^2)", false},
        {"x", "y", false},  // no y at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.F);
        EXPECT_EQ(verify_implicit_first_order(ctx, ctx.parse(c.F), ctx.parse(c.slope), "x"), c.kept);
    }
}

TEST(SolvedFamilies, SeparableStepsDeclineOrAnswerByTheirForms) {
    Context ctx;
    const Expr x = ctx.make_symbol("x"), y = ctx.make_symbol("y");
    // exp(a(x) + b(y)) splits into a product; a constant term or a mixed term keeps it whole.
    EXPECT_EQ(split_exponential_slope(ctx, ctx.parse("exp(x + y)"), "x").kind(), ExprKind::Mul);
    for (const char* whole : {"exp(x + y + 1)", "exp(x*y + x)", "exp(x)", "x + y"}) {
        const Expr e = ctx.parse(whole);
        EXPECT_EQ(split_exponential_slope(ctx, e, "x"), e) << whole;
    }
    // The form A*y^2 + B with B a constant multiple of A, and the forms it leaves to later steps.
    const struct {
        const char* slope;
        bool square, product;
    } cases[] = {
        {"x*y^2 + 2*x", true, true},
        {"(x - 2)*y^2 + (x - 2)", true, true},  // A vanishes at x = 2: the ratio is read at x = 3
        {"x*y^2 + x^2", false, false},           // B/A is not constant
        {"x*y^2 + (x - 2)", false, false},       // the ratio 0 read at x = 2 fails the identity
        {"x*y^2 + y", false, false},
        {"x*y^-1", false, true},
        // The x integral stays Int(...): an irreducible quintic denominator.
        {"y^2/(x^5 - x + 1) + 1/(x^5 - x + 1)", true, true},
        {"x*sin(y^2)^-1", false, false},           // the y integral does not close
        {"exp(x)*exp(y)", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slope);
        const Expr slope = ctx.parse(c.slope);
        const OdeResult square = separable_square_solve(ctx, slope, "x");
        EXPECT_EQ(is_solved(square), c.square) << square.detail;
        if (is_solved(square))
            EXPECT_TRUE(solves_first_order(ctx, std::string("y' = ") + c.slope, c.slope, square));
        const OdeResult product = separable_product_solve(ctx, slope, "x");
        EXPECT_EQ(is_solved(product), c.product) << product.detail;
    }
    // Where y cannot be isolated the answer is the implicit one, with its own detail text.
    const OdeResult quartic = separable_product_solve(ctx, ctx.parse("x/(y + y^3)"), "x");
    ASSERT_TRUE(is_solved(quartic));
    EXPECT_TRUE(quartic.implicit);
    EXPECT_EQ(quartic.detail, "separable ODE (implicit)");
    EXPECT_EQ(to_string(quartic.solutions[0]), to_string(ctx.parse("y^2/2 + y^4/4 - x^2/2")));
    const OdeResult root = separable_product_solve(ctx, ctx.parse("x*y^-1"), "x");
    ASSERT_TRUE(is_solved(root));
    EXPECT_FALSE(root.implicit);
    EXPECT_EQ(root.detail, "separable ODE (explicit)");
    (void)x;
    (void)y;
}

}  // namespace
}  // namespace orvanel
