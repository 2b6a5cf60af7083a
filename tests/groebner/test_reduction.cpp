#include <gtest/gtest.h>

#include "gb_test_util.h"
#include "groebner/exact_verification.h"
#include "groebner/q_input.h"
#include "groebner/reduction.h"
#include "groebner/row_reduction.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using namespace gbtest;
const std::vector<std::string> kX{"x"};
const std::vector<std::string> kXY{"x", "y"};

PolyQ X(const std::string& t) { return parse(t, kX); }
PolyQ XY(const std::string& t, std::int32_t order = 0) { return parse(t, kXY, order); }

TEST(Reduction, StepTakesFirstReducerAndSmallestDivisibleTerm) {
    // x^2 + x by x - 1: the term x goes first (the lexicographically smallest).
    const auto r = reduce_step(X("x^2 + x"), {X("x - 1")});
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.result, X("x^2 + 1"));
    // Skipped, zero and too-high reducers are passed over.
    EXPECT_FALSE(reduce_step(X("x"), {}).changed);
    EXPECT_FALSE(reduce_step(X("x"), {PolyQ(kX, 0, 2)}).changed);
    EXPECT_FALSE(reduce_step(X("x"), {X("x - 1")}, 0).changed);
    EXPECT_FALSE(reduce_step(X("x + 1"), {X("x^2")}).changed);
}

TEST(Reduction, NormalFormIsCompleteAndFollowsListOrder) {
    struct Case {
        const char* f;
        std::vector<std::string> reducers;
        const char* want;
    };
    const Case cases[] = {
        {"x", {"x - 1", "x - 2"}, "1"},
        {"x", {"x - 2", "x - 1"}, "2"},
        {"x^101", {"x - 1"}, "1"},          // far more than 100 eliminations
        {"x^101 - 1", {"x - 1"}, "0"},
        {"0", {"x - 1"}, "0"},
        {"x^2 + 3", {}, "x^2 + 3"},
        {"x^3 + x", {"2*x^2 + 1"}, "1/2*x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(normal_form(X(c.f), parse_list(c.reducers, kX)), X(c.want));
        EXPECT_EQ(reduce_by(X(c.f), parse_list(c.reducers, kX)), X(c.want));
    }
}

TEST(Reduction, MembershipAgainstBasis) {
    EXPECT_TRUE(reduces_to_zero(X("x^101 - 1"), {X("x - 1")}));
    EXPECT_TRUE(reduces_to_zero(PolyQ(kX, 0, 2), {}));
    EXPECT_FALSE(reduces_to_zero(X("x"), {}));
    EXPECT_FALSE(reduces_to_zero(X("x^2 + 1"), {X("x - 1")}));
    // Under lex with x > y: y - x^2 is not divisible by x*y's leading monomial.
    const std::vector<PolyQ> basis{XY("x - y^2"), XY("y^3 - 1")};
    EXPECT_TRUE(reduces_to_zero(XY("x*y - 1"), basis));
    EXPECT_FALSE(reduces_to_zero(XY("x*y - 2"), basis));
}

TEST(Reduction, ExactMembershipOfMembersOfSeveralDegrees) {
    // A graded reverse lex basis (coprime leading monomials x^2 and z^3) and
    // members of degrees 3 to 5; homogeneous members are checked one degree
    // at a time, the others all together.
    const std::vector<std::string> v{"x", "y", "z"};
    const auto P = [&](const std::string& t) { return parse(t, v, 2); };
    const std::vector<PolyQ> basis{P("x^2 + y*z"), P("z^3")};
    const PolyQ a3 = P("x + y") * basis[0];
    const PolyQ a4 = P("y") * basis[1] + P("x^2 - 2*y*z") * basis[0];
    const PolyQ a5 = P("x^3 + y^2*z") * basis[0] + P("7*x*y") * basis[1];
    struct Case {
        std::vector<PolyQ> members;
        bool in_ideal;
    };
    const Case cases[] = {
        {{a3, a4, a5}, true},
        {{}, true},
        {{a3, a4 + P("y^4"), a5}, false},       // the standard monomial y^4
        {{a5, a4, a3 + P("y^3")}, false},       // the lowest degree fails
        {{a3, a4, a5, a3 + a4}, true},          // one member not homogeneous
        {{a3 + a4 + P("y^4"), a5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(gb::basis_reduces_to_zero(basis, c.members), c.in_ideal);
}

TEST(Reduction, FractionFreeNormalFormsAgreeWithThoseOverQ) {
    // The leading coefficient 3 (of x^2; the other leading monomial is y^3)
    // makes many steps scale the row; the 40-digit coefficients and the many
    // steps reach the content removal and the large entries' release. The
    // normal form by a Gröbner basis is unique, so the division over Q is the
    // oracle (up to the scalar the primitive integer rows introduce).
    const std::vector<std::string> v{"x", "y", "z"};
    const auto P = [&](const std::string& t) { return parse(t, v, 2); };
    const std::vector<PolyQ> basis{P("3*x^2 + 2*y*z - y^2"), P("5*z^3 - 7*x*y*z + y^3")};
    const std::string big = "1234567890123456789012345678901234567891";
    const PolyQ member = P(big + "*x^3*y + 11*y^2*z^2 - 2*x*z^3") * basis[0] + P("x^2*y - " + big + "*z^2") * basis[1];
    const std::vector<PolyQ> polys{
        member,
        member + P(big + "*y^6 - 3*y^4*z + 2*y*z"),
        P(big + "*x^6 + 4*x^5*z - " + big + "*x^4*y*z + 3*x^3*z^3 - 2*z^6 + x*y^2*z^3 + 17"),
        P("x*y*z"),
        // A standard monomial ahead of terms whose reduction scales the row
        // (the leading monomials are x^2 and y^3).
        P("7*x*y^2*z^3 + 2*x^2*z^4 + " + big + "*x*z^5"),
        // A content and a negative leading coefficient, which the integer rows drop.
        P("-3/64*x^3*y + 5/7*y*z^2 - 2/9*x*z"),
    };
    gb::MonomialTable table(v.size(), gb::engine_order(gb::ring_shape_of(basis[0])));
    std::vector<gb::ZPoly> zb, zf;
    for (const PolyQ& g : basis) zb.push_back(gb::to_zpoly(g, table));
    for (const PolyQ& f : polys) zf.push_back(gb::to_zpoly(f, table));
    for (const bool parallel : {false, true}) {
        const std::vector<gb::QPoly> nf = gb::normal_forms_exact(table, zb, zf, parallel);
        ASSERT_EQ(nf.size(), polys.size());
        for (std::size_t k = 0; k < polys.size(); ++k) {
            SCOPED_TRACE(k);
            const PolyQ want = normal_form(polys[k], basis);
            const PolyQ got = gb::to_poly(nf[k], table, gb::ring_shape_of(basis[0]));
            EXPECT_EQ(got.is_zero(), want.is_zero());
            if (!want.is_zero()) EXPECT_EQ(got.monic(), want.monic());
        }
        EXPECT_TRUE(gb::reduce_to_zero_exact(table, zb, {zf[0]}, parallel));
        EXPECT_FALSE(gb::reduce_to_zero_exact(table, zb, {zf[0], zf[1]}, parallel));
    }
    // The same through one RowReduction, scaled back to the normal forms themselves.
    RowReduction rows(basis);
    for (const PolyQ& f : polys) {
        EXPECT_EQ(rows.normal_form(f), normal_form(f, basis));
        EXPECT_EQ(rows.reduces_to_zero(f), normal_form(f, basis).is_zero());
    }
}

TEST(Reduction, SPolynomialAndMonomialHelpers) {
    const PolyQ f = XY("x^2 + y"), g = XY("2*x*y - 1");
    // (x^2 y) : y (x^2 + y) - x/2 (2xy - 1) = y^2 + x/2.
    EXPECT_EQ(s_polynomial(f, g), XY("y^2 + 1/2*x"));
    EXPECT_EQ(s_polynomial(PolyQ(kXY, 0, 2), g), g);
    EXPECT_EQ(s_polynomial(f, PolyQ(kXY, 0, 2)), f);
    EXPECT_TRUE(s_polynomial(f, f).is_zero());
    EXPECT_EQ(monomial_lcm(Monomial{2, 1}, Monomial{1, 3, 4}), (Monomial{2, 3, 4}));
    EXPECT_EQ(monomial_quotient(Monomial{2, 3}, Monomial{1, 1, 0}), (Monomial{1, 2, 0}));
    EXPECT_TRUE(Monomial{}.is_divisor_of(Monomial{1, 2}));
}

TEST(Reduction, IncompatibleVariablesAndOrders) {
    const PolyQ a = parse("x", {"x", "y"}), b = parse("x", {"y", "x"});
    try {
        require_same_variables(a, b);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 102);
        EXPECT_STREQ(e.what(), "Poly: incompatible variables");
    }
    EXPECT_THROW(normal_form(a, {b}), Error);
    // A local order (larger degree smaller) has no terminating reduction.
    PolyQ local = XY("x - x^2", 4);
    try {
        normal_form(XY("x", 4), {local});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 400);
    }
}

}  // namespace
}  // namespace orvanel
