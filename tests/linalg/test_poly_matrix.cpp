#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "linalg/matrix.h"
#include "linalg/poly_matrix.h"
#include "kernel/error.h"
#include "poly/poly_test_util.h"

namespace orvanel {
namespace {

using test::P;
using test::show;

const std::vector<std::string> kX{"x"};
const std::vector<std::string> kXY{"x", "y"};

// "code message" of the Error f raises, or "none".
template <class F>
std::string error_of(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return std::to_string(e.code()) + " " + e.what();
    }
    return "none";
}

PolyMatrix pmat(std::initializer_list<std::initializer_list<const char*>> rows,
                const std::vector<std::string>& vars = kX) {
    const std::uint64_t r = rows.size(), c = r ? rows.begin()->size() : 0;
    PolyMatrix m(r, c, vars);
    std::uint64_t k = 0;
    for (const auto& row : rows)
        for (const char* e : row) m.entries[k++] = P(e, vars);
    return m;
}

PolyMatrix diagonal(std::uint64_t n, const char* entry) {
    PolyMatrix m(n, n, kX);
    for (std::uint64_t i = 0; i < n; ++i) m.at(i, i) = P(entry, kX);
    return m;
}

// The rational matrix of m with x = a (and y = b when present).
Matrix evaluated(const PolyMatrix& m, const Rational& a, const Rational& b) {
    Matrix out(m.rows, m.cols, Rational());
    for (std::size_t k = 0; k < m.entries.size(); ++k) {
        PolyQ e = m.entries[k].substitute_variable(0, a);
        if (!e.variables().empty()) e = e.substitute_variable(0, b);
        out.entries[k] = e.constant_term();
    }
    return out;
}

Rational value_at(const PolyQ& p, const Rational& a, const Rational& b) {
    PolyQ e = p.substitute_variable(0, a);
    if (!e.variables().empty()) e = e.substitute_variable(0, b);
    return e.constant_term();
}

TEST(PolyMatrix, KnownDeterminants) {
    PolyMatrix first_column_zero = pmat({{"0", "1", "x", "2"}, {"0", "x", "1", "3"}, {"0", "5", "x^2", "1"},
                                         {"0", "1", "1", "1"}});
    PolyMatrix constants(9, 9, kX);
    for (std::uint64_t i = 0; i < 9; ++i)
        for (std::uint64_t j = 0; j < 9; ++j) constants.at(i, j) = PolyQ(kX, Rational(i == j ? 2 : (j > i ? 1 : 0)));
    struct Case {
        const char* name;
        PolyMatrix m;
        const char* det;
    };
    const Case cases[] = {
        {"empty", PolyMatrix(0, 0, kX), "1"},
        {"[[x,1],[1,x]]", pmat({{"x", "1"}, {"1", "x"}}), "x^2 - 1"},
        {"3x3", pmat({{"x", "1", "1"}, {"0", "1", "0"}, {"1", "0", "1"}}), "x - 1"},
        {"first column zero", first_column_zero, "0"},
        {"8x8 diagonal", diagonal(8, "x"), "x^8"},
        {"9x9 diagonal", diagonal(9, "x"), "x^9"},
        {"9x9 constants", constants, "512"},
        // The degree bound 360 needs 361 points.
        {"9x9 high degree", diagonal(9, "x^40 + 1"),
         "x^360 + 9*x^320 + 36*x^280 + 84*x^240 + 126*x^200 + 126*x^160 + 84*x^120 + 36*x^80 + 9*x^40 + 1"},
        {"4x4 in x and y", pmat({{"x", "y", "0", "0"}, {"y", "x", "0", "0"}, {"0", "0", "x", "1"}, {"0", "0", "1", "y"}}, kXY),
         "x^3*y - x^2 - x*y^3 + y^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyQ det = poly_determinant(c.m);
        EXPECT_EQ(det, P(c.det, c.m.variables)) << show(det);
        EXPECT_EQ(poly_determinant_bareiss(c.m), det);
    }
}

// Interpolation (dimension 9 and more) against the elimination, and both against
// the rational determinant at a random point.
TEST(PolyMatrix, DeterminantMethodsAgree) {
    const std::uint64_t seed = test::seed("PolyMatrix.DeterminantMethodsAgree");
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> point(-50, 50);
    for (int it = 0; it < test::iterations(); ++it) {
        for (std::uint64_t n : {5, 9, 10}) {
            SCOPED_TRACE(n);
            PolyMatrix m(n, n, kX);
            for (auto& e : m.entries) e = test::random_poly(rng, kX, 2, 3, 4);
            const PolyQ det = poly_determinant(m);
            EXPECT_EQ(det, poly_determinant_bareiss(m)) << show(det);
            const Rational a(point(rng));
            EXPECT_EQ(value_at(det, a, a), evaluated(m, a, a).determinant());
        }
        PolyMatrix m(5, 5, kXY);
        for (auto& e : m.entries) e = test::random_poly(rng, kXY, 2, 2, 3);
        const Rational a(point(rng)), b(point(rng));
        EXPECT_EQ(value_at(poly_determinant(m), a, b), evaluated(m, a, b).determinant());
    }
}

TEST(PolyMatrix, Rank) {
    struct Case {
        const char* name;
        PolyMatrix m;
        std::uint64_t rank;
    };
    const Case cases[] = {
        {"empty", PolyMatrix(0, 3, kX), 0},
        {"zero", PolyMatrix(2, 3, kX), 0},
        {"proportional rows", pmat({{"x", "x^2"}, {"1", "x"}}), 1},
        {"[[x,1],[1,x]]", pmat({{"x", "1"}, {"1", "x"}}), 2},
        {"root at the old fixed point", pmat({{"x - 12345"}}), 1},
        {"3x3 of rank 2", pmat({{"x", "1", "x + 1"}, {"1", "x", "x + 1"}, {"x^2", "x", "x^2 + x"}}), 2},
        {"x - y", pmat({{"x - y"}}, kXY), 1},
        {"multivariate rank 1", pmat({{"x", "y", "x + y"}, {"x*y", "y^2", "x*y + y^2"}}, kXY), 1},
        {"x and y swapped", pmat({{"x", "y"}, {"y", "x"}}, kXY), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m.rank(), c.rank);
    }
}

TEST(PolyMatrix, EchelonForm) {
    const PolyMatrix r = poly_rref(pmat({{"x", "1", "1"}, {"0", "1", "0"}, {"1", "0", "1"}}));
    const PolyMatrix expected = pmat({{"x", "1", "1"}, {"0", "x", "0"}, {"0", "0", "x - 1"}});
    for (std::size_t k = 0; k < expected.entries.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.entries[k], expected.entries[k]) << show(r.entries[k]);
    }
    // A zero column is skipped; the last row becomes zero.
    const PolyMatrix s = poly_rref(pmat({{"0", "x", "1"}, {"0", "x^2", "x"}}));
    EXPECT_EQ(s.at(0, 1), P("x", kX));
    EXPECT_TRUE(s.at(1, 1).is_zero());
    EXPECT_TRUE(s.at(1, 2).is_zero());
}

TEST(PolyMatrix, TraceAndAccess) {
    EXPECT_TRUE(PolyMatrix(0, 0, kX).trace().is_zero());
    EXPECT_EQ(pmat({{"x", "5"}, {"7", "x^2 - 1"}}).trace(), P("x^2 + x - 1", kX));
    PolyMatrix m(2, 3, kX);
    m.at(1, 2) = P("x + 1", kX);
    EXPECT_EQ(m.entries[5], P("x + 1", kX));
    const PolyMatrix copy = m;
    m.at(1, 2) = P("x", kX);
    EXPECT_EQ(copy.at(1, 2), P("x + 1", kX));
}

TEST(PolyMatrix, Errors) {
    PolyMatrix m(2, 3, kX);
    EXPECT_EQ(error_of([&] { m.at(2, 0); }), "100 PolyMatrix index out of range");
    EXPECT_EQ(error_of([&] { m.at(0, 3); }), "100 PolyMatrix index out of range");
    EXPECT_EQ(error_of([&] { poly_determinant(m); }), "200 poly_determinant requires square matrix");
    EXPECT_EQ(error_of([&] { poly_determinant_bareiss(m); }), "200 poly_determinant_bareiss requires square matrix");
    EXPECT_EQ(error_of([&] { m.trace(); }), "200 trace requires square matrix");
    EXPECT_EQ(error_of([] { poly_rref(PolyMatrix(1, 1, kXY)); }), "400 poly_rref requires univariate entries");
}

}  // namespace
}  // namespace orvanel
