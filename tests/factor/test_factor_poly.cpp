#include "test_seed.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "factor/factor_poly.h"
#include "factor/zmod_poly.h"
#include "kernel/error.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;
using factor_test::S;

TEST(FactorPoly, KnownLists) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"0", "[0]"},
        {"5", "[5]"},
        {"x + 1", "[x + 1]"},
        {"-x^2 + 1", "[x - 1, x + 1, -1]"},
        {"2x^2 - 4x + 2", "[x - 1, x - 1, 2]"},
        {"x^3 - 3x + 2", "[x + 2, x - 1, x - 1]"},
        {"x^5 - x", "[x, x - 1, x + 1, x^2 + 1]"},
        {"x^4 + 2x^3 + 4x^2 + 3x + 2", "[x^2 + x + 2, x^2 + x + 1]"},
        {"x^4 - 3x^2 + 1", "[x^2 - x - 1, x^2 + x - 1]"},
        {"2x^3 - x^2 + 2x - 1", "[2x - 1, x^2 + 1]"},
        {"x^4 + 1", "[x^4 + 1]"},
        {"x^6 - x^5 - x^4 + x^3 + 2x^2 - 4x - 3", "[x^2 - x - 1, x^4 + x + 3]"},
        {"x^3 - 6x^2 + 11x - 6", "[x - 1, x - 3, x - 2]"},
        {"x^4 - 5x^2 + 4", "[x - 2, x + 2, x - 1, x + 1]"},
        {"4x^4 - 1", "[x^2 - 1/2, x^2 + 1/2, 4]"},
        {"x^4 + 4", "[x^2 + 2x + 2, x^2 - 2x + 2]"},
        {"1/2x^2 - 1/2", "[x - 1, x + 1, 1/2]"},
        {"6x^5 + 5x^4 - 6x^3 - 5x^2 + 6x + 5", "[x + 5/6, 6x^4 - 6x^2 + 6]"},
        {"x^10 - 1", "[x + 1, x - 1, x^4 + x^3 + x^2 + x + 1, x^4 - x^3 + x^2 - x + 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const PolyQ f = P(c.in);
        const auto L = factor_poly(f);
        EXPECT_EQ(S(L), c.out);
        EXPECT_EQ(factor_test::product(L), f);
    }
}

TEST(FactorPoly, OnlyOccurringVariable) {
    const std::vector<std::string> xy{"x", "y"};
    PolyQ f(xy, 0, 2);  // y^2 - 1
    f.add_term(Monomial{0, 2}, Rational(1));
    f.add_term(Monomial{0, 0}, Rational(-1));
    const auto L = factor_poly(f);
    ASSERT_EQ(L.size(), 2u);
    for (const auto& q : L) EXPECT_EQ(q.variables(), xy);
    EXPECT_EQ(factor_test::product(L, xy), f);
    // Two occurring variables belong to the multivariate factorizer.
    PolyQ g(xy, 0, 2);  // x*y - 1
    g.add_term(Monomial{1, 1}, Rational(1));
    g.add_term(Monomial{0, 0}, Rational(-1));
    EXPECT_EQ(factor_poly(g).size(), 1u);
}

TEST(FactorPoly, MultiplicityAboveHundred) {
    PolyQ f = P("1");
    for (int i = 0; i < 101; ++i) f = f * P("x - 1");
    const auto L = factor_poly(f * P("x + 3"));
    ASSERT_EQ(L.size(), 102u);
    EXPECT_EQ(S(L.front()), "x + 3");
    for (std::size_t i = 1; i < L.size(); ++i) EXPECT_EQ(S(L[i]), "x - 1");
}

TEST(FactorPoly, HugeConstantTermLeftToModularPath) {
    // x^3 + 2^200 + 1: the divisor search would run to 2^100.
    mpz_class c = 1;
    c <<= 200;
    c += 1;
    PolyQ f = P("x^3");
    f.add_term(Monomial{0}, Rational(c, 1));
    const auto L = factor_poly(f);
    EXPECT_EQ(L.size(), 1u);  // irreducible: 2^200 + 1 is not a cube
    EXPECT_EQ(factor_test::product(L), f);
    // x^3 + 2^201 = (x + 2^67)(x^2 - 2^67 x + 2^134) is found by the modular path.
    PolyQ g = P("x^3");
    mpz_class a;
    mpz_ui_pow_ui(a.get_mpz_t(), 2, 201);
    g.add_term(Monomial{0}, Rational(a, 1));
    const auto M = factor_poly(g);
    ASSERT_EQ(M.size(), 2u);
    EXPECT_EQ(M[0].total_degree(), 1u);
    EXPECT_EQ(factor_test::product(M), g);
}

TEST(FactorPoly, DegreeLimit) {
    try {
        factor_poly(P("x^2001 + 3x + 1"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
}

/// Irreducible integer polynomials by Eisenstein's criterion at a small prime,
/// shifted x -> x + s to hide the structure; linear factors with random roots.
class RandomIrreducible {
public:
    explicit RandomIrreducible(uint32_t seed) : rng_(seed) {}

    zpoly::ZCoeffs next() {
        const int n = std::uniform_int_distribution<int>(1, 15)(rng_);
        zpoly::ZCoeffs f(n + 1);
        if (n == 1) {
            f[1] = std::uniform_int_distribution<int>(1, 12)(rng_);
            f[0] = std::uniform_int_distribution<int>(-20, 20)(rng_);
            return zpoly::primitive_positive(f);
        }
        const int p = std::array<int, 3>{2, 3, 5}[std::uniform_int_distribution<int>(0, 2)(rng_)];
        int lc;
        do lc = std::uniform_int_distribution<int>(1, 7)(rng_);
        while (lc % p == 0);
        // Mostly monic.
        if (std::uniform_int_distribution<int>(0, 2)(rng_) != 0) lc = 1;
        f[n] = lc;
        for (int i = 1; i < n; ++i) f[i] = p * std::uniform_int_distribution<int>(-3, 3)(rng_);
        int c0;
        do c0 = p * std::uniform_int_distribution<int>(-4, 4)(rng_);
        while (c0 == 0 || c0 % (p * p) == 0);
        f[0] = c0;
        const int s = std::uniform_int_distribution<int>(-2, 2)(rng_);
        return zpoly::primitive_positive(shift(f, s));
    }

private:
    static zpoly::ZCoeffs shift(const zpoly::ZCoeffs& f, int s) {
        zpoly::ZCoeffs r;
        const zpoly::ZCoeffs lin{mpz_class(s), mpz_class(1)};
        for (std::size_t i = f.size(); i-- > 0;) {
            r = zpoly::mul(r, lin);
            if (r.empty()) r.push_back(0);
            r[0] += f[i];
            zpoly::trim(r);
        }
        return r;
    }
    std::mt19937 rng_;
};

PolyQ to_poly(const zpoly::ZCoeffs& z) {
    PolyQ out(factor_test::xvars(), 0, 2);
    for (std::size_t i = 0; i < z.size(); ++i) out.add_term(Monomial{static_cast<int>(i)}, Rational(z[i], 1));
    return out;
}

TEST(FactorPoly, RandomProductsFactorBack) {
    const uint32_t seed = ::orvanel::test::fixed_seed();
    std::cout << "RandomProductsFactorBack seed " << seed << "\n";
    std::mt19937 rng(seed);
    RandomIrreducible gen(seed);
    const int rounds = 12 * factor_test::iterations();
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::string> expected;
        PolyQ f = to_poly({mpz_class(1)});
        uint32_t degree = 0;
        const int k = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int i = 0; i < k; ++i) {
            const zpoly::ZCoeffs q = gen.next();
            const int times = std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? 2 : 1;
            for (int t = 0; t < times; ++t) {
                f = f * to_poly(q);
                expected.push_back(S(to_poly(q)));
                degree += static_cast<uint32_t>(q.size() - 1);
            }
        }
        const Rational scales[] = {Rational(1), Rational(-3), Rational(mpz_class(2), mpz_class(5))};
        const Rational scale = scales[std::uniform_int_distribution<int>(0, 2)(rng)];
        f = f * scale;
        SCOPED_TRACE(S(f));
        const auto L = factor_poly(f);
        EXPECT_EQ(factor_test::product(L), f);
        std::vector<std::string> got;
        uint32_t got_degree = 0;
        for (const auto& q : L) {
            if (q.is_constant()) continue;
            got_degree += q.total_degree();
            // Compare primitive forms with a positive leading coefficient.
            PolyQ pq = q.primitive_part();
            if (pq.leading_coefficient() < Rational::zero()) pq = pq * Rational(-1);
            got.push_back(S(pq));
        }
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got_degree, degree);
    }
}

}  // namespace
}  // namespace orvanel
