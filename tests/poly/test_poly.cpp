/*
 * Checks polynomials as sorted lists of terms over named variables: insertion and merging,
 * equality across variable lists, arithmetic, leading terms and the errors for division by zero.
 * Most inputs are parsed from text by P, and exponents() exposes the stored order of the terms
 * where a test depends on it. A recurring concern is which attributes, such as the order code and
 * block size, survive an operation, since they affect which term leads.
 */
#include <gtest/gtest.h>

#include "kernel/error.h"
#include "poly/poly.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;
using test::vars;
using V = std::vector<int>;

// Returns the exponent vectors in stored order and leaves out the coefficients, so a test can
// check sorting and vector lengths directly.
std::vector<V> exponents(const Poly<Rational>& p) {
    std::vector<V> out;
    for (const auto& t : p.terms()) out.push_back(V(t.exponents.data(), t.exponents.data() + t.exponents.size()));
    return out;
}

TEST(Poly, TermInsertionKeepsLexOrderAndMerges) {
    const auto xy = vars({"x", "y"});
    Poly<Rational> p(xy, 2, 2);
    // The terms go in as y, x, 1 and must come out ascending, with the constant first.
    p.add_term(Monomial(V{0, 1}), Rational(1));
    p.add_term(Monomial(V{1, 0}), Rational(1));
    p.add_term(Monomial(V{0, 0}), Rational(1));
    EXPECT_EQ(exponents(p), (std::vector<V>{{0, 0}, {0, 1}, {1, 0}}));

    // Adding a zero coefficient changes nothing, while the -1 after it cancels the stored 1 and
    // removes the term. No term with coefficient zero stays in the list.
    p.add_term(Monomial(V{1, 0}), Rational(0));
    EXPECT_EQ(p.size(), 3u);
    p.add_term(Monomial(V{1, 0}), Rational(-1));
    EXPECT_EQ(exponents(p), (std::vector<V>{{0, 0}, {0, 1}}));

    EXPECT_TRUE(Poly<Rational>(xy, Rational(0)).is_zero());
    EXPECT_EQ(Poly<Rational>(xy, Rational(5)).constant_term(), Rational(5));
    EXPECT_EQ(Poly<Rational>().variables(), vars({"x"}));

    // from_terms: one sort, merges in given order, drops zero sums.
    Poly<Rational>::TermList list;
    list.push_back({Monomial(V{1, 0}), Rational(2)});
    list.push_back({Monomial(V{0, 1}), Rational(3)});
    list.push_back({Monomial(V{1, 0}), Rational(-2)});
    list.push_back({Monomial(V{0, 1}), Rational(1)});
    // For x the sum is 2 - 2 = 0, so the term goes; for y it is 3 + 1 = 4.
    const auto q = Poly<Rational>::from_terms(xy, 0, 2, std::move(list));
    EXPECT_EQ(exponents(q), (std::vector<V>{{0, 1}}));
    EXPECT_EQ(q.coefficient(Monomial(V{0, 1})), Rational(4));
}

TEST(Poly, QueriesAndEquality) {
    const auto xy = vars({"x", "y"});
    EXPECT_TRUE(Poly<Rational>(xy, 0, 2).is_constant());
    EXPECT_TRUE(P("5", xy).is_constant());
    EXPECT_FALSE(P("x", xy).is_constant());
    EXPECT_EQ(P("x", xy).coefficient(Monomial(V{1})), Rational(0));  // lengths differ
    EXPECT_EQ(P("3*x + 2", xy).coefficient(Monomial(V{1, 0})), Rational(3));

    // Constants compare equal whatever their variables are called, and an unused variable in one
    // list makes no difference, but x and y stay distinct.
    EXPECT_EQ(P("3", vars({"x"})), P("3", vars({"y"})));
    EXPECT_NE(P("x", vars({"x"})), P("y", vars({"y"})));
    EXPECT_EQ(P("x + 1", vars({"x"})), P("x + 1", xy));
    EXPECT_NE(P("x + 1", xy), P("x + 2", xy));
}

TEST(Poly, SumsAndVariableLists) {
    const Poly<Rational> s = P("x", vars({"x"})) + P("y", vars({"y"}));
    EXPECT_EQ(s.variables(), vars({"x", "y"}));
    EXPECT_EQ(s, P("x + y", vars({"x", "y"})));

    // The left operand's variables come first and new ones are appended, giving (y, x). In that
    // list y is {1, 0} and x*y is {1, 1}.
    const Poly<Rational> t = P("y", vars({"y"})) + P("x*y", vars({"x", "y"}));
    EXPECT_EQ(t.variables(), vars({"y", "x"}));
    EXPECT_EQ(exponents(t), (std::vector<V>{{1, 0}, {1, 1}}));

    const Poly<Rational> p = P("x + x*y", vars({"x", "y"}));
    // Dropping y discards its exponent, as if y were 1: x and x*y both turn into x and merge to
    // 2*x.
    EXPECT_EQ(p.with_variables(vars({"x"})), P("2*x", vars({"x"})));
    // Exponents follow their names to the new positions, and the added z gets 0.
    EXPECT_EQ(exponents(p.with_variables(vars({"y", "z", "x"}))), (std::vector<V>{{0, 0, 1}, {1, 0, 1}}));

    EXPECT_TRUE((P("x + 1", vars({"x"})) - P("x + 1", vars({"x"}))).is_zero());
    EXPECT_EQ(P("x^2 + 2*x", vars({"x"})) - P("x^2 - 1", vars({"x"})), P("2*x + 1", vars({"x"})));

    EXPECT_EQ(union_variables(vars({"x", "y"}), vars({"y", "z", "z"})), vars({"x", "y", "z"}));
}

TEST(Poly, FieldsCarriedByOperations) {
    Poly<Rational> a = P("x + y", vars({"x", "y"}), 5);
    a.set_block_size(1);
    EXPECT_EQ(Poly<Rational>(a).block_size(), 1);
    EXPECT_EQ((a + P("x", vars({"x", "y"}))).block_size(), 1);  // same list: copy of a
    EXPECT_EQ((a + P("z", vars({"z"}))).block_size(), 0);
    // Scaling keeps the order code but resets the block size, so a caller that relies on code 5
    // must set the block size again. Rewriting over a reordered list resets it too.
    EXPECT_EQ((a * Rational(3)).block_size(), 0);
    EXPECT_EQ((a * Rational(3)).order_code(), 5);
    EXPECT_EQ(a.with_variables(vars({"y", "x"})).block_size(), 0);
    EXPECT_EQ(Poly<Rational>(vars({"x"}), Rational(3)).order_code(), 0);
    EXPECT_EQ(Poly<Rational>(vars({"x"}), Rational(3)).parameter(), 2u);
}

TEST(Poly, ScalarProductAndDivision) {
    const auto xy = vars({"x", "y"});
    EXPECT_EQ(P("2*x + 4*y", xy) / Rational(2), P("x + 2*y", xy));
    // A zero factor leaves no terms but keeps the variable list.
    const Poly<Rational> z = P("x + y", xy) * Rational(0);
    EXPECT_TRUE(z.is_zero());
    EXPECT_EQ(z.variables(), xy);
    try {
        (void)(P("x", xy) / Rational(0));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrDivisionByZero);
        EXPECT_STREQ(e.what(), "Poly: division by zero");
    }
}

TEST(Poly, LeadingTermsUnderEachOrder) {
    struct Case {
        int code;
        int block;
        const char* lead;
    };
    // x*y^2 + x^2 + y^3 over (x, y)
    const Case cases[] = {{0, 0, "x^2"}, {1, 0, "x*y^2"}, {2, 0, "x*y^2"}, {3, 0, "y^3"}, {4, 0, "x^2"}, {5, 1, "x^2"}, {5, 2, "x*y^2"}};
    const auto xy = vars({"x", "y"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The coefficients 3, 5 and 7 differ, so the leading coefficient alone shows which term
        // was chosen. For code 5, block 1 compares the exponents of x first, and x^2 wins with 2
        // against 1 and 0; block 2 covers both variables and picks x*y^2 from the two terms of
        // degree 3.
        Poly<Rational> p = P("3*x*y^2 + 5*x^2 + 7*y^3", xy, c.code);
        p.set_block_size(c.block);
        const Poly<Rational> lead = P(c.lead, xy);
        EXPECT_TRUE(p.leading_monomial() == lead.terms()[0].exponents);
        EXPECT_EQ(p.leading_coefficient(), p.coefficient(lead.terms()[0].exponents));
    }
    // Without terms there is nothing to lead: the queries return zero or an empty monomial, and
    // monic() returns zero without raising the division error.
    const Poly<Rational> zero(xy, 0, 2);
    EXPECT_EQ(zero.leading_coefficient(), Rational(0));
    EXPECT_EQ(zero.leading_monomial().size(), 0u);
    EXPECT_EQ(zero.total_degree(), 0u);
    EXPECT_EQ(zero.degree_in(1), 0u);
    EXPECT_TRUE(zero.monic().is_zero());

    const Poly<Rational> p = P("x^3*y + 2*y^5", xy);
    // The terms have degrees 3 + 1 = 4 and 5, and the larger counts.
    EXPECT_EQ(p.total_degree(), 5u);
    EXPECT_EQ(p.degree_in(0), 3u);
    // An index past the end of the variable list gives degree 0 and no error.
    EXPECT_EQ(p.degree_in(7), 0u);
    EXPECT_EQ(P("2*x^2 + 1", xy).monic(), P("x^2 + 1/2", xy));
    Poly<Rational> m = P("x^2 + 3", xy, 2);
    // The block size serves as a marker here: scaling would have reset it to 0, so finding 4
    // afterwards shows that no division took place.
    m.set_block_size(4);
    EXPECT_EQ(m.monic().block_size(), 4);  // already monic: exact copy
    EXPECT_EQ(Poly<Rational>::from_variable(xy, 1), P("y", xy));
}

TEST(Poly, NormalizedAndRingInverse) {
    const auto xy = vars({"x", "y"});
    EXPECT_EQ(P("x + y", xy).normalized(), P("y + x", xy));
    EXPECT_EQ(RingTraits<Rational>::inv(Rational(4)), Rational(mpz_class(1), mpz_class(4)));
    // Inverting zero raises the same code as dividing a polynomial by zero, but with its own text.
    try {
        (void)RingTraits<Rational>::inv(Rational(0));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrDivisionByZero);
        EXPECT_STREQ(e.what(), "RingTraits<Rational>::inv(0)");
    }
}

}  // namespace
}  // namespace orvanel
