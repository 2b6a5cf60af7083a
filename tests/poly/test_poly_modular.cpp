/*
 * Checks polynomial arithmetic over two coefficient types: residues that carry their modulus at
 * run time, and GMP integers. Small cases worked by hand fix merging, cancellation, variable lists
 * and equality, and one test follows the modulus that each thread remembers. For both types,
 * random operands then go through the serial and parallel kernels, whose results must equal the
 * schoolbook product of the same operands.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::vars;
using V = std::vector<int>;
using PP = Poly<ModularIntRT>;

// Polynomial modulo p from (exponents, value) pairs.
PP mod_poly(const std::vector<std::string>& vs, std::int64_t p, std::initializer_list<std::pair<V, std::int64_t>> ts) {
    PP out(vs, 0, 2);
    for (const auto& [e, v] : ts) out.add_term(Monomial(e), ModularIntRT(v, p));
    return out;
}

TEST(PolyModular, TermMergeModuloStoredModulus) {
    PP p = mod_poly(vars({"x"}), 5, {{{1}, 4}});
    // 4 + 3 = 7 is 2 modulo 5, and the sum stays in the one term for x.
    p.add_term(Monomial({1}), ModularIntRT(3, 5));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p.terms()[0].coefficient, ModularIntRT(2, 5));
    // 2 + 3 is 0 modulo 5, so the term must go away rather than stay with a zero coefficient;
    // is_zero() depends on that.
    p.add_term(Monomial({1}), ModularIntRT(3, 5));
    EXPECT_TRUE(p.is_zero());
    p.add_term(Monomial({1}), ModularIntRT(0, 5));
    EXPECT_TRUE(p.is_zero());
}

TEST(PolyModular, ArithmeticAndEquality) {
    const auto x = vars({"x"});
    // Over the integers this is 6*x^2 + 11*x + 3, which reduces to x^2 + x + 3 modulo 5.
    const PP prod = mod_poly(x, 5, {{{1}, 2}, {{0}, 3}}) * mod_poly(x, 5, {{{1}, 3}, {{0}, 1}});
    EXPECT_EQ(prod, mod_poly(x, 5, {{{2}, 1}, {{1}, 1}, {{0}, 3}}));
    const PP one_more = mod_poly(x, 5, {{{1}, 1}, {{0}, 1}});
    EXPECT_TRUE((one_more - one_more).is_zero());
    // A variable that no term uses does not affect equality.
    EXPECT_EQ(one_more, mod_poly(vars({"x", "y"}), 5, {{{1, 0}, 1}, {{0, 0}, 1}}));
    EXPECT_NE(mod_poly(x, 5, {{{0}, 1}}), mod_poly(x, 7, {{{0}, 1}}));

    const PP sum = mod_poly(x, 5, {{{1}, 1}}) + mod_poly(vars({"y"}), 5, {{{1}, 1}});
    EXPECT_EQ(sum.variables(), vars({"x", "y"}));
    EXPECT_EQ(sum, mod_poly(vars({"x", "y"}), 5, {{{1, 0}, 1}, {{0, 1}, 1}}));

    const PP xy_x = mod_poly(vars({"x", "y"}), 5, {{{1, 1}, 1}, {{1, 0}, 1}});
    // Dropping y turns x*y and x into the same monomial, so their coefficients must be merged: 1 +
    // 1 = 2.
    EXPECT_EQ(xy_x.with_variables(x), mod_poly(x, 5, {{{1}, 2}}));
    // The inverse of 3 modulo 7 is 5 (3 * 5 = 15), so the constant 1 becomes 5.
    EXPECT_EQ(mod_poly(x, 7, {{{2}, 3}, {{0}, 1}}).monic(), mod_poly(x, 7, {{{2}, 1}, {{0}, 5}}));
    // Earlier steps worked modulo 5; the thread's current modulus follows the latest work, which
    // was modulo 7.
    EXPECT_EQ(ModularIntRT::current_modulus(), 7);
}

TEST(PolyModular, ZeroCoefficientTakesThreadModulus) {
    std::int64_t fresh = 0, after = 0;
    // A new thread is needed to see the starting modulus 2, because other tests may have changed
    // the one on this thread. The zero polynomial has no term to take a modulus from, so the same
    // object reports 2 before the product modulo 7 and 7 after it.
    std::thread th([&] {
        const PP zero(vars({"x"}), 0, 2);
        fresh = zero.leading_coefficient().modulus;
        (void)(mod_poly(vars({"x"}), 7, {{{1}, 3}}) * mod_poly(vars({"x"}), 7, {{{1}, 2}}));
        after = zero.leading_coefficient().modulus;
        EXPECT_TRUE(zero.monic().is_zero());
    });
    // The join must come before fresh and after are read, as the thread writes both.
    th.join();
    EXPECT_EQ(fresh, 2);
    EXPECT_EQ(after, 7);
}

TEST(PolyModular, KernelAgreesWithTermByTermProduct) {
    std::mt19937_64 rng(test::seed("PolyModular.KernelAgrees"));
    // Residues below 2^31 have products under 2^62, while the last modulus, just below 2^62, needs
    // up to 124 bits for a single product.
    for (std::int64_t p : {std::int64_t{5}, std::int64_t{2147483647}, std::int64_t{4611686018427387847}}) {
        for (int it = 0; it < test::iterations(); ++it) {
            PP a(vars({"x", "y"}), 0, 2), b(vars({"x", "y"}), 0, 2);
            std::uniform_int_distribution<int> e(0, 9);
            std::uniform_int_distribution<std::int64_t> v(0, p - 1);
            // With only 100 possible monomials, 80 draws will often repeat one, so operands
            // usually have fewer than 80 terms.
            for (int k = 0; k < 80; ++k) {
                a.add_term(Monomial({e(rng), e(rng)}), ModularIntRT(v(rng), p));
                b.add_term(Monomial({e(rng), e(rng)}), ModularIntRT(v(rng), p));
            }
            const PP ref = poly_mul_schoolbook(a, b);
            EXPECT_EQ(poly_mul_serial(a, b), ref) << "p = " << p;
            EXPECT_EQ(poly_mul_parallel(a, b, 4), ref) << "p = " << p;
        }
    }
}

TEST(PolyIntegers, ProductsAndMerging) {
    Poly<mpz_class> a(vars({"x"}), 0, 2), b(vars({"x"}), 0, 2);
    a.add_term(Monomial({1}), mpz_class(1));
    a.add_term(Monomial({0}), mpz_class(1));
    b.add_term(Monomial({1}), mpz_class(1));
    b.add_term(Monomial({0}), mpz_class(-1));
    const auto p = a * b;
    ASSERT_EQ(p.size(), 2u);
    // The x terms cancel, and the constant of x^2 - 1 is stored first.
    EXPECT_EQ(p.terms()[0].coefficient, -1);
    EXPECT_EQ(p.terms()[1].coefficient, 1);
    // The derivative 2*x is also (x + 1) + (x - 1).
    EXPECT_EQ(p.derivative(), a + b);
}

// Integer kernels (word-size and wide accumulators) against the term-by-term product.
TEST(PolyIntegers, KernelAgreesWithTermByTermProduct) {
    std::mt19937_64 rng(test::seed("PolyIntegers.KernelAgrees"));
    // Only numerators are kept. A dropped denominator would do no harm, since the reference is
    // computed from the same converted operands.
    const auto to_z = [](const Poly<Rational>& q, const mpz_class& scale) {
        Poly<mpz_class> z(q.variables(), 0, 2);
        for (const auto& t : q.terms()) z.add_term(t.exponents, t.coefficient.num() * scale);
        return z;
    };
    for (int it = 0; it < test::iterations(); ++it) {
        // The second scale is 2^128 + 1, so each nonzero coefficient of a outgrows 128 bits while
        // b keeps its small ones.
        for (const mpz_class& scale : {mpz_class(1), mpz_class("340282366920938463463374607431768211457")}) {
            const auto a = to_z(test::random_poly(rng, vars({"x", "y", "z"}), 50, 5, 40), scale);
            const auto b = to_z(test::random_poly(rng, vars({"x", "y", "z"}), 50, 5, 40), mpz_class(1));
            const auto ref = poly_mul_schoolbook(a, b);
            EXPECT_EQ(poly_mul_serial(a, b), ref);
            EXPECT_EQ(poly_mul_parallel(a, b, 4), ref);
        }
    }
}

}  // namespace
}  // namespace orvanel
