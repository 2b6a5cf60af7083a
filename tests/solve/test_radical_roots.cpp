/*
 * Checks closed-form roots by turning them into numbers and comparing them with roots found
 * independently by the Aberth iteration. The first tests cover the quadratic, cubic and quartic
 * formulas, whose coefficients arrive either as expressions or as polynomials. The later ones
 * cover symbolic_eigenvalues, which returns an empty optional for matrices it refuses. The values
 * helper links the two sides: it evaluates expressions at given symbol values and rounds them to
 * double.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "linalg/charpoly.h"
#include "linalg/matrix.h"
#include "poly/aberth.h"
#include "poly/poly_test_util.h"
#include "poly/poly_to_expr.h"
#include "solve/complex_mp.h"
#include "solve/radical_roots.h"
#include "solve/solve_test_util.h"
#include "solve/symbolic_eigenvalues.h"

namespace orvanel {
namespace {

using test::covered_by;

// Evaluates at 256 bits and rounds only at the end, so cancellation inside nested radicals does
// little harm. A root that cannot be evaluated records a test failure and is left out, so the
// result can be shorter than the input. Roots that contain symbols need their values in at.
std::vector<std::complex<double>> values(const std::vector<Expr>& roots, const ComplexBindings& at = {}) {
    std::vector<std::complex<double>> out;
    for (const Expr& r : roots) {
        const auto z = evaluate_complex(r, at, 256);
        EXPECT_TRUE(z.has_value()) << to_string(r);
        if (z) out.emplace_back(z->real_double(), z->imag_double());
    }
    return out;
}

// x^n + c_1 x^(n-1) + ... as a PolyQ in x.
PolyQ monic_poly(const std::vector<Rational>& c) {
    PolyQ f({"x"}, 0, PolyQ::kDefaultParameter);
    // The leading 1 is not part of c, so the degree equals the number of coefficients: {0, -3, 1}
    // stands for x^3 - 3*x + 1.
    const int n = static_cast<int>(c.size());
    Monomial lead;
    lead.resize(1, n);
    f.add_term(std::move(lead), Rational(1));
    // c[k - 1] belongs to x^(n - k), so the last entry becomes the constant term.
    for (int k = 1; k <= n; ++k) {
        Monomial m;
        m.resize(1, n - k);
        f.add_term(std::move(m), c[static_cast<std::size_t>(k - 1)]);
    }
    return f;
}

// Random cubics and quartics given by expression coefficients: the formula's values are the
// roots (each satisfies the polynomial to 50 digits; together they cover the Aberth roots),
// three real roots and vanishing depressed terms included.
TEST(RadicalRoots, CubicAndQuarticFormulasGiveTheRoots) {
    std::mt19937_64 rng(test::seed("CubicAndQuarticFormulasGiveTheRoots"));
    std::uniform_int_distribution<int> num(-9, 9), den(1, 4);
    std::vector<std::vector<Rational>> cases = {
        {Rational(0), Rational(-3), Rational(1)},               // three real roots
        {Rational(0), Rational(1), Rational(-2)},               // x^3 + x - 2
        {Rational(0), Rational(-5), Rational(0), Rational(4)},  // depressed quartic without y term
        {Rational(-4), Rational(6), Rational(-4), Rational(1)}, // (x - 1)^4
    };
    // The parity of i alternates between three and four coefficients, so cubics and quartics get
    // equal shares.
    for (int i = 0; i < 30 * test::iterations(); ++i) {
        std::vector<Rational> c(3 + static_cast<std::size_t>(i % 2));
        // Denominators start at 1, so no division by zero can occur. Numerators may be 0, which
        // also lets terms vanish at random.
        for (auto& x : c) x = Rational(mpz_class(num(rng)), mpz_class(den(rng)));
        cases.push_back(c);
    }
    Context ctx;
    for (const auto& c : cases) {
        std::vector<Expr> e;
        for (const Rational& q : c) e.push_back(ctx.make_number(q));
        const PolyQ f = monic_poly(c);
        SCOPED_TRACE(to_string(poly_to_expr(ctx, f)));
        std::vector<PolyQ> pc;
        // The same numbers as constant polynomials over a symbol a that does not occur in them.
        // This drives the polynomial entry points with input whose roots can still be evaluated
        // without bindings.
        for (const Rational& q : c) pc.emplace_back(std::vector<std::string>{"a"}, q);
        const std::vector<Expr> by_expr = c.size() == 3 ? cubic_roots(ctx, e[0], e[1], e[2])
                                                        : quartic_roots(ctx, e[0], e[1], e[2], e[3]);
        const std::vector<Expr> by_poly = c.size() == 3 ? cubic_roots_poly(ctx, pc[0], pc[1], pc[2])
                                                        : quartic_roots_poly(ctx, pc[0], pc[1], pc[2], pc[3]);
        for (const auto& roots : {by_expr, by_poly}) {
            // Roots are counted with multiplicity, so (x - 1)^4 must return four entries.
            ASSERT_EQ(roots.size(), c.size());
            for (const Expr& r : roots) EXPECT_TRUE(test::satisfies_to_digits(f, r, 50)) << to_string(r);
            // Small residuals alone would also pass if a formula returned one root several times;
            // covering the Aberth roots rules that out for distinct roots. The tolerance is wide
            // because an error of 1e-16 in the polynomial can move a fourfold root by about 1e-4.
            const auto mine = values(roots), aberth = poly_roots_numeric(f);
            EXPECT_TRUE(covered_by(aberth, mine, 1e-3));  // a fourfold root costs Aberth digits
        }
    }
}

TEST(RadicalRoots, QuadraticPutsTheMinusRootFirst) {
    Context ctx;
    const std::vector<std::string> v = {"a"};
    // The arguments are the coefficients after the leading 1, here x^2 + 0*x - 1. The order of the
    // two roots is part of the check below.
    const auto r = quadratic_roots_poly(ctx, PolyQ(v, Rational(0)), PolyQ(v, Rational(-1)));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(values(r), (std::vector<std::complex<double>>{{-1, 0}, {1, 0}}));
}

// Symbolic matrices: at sample values of the symbols the closed forms agree with the numeric
// roots of the numeric matrix's characteristic polynomial.
TEST(SymbolicEigenvalues, AgreeWithTheNumericMatrixAtSamplePoints) {
    // Only the upper left n by n corner is used. The remaining entries are null pointers, so loops
    // must stop at n.
    struct Case {
        const char* entries[4][4];
        std::size_t n;
    };
    // The second matrix is a times the identity plus a cyclic permutation, so its eigenvalues are
    // a plus the cube roots of unity, two of them complex. The third has a and a +- b*sqrt(2).
    const Case cases[] = {
        {{{"a", "b"}, {"c", "d"}}, 2},
        {{{"a", "1", "0"}, {"0", "a", "1"}, {"1", "0", "a"}}, 3},
        {{{"a", "b", "0"}, {"b", "a", "b"}, {"0", "b", "a"}}, 3},
        {{{"t", "1", "0", "0"}, {"0", "t", "2", "0"}, {"0", "0", "1", "t"}, {"3", "0", "0", "0"}}, 4},
        {{{"a", "0", "0", "0"}, {"0", "-a", "0", "0"}, {"0", "0", "b", "0"}, {"0", "0", "0", "-b"}}, 4},
    };
    Context ctx;
    for (const auto& c : cases) {
        std::vector<std::vector<Expr>> m(c.n);
        for (std::size_t i = 0; i < c.n; ++i)
            for (std::size_t j = 0; j < c.n; ++j) m[i].push_back(ctx.parse(c.entries[i][j]));
        SCOPED_TRACE(c.entries[0][0] + std::string(" ... order ") + std::to_string(c.n));
        const auto roots = symbolic_eigenvalues(ctx, m);
        ASSERT_TRUE(roots.has_value());
        ASSERT_EQ(roots->size(), c.n);
        // The first number goes to a and t, the second to b, c and d. At (2, 5) the first matrix
        // becomes {{2, 5}, {5, 5}}.
        for (const auto& [a, b] : {std::pair{2, 5}, std::pair{-3, 7}}) {
            ComplexBindings at;
            for (const char* s : {"a", "t"}) at.insert_or_assign(s, ComplexMp(Rational(a), 256));
            for (const char* s : {"b", "c", "d"}) at.insert_or_assign(s, ComplexMp(Rational(b), 256));
            Matrix numeric(c.n, c.n, Rational());
            for (std::size_t i = 0; i < c.n; ++i)
                for (std::size_t j = 0; j < c.n; ++j) {
                    const auto v = evaluate_complex(m[i][j], at, 64);
                    // The cast is exact only because each entry is an integer or a symbol,
                    // possibly negated, at an integer sample. A new case with fractional or
                    // complex entries would be cut off here and compared against the wrong matrix.
                    numeric.at(i, j) = Rational(static_cast<std::int32_t>(v->real_double()));
                }
            const auto expected = poly_roots_numeric(charpoly(numeric, "x"));
            const auto got = values(*roots, at);
            // Covering is checked in both directions: the first finds a missing eigenvalue, the
            // second one that does not belong.
            EXPECT_TRUE(covered_by(expected, got, 1e-6));
            EXPECT_TRUE(covered_by(got, expected, 1e-6));
        }
    }
}

// A characteristic polynomial that splits over Q[symbols] is solved factor by factor, so the
// roots come without the radicals of the whole quartic.
TEST(SymbolicEigenvalues, SplitCharacteristicPolynomialsGiveSimpleRoots) {
    Context ctx;
    std::vector<std::vector<Expr>> m(4, std::vector<Expr>(4, ctx.make_integer(0)));
    const char* diagonal[] = {"a", "-a", "b", "-b"};
    for (int i = 0; i < 4; ++i) m[i][i] = ctx.parse(diagonal[i]);
    const auto roots = symbolic_eigenvalues(ctx, m);
    ASSERT_TRUE(roots.has_value());
    std::vector<std::string> got;
    for (const Expr& r : *roots) got.push_back(to_string(r));
    // The order of the factors does not matter here, but the printed form does: a root equal to a
    // in value yet written with radicals would pass a numeric check and fails this one.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"-a", "-b", "a", "b"}));
}

// Refusal is an empty optional, not an exception. The refused inputs are an irrational constant, a
// function of a symbol, a matrix without symbols, and order 5. The last is refused even though it
// is diagonal and its eigenvalues can be read off.
TEST(SymbolicEigenvalues, RefusesWhatItCannotWrite) {
    Context ctx;
    auto matrix = [&](std::vector<std::vector<const char*>> rows) {
        std::vector<std::vector<Expr>> m;
        for (const auto& r : rows) {
            m.emplace_back();
            for (const char* t : r) m.back().push_back(ctx.parse(t));
        }
        return m;
    };
    EXPECT_FALSE(symbolic_eigenvalues(ctx, matrix({{"sqrt(2)", "1"}, {"1", "1"}})).has_value());
    EXPECT_FALSE(symbolic_eigenvalues(ctx, matrix({{"sin(a)", "1"}, {"1", "a"}})).has_value());
    EXPECT_FALSE(symbolic_eigenvalues(ctx, matrix({{"1", "2"}, {"3", "4"}})).has_value());
    EXPECT_FALSE(symbolic_eigenvalues(
                     ctx, matrix({{"a", "0", "0", "0", "0"}, {"0", "1", "0", "0", "0"}, {"0", "0", "1", "0", "0"},
                                  {"0", "0", "0", "1", "0"}, {"0", "0", "0", "0", "1"}}))
                     .has_value());
    // The symbol has the same name as the variable these tests pass to charpoly, and it must still
    // come back as the eigenvalue.
    const auto one = symbolic_eigenvalues(ctx, matrix({{"x"}}));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(to_string(one->front()), "x");
}

}  // namespace
}  // namespace orvanel
