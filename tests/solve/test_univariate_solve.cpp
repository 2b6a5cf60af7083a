#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "simplify/eval_double.h"
#include "solve/univariate_solve.h"

namespace orvanel {
namespace {

std::vector<std::string> exact_rows(const SolveResult& r) {
    std::vector<std::string> out;
    for (const auto& row : r.solutions) out.push_back(to_string(row.front()));
    return out;
}

std::vector<double> numeric_rows(const SolveResult& r) {
    std::vector<double> out;
    for (const auto& row : r.numeric_solutions) out.push_back(row.front());
    return out;
}

TEST(SplitEquation, SidesOfEveryForm) {
    Context ctx;
    struct Case {
        const char* text;
        const char* left;
        const char* right;
    };
    const Case cases[] = {{"x^2 = 4", "x^2", "4"},
                          {"x^2 == 4", "x^2", "4"},
                          {"x^2 - 4", "-4 + x^2", "0"},
                          {"a == b = c", "a", "b = c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (std::string(c.right) == "b = c") {
            EXPECT_THROW(split_equation(ctx, c.text), Error);  // "b = c" is no expression
            continue;
        }
        const auto [l, r] = split_equation(ctx, c.text);
        EXPECT_EQ(to_string(l), c.left);
        EXPECT_EQ(to_string(r), c.right);
    }
}

TEST(SolveUnivariate, PolynomialEquations) {
    Context ctx;
    for (const char* t : {"x^2 = 4", "x^2 == 4", "x^2 - 4 = 0", "x^2 - 4"}) {
        SCOPED_TRACE(t);
        const SolveResult r = solve_univariate(ctx, t, "x");
        EXPECT_EQ(r.kind, 1);
        EXPECT_FALSE(r.numeric);
        EXPECT_TRUE(r.message.empty());
        EXPECT_EQ(exact_rows(r), (std::vector<std::string>{"2", "-2"}));
    }
    EXPECT_EQ(exact_rows(solve_univariate(ctx, "x^3 - 6*x^2 + 11*x - 6", "x")), (std::vector<std::string>{"3", "1", "2"}));
    const SolveResult c = solve_univariate(ctx, "x^3 + x - 2 = 0", "x");
    ASSERT_EQ(c.solutions.size(), 3u);
    EXPECT_EQ(to_string(c.solutions[0][0]), "1");
    for (int i = 1; i < 3; ++i) EXPECT_NE(to_string(c.solutions[i][0]).find("sqrt(7)"), std::string::npos);
}

TEST(SolveUnivariate, ConstantsAndIdentities) {
    Context ctx;
    const SolveResult none = solve_univariate(ctx, "1 = 2", "x");
    EXPECT_EQ(none.kind, 3);
    EXPECT_EQ(none.message, "constant nonzero equation");
    const SolveResult all = solve_univariate(ctx, "(x+1)^2 = x^2 + 2*x + 1", "x");
    EXPECT_EQ(all.kind, 2);
    EXPECT_EQ(all.message, "identity equation");
    EXPECT_TRUE(all.solutions.empty());
}

TEST(SolveUnivariate, HighDegreeReportsRealRoots) {
    Context ctx;
    const SolveResult a = solve_univariate(ctx, "x^5 - x - 1 = 0", "x");
    EXPECT_EQ(a.kind, 1);
    EXPECT_TRUE(a.numeric);
    ASSERT_EQ(a.numeric_solutions.size(), 1u);
    EXPECT_NEAR(a.numeric_solutions[0][0], 1.1673039782614187, 1e-15);
    EXPECT_EQ(a.message, "numeric roots (Aberth); 4 complex root(s) omitted");
    const SolveResult b = solve_univariate(ctx, "x^5 - 5*x^3 + 4*x", "x");
    EXPECT_EQ(numeric_rows(b), (std::vector<double>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(b.message, "numeric roots (Aberth), degree > 4");
    // A complex pair 1e-15 off the real axis is not a real root.
    const SolveResult c = solve_univariate(ctx, "(x^2 + 1/10^30)*(x^3 - 2)", "x");
    ASSERT_EQ(c.numeric_solutions.size(), 1u);
    EXPECT_NEAR(c.numeric_solutions[0][0], std::cbrt(2.0), 1e-15);
}

// x^n + c_1 x^(n-1) + ... + c_n with c_k in -9 .. 9 drawn from a 64-bit linear congruential
// generator (so that a peer can rebuild the same polynomial from the seed).
std::string lcg_monic_polynomial_text(std::uint64_t seed, int n) {
    std::string text = "x^" + std::to_string(n);
    for (int e = n - 1; e >= 0; --e) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int c = static_cast<int>((seed >> 33) % 19) - 9;
        if (c != 0) text += (c > 0 ? " + " : " - ") + std::to_string(std::abs(c)) + "*x^" + std::to_string(e);
    }
    return text;
}

// Every real root of long random polynomials, against PARI/GP's polrootsreal; the first lost
// its largest root, 8.744..., near the bound of the root moduli, and the second gave no answer.
TEST(SolveUnivariate, EveryRealRootOfLongPolynomials) {
    struct Case {
        std::uint64_t seed;
        int degree;
        std::vector<double> real;
    };
    const Case cases[] = {
        {4, 300, {-0.9861707980626320257, -0.3536213135667894723, 0.9424994324550594647, 8.744216477451409406}},
        {7002, 300,
         {-1.115760395526880516, -0.9462164211785523238, -0.5724295991542240371, 0.9232340120308130668,
          0.9565660749383870294, 9.317777254274864842}},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const SolveResult r = solve_univariate(ctx, lcg_monic_polynomial_text(c.seed, c.degree) + " = 0", "x");
        EXPECT_EQ(r.kind, 1);
        const std::vector<double> got = numeric_rows(r);
        ASSERT_EQ(got.size(), c.real.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.real[i], 1e-13 * std::fabs(c.real[i]));
        EXPECT_EQ(r.message, "numeric roots (Aberth); " + std::to_string(c.degree - c.real.size()) +
                                 " complex root(s) omitted");
    }
}

TEST(SolveUnivariate, ScanOfNonPolynomialEquations) {
    Context ctx;
    const SolveResult s = solve_univariate(ctx, "sin(x) = 0", "x");
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.message, "numeric roots (fzero), non-polynomial equation");
    const std::vector<double> got = numeric_rows(s);
    ASSERT_EQ(got.size(), 7u);
    for (int k = -3; k <= 3; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k + 3)], k * M_PI, 1e-14);
    const SolveResult shifted = solve_univariate(ctx, "sin(x + 10) = 0", "x");
    ASSERT_FALSE(shifted.numeric_solutions.empty());
    EXPECT_EQ(shifted.numeric_solutions.front()[0], -10.0);
    for (const char* t : {"exp(x) = 0", "sin(x) = 2", "x + a = 0"}) {
        SCOPED_TRACE(t);
        const SolveResult r = solve_univariate(ctx, t, "x");
        EXPECT_EQ(r.kind, 0);
        EXPECT_EQ(r.message, "no real root found in [-10, 10] (non-polynomial equation)");
    }
}

// Sign changes across poles and jumps are no roots, and a sample value below 1e-10 that is
// not zero is no root either.
TEST(SolveUnivariate, ScanReportsNoFalseRoots) {
    Context ctx;
    const SolveResult tan_roots = solve_univariate(ctx, "tan(x) = 0", "x");
    for (double r : numeric_rows(tan_roots)) EXPECT_NEAR(std::remainder(r, M_PI), 0.0, 1e-12) << r;
    EXPECT_EQ(numeric_rows(tan_roots).size(), 7u);
    // Rational equations are decided exactly: their numerator has no root (kind 3).
    for (const char* t : {"1/x = 0", "1/(x - 1/3) = 0"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(solve_univariate(ctx, t, "x").kind, 3);
    }
    EXPECT_EQ(solve_univariate(ctx, "abs(x) + 1/10^12 = 0", "x").kind, 0);
    // (x + 1)^200 exp(x) is below 1e-10 at -1.5 and -0.5 without vanishing there.
    EXPECT_EQ(numeric_rows(solve_univariate(ctx, "(x + 1)^200*exp(x)", "x")), (std::vector<double>{-1}));
    // As a polynomial, (x + 1)^200 has the root -1 two hundred times.
    EXPECT_EQ(numeric_rows(solve_univariate(ctx, "(x + 1)^200", "x")), std::vector<double>(200, -1.0));
}

// Roots on the sample points where pi rounds differently at 64 and 256 bits, so that the
// signs of sin(pi x) there disagree between the scan and the refinement.
TEST(SolveUnivariate, ScanFindsRootsOnSamplePoints) {
    Context ctx;
    const std::vector<double> got = numeric_rows(solve_univariate(ctx, "sin(Pi()*x)", "x"));
    ASSERT_EQ(got.size(), 21u);
    for (int k = -10; k <= 10; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k + 10)], k, 1e-12);
}

TEST(SolveUnivariate, ParseErrorsPassThrough) {
    Context ctx;
    EXPECT_THROW(solve_univariate(ctx, "x^ = 2", "x"), Error);
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

// Equations with a rational function: every real root, on both sides of a pole, with the roots
// of the denominator dropped; each root is substituted back into the equation.
TEST(SolveUnivariate, RationalEquationsKeepRootsBesidePoles) {
    Context ctx;
    struct Case { const char* equation; std::vector<double> roots; };
    const Case cases[] = {
        {"x + 1/x = 5", {0.20871215252208, 4.79128784747792}},
        {"1/(x - 2) = x", {-0.41421356237310, 2.41421356237310}},
        {"x/(x - 1) = 3", {1.5}},
        {"x^2/(x + 1) = 2", {-0.73205080756888, 2.73205080756888}},
        {"(x - 1)/(x^2 - 1) = 0", {}},
        {"(x^2 - 1)/(x - 1) = 0", {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equation);
        const SolveResult r = solve_univariate(ctx, c.equation, "x");
        std::vector<double> got;
        if (r.numeric) {
            got = numeric_rows(r);
        } else {
            for (const auto& row : r.solutions) got.push_back(evaluate_numeric(row.front(), {}));
        }
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), c.roots.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.roots[i], 1e-9);
        EXPECT_EQ(r.kind, c.roots.empty() ? 3 : 1);
    }
}

}  // namespace
}  // namespace orvanel
