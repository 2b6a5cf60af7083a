/*
 * Checks the vectors that eigenvectors_of returns for a matrix and a list of eigenvalues supplied
 * by the caller. One test compares small matrices with results written out by hand. Another builds
 * random triangular matrices, whose eigenvalues can be read off the diagonal, and puts each
 * returned vector back into its defining equation. The results carry a flag that separates true
 * eigenvectors from generalized ones, and the two kinds are checked by different equations.
 */
#include "test_seed.h"
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "linalg/eigen.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::expect_error;
using test::mat;
using test::q;
using test::text_of;

// Joins the overload set brought in by the using declaration above, so the call inside the loop
// resolves to the version for a single Rational. An empty vector prints as [].
std::string text_of(const std::vector<Rational>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + text_of(v[i]);
    return s + "]";
}

// "value:vector" or "value:vector*" (generalized) per entry.
std::string entries_text(const std::vector<EigenvectorEntry>& entries) {
    std::string s;
    for (const auto& e : entries) {
        if (!s.empty()) s += " ";
        // A symbolic eigenvalue has no rational form to print, so it is shown as a question mark.
        s += (e.eigenvalue.is_number() ? text_of(e.eigenvalue.to_rational()) : std::string("?")) + ":" +
             text_of(e.vector) + (e.generalized ? "*" : "");
    }
    return s;
}

std::vector<Rational> product(const Matrix& a, const std::vector<Rational>& v) {
    std::vector<Rational> r(a.rows);
    for (std::uint64_t i = 0; i < a.rows; ++i)
        for (std::uint64_t j = 0; j < a.cols; ++j) r[i] += a.entries[i * a.cols + j] * v[j];
    return r;
}

TEST(Eigen, EigenvectorsOfAGivenList) {
    struct Case {
        const char* name;
        Matrix a;
        std::vector<const char*> values;
        const char* expected;
    };
    // For [[2,1],[0,2]], A - 2I sends [1,0] to zero and [0,1] to [1,0], so the second vector is
    // generalized. The 3x3 Jordan block yields two entries for three listed values: [0,0,1] maps
    // to [0,1,0], which is not an eigenvector. A listed value that is no eigenvalue still gives an
    // entry, with an empty vector.
    const Case cases[] = {
        {"Jordan block", mat({{"2", "1"}, {"0", "2"}}), {"2", "2"}, "2:[1,0] 2:[0,1]*"},
        {"2I", mat({{"2", "0"}, {"0", "2"}}), {"2", "2"}, "2:[1,0] 2:[0,1]"},
        {"sign normalised", mat({{"1", "1"}, {"1", "1"}}), {"0", "2"}, "0:[1,-1] 2:[1,1]"},
        {"not an eigenvalue", mat({{"1", "0"}, {"0", "3"}}), {"2"}, "2:[]"},
        {"3x3 Jordan block",
         mat({{"3", "1", "0"}, {"0", "3", "1"}, {"0", "0", "3"}}),
         {"3", "3", "3"},
         "3:[1,0,0] 3:[0,1,0]*"},
        {"mixed", mat({{"1", "1", "0"}, {"0", "1", "0"}, {"0", "0", "1/2"}}), {"1/2", "1", "1"},
         "1/2:[0,0,1] 1:[1,0,0] 1:[0,1,0]*"},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Expr> values;
        for (const char* v : c.values) values.push_back(ctx.make_number(q(v)));
        EXPECT_EQ(entries_text(eigenvectors_of(c.a, values)), c.expected);
    }
}

// Triangular matrices with a few repeated diagonal values: every eigenvector v
// satisfies A v = lambda v and every generalized x satisfies (A - lambda I) x = +-w
// for an eigenvector w of the same eigenvalue.
TEST(Eigen, VectorsSatisfyTheirEquations) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    std::cout << "[ seed ] Eigen.VectorsSatisfyTheirEquations " << seed << "\n";
    std::mt19937_64 rng(seed);
    // The diagonal has five possible values, so repeats are common and certain at size 6. Repeated
    // values are what can lead to generalized vectors.
    std::uniform_int_distribution<int> diag(-2, 2), off(-3, 3), zero(0, 2);
    Context ctx;
    for (int it = 0; it < 20 * test::iterations(); ++it) {
        // Cycles through the sizes 2 to 6.
        const std::uint64_t n = 2 + it % 5;
        Matrix a(n, n, Rational());
        std::vector<Expr> values;
        // Entries below the diagonal stay 0. The eigenvalues are then exactly the diagonal
        // entries, with their multiplicity, and no roots have to be found.
        for (std::uint64_t i = 0; i < n; ++i) {
            a.entries[i * n + i] = Rational(diag(rng));
            values.push_back(ctx.make_number(a.entries[i * n + i]));
            // zero draws from 0..2, so about one entry in three is forced to 0 in addition to the
            // zeros that off can give.
            for (std::uint64_t j = i + 1; j < n; ++j) a.entries[i * n + j] = zero(rng) ? Rational(off(rng)) : Rational();
        }
        SCOPED_TRACE(text_of(a));
        const auto entries = eigenvectors_of(a, values);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const auto& e = entries[k];
            // Must stop the test on a mismatch, since the lines below index the vector up to n. An
            // empty vector would be wrong here because each listed value is a real eigenvalue.
            ASSERT_EQ(e.vector.size(), n);
            const Rational lambda = e.eigenvalue.to_rational();
            std::vector<Rational> r = product(a, e.vector);
            // r is now (A - lambda I) v: zero for an eigenvector, plus or minus an eigenvector for
            // a generalized one.
            for (std::uint64_t i = 0; i < n; ++i) r[i] -= lambda * e.vector[i];
            if (!e.generalized) {
                EXPECT_EQ(text_of(r), text_of(std::vector<Rational>(n)));
                continue;
            }
            bool found = false;
            // Searches earlier entries alone, so the test also requires an eigenvector to come
            // before the generalized vectors that depend on it.
            for (std::size_t l = 0; l < k && !found; ++l) {
                if (entries[l].generalized || !(entries[l].eigenvalue == e.eigenvalue)) continue;
                // Either sign is accepted, because negating a generalized vector negates its image
                // as well.
                std::vector<Rational> minus = entries[l].vector;
                for (auto& x : minus) x = -x;
                found = text_of(r) == text_of(entries[l].vector) || text_of(r) == text_of(minus);
            }
            EXPECT_TRUE(found) << text_of(e.vector);
        }
    }
}

// The value list is empty, so the shape has to be checked even when there is no eigenvalue to
// process.
TEST(Eigen, NonSquareIsRefused) {
    expect_error([] { eigenvectors_of(Matrix(2, 3, Rational()), {}); }, kErrDomain,
                 "eigenvectors requires square matrix");
}

}  // namespace
}  // namespace orvanel
