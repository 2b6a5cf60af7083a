/*
 * Checks the eigenvalues and eigenvectors of small exact matrices. The size of the matrix sets the
 * degree of the characteristic equation, and with it the method text and whether the eigenvalues
 * are numbers, radicals or absent from the exact list. Eigenvectors are compared as one line of
 * text built by entries_text, which makes the order of the entries part of the expectation.
 * Matrices that are not square must raise a domain error from both entry points.
 */
#include "test_seed.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "linalg/matrix_test_util.h"
#include "solve/matrix_eigenvalues.h"

namespace orvanel {
namespace {

using test::expect_error;
using test::mat;
using test::q;
using test::text_of;

// "value:vector" per entry ("?" for a value that is not a number).
std::string entries_text(const std::vector<EigenvectorEntry>& entries) {
    std::string s;
    for (const auto& e : entries) {
        if (!s.empty()) s += " ";
        // The value is converted to a rational only after is_number has confirmed it, since a
        // radical eigenvalue has no rational form to print.
        s += (e.eigenvalue.is_number() ? text_of(e.eigenvalue.to_rational()) : std::string("?")) + ":[";
        for (std::size_t i = 0; i < e.vector.size(); ++i) s += (i ? "," : "") + text_of(e.vector[i]);
        // A trailing star marks a generalized eigenvector, so a plain expected text such as 5:[1]
        // also asserts that the flag is off.
        s += std::string("]") + (e.generalized ? "*" : "");
    }
    return s;
}

TEST(MatrixEigenvalues, EigenvaluesBySize) {
    struct Case {
        const char* name;
        Matrix a;
        std::size_t count;
        bool numbers;
        bool complete;
        const char* method;
    };
    // The 2x2 rows expect unevaluated radicals even for 2I, whose discriminant is 0, so numbers is
    // false there. The empty matrix and the 5x5 one return no exact eigenvalues yet count as
    // complete, and their numbers flag is not exercised because the loop over the eigenvalues has
    // nothing to visit.
    const Case cases[] = {
        {"empty", Matrix(), 0, false, true, "constant nonzero equation"},
        {"1x1", mat({{"-3/2"}}), 1, true, true, "linear equation"},
        {"[[1,2],[3,4]]", mat({{"1", "2"}, {"3", "4"}}), 2, false, true, "quadratic formula"},
        {"2I (perfect square)", mat({{"2", "0"}, {"0", "2"}}), 2, false, true, "quadratic formula"},
        {"3x3", Matrix::identity(3), 3, true, true, "Cardano cubic (multiple root)"},
        {"companion of (x-1)(x-2)(x-3)", mat({{"6", "-11", "6"}, {"1", "0", "0"}, {"0", "1", "0"}}), 3, true, true,
         "Cardano cubic formula"},
        {"4x4 triangular", mat({{"1", "5", "0", "0"}, {"0", "2", "0", "0"}, {"0", "0", "3", "7"}, {"0", "0", "0", "5"}}),
         4, true, true, "Ferrari quartic formula"},
        {"5x5", Matrix::identity(5), 0, false, true, "numeric (Aberth), degree > 4"},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EigenvalueResult r = eigenvalues(ctx, c.a, "lambda");
        EXPECT_EQ(r.eigenvalues.size(), c.count);
        for (const Expr& e : r.eigenvalues) EXPECT_EQ(e.is_number(), c.numbers);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.method, c.method);
    }
    // The table checks only that the value is a number; this pins the number itself.
    const EigenvalueResult one = eigenvalues(ctx, mat({{"-3/2"}}), "lambda");
    EXPECT_EQ(one.eigenvalues[0].to_rational(), q("-3/2"));
}

TEST(MatrixEigenvalues, EigenvectorsThroughTheSolver) {
    Context ctx;
    EXPECT_EQ(entries_text(eigenvectors(ctx, Matrix(), "lambda")), "");
    EXPECT_EQ(entries_text(eigenvectors(ctx, mat({{"5"}}), "lambda")), "5:[1]");
    // Radical eigenvalues come without vectors, one entry each.
    EXPECT_EQ(entries_text(eigenvectors(ctx, mat({{"0", "2"}, {"1", "0"}}), "lambda")), "?:[] ?:[]");
    // A repeated eigenvalue gives one entry for each independent vector, so the identity of size 4
    // lists the value 1 four times.
    EXPECT_EQ(entries_text(eigenvectors(ctx, Matrix::identity(4), "lambda")), "1:[1,0,0,0] 1:[0,1,0,0] 1:[0,0,1,0] 1:[0,0,0,1]");
    // For this companion matrix the vector of a value t is (t^2, t, 1), so 3 gives [9,3,1] and 2
    // gives [4,2,1].
    EXPECT_EQ(entries_text(eigenvectors(ctx, mat({{"6", "-11", "6"}, {"1", "0", "0"}, {"0", "1", "0"}}), "lambda")),
              "3:[9,3,1] 1:[1,1,1] 2:[4,2,1]");
}

TEST(MatrixEigenvalues, NonSquareIsRefused) {
    Context ctx;
    const Matrix a(2, 3, Rational());
    // The two messages differ, so the test also shows that eigenvectors reports the bad shape
    // under its own name and not with the charpoly text that eigenvalues gives.
    expect_error([&] { eigenvectors(ctx, a, "lambda"); }, kErrDomain, "eigenvectors requires square matrix");
    expect_error([&] { eigenvalues(ctx, a, "lambda"); }, kErrDomain, "charpoly requires square matrix");
}

}  // namespace
}  // namespace orvanel
