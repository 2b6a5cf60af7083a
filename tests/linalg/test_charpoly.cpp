/*
 * Checks characteristic polynomials in three ways: against known coefficient lists, by running the
 * modular method against the exact one, and by substituting the matrix into its own polynomial.
 * The helpers turn the sparse terms of a polynomial into a dense list of coefficients, lowest
 * power first, which is then printed or evaluated. The random tests draw all their matrices from
 * one generator and print its seed, so the order of the draws decides which matrices a given seed
 * produces.
 */
#include "test_seed.h"
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "linalg/charpoly.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::expect_error;
using test::mat;
using test::q;
using test::random_matrix;
using test::random_wide_matrix;
using test::text_of;

// Coefficients c_0 .. c_deg of a polynomial in one variable, as text.
std::string coefficients_text(const PolyQ& p) {
    // One slot for each power from 0 to the degree. Powers without a term keep the default value
    // 0, so x^3 prints as 0,0,0,1.
    std::vector<Rational> c(p.total_degree() + 1);
    for (const auto& t : p.terms()) c[static_cast<std::size_t>(t.exponents.get(0))] = t.coefficient;
    std::string s;
    for (std::size_t k = 0; k < c.size(); ++k) s += (k ? "," : "") + text_of(c[k]);
    return s;
}

// Coefficients of (x - a)^n, ascending.
std::string power_of_linear(int n, const char* a = "1") {
    // The coefficient of x^k is C(n,k) * (-a)^(n-k). For n = 2 and a = 1 this gives 1,-2,1.
    std::string s;
    for (int k = 0; k <= n; ++k) {
        mpz_class b;
        mpz_bin_uiui(b.get_mpz_t(), n, k);
        s += (k ? "," : "") + text_of(Rational(b, mpz_class(1)) * rational_pow(-q(a), n - k));
    }
    return s;
}

Matrix diagonal(std::uint64_t n, const char* value) {
    Matrix m(n, n, Rational());
    for (std::uint64_t i = 0; i < n; ++i) m.entries[i * n + i] = q(value);
    return m;
}

// p(A) by Horner's rule on matrices.
Matrix evaluate_at(const PolyQ& p, const Matrix& a) {
    // Dense coefficients are needed because Horner's rule must also take a step for the powers
    // that have no term.
    std::vector<Rational> c(p.total_degree() + 1);
    for (const auto& t : p.terms()) c[static_cast<std::size_t>(t.exponents.get(0))] = t.coefficient;
    Matrix v(a.rows, a.cols, Rational());
    // Runs from the highest coefficient down; the test k-- > 0 lets the unsigned index reach 0
    // without wrapping. For x^2 - 5x - 2 the values of v are I, then A - 5I, then A^2 - 5A - 2I.
    // The constant has to be multiplied by the identity to be added to a matrix.
    for (std::size_t k = c.size(); k-- > 0;) v = v * a + Matrix::identity(a.rows) * c[k];
    return v;
}

TEST(Charpoly, KnownPolynomials) {
    struct Case {
        const char* name;
        Matrix a;
        std::string coefficients;  // ascending powers
    };
    // The polynomial is monic, det(xI - A): for [[1,2],[3,4]] the trace 5 and determinant -2 give
    // x^2 - 5x - 2, listed as -2,-5,1. The empty matrix has the constant polynomial 1. Sizes 10
    // and 11 stand on the two sides of the cut-off that their labels mention.
    const Case cases[] = {
        {"empty", Matrix(), "1"},
        {"1x1", mat({{"-7/3"}}), "7/3,1"},
        {"zero 3x3", Matrix(3, 3, Rational()), "0,0,0,1"},
        {"2I", diagonal(3, "2"), "-8,12,-6,1"},
        {"[[1,2],[3,4]]", mat({{"1", "2"}, {"3", "4"}}), "-2,-5,1"},
        {"fractions", mat({{"1/2", "0"}, {"0", "1/3"}}), "1/6,-5/6,1"},
        {"I10 (exact)", Matrix::identity(10), power_of_linear(10)},
        {"I11 (modular)", Matrix::identity(11), power_of_linear(11)},
        {"zero 11x11", Matrix(11, 11, Rational()), "0,0,0,0,0,0,0,0,0,0,0,1"},
        {"12x12 fractions", diagonal(12, "-1/2"), power_of_linear(12, "-1/2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyQ p = charpoly(c.a, "lambda");
        EXPECT_EQ(p.variables(), std::vector<std::string>{"lambda"});
        EXPECT_EQ(p.order_code(), 0);
        EXPECT_EQ(coefficients_text(p), c.coefficients);
    }
}

TEST(Charpoly, NonSquareIsRefused) {
    expect_error([] { charpoly(Matrix(2, 3, Rational()), "x"); }, kErrDomain, "charpoly requires square matrix");
}

// The scale is the least common multiple of the denominators 4, 6, 1 and 8, which is 24. Each
// entry is multiplied by it: 1/4 becomes 6 and -3/8 becomes -9. An empty matrix counts as
// integral, having no entry that could fail.
TEST(Charpoly, ClearDenominators) {
    const Matrix a = mat({{"1/4", "1/6"}, {"2", "-3/8"}});
    EXPECT_FALSE(is_integral(a));
    EXPECT_TRUE(is_integral(Matrix()));
    const IntegerScaledMatrix s = clear_denominators(a);
    EXPECT_EQ(s.scale, 24);
    EXPECT_EQ(text_of(s.matrix), "[[6,4],[48,-9]]");
    EXPECT_TRUE(is_integral(s.matrix));
}

// The modular method against the exact one, on both sides of the size cut-off and
// with entries wide enough that the sixteen table primes do not cover the bound.
TEST(Charpoly, ModularAgreesWithExact) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    std::cout << "[ seed ] Charpoly.ModularAgreesWithExact " << seed << "\n";
    std::mt19937_64 rng(seed);
    for (int it = 0; it < test::iterations(); ++it) {
        // Both methods are called directly, so each size is computed twice whatever charpoly
        // itself would choose for it.
        for (std::uint64_t n : {9, 10, 11, 12, 14}) {
            SCOPED_TRACE(n);
            const Matrix a = random_matrix(rng, n, n, 9);
            EXPECT_EQ(charpoly_modular(a, "x"), charpoly_newton(a, "x"));
        }
        const Matrix wide = random_wide_matrix(rng, 11, 11, 96);
        EXPECT_EQ(charpoly_modular(wide, "x"), charpoly_newton(wide, "x"));
        // Mostly zero entries: the Hessenberg reduction meets zero pivots, swaps
        // rows and columns and skips columns that are already reduced.
        for (std::uint64_t n : {1, 2, 3, 7, 12}) {
            SCOPED_TRACE(n);
            Matrix sparse(n, n, Rational());
            // The remainder is cast to a signed type before 3 is subtracted; in the generator's
            // unsigned type, 0 - 3 would wrap to a huge number. The values lie in -3..3.
            for (auto& x : sparse.entries)
                if (rng() % 4 == 0) x = Rational(static_cast<std::int32_t>(rng() % 7) - 3);
            EXPECT_EQ(charpoly_modular(sparse, "x"), charpoly_newton(sparse, "x"));
        }
        // About a third of the entries are fractions. The expected result is worked out by hand
        // from the integer matrix s.scale * A and then compared with what charpoly returns for A
        // itself.
        const Matrix fractions = random_matrix(rng, 11, 11, 20, 3);
        const IntegerScaledMatrix s = clear_denominators(fractions);
        PolyQ scaled_back({"x"}, 0, 2);
        const PolyQ exact = charpoly_newton(s.matrix, "x");
        for (const auto& t : exact.terms()) {
            mpz_class power;
            // If B = sA is n x n, the coefficient of x^k for B is s^(n-k) times the one for A, so
            // dividing by that power undoes the scaling. With n = 11, the leading term is divided
            // by s^0 = 1 and the constant term by s^11.
            mpz_pow_ui(power.get_mpz_t(), s.scale.get_mpz_t(), 11 - t.exponents.get(0));
            scaled_back.add_term(t.exponents, t.coefficient / Rational(power, mpz_class(1)));
        }
        EXPECT_EQ(charpoly(fractions, "x"), scaled_back);
    }
}

// Cayley-Hamilton: every matrix is a root of its characteristic polynomial.
TEST(Charpoly, CayleyHamilton) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    std::cout << "[ seed ] Charpoly.CayleyHamilton " << seed << "\n";
    std::mt19937_64 rng(seed);
    for (int it = 0; it < test::iterations(); ++it) {
        for (std::uint64_t n : {1, 2, 5, 10, 11, 13}) {
            SCOPED_TRACE(n);
            const Matrix a = random_matrix(rng, n, n, 30, 4);
            const PolyQ p = charpoly(a, "x");
            EXPECT_EQ(p.total_degree(), n);
            // Compared as text so that a failure prints the entries of the matrix that should have
            // been zero.
            EXPECT_EQ(text_of(evaluate_at(p, a)), text_of(Matrix(n, n, Rational())));
        }
    }
}

}  // namespace
}  // namespace orvanel
