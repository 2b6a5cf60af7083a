/*
 * Checks solve_polynomial_equation on equations in x given as a left and a right side. The degree
 * left after both sides are combined decides the form of the answer: up to four the roots are
 * exact expressions, and from five on they are pairs of doubles in numeric_roots while the exact
 * list stays empty. Tables pin flags, method texts and root order. Other tests put the roots back
 * into the polynomial, or compare them with poly_roots_numeric in both directions so that neither
 * side can miss a root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/printer_infix.h"
#include "poly/aberth.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_div.h"
#include "poly/poly_to_expr.h"
#include "poly/poly_test_util.h"
#include "simplify/collect.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplifier.h"
#include "solve/polynomial_equation.h"
#include "solve/solve_test_util.h"

namespace orvanel {
namespace {

using test::covered_by;
using test::satisfies_to_digits;
using test::value_of;

std::vector<std::complex<double>> aberth_values(const PolyQ& f) { return poly_roots_numeric(f); }

// Keeps order and repetitions, so a multiple root contributes as many values as it has entries.
std::vector<std::complex<double>> values_of(const std::vector<Expr>& roots) {
    std::vector<std::complex<double>> v;
    for (const Expr& r : roots) v.push_back(value_of(r));
    return v;
}

// With one text the equation reads left = 0. The unknown is fixed as x, and any other symbol makes
// the equation unsupported, as the x*y case below shows.
PolynomialEquationSolution solve_text(Context& ctx, const std::string& left, const std::string& right = "0") {
    return solve_polynomial_equation(ctx, {ctx.parse(left), ctx.parse(right)}, "x");
}

TEST(PolynomialEquation, OutcomeByDegree) {
    struct Case {
        const char* left;
        const char* right;
        // Says that the equation could be handled, not that it has roots: x^2 + 1 = x^2 is solved
        // with none. The next flag is true only for an identity, and the count covers exact roots
        // only, hence 0 at degree 5.
        bool solved;
        bool every;
        int roots;
        const char* method;
    };
    // The degree is that of left minus right, so 2*x + 3 = x is linear and (x+1)^2 against its
    // expansion is an identity. The roots 1, 2, 3 and -6 sum to 0, so that quartic has no cubic
    // term, but its linear term 60*x keeps it out of the biquadratic case.
    const Case cases[] = {
        {"sin(x)", "0", false, false, 0, "not a supported polynomial equation"},
        {"x*y", "1", false, false, 0, "not a supported polynomial equation"},
        {"x^(1/2)", "2", false, false, 0, "not a supported polynomial equation"},
        {"(x+1)^2", "x^2 + 2*x + 1", true, true, 0, "identity equation"},
        {"x^2 + 1", "x^2", true, false, 0, "constant nonzero equation"},
        {"2*x + 3", "x", true, false, 1, "linear equation"},
        {"x^2 - 5*x - 2", "0", true, false, 2, "quadratic formula"},
        {"x^3", "0", true, false, 3, "Cardano cubic (multiple root)"},
        {"x^3 - 3*x", "-2", true, false, 3, "Cardano cubic (multiple root)"},
        {"x^3 - 6*x^2 + 11*x", "6", true, false, 3, "Cardano cubic formula"},
        {"x^4 - 5*x^2 + 4", "0", true, false, 4, "biquadratic Ferrari"},
        {"x^4 - 2*x^2 + 1", "0", true, false, 4, "biquadratic Ferrari"},
        {"(x-1)*(x-2)*(x-3)*(x+6)", "0", true, false, 4, "Ferrari quartic formula"},
        {"x^5 - 1", "0", true, false, 0, "numeric (Aberth), degree > 4"},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " = " + c.right);
        const auto s = solve_text(ctx, c.left, c.right);
        EXPECT_EQ(s.solved, c.solved);
        EXPECT_EQ(s.every_value_solves, c.every);
        EXPECT_EQ(static_cast<int>(s.roots.size()), c.roots);
        EXPECT_EQ(s.method, c.method);
    }
}

TEST(PolynomialEquation, LinearRootIsANumber) {
    Context ctx;
    const auto s = solve_text(ctx, "3*x + 2", "x/2");
    ASSERT_EQ(s.roots.size(), 1u);
    ASSERT_TRUE(s.roots[0].is_number());
    // Moving x/2 to the left gives 5/2*x = -2, hence x = -4/5.
    EXPECT_EQ(s.roots[0].to_rational(), Rational(mpz_class(-4), mpz_class(5)));
}

// p(root) with sqrt(D) read as a symbol s, reduced modulo s^2 - D: zero exactly when root is
// a root of p.
bool is_root(Context& ctx, const Expr& p, const Expr& root, const Rational& disc) {
    // The symbol stands in for the radical, so its name must not occur in the polynomial under
    // test.
    const Expr s = ctx.make_symbol("s_root");
    const Expr sqrt_d = ctx.make_function("sqrt", {ctx.make_number(disc)});
    // The inner substitution comes first: it turns sqrt(D) inside the root into s, and only then
    // does the root replace x in p. The result is a polynomial in s with rational coefficients.
    const Expr value = ctx.substitute(p, ctx.make_symbol("x"), ctx.substitute(root, sqrt_d, s));
    const auto in_s = expr_to_univariate_poly(ctx, expand_and_collect(ctx, value, 10000), "s_root");
    // If the root holds a radical other than sqrt(D), it survives the substitution and the value
    // is no polynomial in s; the root is then rejected.
    if (!in_s) return false;
    PolyQ modulus = PolyQ::from_variable({"s_root"}, 0) * PolyQ::from_variable({"s_root"}, 0) -
                    PolyQ({"s_root"}, disc);
    // For x^2 - 4 with D = 16 the root s/2 gives s^2/4 - 4, which is (s^2 - 16)/4, so the
    // remainder is zero.
    return poly_divmod(*in_s, modulus).second.is_zero();
}

// The two roots satisfy the equation, and they stay unevaluated radicals even when the
// discriminant is a perfect square, zero or negative.
TEST(PolynomialEquation, QuadraticRootsSolveTheEquation) {
    struct Case {
        const char* poly;
        const char* disc;
    };
    // Each discriminant is b^2 - 4*a*c of the polynomial as written, without clearing
    // denominators: 3*x^2 + x/2 - 7/3 gives 1/4 + 28 = 113/4. It has to equal the number under the
    // root, because is_root looks for exactly that radical.
    const Case cases[] = {{"x^2 - 5*x - 2", "33"}, {"x^2 - 4", "16"}, {"x^2", "0"},
                          {"x^2 + 1", "-4"},       {"3*x^2 + x/2 - 7/3", "113/4"}};
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poly);
        const Expr p = ctx.parse(c.poly);
        const auto s = solve_polynomial_equation(ctx, {p, ctx.make_integer(0)}, "x");
        ASSERT_EQ(s.roots.size(), 2u);
        // The expressions differ even for x^2, where both have the value 0, because the radical is
        // kept with its two signs.
        EXPECT_NE(s.roots[0], s.roots[1]);
        for (const Expr& r : s.roots) {
            SCOPED_TRACE(to_string(r));
            EXPECT_FALSE(r.is_number());
            EXPECT_NE(to_string(r).find("sqrt"), std::string::npos);
            EXPECT_TRUE(is_root(ctx, p, r, parse_rational_literal(c.disc)));
        }
    }
}

// Cubics and quartics that split over Q come back as exact numbers, in the order of the
// formulas read with principal roots.
TEST(PolynomialEquation, SplitCubicsAndQuarticsGiveExactNumbers) {
    struct Case {
        const char* poly;
        std::vector<const char*> roots;
        // True compares the roots position by position; false sorts both lists first, which still
        // checks the multiplicities.
        bool ordered;
    };
    // The third polynomial is (x + 1)*(2*x - 3)^2, so 3/2 is listed twice. The biquadratic x^4 -
    // 2*x^2 + 1 is (x^2 - 1)^2 and returns its roots in plus and minus pairs: 1, -1, 1, -1.
    const Case cases[] = {
        {"x^3 - 6*x^2 + 11*x - 6", {"3", "1", "2"}, true},
        {"x^3 - 3*x + 2", {"-2", "1", "1"}, true},  // every root once per multiplicity
        {"4*x^3 - 8*x^2 - 3*x + 9", {"-1", "3/2", "3/2"}, true},
        {"x^3 + 3*x^2 + 3*x + 1", {"-1", "-1", "-1"}, true},
        {"x^4 - 5*x^2 + 4", {"2", "-2", "1", "-1"}, true},
        {"x^4 - 2*x^2 + 1", {"1", "-1", "1", "-1"}, true},
        {"(x-1)*(x-2)*(x-3)*(x+6)", {"1", "2", "3", "-6"}, false},
        {"(2*x-1)^2*(x+3)*(x-5)", {"-3", "5", "1/2", "1/2"}, false},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poly);
        const auto s = solve_text(ctx, c.poly);
        ASSERT_TRUE(s.solved);
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(s.roots.size(), c.roots.size());
        std::vector<Rational> got, want;
        for (std::size_t i = 0; i < c.roots.size(); ++i) {
            ASSERT_TRUE(s.roots[i].is_number()) << to_string(s.roots[i]);
            got.push_back(s.roots[i].to_rational());
            want.push_back(parse_rational_literal(c.roots[i]));
        }
        if (!c.ordered) {
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
        }
        EXPECT_EQ(got, want);
    }
}

// x^3 + x - 2 = (x - 1)(x^2 + x + 2): the rational root exactly, the others through the
// quadratic factor, -1/2 +- sqrt(-7)/2.
TEST(PolynomialEquation, CubicWithOneRationalRoot) {
    Context ctx;
    const auto s = solve_text(ctx, "x^3 + x", "2");
    ASSERT_EQ(s.roots.size(), 3u);
    ASSERT_TRUE(s.roots[0].is_number());
    EXPECT_EQ(s.roots[0].to_rational(), Rational(1));
    const std::vector<std::complex<double>> expected = {{-0.5, std::sqrt(7.0) / 2}, {-0.5, -std::sqrt(7.0) / 2}};
    // The comparison runs in both directions, since in one direction it would also hold if both
    // computed roots sat on the same expected value.
    EXPECT_TRUE(covered_by(values_of({s.roots[1], s.roots[2]}), expected, 1e-14));
    EXPECT_TRUE(covered_by(expected, values_of({s.roots[1], s.roots[2]}), 1e-14));
    // A cube root in the text would mean that Cardano's formula was used for these two roots
    // instead of the quadratic factor.
    for (int i = 1; i < 3; ++i) EXPECT_EQ(to_string(s.roots[i]).find("^(1/3)"), std::string::npos);
}

// Random equations of degree 1 to 4 with rational coefficients, half of them products of
// small factors: every root satisfies the equation to 50 digits, and the roots and the
// Aberth roots of the same polynomial cover each other.
TEST(PolynomialEquation, RandomLowDegreeRootsSatisfyTheEquation) {
    const std::uint64_t seed = test::seed("RandomLowDegreeRootsSatisfyTheEquation");
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> num(-12, 12), den(1, 6), degree(1, 4), coin(0, 1);
    // The denominator is drawn from 1 to 6 and cannot be zero; the numerator can, so the leading
    // coefficients below need their own guard.
    auto rational = [&] { return Rational(mpz_class(num(rng)), mpz_class(den(rng))); };
    const PolyQ x = PolyQ::from_variable({"x"}, 0);
    Context ctx;
    for (int iter = 0; iter < 60 * test::iterations(); ++iter) {
        const int n = degree(rng);
        PolyQ f({"x"}, Rational(1));
        if (coin(rng)) {
            // product of linear and quadratic factors
            int left = n;
            while (left > 0) {
                // A quadratic factor is chosen only while at least two degrees are left, so the
                // factor degrees add up to exactly n; for n = 3 the split may be 2 + 1, 1 + 2 or 1
                // + 1 + 1.
                const int d = left >= 2 && coin(rng) ? 2 : 1;
                PolyQ g({"x"}, rational());
                Rational lead = rational();
                // A zero leading coefficient would lower the degree of the factor, and of the
                // product with it.
                if (lead.is_zero()) lead = Rational(1);
                g = g + (d == 2 ? x * x : x) * lead;
                if (d == 2) g = g + x * rational();
                f = f * g;
                left -= d;
            }
        } else {
            f = PolyQ({"x"}, rational());
            PolyQ power({"x"}, Rational(1));
            for (int k = 1; k <= n; ++k) {
                power = power * x;
                Rational c = rational();
                // Only the top coefficient is replaced when it is zero, which keeps the degree at
                // n; lower terms may vanish.
                if (k == n && c.is_zero()) c = Rational(3);
                f = f + power * c;
            }
        }
        SCOPED_TRACE(to_string(poly_to_expr(ctx, f)));
        const auto s = solve_polynomial_equation(ctx, {poly_to_expr(ctx, f), ctx.make_integer(0)}, "x");
        ASSERT_TRUE(s.solved) << s.method;
        // The degree counts repeated roots, so a double root must appear twice in the list.
        ASSERT_EQ(s.roots.size(), f.total_degree());
        for (const Expr& r : s.roots) EXPECT_TRUE(satisfies_to_digits(f, r, 50)) << to_string(r);
        const auto mine = values_of(s.roots);
        const auto aberth = aberth_values(f);
        // The bound is loose because multiple roots are sensitive in double arithmetic: a relative
        // error of 1e-16 can move a root of multiplicity m by about the m-th root of that, which
        // is 1e-8 for a double root and 1e-4 for a fourfold one.
        EXPECT_TRUE(covered_by(mine, aberth, 1e-4));
        EXPECT_TRUE(covered_by(aberth, mine, 1e-4));
    }
}

// Real roots written without complex intermediates evaluate to the same value through the
// real evaluator.
TEST(PolynomialEquation, RealRootsAgreeWithTheRealEvaluator) {
    Context ctx;
    for (const char* p : {"x^3 - x - 1", "x^3 + 3*x - 20", "x^4 - 10*x^2 + 1", "2*x^3 - 7/3*x + 5"}) {
        SCOPED_TRACE(p);
        const auto s = solve_text(ctx, p);
        int real_checked = 0;
        for (const Expr& r : s.roots) {
            const std::string text = to_string(r);
            // A square root of a negative number means a complex intermediate, which the real
            // evaluator is not meant to handle, so such roots are passed over.
            if (text.find("sqrt(-") != std::string::npos) continue;
            const BigFloat v = evaluate_bigfloat(r, {}, 256);
            // The tolerance is relative for values above 1 in size and stays at 1e-12 below that.
            EXPECT_NEAR(v.to_double(), value_of(r).real(), 1e-12 * std::max(1.0, std::fabs(v.to_double())));
            ++real_checked;
        }
        // Without this count the test would pass even if every root had been skipped.
        EXPECT_GE(real_checked, 1);
    }
}

// Degree 5 and above: all complex roots, once per multiplicity, agreeing with the Aberth
// roots; real roots carry an imaginary part of exactly 0.
TEST(PolynomialEquation, NumericRootsAgreeWithAberth) {
    struct Case {
        const char* poly;
        // Number of real roots, counted with multiplicity: (x-1)^3*(x^2+1) has 3.
        int real;
    };
    // The last polynomial has the roots +-i/10^15. They are tiny but not real, so they must keep a
    // nonzero imaginary part, and only the cube root of 2 counts.
    const Case cases[] = {{"x^5 - x - 1", 1},
                          {"x^5 - 5*x^3 + 4*x", 5},
                          {"x^5 - 1", 1},
                          {"(x-1)^3*(x^2+1)", 3},
                          {"x^10 - 3*x^7 + x^2/7 - 11", 2},
                          {"(x^2 + 1/10^30)*(x^3 - 2)", 1}};
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poly);
        const PolyQ f = test::poly_in_x(ctx, c.poly);
        const auto s = solve_text(ctx, c.poly);
        ASSERT_TRUE(s.numeric);
        ASSERT_EQ(s.numeric_roots.size(), f.total_degree());
        std::vector<std::complex<double>> mine;
        int real = 0;
        for (const auto& [re, im] : s.numeric_roots) {
            mine.emplace_back(re, im);
            // The comparison is exact on purpose: an imaginary part of 1e-17 left over from
            // rounding would not count as real and the total would be too small. The bool adds 0
            // or 1.
            real += im == 0.0;
        }
        EXPECT_EQ(real, c.real);
        const auto aberth = aberth_values(f);
        EXPECT_TRUE(covered_by(mine, aberth, 1e-4));
        EXPECT_TRUE(covered_by(aberth, mine, 1e-4));
    }
}

// The roots 1 .. 20 of Wilkinson's polynomial come back to 12 digits although the
// coefficients do not fit doubles exactly.
// Expanded, and written out as the product of its twenty factors (2^20 products before like
// terms merge, past the expansion's limit).
TEST(PolynomialEquation, NumericRootsOfWilkinsonsPolynomial) {
    Context ctx;
    const PolyQ x = PolyQ::from_variable({"x"}, 0);
    PolyQ f({"x"}, Rational(1));
    std::string product;
    for (int k = 1; k <= 20; ++k) {
        f = f * (x - PolyQ({"x"}, Rational(k)));
        // Builds "(x - 1)*(x - 2)*..." next to the expanded f, with the multiplication sign left
        // off before the first factor.
        product += (k > 1 ? "*(x - " : "(x - ") + std::to_string(k) + ")";
    }
    for (const Expr& left : {poly_to_expr(ctx, f), ctx.parse(product)}) {
        SCOPED_TRACE(to_string(left));
        const auto s = solve_polynomial_equation(ctx, {left, ctx.make_integer(0)}, "x");
        ASSERT_TRUE(s.numeric);
        ASSERT_EQ(s.numeric_roots.size(), 20u);
        for (int k = 1; k <= 20; ++k) {
            // Index k - 1 is expected to hold the root k, so the numeric roots must come back in
            // ascending order. The tolerance grows with k, which makes it a relative one.
            EXPECT_NEAR(s.numeric_roots[static_cast<std::size_t>(k - 1)].first, k, 1e-11 * k);
            EXPECT_EQ(s.numeric_roots[static_cast<std::size_t>(k - 1)].second, 0.0);
        }
    }
    // The product against its expansion plus a constant, or plus a linear term.
    const std::string expanded = to_string(poly_to_expr(ctx, f));
    // All powers of x cancel exactly between the two sides and leave -1 = 0, so the equation is
    // solved with no roots. A single wrong coefficient in the expansion would raise the degree and
    // change the method.
    const auto none = solve_text(ctx, product, expanded + " + 1");
    EXPECT_TRUE(none.solved);
    EXPECT_EQ(none.method, "constant nonzero equation");
    // Here the cancellation leaves 0 = 2*x - 7, a linear equation with the root 7/2.
    const auto linear = solve_text(ctx, product, expanded + " + 2*x - 7");
    ASSERT_EQ(linear.roots.size(), 1u);
    EXPECT_EQ(to_string(linear.roots.front()), "7/2");
}

// Roots of very different sizes (about 10^250 and 10^-500): Cardano's terms cancel to 750
// digits, and the check raises its precision until it sees the small root vanish.
TEST(PolynomialEquation, HugeCoefficientsKeepEveryRoot) {
    Context ctx;
    // The polynomial is built apart from the solver so that the roots can be put back into it.
    // There is no comparison with the double roots here, because 10^500 is beyond the range of a
    // double, which ends near 1.8*10^308.
    const PolyQ f = test::poly_in_x(ctx, "x^3 - 10^500*x + 1");
    const auto s = solve_text(ctx, "x^3 - 10^500*x + 1");
    ASSERT_TRUE(s.solved) << s.method;
    ASSERT_EQ(s.roots.size(), 3u);
    for (const Expr& r : s.roots) EXPECT_TRUE(satisfies_to_digits(f, r, 50, 8192));
}

TEST(PolynomialEquation, DegreeBeyondTheLimitIsRefused) {
    Context ctx;
    try {
        solve_text(ctx, "x^2001 - 1");
        // Reached only if nothing was thrown. An exception of a type other than Error is not
        // caught here and fails the test as well.
        FAIL() << "no error";
    } catch (const Error& e) {
        // The input has just two terms, so it is the degree 2001 and not the length of the
        // expression that has to trigger the limit error.
        EXPECT_EQ(e.code(), kErrLimit);
    }
}

}  // namespace
}  // namespace orvanel
