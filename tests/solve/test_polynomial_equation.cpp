#include <gtest/gtest.h>

#include <string>

#include "kernel/context.h"
#include "kernel/expr.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_div.h"
#include "simplify/collect.h"
#include "solve/polynomial_equation.h"

namespace orvanel {
namespace {

// p(root) with sqrt(D) read as a symbol s, reduced modulo s^2 - D: zero exactly
// when root is a root of p.
bool is_root(Context& ctx, const Expr& p, const Expr& root, const Rational& disc) {
    const Expr s = ctx.make_symbol("s_root");
    const Expr sqrt_d = ctx.make_function("sqrt", {ctx.make_number(disc)});
    const Expr value = ctx.substitute(p, ctx.make_symbol("x"), ctx.substitute(root, sqrt_d, s));
    const auto in_s = expr_to_univariate_poly(ctx, expand_and_collect(ctx, value, 10000), "s_root");
    if (!in_s) return false;
    PolyQ modulus = PolyQ::from_variable({"s_root"}, 0) * PolyQ::from_variable({"s_root"}, 0) -
                    PolyQ({"s_root"}, disc);
    return poly_divmod(*in_s, modulus).second.is_zero();
}

TEST(PolynomialEquation, OutcomeByDegree) {
    struct Case {
        const char* left;
        const char* right;
        bool solved;
        bool every;
        int roots;
        const char* method;
    };
    const Case cases[] = {
        {"sin(x)", "0", false, false, 0, "not a supported polynomial equation"},
        {"x*y", "1", false, false, 0, "not a supported polynomial equation"},
        {"x^(1/2)", "1", false, false, 0, "not a supported polynomial equation"},
        {"(x+1)^2", "x^2 + 2*x + 1", true, true, 0, "identity equation"},
        {"x^2 + 1", "x^2", true, false, 0, "constant nonzero equation"},
        {"2*x + 3", "x", true, false, 1, "linear equation"},
        {"x^2 - 5*x - 2", "0", true, false, 2, "quadratic formula"},
        {"x^3", "1", false, false, 0, "unsupported degree in this build"},
        {"x^6 - x", "0", false, false, 0, "unsupported degree in this build"},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " = " + c.right);
        const auto s = solve_polynomial_equation(ctx, {ctx.parse(c.left), ctx.parse(c.right)}, "x");
        EXPECT_EQ(s.solved, c.solved);
        EXPECT_EQ(s.every_value_solves, c.every);
        EXPECT_EQ(static_cast<int>(s.roots.size()), c.roots);
        EXPECT_EQ(s.method, c.method);
    }
}

TEST(PolynomialEquation, LinearRootIsANumber) {
    Context ctx;
    const auto s = solve_polynomial_equation(ctx, {ctx.parse("3*x + 2"), ctx.parse("x/2")}, "x");
    ASSERT_EQ(s.roots.size(), 1u);
    ASSERT_TRUE(s.roots[0].is_number());
    EXPECT_EQ(s.roots[0].to_rational(), Rational(mpz_class(-4), mpz_class(5)));
}

// The two roots satisfy the equation, and they stay unevaluated radicals even when
// the discriminant is a perfect square, zero or negative.
TEST(PolynomialEquation, QuadraticRootsSolveTheEquation) {
    struct Case {
        const char* poly;
        const char* disc;
    };
    const Case cases[] = {{"x^2 - 5*x - 2", "33"}, {"x^2 - 4", "16"}, {"x^2", "0"},
                          {"x^2 + 1", "-4"},       {"3*x^2 + x/2 - 7/3", "113/4"}};
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poly);
        const Expr p = ctx.parse(c.poly);
        const auto s = solve_polynomial_equation(ctx, {p, ctx.make_integer(0)}, "x");
        ASSERT_EQ(s.roots.size(), 2u);
        EXPECT_NE(s.roots[0], s.roots[1]);
        for (const Expr& r : s.roots) {
            SCOPED_TRACE(to_string(r));
            EXPECT_FALSE(r.is_number());
            EXPECT_NE(to_string(r).find("sqrt"), std::string::npos);
            EXPECT_TRUE(is_root(ctx, p, r, parse_rational_literal(c.disc)));
        }
    }
}

}  // namespace
}  // namespace orvanel
