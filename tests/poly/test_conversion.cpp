#include <gtest/gtest.h>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "kernel/wall_clock.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;

Context& ctx() {
    static Context context;
    return context;
}

Expr parse(const std::string& text) { return parse_expression(ctx(), text.data(), text.size()); }

const std::vector<std::string> X{"x"};
const std::vector<std::string> XY{"x", "y"};

TEST(Conversion, ExpressionToPolynomial) {
    // Auto: variables are the free symbols in byte order.
    struct AutoCase { const char* e; bool ok; std::vector<std::string> vars; const char* poly; };
    const AutoCase autos[] = {
        {"3", false, {}, ""},
        {"x*y + 1", true, XY, "x*y + 1"},
        {"y + x", true, XY, "x + y"},
        {"sin(x)", false, {}, ""},
        {"x^y", false, {}, ""},
        {"(b - 2*a)^2 + B", true, {"B", "a", "b"}, "B + 4*a^2 - 4*a*b + b^2"},
    };
    for (const auto& c : autos) {
        SCOPED_TRACE(c.e);
        const auto p = expr_to_poly_auto(ctx(), parse(c.e));
        ASSERT_EQ(p.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(p->variables(), c.vars);
        EXPECT_EQ(*p, P(c.poly, c.vars));
    }
    // Fixed list.
    EXPECT_FALSE(expr_to_poly(ctx(), parse("x + z"), XY));
    EXPECT_FALSE(expr_to_poly(ctx(), parse("x"), {}));
    EXPECT_EQ(*expr_to_poly(ctx(), parse("(x + y)^3 - x*(x + 1)"), XY),
              P("x^3 + 3*x^2*y + 3*x*y^2 + y^3 - x^2 - x", XY));
    // A sum's terms gathered from its operands and merged once: equal monomials add up, and
    // cancel to nothing.
    EXPECT_EQ(*expr_to_poly(ctx(), parse("x*y + 2 + (x - 1)^2 + y - x*y"), XY), P("x^2 - 2*x + 3 + y", XY));
    const auto cancelled = expr_to_poly(ctx(), parse("(x + y)^2 - (x - y)^2 - 4*x*y"), XY);
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->is_zero());
    const auto zero_power = expr_to_poly(ctx(), ctx().make_raw_pow(parse("x + 1"), ctx().make_integer(0)), X);
    ASSERT_TRUE(zero_power);
    EXPECT_EQ(*zero_power, P("1", X));
    // Univariate: other symbols are not constants.
    struct UniCase { const char* e; const char* poly; };
    const UniCase unis[] = {{"x^2 + 1/2", "x^2 + 1/2"}, {"a*x", nullptr}, {"x^(1/2)", nullptr},
                            {"x^(-1)", nullptr}, {"(2*x - 1)^2*3", "12*x^2 - 12*x + 3"}};
    for (const auto& c : unis) {
        SCOPED_TRACE(c.e);
        const auto p = expr_to_univariate_poly(ctx(), parse(c.e), "x");
        ASSERT_EQ(p.has_value(), c.poly != nullptr);
        if (p) {
            EXPECT_EQ(*p, P(c.poly, X));
        }
    }
    // A power that would expand beyond the term limit is refused.
    try {
        expr_to_poly(ctx(), parse("(x + y)^200000"), XY);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
    }
}

// Products of many factors: few merged terms however many factors, while a product whose
// terms double at every factor is refused before it is formed (it would hold 2^25 terms).
TEST(Conversion, LongProducts) {
    std::string linear, quadratic, doubling;
    for (int i = 1; i <= 24; ++i) {
        const std::string k = std::to_string(i);
        linear += (i > 1 ? "*" : "") + std::string("(x - ") + k + ")";
        quadratic += (i > 1 ? "*" : "") + std::string("(x^2 + ") + k + ")";
    }
    for (int i = 1; i <= 25; ++i) doubling += (i > 1 ? "*" : "") + std::string("(a") + std::to_string(i) + " + b)";
    // The values at integer points against the products of the factors' values.
    const auto p = expr_to_univariate_poly(ctx(), parse(linear), "x");
    const auto q = expr_to_univariate_poly(ctx(), parse(quadratic), "x");
    ASSERT_TRUE(p && q);
    EXPECT_EQ(p->size(), 25u);
    EXPECT_EQ(q->size(), 25u);
    for (int at : {-3, 0, 5, 24, 31}) {
        mpz_class pv = 1, qv = 1;
        for (int i = 1; i <= 24; ++i) {
            pv *= at - i;
            qv *= at * at + i;
        }
        Rational px, qx, power(1);
        for (std::uint32_t d = 0; d <= 48; ++d) {
            const Rational c = q->coefficient(Monomial(std::vector<int>{static_cast<int>(d)}));
            const Rational b = d <= 24 ? p->coefficient(Monomial(std::vector<int>{static_cast<int>(d)})) : Rational();
            px += b * power;
            qx += c * power;
            power *= Rational(at);
        }
        EXPECT_EQ(px, Rational(pv, mpz_class(1))) << at;
        EXPECT_EQ(qx, Rational(qv, mpz_class(1))) << at;
    }
    try {
        expr_to_poly_auto(ctx(), parse(doubling));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
    }
}

// A power polls the clock while it is formed, by repeated products or term by term from
// the multinomial theorem: one that takes a second or more ends with Error 304 under a
// limit of milliseconds (the limit passes while it is formed, not before).
TEST(Conversion, PowersEndAtTheWallClockLimit) {
    for (const char* text : {"(1 + x + x^2 + x^3)^2000", "(x + 3*y - 5*z + 7)^80"}) {
        SCOPED_TRACE(text);
        const Expr power = parse(text);
        try {
            const ScopedWallClockLimit limit(20);
            (void)expr_to_poly_auto(ctx(), power);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrWallClock) << e.what();
        }
    }
}

// A power or product whose coefficients could hold more than 2^29 bits in all is
// refused before it is formed; what the limit leaves, a product of the same
// kind with smaller coefficients, still multiplies out (checked at x = 1).
TEST(Conversion, ExpansionsPastTheBitBoundAreRefusedFirst) {
    // 27 terms of up to 26 * 842206 bits; 3002 terms of up to 210474 bits.
    for (const char* text : {"(7^300000*x + 1)^26", "(x + 1)^1500*(5^90000*x^1501 + 5^90000)"}) {
        SCOPED_TRACE(text);
        try {
            (void)expr_to_poly_auto(ctx(), parse(text));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
            EXPECT_STREQ(e.what(), "expr_to_poly: expanded polynomial may exceed 2^29 coefficient bits");
        }
    }
    const auto p = expr_to_poly_auto(ctx(), parse("(7^3000*x + 1)^26"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), 27u);
    Rational at_one;
    for (const auto& t : p->terms()) at_one += t.coefficient;
    EXPECT_EQ(at_one, rational_pow(rational_pow(Rational(7), 3000) + Rational(1), 26));
}

TEST(Conversion, RationalFunctions) {
    struct Case { const char* e; const char* num; const char* den; };
    const Case cases[] = {
        {"(x + 1)*x^(-2)", "x + 1", "x^2"},
        {"(x^2 - 1)*(x - 1)^(-1)", "x + 1", "1"},
        {"5", "5", "1"},
        {"(2*x + 2)^(-1)", "1/2", "x + 1"},
        {"x + 1/x", nullptr, nullptr},
        {"(x + 1)*(a + x)^(-1)", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e);
        const auto r = expr_to_rational_function(ctx(), parse(c.e), "x");
        ASSERT_EQ(r.has_value(), c.num != nullptr);
        if (!r) continue;
        EXPECT_EQ(r->numerator, P(c.num, X));
        EXPECT_EQ(r->denominator(), P(c.den, X));
    }
}

TEST(Conversion, PolynomialToExpression) {
    struct Case { PolyQ p; const char* text; };
    const Case cases[] = {
        {PolyQ(X, Rational(0)), "0"},
        {P("5", X), "5"},
        {P("-1/2", X), "-1/2"},
        {P("3*x^2*y", XY), "3*x^2*y"},
        {P("y^2 + 1", XY), "1 + y^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(poly_to_expr(ctx(), c.p), parse(c.text));
    }
    // Round trips through both conversions give the expanded polynomial back.
    EXPECT_EQ(poly_to_expr(ctx(), *expr_to_univariate_poly(ctx(), parse("(x + 1)^2"), "x")), parse("x^2 + 2*x + 1"));
    std::mt19937_64 rng(test::seed("PolynomialToExpression"));
    for (int k = 0; k < 20 * test::iterations(); ++k) {
        const PolyQ p = test::random_poly(rng, {"a", "b", "c"}, 6, 4, 30, 5);
        const auto back = expr_to_poly(ctx(), poly_to_expr(ctx(), p), {"a", "b", "c"});
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, p) << test::show(p);
    }
}

// The conversion as a product of the coefficient and the variable powers for every term, each
// through the product constructor: what the direct building of short terms must agree with.
Expr through_products(Context& c, const PolyQ& p) {
    if (p.is_zero()) return c.make_integer(0);
    std::vector<Expr> terms;
    for (const auto& t : p.terms()) {
        std::vector<Expr> factors{c.make_number(t.coefficient)};
        for (std::size_t i = 0; i < p.variables().size(); ++i) {
            const int e = t.exponents.get(i);
            if (e == 0) continue;
            const Expr v = c.make_symbol(p.variables()[i]);
            factors.push_back(e == 1 ? v : c.pow(v, c.make_integer(e)));
        }
        terms.push_back(c.mul(std::move(factors)));
    }
    return c.add(std::move(terms));
}

TEST(Conversion, ShortTermsAgreeWithProductConstructor) {
    const std::vector<std::string> abc{"a", "b", "c"};
    std::mt19937_64 rng(test::seed("ShortTermsAgreeWithProductConstructor"));
    for (int k = 0; k < 40 * test::iterations(); ++k) {
        // Small coefficients and exponents: many constant terms, lone powers and coefficients 1.
        const PolyQ p = test::random_poly(rng, abc, 5, 3, k % 3 + 1, k % 2 + 1);
        const PolyQ q = test::random_poly(rng, abc, 3, 3, 2, 1);
        ASSERT_EQ(poly_to_expr(ctx(), p), through_products(ctx(), p)) << test::show(p);
        // Sums, products and powers read back as the polynomial arithmetic gives them.
        const Expr ep = poly_to_expr(ctx(), p), eq = poly_to_expr(ctx(), q);
        const auto sum = expr_to_poly(ctx(), ctx().add({ep, eq}), abc);
        const auto product = expr_to_poly(ctx(), ctx().mul({ep, eq}), abc);
        const auto cube = expr_to_poly(ctx(), ctx().make_raw_pow(ep, ctx().make_integer(3)), abc);
        ASSERT_TRUE(sum && product && cube);
        EXPECT_EQ(*sum, p + q) << test::show(p);
        EXPECT_EQ(*product, p * q) << test::show(p);
        EXPECT_EQ(*cube, p * p * p) << test::show(p);
    }
}

// A power or product whose term count is known from its operands (terms with affinely
// independent exponents, operands in disjoint variables) is refused past the expansion bound
// (100,000 terms) before anything is multiplied: under a 4 MB account, forming the
// polynomials up to the bound would end at the memory limit instead.
TEST(Conversion, PowersPastTheTermBoundRefusedFromTheirCount) {
    MemoryAccount account;
    account.limit = std::uint64_t{4} << 20;
    const MemoryAccountAdoption armed(&account);
    const char* past[] = {
        "(x+y+z)^447",                      // C(449, 2) = 100,576 terms
        "(x+y+z)^446",                      // 100,128
        "(x+y+z)^300*(x+y+z)^300",          // one power of 181,503 terms
        "(x+y+z)^300*(u+v+w)^2",            // 45,451 * 6
        "(x*y^2 - 3*z^5 + 7)^446",          // three terms in general position
        "(a+b)^400*(c+d)^400",              // 401^2
    };
    for (const char* text : past) {
        SCOPED_TRACE(text);
        try {
            expr_to_poly_auto(ctx(), parse(text));
            ADD_FAILURE() << "no refusal";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
            EXPECT_FALSE(memory_limit_reached(e)) << e.what();
            EXPECT_NE(std::string(e.what()).find("100000 terms"), std::string::npos) << e.what();
        }
    }
    // Exponents affinely dependent: the count of the products of terms (C(23, 3) = 1771)
    // is no count of the power's terms, (1 + x)^20 (1 + y)^20.
    const auto p = expr_to_poly_auto(ctx(), parse("(1 + x + y + x*y)^20"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), 441u);
    EXPECT_EQ(expr_to_poly_auto(ctx(), parse("(x+y+z)^20*(u+v)^3"))->size(), 231u * 4u);
}

// A power of a base with affinely independent exponents is written term by term; it must be
// the power repeated multiplication gives (rational coefficients, constant terms, a base
// in general position, negative signs).
TEST(Conversion, MultinomialPowersAgreeWithRepeatedProducts) {
    const char* bases[] = {"x + 1", "2/3*x - 5*y + 7/2", "x^2*y - 3*z^3 + 1/5", "x*y + y*z - z*x - 4",
                           "-x^5 + 11*y^2*z"};
    for (const char* base : bases) {
        const auto b = expr_to_poly_auto(ctx(), parse(base));
        ASSERT_TRUE(b);
        PolyQ product = *b;
        for (std::uint32_t n = 2; n <= 9; ++n) {
            SCOPED_TRACE(std::string(base) + " to the " + std::to_string(n));
            product = product * *b;
            const auto power = expr_to_poly(ctx(), parse("(" + std::string(base) + ")^" + std::to_string(n)),
                                            b->variables());
            ASSERT_TRUE(power);
            EXPECT_EQ(*power, product);
        }
    }
}

// Two powers whose product's size is not known from their operands (they share variables)
// are formed quickly and the product refused from its bound: (x+y+z)^440 has 97,461 terms and
// the product with (x+y+w)^3 spans far more. Forming the first power by 439 products took
// over 10 s; term by term it takes a fraction of a second, well inside the 5 s limit even on
// a loaded machine.
TEST(Conversion, ProductsOfLargePowersRefusedBeforeMultiplying) {
    const ScopedWallClockLimit limit(5000);
    try {
        (void)expr_to_poly_auto(ctx(), parse("(x+y+z)^440*(x+y+w)^3"));
        ADD_FAILURE() << "no refusal";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit) << e.what();
        EXPECT_NE(std::string(e.what()).find("100000 terms"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace orvanel
