#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_compose.h"
#include "poly/poly_eval.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;
using test::vars;

Rational q(int n, int d = 1) { return Rational(mpz_class(n), mpz_class(d)); }

TEST(PolyEval, KnownValues) {
    const auto xy = vars({"x", "y"});
    EXPECT_EQ(evaluate_polynomial(P("x^2*y + 3", xy), {q(2), q(5)}), q(23));
    EXPECT_EQ(evaluate_polynomial(P("7 + x", vars({"x"})), {q(0)}), q(7));
    EXPECT_EQ(evaluate_polynomial(P("1/2*x + y^3", xy), {q(1, 3), q(-2)}), q(-47, 6));
    try {
        (void)evaluate_polynomial(P("x", xy), {q(1), q(2), q(3)});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrIncompatible);
        EXPECT_STREQ(e.what(), "evaluate_polynomial: values count != variables count");
    }
    EXPECT_EQ(P("x*y", xy).evaluate_univariate(q(2)), q(4));
    EXPECT_EQ(P("3*x^3 - x + 1/2", vars({"x"})).evaluate_univariate(q(-1, 2)), q(5, 8));
}

// Substitution and univariate evaluation form powers by repeated products and
// poll the clock between them: a power of 3/7 to the 200000, a second or more
// of products, ends with Error 304 under a limit of milliseconds.
TEST(PolyEval, PowersOfValuesEndAtTheWallClockLimit) {
    const Poly<Rational> p = P("x^200000*y + 1", vars({"x", "y"}));
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"substitute_variable", [&] { (void)p.substitute_variable(0, q(3, 7)); }},
        {"evaluate_univariate", [&] { (void)p.evaluate_univariate(q(3, 7)); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        try {
            const ScopedWallClockLimit limit(20);
            step();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrWallClock) << e.what();
        }
    }
}

TEST(PolyEval, SubstitutionAndDerivatives) {
    const auto xyz = vars({"x", "y", "z"});
    const Poly<Rational> s = P("x*y^2*z", xyz).substitute_variable(1, q(2));
    EXPECT_EQ(s.variables(), vars({"x", "z"}));
    EXPECT_EQ(s, P("4*x*z", vars({"x", "z"})));
    const Poly<Rational> gone = P("x*y + x", vars({"x", "y"})).substitute_variable(1, q(-1));
    EXPECT_TRUE(gone.is_zero());
    EXPECT_EQ(gone.variables(), vars({"x"}));
    EXPECT_EQ(P("x*y + 1", vars({"x", "y"})).substitute_variable(9, q(3)), P("x*y + 1", vars({"x", "y"})));

    EXPECT_TRUE(P("x*y", vars({"x", "y"})).derivative(5).is_zero());
    EXPECT_EQ(P("x^3*y", vars({"x", "y"})).derivative(0), P("3*x^2*y", vars({"x", "y"})));
    EXPECT_EQ(P("x^3*y^2 + y", vars({"x", "y"})).derivative(1), P("2*x^3*y + 1", vars({"x", "y"})));
    EXPECT_TRUE(P("5", vars({"x"})).derivative().is_zero());
    EXPECT_TRUE(Poly<Rational>(std::vector<std::string>{}, 0, 2).derivative().is_zero());
}

// Evaluation is a ring map (checks product and evaluation together);
// substitution followed by evaluation equals evaluation; the product rule holds.
TEST(PolyEval, Properties) {
    std::mt19937_64 rng(test::seed("PolyEval.Properties"));
    const auto vs = vars({"x", "y", "z"});
    std::uniform_int_distribution<int> small(-5, 5);
    for (int it = 0; it < 10 * test::iterations(); ++it) {
        const auto a = test::random_poly(rng, vs, 12, 4, 10, 4);
        const auto b = test::random_poly(rng, vs, 12, 4, 10, 4);
        const std::vector<Rational> pt{q(small(rng), 3), q(small(rng)), q(small(rng), 2)};
        EXPECT_EQ(evaluate_polynomial(a * b, pt), evaluate_polynomial(a, pt) * evaluate_polynomial(b, pt));
        EXPECT_EQ(evaluate_polynomial(a - b, pt), evaluate_polynomial(a, pt) - evaluate_polynomial(b, pt));
        const auto s = a.substitute_variable(1, pt[1]);
        EXPECT_EQ(evaluate_polynomial(s, {pt[0], pt[2]}), evaluate_polynomial(a, pt));
        EXPECT_EQ((a * b).derivative(2), a.derivative(2) * b + a * b.derivative(2));
    }
}

// Substituting a polynomial for a variable: the term-by-term reference (each term times a
// power of the value), evaluation at random points, and the round trip x -> x + v, x -> x - v.
TEST(PolyCompose, SubstitutePolynomial) {
    const auto xyz = vars({"x", "y", "z"});
    EXPECT_EQ(substitute_polynomial(P("x^2 + x*z", xyz), 0, P("y + 1", xyz)), P("y^2 + 2*y + 1 + y*z + z", xyz));
    EXPECT_EQ(substitute_polynomial(P("x^3*y - 2", xyz), 0, P("0", xyz)), P("-2", xyz));
    EXPECT_EQ(substitute_polynomial(P("y^2", xyz), 0, P("z", xyz)), P("y^2", xyz));  // x absent
    // A value over other names: the result is over the union of the lists.
    const Poly<Rational> w = substitute_polynomial(P("x^2*y", vars({"x", "y"})), 0, P("t - 1", vars({"t"})));
    EXPECT_EQ(w.variables(), vars({"x", "y", "t"}));
    EXPECT_EQ(w, P("t^2*y - 2*t*y + y", vars({"x", "y", "t"})));

    // Bounds judged before the work: (x+1)^50 put in x^1000 has 50001 terms of up to 50000
    // bits; x^60 y^60 z^60 + x y + 3 under x -> y + 1 has at most 61 + 2 + 1 terms.
    Poly<Rational> x1_50(xyz, Rational(1));
    for (int k = 0; k < 50; ++k) x1_50 = x1_50 * P("x + 1", xyz);
    EXPECT_TRUE(substitution_may_exceed(P("x^1000", xyz), 0, x1_50, 100000));
    EXPECT_TRUE(substitution_may_exceed(P("x^100*y^100*z^100", xyz), 0, P("y+z+1", xyz), 1000));
    EXPECT_FALSE(substitution_may_exceed(P("x^60*y^60*z^60 + x*y + 3", xyz), 0, P("y+1", xyz), 64));
    EXPECT_TRUE(substitution_may_exceed(P("x^60*y^60*z^60 + x*y + 3", xyz), 0, P("y+1", xyz), 63));
    EXPECT_FALSE(substitution_may_exceed(P("y^2", xyz), 0, x1_50, 1));  // x absent

    std::mt19937_64 rng(test::seed("PolyCompose.SubstitutePolynomial"));
    std::uniform_int_distribution<int> small(-5, 5);
    for (int it = 0; it < 10 * test::iterations(); ++it) {
        const auto p = test::random_poly(rng, xyz, 40, 9, 10, 4);
        const auto v = test::random_poly(rng, xyz, 3, 2, 10, 4);
        const std::size_t index = static_cast<std::size_t>(it % 3);
        const Poly<Rational> s = substitute_polynomial(p, index, v);
        Poly<Rational> reference(xyz, Rational());
        for (const auto& t : p.terms()) {
            Monomial m = t.exponents;
            Poly<Rational> term(xyz, t.coefficient);
            for (int k = 0; k < m[index]; ++k) term = term * v;
            m.set(index, 0);
            reference = reference + term * Poly<Rational>::from_terms(xyz, 0, 2, {{m, Rational(1)}});
        }
        EXPECT_EQ(s, reference);
        std::vector<Rational> pt{q(small(rng), 3), q(small(rng)), q(small(rng), 2)};
        std::vector<Rational> at = pt;
        at[index] = evaluate_polynomial(v, pt);
        EXPECT_EQ(evaluate_polynomial(s, pt), evaluate_polynomial(p, at));
        // x -> x + u then x -> x - u, u free of x: p again.
        const Poly<Rational> u = v.substitute_variable(index, Rational()).with_variables(xyz);
        const Poly<Rational> there = substitute_polynomial(p, index, Poly<Rational>::from_variable(xyz, index) + u);
        EXPECT_EQ(substitute_polynomial(there, index, Poly<Rational>::from_variable(xyz, index) - u), p);
    }
}

}  // namespace
}  // namespace orvanel
