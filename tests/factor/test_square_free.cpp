/*
 * Checks the square-free decomposition and the square-free test against known answers. Inputs are
 * read from text or built term by term, and results are mostly compared as one printed string, so
 * the order and form of the factors count as well as their multiplicities.
 */
#include <gtest/gtest.h>

#include "factor/square_free.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;
using factor_test::S;

std::string text(const std::vector<PolyFactor>& d) {
    std::string s = "[";
    for (std::size_t i = 0; i < d.size(); ++i)
        s += (i ? ", (" : "(") + S(d[i].factor) + ", " + std::to_string(d[i].multiplicity) + ")";
    return s + "]";
}

TEST(SquareFree, Decompositions) {
    struct Case {
        const char* in;
        const char* out;
        bool square_free;
    };
    // Constant multiples of non-constant inputs do not appear in the expected lists: 2x^2 + 4x + 2
    // = 2(x + 1)^2 gives only (x + 1, 2). A constant input is its own entry, and zero gives an
    // empty list.
    const Case cases[] = {
        {"x^3 - x^2 - x + 1", "[(x + 1, 1), (x - 1, 2)]", false},
        {"2x^2 + 4x + 2", "[(x + 1, 2)]", false},
        {"x^2 - 1", "[(x^2 - 1, 1)]", true},
        {"3", "[(3, 1)]", true},
        {"0", "[]", true},
        {"x^5 - 2x^4 + x^3", "[(x - 1, 2), (x, 3)]", false},
        {"1/2x^3 + 3/2x^2 + 3/2x + 1/2", "[(x + 1, 3)]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text(square_free_decomposition(P(c.in))), c.out);
        EXPECT_EQ(is_square_free(P(c.in)), c.square_free);
    }
}

TEST(SquareFree, HighMultiplicities) {
    for (int m : {100, 101}) {
        SCOPED_TRACE(m);
        PolyQ f = P("x + 2");
        for (int i = 0; i < m; ++i) f = f * P("x - 1");
        EXPECT_EQ(text(square_free_decomposition(f)), "[(x + 2, 1), (x - 1, " + std::to_string(m) + ")]");
    }
}

TEST(SquareFree, OtherVariableOnly) {
    const std::vector<std::string> xy{"x", "y"};
    // f is (y - 1)^2 with degree 0 in x, the first variable.
    PolyQ f(xy, 0, 2);  // y^2 - 2y + 1
    f.add_term(Monomial{0, 2}, Rational(1));
    f.add_term(Monomial{0, 1}, Rational(-2));
    f.add_term(Monomial{0, 0}, Rational(1));
    const auto d = square_free_decomposition(f);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].multiplicity, 1);
    EXPECT_FALSE(is_square_free(f));
}

}  // namespace
}  // namespace orvanel
