// Determinants, inverses, rank, echelon forms and traces of matrices with
// symbols at orders past cofactor expansion: determinants checked against
// PARI/GP's matdet stored as data and against closed forms, inverses by
// multiplying back at random points, and the orders and kinds of matrices
// that were once answered with the unevaluated call.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "bindings/matrix_text.h"
#include "bindings/unit1_commands.h"
#include "bindings_test_util.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/printer_infix.h"
#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"
#include "simplify/simplifier.h"
#include "test_seed.h"

namespace {

using bindings_test::ctx;
using bindings_test::expanded;

// got - want expands to 0.
void expect_same_polynomial(const std::string& got, const std::string& want) {
    const std::optional<orvanel::PolyQ> a = orvanel::expr_to_poly_auto(ctx(), ctx().parse(got));
    const std::optional<orvanel::PolyQ> b = orvanel::expr_to_poly_auto(ctx(), ctx().parse(want));
    ASSERT_TRUE(a && b) << got.substr(0, 300);
    EXPECT_TRUE(*a == *b) << got.substr(0, 300);
}

// n x n with `diagonal` on the diagonal and 1 elsewhere: det = (d - 1)^(n-1) (d + n - 1).
std::string ones_with_diagonal(int n, const std::string& diagonal) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += "; ";
        for (int j = 0; j < n; ++j) text += (j > 0 ? ", " : "") + (i == j ? diagonal : std::string("1"));
    }
    return text + "]";
}

// Entries c0 + c1*v1 + c2*v2 + ... with small random integers.
std::string random_linear_matrix(std::mt19937_64& rng, int n, const std::vector<std::string>& vars) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += "; ";
        for (int j = 0; j < n; ++j) {
            if (j > 0) text += ", ";
            text += std::to_string(static_cast<int>(rng() % 19) - 9);
            for (const std::string& v : vars) text += " + " + std::to_string(static_cast<int>(rng() % 19) - 9) + "*" + v;
        }
    }
    return text + "]";
}

// The matrix text with each symbol replaced by its value, as rationals.
orvanel::Matrix at_point(const std::string& text, const std::map<std::string, std::string>& point) {
    bool ok = false;
    orvanel::ExprMatrix m = orvanel::parse_expr_matrix(ctx(), text, ok);
    EXPECT_TRUE(ok) << text.substr(0, 200);
    for (auto& row : m) {
        for (orvanel::Expr& e : row) {
            for (const auto& [name, value] : point) e = ctx().substitute(e, ctx().make_symbol(name), ctx().parse(value));
            e = orvanel::auto_simplify(ctx(), e);
        }
    }
    return orvanel::rational_matrix_from_exprs(m);
}

// inv(a) * a is the identity at three random points of the symbols.
void expect_inverse_multiplies_back(const std::string& a, const std::string& inverse,
                                    const std::vector<std::string>& vars, std::mt19937_64& rng) {
    ASSERT_NE(inverse, "inv(" + a + ")") << a;
    for (int round = 0; round < 3; ++round) {
        std::map<std::string, std::string> point;
        for (const std::string& v : vars) point[v] = std::to_string(static_cast<int>(rng() % 2001) - 1000) + "/" + std::to_string(1 + rng() % 97);
        const orvanel::Matrix m = at_point(a, point);
        EXPECT_EQ(at_point(inverse, point) * m, orvanel::Matrix::identity(m.rows)) << a;
    }
}

TEST(SymbolicMatrices, DeterminantsEqualThePeers) {
    // PARI/GP matdet of the same matrices, stored as data.
    struct Case { const char* command; const char* matrix; const char* want; };
    const Case cases[] = {
        {"det",
         "[1-a+b, 2-b, 1+a, 2-a+b, 1, 2+a+b, -1+b; 0+a-b, -1+a+b, 1+a+b, -1+a-b, 1-a, 1-b, -1; 0-b, 0, 0+a-b, 1-a-b, "
         "-2+a-b, -2+b, 0+a+b; 1+a-b, 0+a+b, -1-a, 0-a-b, 0+b, -1, 2; 1-a+b, -1-b, 2+a-b, -2-a-b, -1+b, -1-b, -2-a; "
         "-1+a, 2, 2+b, 1-a-b, 0, -1+a+b, 0+a-b; 1-a-b, 1-a+b, -1, -2+a+b, 2+b, -2-a-b, -2+a-b]",
         "-15*a^7 + (-17*b - 40)*a^6 + (90*b^2 + 328*b + 505)*a^5 + (193*b^3 + 731*b^2 + 341*b - 311)*a^4 + (36*b^4 - "
         "559*b^3 - 1757*b^2 - 2291*b - 1931)*a^3 + (-214*b^5 - 593*b^4 - 298*b^3 + 721*b^2 + 1092*b + 2434)*a^2 + "
         "(-115*b^6 - 216*b^5 + 924*b^4 + 709*b^3 + 1167*b^2 + 943*b - 909)*a + (-22*b^7 + 39*b^6 + 144*b^5 + 94*b^4 - "
         "278*b^3 - 348*b^2 - 1396*b + 567)"},
        {"poly_det",
         "[0-b-c, -1-a, 2+a-b-c, 2+a+b+c, -2-b; -1-a+b, -1-c, -2+a+c, 1-a-b-c, -2-a-b+c; 2+b+c, 2-a-b+c, -1+a-c, "
         "-2+a-c, 2-a; 2-a+c, -2+b+c, 2-a-b+c, 1+b-c, 1-a-b-c; 1+a-b+c, 0-b, 2+a+b, -2+a+c, -2-a+c]",
         "-4*b^5 + (-8*c + (-8*a - 6))*b^4 + ((-38*a - 40)*c + (-a^2 - 3*a - 40))*b^3 + (-15*c^3 + (-21*a + 19)*c^2 + "
         "(-40*a^2 - 94*a + 14)*c + (-4*a^3 - 27*a^2 - 80*a - 29))*b^2 + (-11*c^4 + (-13*a - 84)*c^3 + (-40*a^2 + 18*a "
         "+ 72)*c^2 + (-12*a^3 + 42*a^2 - 75*a + 56)*c + (-16*a^4 - 7*a^3 + 32*a^2 - 19*a + 98))*b + (3*c^5 + (-11*a - "
         "35)*c^4 + (-11*a^2 + 21*a + 7)*c^3 + (2*a^3 + 19*a^2 - 3*a + 23)*c^2 + (-9*a^4 + 16*a^3 - 8*a^2 + 23*a - "
         "36)*c + (-2*a^5 + 5*a^4 - 29*a^3 + 56*a^2 - 117*a + 165))"},
        {"det",
         "[-1+y, 2-x, 0+x-y, 0-x, 0+x, 2-y, -1-x+y, 2-y; 1+x-y, -1-y, -1-x-y, -2-x-y, -2-x, -2, 1+x-y, 2-x-y; "
         "-2+x-y, -1-x, -2+y, 2-y, 0-y, 2+x+y, 0+x-y, 0+x+y; 2+y, 0-y, 2+x, 2-x+y, 1+y, 2+x-y, 1-x, -2+y; -2-x+y, "
         "-1+x, -1+x, -2+x+y, 0-x, -2+x+y, 2+y, 0; -1+x-y, -2-x+y, -1, -1+x-y, 2-y, 1+x, 0+x+y, -2+x-y; 1, -1-x-y, "
         "0+x, 0+x, 0-x+y, -2+x+y, 0+y, 2; -2+x, -1-x, 2+x-y, -1-x, -2+y, 0+x+y, -2+x-y, -2+y]",
         "2*x^8 + (7*y + 33)*x^7 + (-56*y^2 + 304*y + 2)*x^6 + (-33*y^3 - 729*y^2 + 672*y + 875)*x^5 + (83*y^4 + "
         "328*y^3 - 987*y^2 - 3405*y - 2080)*x^4 + (-121*y^5 + 292*y^4 + 940*y^3 + 8612*y^2 - 10779*y - 2445)*x^3 + "
         "(2*y^6 + 6*y^5 - 1756*y^4 - 553*y^3 - 2665*y^2 + 17170*y - 20598)*x^2 + (-20*y^7 + 678*y^6 - 2528*y^5 + "
         "8595*y^4 - 14660*y^3 + 1354*y^2 + 17035*y - 26361)*x + (-24*y^8 + 247*y^7 - 785*y^6 + 276*y^5 + 2404*y^4 - "
         "3181*y^3 + 210*y^2 + 7696*y - 10008)"},
    };
    for (const Case& c : cases) {
        const std::string got = std::string(c.command) == "det" ? orvanel::det_text(c.matrix) : orvanel::poly_det_text(c.matrix);
        EXPECT_EQ(expanded("(" + got + ") - (" + c.want + ")"), "0") << c.command << " " << c.matrix;
    }
}

TEST(SymbolicMatrices, LargeOrdersAreAnsweredExactly) {
    // These orders were once answered with the call itself.
    const std::string forty = ones_with_diagonal(40, "x");
    expect_same_polynomial(orvanel::det_text(forty), "(x - 1)^39*(x + 39)");
    EXPECT_EQ(orvanel::poly_det_text(forty), orvanel::det_text(forty));
    const std::string sixty = ones_with_diagonal(60, "x + 2");
    expect_same_polynomial(orvanel::poly_det_text(sixty), "(x + 1)^59*(x + 61)");
    EXPECT_EQ(orvanel::rank_text(sixty), "60");
#if !defined(__SANITIZE_ADDRESS__)  // a second or more at -Og: run in the optimised build
    const std::string bivariate = ones_with_diagonal(24, "x*y + x + 1");
    expect_same_polynomial(orvanel::det_text(bivariate), "(x*y + x)^23*(x*y + x + 24)");
    const std::string three = ones_with_diagonal(14, "a + b - c");
    expect_same_polynomial(orvanel::det_text(three), "(a + b - c - 1)^13*(a + b - c + 13)");
#endif
    // Distinct symbols: the 5040 terms of the Leibniz formula (once past the time limit).
    std::string generic = "[";
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) generic += (j > 0 ? ", " : (i > 0 ? "; " : "")) + ("a" + std::to_string(i) + std::to_string(j));
    generic += "]";
    const std::optional<orvanel::PolyQ> leibniz = orvanel::expr_to_poly_auto(ctx(), ctx().parse(orvanel::det_text(generic)));
    ASSERT_TRUE(leibniz);
    EXPECT_EQ(leibniz->size(), 5040u);
    // A function call stands for a symbol while the matrix is reduced.
    const std::string seven_sin = ones_with_diagonal(7, "sin(x)");
    std::string sin_det = orvanel::det_text(seven_sin);
    for (std::size_t at = sin_det.find("sin(x)"); at != std::string::npos; at = sin_det.find("sin(x)")) sin_det.replace(at, 6, "s");
    expect_same_polynomial(sin_det, "(s - 1)^6*(s + 6)");
}

TEST(SymbolicMatrices, RankEchelonAndTraceOfPolynomialMatrices) {
    // Rank 2 at order 40: entry (i, j) = (i + x)(j + 1) + j^2 (i + 2) y.
    std::string text = "[";
    for (int i = 0; i < 40; ++i) {
        if (i > 0) text += "; ";
        for (int j = 0; j < 40; ++j)
            text += (j > 0 ? ", " : "") + std::string("(") + std::to_string(i) + " + x)*" + std::to_string(j + 1) + " + " +
                    std::to_string(j * j * (i + 2)) + "*y";
    }
    text += "]";
    EXPECT_EQ(orvanel::rank_text(text), "2");
    // Echelon form in two variables (once refused as needing one variable).
    EXPECT_EQ(orvanel::rref_text("[x, y; x*y, y^2]"), "[x, y; 0, 0]");
    const std::string echelon = orvanel::rref_text("[x, y, 1; y, x, 1; 1, 1, x*y]");
    EXPECT_NE(echelon.rfind("[x, y, 1; 0, ", 0), std::string::npos) << echelon;
    // The trace collects like terms at any order.
    std::mt19937_64 rng(orvanel::test::fixed_seed());
    const std::string big = random_linear_matrix(rng, 40, {"x"});
    bool ok = false;
    const orvanel::ExprMatrix m = orvanel::parse_expr_matrix(ctx(), big, ok);
    std::string diagonal = "0";
    for (int i = 0; i < 40; ++i) diagonal += " + (" + orvanel::to_string(m[i][i]) + ")";
    const std::string trace = orvanel::trace_text(big);
    EXPECT_EQ(trace, expanded(diagonal));
    EXPECT_LT(trace.size(), 40u) << trace;
    // With a function call on the diagonal the terms are collected too.
    const std::string with_sin = "[sin(x), " + big.substr(big.find(',') + 1);
    const std::string sin_trace = orvanel::trace_text(with_sin);
    EXPECT_LT(sin_trace.size(), 40u) << sin_trace;
    EXPECT_NE(sin_trace.find("sin(x)"), std::string::npos) << sin_trace;
    std::string first = orvanel::to_string(m[0][0]);
    EXPECT_EQ(orvanel::simplify_text("(" + sin_trace + ") - sin(x) + (" + first + ") - (" + trace + ")"), "0") << sin_trace;
}

TEST(SymbolicMatrices, InversesMultiplyBack) {
    std::mt19937_64 rng(orvanel::test::fixed_seed());
    for (int n : {7, 8, 10}) {
        const std::string a = random_linear_matrix(rng, n, {"x"});
        expect_inverse_multiplies_back(a, orvanel::inv_text(a), {"x"}, rng);
    }
    // The companion-like [x, 1, 0, ...; 0, x, 1, ...; ...; 1, 0, ..., x].
    std::string companion = "[";
    for (int i = 0; i < 9; ++i) {
        if (i > 0) companion += "; ";
        for (int j = 0; j < 9; ++j) companion += (j > 0 ? ", " : "") + std::string(i == j ? "x" : (j == (i + 1) % 9 ? "1" : "0"));
    }
    companion += "]";
    const std::string companion_inverse = orvanel::inv_text(companion);
    expect_inverse_multiplies_back(companion, companion_inverse, {"x"}, rng);
    EXPECT_NE(companion_inverse.find("(1 + x^9)^-1"), std::string::npos) << companion_inverse;
    // Several symbols, and the quotients come reduced: [a, 0; 0, b] gives 1/a, 1/b.
    const std::string three = random_linear_matrix(rng, 4, {"a", "b", "c"});
    expect_inverse_multiplies_back(three, orvanel::inv_text(three), {"a", "b", "c"}, rng);
    // Order 6 of linear polynomials: expanded quotients, not megabytes of products.
    const std::string six = random_linear_matrix(rng, 6, {"x"});
    const std::string six_inverse = orvanel::inv_text(six);
    expect_inverse_multiplies_back(six, six_inverse, {"x"}, rng);
    EXPECT_LT(six_inverse.size(), 20000u);
    // Past the cofactor order a function call stands for a symbol.
    std::string with_sin = ones_with_diagonal(7, "sin(x)");
    std::string inverse = orvanel::inv_text(with_sin);
    for (std::string* s : {&with_sin, &inverse})
        for (std::size_t at = s->find("sin(x)"); at != std::string::npos; at = s->find("sin(x)")) s->replace(at, 6, "s");
    expect_inverse_multiplies_back(with_sin, inverse, {"s"}, rng);
    // Reduced quotients print with a positive leading coefficient below.
    EXPECT_EQ(orvanel::inv_text("[0, x; x, 0]"), "[0, x^-1; x^-1, 0]");
    EXPECT_EQ(orvanel::inv_text("[-x, 0; 0, -y]"), "[-x^-1, 0; 0, -y^-1]");
    // Degrees whose values at random points pass a million bits: the coprimality
    // test works modulo a prime.
    const std::string high = orvanel::inv_text("[x^100000, 1, 0; 1, x, 1; 0, 1, y]");
    EXPECT_EQ(high.rfind("[(", 0), 0u) << high.substr(0, 200);
    EXPECT_NE(high.find("y*x^100001"), std::string::npos) << high.substr(0, 200);
    // Singular matrices, as polynomials and only once the parts are put back.
    EXPECT_EQ(orvanel::inv_text(ones_with_diagonal(8, "1 + 0*x")), "inv(" + ones_with_diagonal(8, "1 + 0*x") + ")");
    const std::string two_rows = "[x, 1, 0, 0, 0, 0, 0; x, 1, 0, 0, 0, 0, 0; 0, 0, 1, 0, 0, 0, 0; 0, 0, 0, 1, 0, 0, 0; "
                                 "0, 0, 0, 0, 1, 0, 0; 0, 0, 0, 0, 0, 1, 0; 0, 0, 0, 0, 0, 0, y]";
    EXPECT_EQ(orvanel::inv_text(two_rows), "inv(" + two_rows + ")");
    const std::string root = "[sqrt(2), 2, 0, 0, 0, 0, 0; 1, sqrt(2), 0, 0, 0, 0, 0; 0, 0, 1, 0, 0, 0, 0; 0, 0, 0, 1, "
                             "0, 0, 0; 0, 0, 0, 0, 1, 0, 0; 0, 0, 0, 0, 0, 1, 0; 0, 0, 0, 0, 0, 0, 1]";
    EXPECT_EQ(orvanel::inv_text(root), "inv(" + root + ")");
}

TEST(SymbolicMatrices, LimitsEndTheCommandWithTheirReason) {
    std::mt19937_64 rng(orvanel::test::fixed_seed());
    const std::string heavy = random_linear_matrix(rng, 30, {"a", "b", "c", "d"});
    {
        orvanel::ScopedWallClockLimit limit(20);
        try {
            (void)orvanel::det_text(heavy);
            ADD_FAILURE() << "no wall-clock error";
        } catch (const orvanel::Error& e) {
            EXPECT_EQ(e.code(), orvanel::kErrWallClock);
        }
    }
    // The answer's text counts against the memory setting.
    orvanel::MemoryAccount account;
    account.limit = 16 * 1024;
    const orvanel::MemoryAccountAdoption armed(&account);
    const std::string inverse_size = random_linear_matrix(rng, 10, {"x"});
    try {
        (void)orvanel::inv_text(inverse_size);
        ADD_FAILURE() << "no memory error";
    } catch (const orvanel::Error& e) {
        EXPECT_TRUE(orvanel::memory_limit_reached(e)) << e.what();
    }
}

}  // namespace
