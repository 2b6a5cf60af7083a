#include <gtest/gtest.h>

#include "gb_test_util.h"
#include "groebner/q_input.h"
#include "groebner/reduction.h"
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
