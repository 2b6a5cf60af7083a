// The matrix commands: known answers (peer values from PARI/GP stored as data),
// refusals instead of entries read as 0, and checks by a second computation:
// the inverse times the matrix is the identity, the cofactor and polynomial
// determinants agree, eigenvalues sum to the trace and multiply to the
// determinant.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bindings/matrix_text.h"
#include "bindings/unit1_commands.h"
#include "bindings_test_util.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"

namespace {

using bindings_test::ctx;
using bindings_test::expanded;
using bindings_test::iterations;

TEST(MatrixCommands, KnownAnswersAndRefusals) {
    struct Case { const char* what; std::string got; std::string want; };
    const Case cases[] = {
        {"det", orvanel::det_text("[1, 2; 3, 4]"), "-2"},
        {"det halves", orvanel::det_text("[1/2, 0; 0, 4]"), "2"},
        {"det 4x4 (peer)", orvanel::det_text("[3,1,4,1;5,9,2,6;5,3,5,8;9,7,9,3]"), "98"},
        {"det symbolic", orvanel::det_text("[a, b; c, d]"), "a*d - b*c"},
        {"det not square", orvanel::det_text("[1, 2, 3; 4, 5, 6]"), "det([1, 2, 3; 4, 5, 6])"},
        {"det ragged", orvanel::det_text("[1, 2; 3]"), "det([1, 2; 3])"},
        {"det text", orvanel::det_text("1, 2"), "det(1, 2)"},
        {"inv", orvanel::inv_text("[1, 2; 3, 4]"), "[-2, 1; 3/2, -1/2]"},
        {"inv 3x3 (peer)", orvanel::inv_text("[2,1,0;1,3,1;0,1,4]"), "[11/18, -2/9, 1/18; -2/9, 4/9, -1/9; 1/18, -1/9, 5/18]"},
        {"inv singular", orvanel::inv_text("[1, 2; 2, 4]"), "inv([1, 2; 2, 4])"},
        {"inv symbolic singular", orvanel::inv_text("[a, a; a, a]"), "inv([a, a; a, a])"},
        {"inv symbolic", orvanel::inv_text("[a, 0; 0, b]"), "[a^-1, 0; 0, b^-1]"},
        {"rank", orvanel::rank_text("[1, 2; 2, 4]"), "1"},
        {"rank (peer)", orvanel::rank_text("[1,2,3;4,5,6;7,8,9]"), "2"},
        {"rank polynomial", orvanel::rank_text("[x, 1; x^2, x]"), "1"},
        {"rank exact, not at a point", orvanel::rank_text("[x - 12345, 0; 0, 1]"), "2"},
        {"rank symbols", orvanel::rank_text("[a, 0; 0, b]"), "2"},
        {"rank non-polynomial", orvanel::rank_text("[sqrt(2), 1; 1, 1]"), "rank([sqrt(2), 1; 1, 1])"},
        {"rref", orvanel::rref_text("[x, 1; x^2, x]"), "[x, 1; 0, 0]"},
        {"rref no matrix", orvanel::rref_text(""), "rref()"},
        {"rref no brackets", orvanel::rref_text("1, 2"), "rref(1, 2)"},
        {"trace", orvanel::trace_text("[x, 1; 2, x^2]"), "x + x^2"},
        {"trace symbols", orvanel::trace_text("[a, 0; 0, b]"), orvanel::to_string(ctx().parse("a + b"))},
        {"trace functions", orvanel::trace_text("[sqrt(2), 1; 1, sqrt(3)]"), "sqrt(2) + sqrt(3)"},
        {"trace not square", orvanel::trace_text("[1, 2]"), "trace([1, 2])"},
        {"poly_det", orvanel::poly_det_text("[x, 1; 1, x]"), "-1 + x^2"},
        {"poly_det second symbol", orvanel::poly_det_text("[x^2, y; 1, 2]"), orvanel::to_string(ctx().parse("2*x^2 - y"))},
        {"poly_det refused", orvanel::poly_det_text("[sin(x), 1; 1, 1]"), "poly_det([sin(x), 1; 1, 1])"},
        {"eig numeric", orvanel::eigenvalues_exact("[2, 0; 0, 3]"), "[3, 2]"},
        {"eig 1x1", orvanel::eigenvalues_exact("[x]"), "[x]"},
        {"eig symbolic waits", orvanel::eigenvalues_exact("[sqrt(2), 1; 1, 1]"), "eig([sqrt(2), 1; 1, 1])"},
        {"eig not square", orvanel::eigenvalues_exact("[1, 2, 3; 4, 5, 6]"), "eig([1, 2, 3; 4, 5, 6])"},
        {"eig bad element", orvanel::eigenvalues_exact("[1, (; 2, 3]"), "eig([1, (; 2, 3])"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

std::string random_matrix(std::mt19937& rng, int n, bool with_symbol) {
    std::uniform_int_distribution<int> d(-9, 9);
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += "; ";
        for (int j = 0; j < n; ++j) {
            if (j > 0) text += ", ";
            text += std::to_string(d(rng));
            if (with_symbol && (i + j) % 3 == 0) text += "*x + " + std::to_string(d(rng)) + "*y";
        }
    }
    return text + "]";
}

TEST(MatrixCommands, InverseTimesMatrixIsTheIdentity) {
    std::mt19937 rng(14);
    for (int round = 0; round < 10 * iterations(); ++round) {
        const int n = 2 + round % 4;
        const std::string a = random_matrix(rng, n, false);
        const std::string inv = orvanel::inv_text(a);
        if (inv == a) {
            EXPECT_EQ(orvanel::det_text(a), "0") << a;
            continue;
        }
        bool ok = false;
        const orvanel::Matrix m = orvanel::rational_matrix_from_exprs(orvanel::parse_expr_matrix(ctx(), a, ok));
        const orvanel::Matrix mi = orvanel::rational_matrix_from_exprs(orvanel::parse_expr_matrix(ctx(), inv, ok));
        EXPECT_EQ(mi * m, orvanel::Matrix::identity(n)) << a;
    }
}

TEST(MatrixCommands, CofactorAndPolynomialDeterminantsAgree) {
    std::mt19937 rng(1214);
    for (int round = 0; round < 6 * iterations(); ++round) {
        const std::string a = random_matrix(rng, 2 + round % 3, true);
        EXPECT_EQ(expanded(orvanel::det_text(a)), expanded(orvanel::poly_det_text(a))) << a;
    }
    // Past the cofactor limit a polynomial matrix still has its exact determinant.
    const std::string seven = "[x,1,0,0,0,0,0;1,x,1,0,0,0,0;0,1,x,1,0,0,0;0,0,1,x,1,0,0;0,0,0,1,x,1,0;0,0,0,0,1,x,1;0,0,0,0,0,1,x]";
    EXPECT_EQ(orvanel::det_text(seven), orvanel::poly_det_text(seven));
    EXPECT_EQ(expanded(orvanel::det_text(seven)), expanded("x^7 - 6*x^5 + 10*x^3 - 4*x"));
    const std::string seven_sin = "[sin(x),1,0,0,0,0,0;1,1,1,0,0,0,0;0,1,1,1,0,0,0;0,0,1,1,1,0,0;0,0,0,1,1,1,0;0,0,0,0,1,1,1;0,0,0,0,0,1,1]";
    EXPECT_EQ(orvanel::det_text(seven_sin), "sin(x)");
}

TEST(MatrixCommands, EigenvaluesSumToTheTraceAndMultiplyToTheDeterminant) {
    const char* matrices[] = {"[1, 2; 3, 4]", "[0, -1; 1, 0]", "[2, 1; 1, 2]", "[1/2, 3; -2, 5]"};
    for (const char* a : matrices) {
        const std::string values = orvanel::eigenvalues_exact(a);
        SCOPED_TRACE(std::string(a) + " -> " + values);
        bool ok = false;
        const orvanel::ExprMatrix list = orvanel::parse_expr_matrix(ctx(), values, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list[0].size(), 2u);
        const std::string l1 = "(" + orvanel::to_string(list[0][0]) + ")", l2 = "(" + orvanel::to_string(list[0][1]) + ")";
        EXPECT_EQ(orvanel::simplify_text(l1 + "+" + l2), orvanel::trace_text(a));
        EXPECT_EQ(orvanel::simplify_text(orvanel::expand_text(l1 + "*" + l2)), orvanel::det_text(a));
    }
    // Orders beyond the closed forms give the input back, never a short list.
    const char* five = "[1,0,0,0,0;0,2,0,0,0;0,0,3,0,0;0,0,0,4,0;0,0,0,0,5]";
    EXPECT_EQ(orvanel::eigenvalues_exact(five), std::string("eig(") + five + ")");
}

}  // namespace

namespace {

std::string filled_matrix(int n, const std::string& entry) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += "; ";
        for (int j = 0; j < n; ++j) text += (j > 0 ? ", " : "") + (i == j ? entry : std::string("1"));
    }
    return text + "]";
}

TEST(MatrixCommands, SizesAreBounded) {
    const std::string big = filled_matrix(129, "2");
    // Numbers have no order bound: I + J of order n has det n + 1 and inverse I - J / (n + 1).
    EXPECT_EQ(orvanel::inv_text(big).substr(0, 17), "[129/130, -1/130,");
    EXPECT_EQ(orvanel::det_text(filled_matrix(257, "2")), "258");
    // Within them the answer is exact: det of J - I + (x - 1) I style matrices.
    EXPECT_EQ(expanded(orvanel::poly_det_text(filled_matrix(3, "x"))), expanded("(x - 1)^2*(x + 2)"));
}

}  // namespace
