#include "test_seed.h"
#include <gtest/gtest.h>

#include <random>

#include "factor/apart.h"
#include "factor/partial_fractions.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;

Context& ctx() {
    static Context c;
    return c;
}

Expr parse(const std::string& text) { return parse_expression(ctx(), text.data(), text.size()); }

// The sum e of products with negative powers, added up exactly as one
// quotient of polynomials in x.
RationalFunction recombine(const Expr& e) {
    std::vector<Expr> terms;
    if (e.kind() == ExprKind::Add)
        for (const Expr& t : e.children()) terms.push_back(t);
    else
        terms.push_back(e);
    PolyQ num(factor_test::xvars(), Rational::zero()), den(factor_test::xvars(), Rational::one());
    for (const Expr& t : terms) {
        const auto r = expr_to_rational_function(ctx(), t, "x");
        EXPECT_TRUE(r) << to_string(t);
        if (!r) continue;
        num = num * r->denominator() + r->numerator * den;
        den = den * r->denominator();
    }
    return RationalFunction(num, den);
}

void expect_same_quotient(const RationalFunction& a, const RationalFunction& b) {
    EXPECT_EQ(a.numerator, b.numerator) << factor_test::S(a.numerator) << " vs " << factor_test::S(b.numerator);
    EXPECT_EQ(a.denominator(), b.denominator()) << factor_test::S(a.denominator()) << " vs "
                                                << factor_test::S(b.denominator());
}

TEST(PartialFractions, KnownDecompositions) {
    struct Case {
        const char* num;
        const char* den;
        const char* out;
    };
    const Case cases[] = {
        {"1", "x^2 - 1", "(-1/2)/(x + 1) + (1/2)/(x - 1)"},
        {"x^3", "x^2 - 1", "x + (1/2)/(x + 1) + (1/2)/(x - 1)"},
        {"x^2 - 1", "x - 1", "x + 1"},
        {"x^2 + 3", "2", "1/2*x^2 + 3/2"},
        {"1", "x^2 + 1", "1/(x^2 + 1)"},
        {"1", "x*(x^2 + 1)", "1/x - x/(x^2 + 1)"},
        {"1", "x^2*(x + 1)", "1/x^2 - 1/x + 1/(x + 1)"},
        {"x", "(x - 1)^2", "1/(x - 1)^2 + 1/(x - 1)"},
        {"1", "(x^2 + 1)^2*x", "1/x - x/(x^2 + 1) - x/(x^2 + 1)^2"},
        {"1", "(x^3 - 2)*(x - 1)", "(x^2 + x + 1)/(x^3 - 2) - 1/(x - 1)"},
        {"1", "x*y", "1/(x*y)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.num) + " / " + c.den);
        EXPECT_EQ(to_string(partial_fractions(ctx(), parse(c.num), parse(c.den), "x")), to_string(parse(c.out)));
    }
}

TEST(PartialFractions, ZeroDenominator) {
    try {
        partial_fractions(ctx(), parse("x"), parse("x - x"), "x");
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrDivisionByZero);
        EXPECT_STREQ(e.what(), "partial_fractions: zero denominator");
    }
}

TEST(PartialFractions, RandomQuotientsRecombineExactly) {
    const unsigned seed = ::orvanel::test::fixed_seed();
    std::cout << "seed " << seed << "\n";
    std::mt19937 rng(seed);
    const std::vector<std::string> factors = {"x", "x - 1", "x + 2", "2x - 3", "x^2 + 1", "x^2 - 2", "x^2 + x + 1",
                                              "x^3 - 2", "3x^2 - 5"};
    auto small = [&] { return Rational(static_cast<int32_t>(rng() % 11) - 5, static_cast<int32_t>(1 + rng() % 3)); };
    for (int it = 0; it < 30 * factor_test::iterations(); ++it) {
        PolyQ den(factor_test::xvars(), small() == Rational::zero() ? Rational(2) : small());
        if (den.is_zero()) den = PolyQ(factor_test::xvars(), Rational::one());
        const int count = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < count; ++k) den = den * P(factors[rng() % factors.size()]);
        PolyQ num(factor_test::xvars(), Rational::zero());
        const uint32_t top = den.total_degree() + 2;
        for (uint32_t e = 0; e < top; ++e) {
            Monomial m;
            m.resize(1, 0);
            m.set(0, static_cast<int>(e));
            num.add_term(std::move(m), small());
        }
        SCOPED_TRACE(factor_test::S(num) + " / " + factor_test::S(den));
        const Expr result = partial_fractions(ctx(), poly_to_expr(ctx(), num), poly_to_expr(ctx(), den), "x");
        expect_same_quotient(recombine(result), RationalFunction(num, den));
    }
}

std::string terms_text(const std::vector<ApartTerm>& ts) {
    std::string s;
    for (const auto& t : ts) s += "(" + t.coefficient.to_string() + "," + t.root.to_string() + ")";
    return s;
}

TEST(Apart, DistinctIntegerRoots) {
    struct Case {
        const char* num;
        const char* den;
        int32_t bound;
        const char* out;
    };
    const Case cases[] = {
        {"1", "x^2 - 1", 30, "(-1/2,-1)(1/2,1)"},
        {"3", "x^3 - 7x - 6", 30, "(3/5,-2)(-3/4,-1)(3/20,3)"},  // (x + 1)(x + 2)(x - 3)
        {"5", "7", 30, ""},
        {"1", "x - 31", 40, "(1,31)"},
        {"1", "x^2 - 4", 2147483647, "(-1/4,-2)(1/4,2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.num) + " / " + c.den);
        EXPECT_EQ(terms_text(apart(RationalFunction(P(c.num), P(c.den)), c.bound)), c.out);
    }
}

TEST(Apart, Errors) {
    struct Case {
        const char* num;
        const char* den;
        int32_t bound;
        const char* message;
    };
    const Case cases[] = {
        {"x", "x^2 - 1", 30, "apart slice requires constant numerator"},
        {"1", "x - 31", 30, "denominator does not split into distinct integer roots"},
        {"1", "x^2 - 2x + 1", 30, "denominator does not split into distinct integer roots"},
        {"1", "x^2 + 1", 30, "denominator does not split into distinct integer roots"},
        {"1", "x - 1", -1, "denominator does not split into distinct integer roots"},
        // The widest window answers at once: no root lies beyond the Cauchy bound.
        {"1", "x^2 + 1", 2147483647, "denominator does not split into distinct integer roots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.num) + " / " + c.den);
        try {
            apart(RationalFunction(P(c.num), P(c.den)), c.bound);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrUnsupported);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace orvanel
