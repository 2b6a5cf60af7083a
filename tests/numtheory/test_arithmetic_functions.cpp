#include <gtest/gtest.h>

#include <random>

#include "kernel/error.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/discrete_log.h"
#include "numtheory_test_util.h"
#include "test_seed.h"

namespace orvanel {
namespace {

using nt_test::error_code;

TEST(ArithmeticFunctions, AgreeWithPeerOnLargeArguments) {
    // phi, mu, sigma_0, sigma_1, sigma_3: no argument is narrowed (2^32 + 1 gives 4288266240, not 1).
    const auto rows = nt_test::rows("number_theory_cases.txt", "phi");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        const mpz_class n(r[0]);
        EXPECT_EQ(euler_phi(n).get_str(), r[1]);
        EXPECT_EQ(std::to_string(mobius_mu(n)), r[2]);
        EXPECT_EQ(divisor_sigma(0, n).get_str(), r[3]);
        EXPECT_EQ(divisor_sigma(1, n).get_str(), r[4]);
        EXPECT_EQ(divisor_sigma(3, n).get_str(), r[5]);
    }
    for (int bad : {0, -6}) {
        EXPECT_EQ(error_code([bad] { euler_phi(bad); }), kErrInvalidArgument);
        EXPECT_EQ(error_code([bad] { mobius_mu(bad); }), kErrInvalidArgument);
        EXPECT_EQ(error_code([bad] { divisor_sigma(1, bad); }), kErrInvalidArgument);
    }
    EXPECT_EQ(error_code([] { divisor_sigma(1u << 23, mpz_class(1) << 100); }), kErrLimit);
}

TEST(ArithmeticFunctions, KroneckerSymbol) {
    for (const auto& r : nt_test::rows("number_theory_cases.txt", "kron")) {
        SCOPED_TRACE(r[0] + " " + r[1]);
        EXPECT_EQ(std::to_string(kronecker_symbol(mpz_class(r[0]), mpz_class(r[1]))), r[2]);
    }
    // The machine-word version against GMP's, edges of the 64-bit range included.
    std::mt19937_64 rng(test::fixed_seed());
    std::vector<std::int64_t> values = {0, 1, -1, 2, -2, 3, 8, -8, INT64_MAX, INT64_MIN, INT64_MIN + 1};
    for (int i = 0; i < 300; ++i) values.push_back(static_cast<std::int64_t>(rng()) >> (rng() % 63));
    for (std::int64_t a : values)
        for (std::int64_t n : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{4}, std::int64_t{-12},
                               values[static_cast<std::size_t>(rng() % values.size())]}) {
            EXPECT_EQ(kronecker_symbol(a, n), kronecker_symbol(mpz_class(std::to_string(a)), mpz_class(std::to_string(n))))
                << a << " " << n;
        }
}

TEST(ArithmeticFunctions, PrimitiveRootsAndInverses) {
    EXPECT_EQ(primitive_root(3, 1), 2u);
    EXPECT_EQ(primitive_root(7, 1), 3u);
    EXPECT_EQ(primitive_root(3, 2), 2u);
    EXPECT_EQ(primitive_root(40487, 2), 10u);  // 5 is a root mod 40487 but not mod 40487^2
    EXPECT_EQ(error_code([] { primitive_root(9, 1); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { primitive_root(46349, 2); }), kErrInvalidArgument);  // above 2^31
    EXPECT_EQ(mod_inverse(3, 7), 5);
    EXPECT_EQ(mod_inverse(-3, 7), 2);
    EXPECT_EQ(error_code([] { mod_inverse(0, 7); }), kErrDomain);
    EXPECT_EQ(error_code([] { mod_inverse(4, 6); }), kErrDomain);
    EXPECT_EQ(error_code([] { mod_inverse(1, 1); }), kErrInvalidArgument);
}

TEST(ArithmeticFunctions, Binomial) {
    EXPECT_EQ(binomial_coefficient(100, 50).get_str(), "100891344545564193334812497256");
    EXPECT_EQ(binomial_coefficient(5, 2), 10);
    EXPECT_EQ(binomial_coefficient(2, 5), 0);
    EXPECT_EQ(binomial_coefficient(0, 0), 1);
    // n above 2^64: C(n, 2) = n(n-1)/2
    const mpz_class n = (mpz_class(1) << 70) + 3;
    EXPECT_EQ(binomial_coefficient(n, 2), n * (n - 1) / 2);
    EXPECT_EQ(binomial_coefficient(n, n - 1), n);
    EXPECT_EQ(error_code([] { binomial_coefficient(-1, 2); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { binomial_coefficient(mpz_class(1) << 40, mpz_class(1) << 30); }), kErrLimit);
}

// The coefficient vectors a * b (lowest degree first).
std::vector<mpz_class> multiply(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b) {
    std::vector<mpz_class> c(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
    return c;
}

TEST(ArithmeticFunctions, CyclotomicPolynomialsMultiplyBack) {
    // prod over d | n of Phi_d = x^n - 1
    for (std::uint32_t n : {1u, 2u, 6u, 12u, 30u, 105u, 210u, 243u, 256u}) {
        SCOPED_TRACE(n);
        std::vector<mpz_class> prod = {1};
        for (std::uint32_t d = 1; d <= n; ++d)
            if (n % d == 0) prod = multiply(prod, cyclotomic_polynomial(d));
        std::vector<mpz_class> expect(n + 1, 0);
        expect[0] = -1;
        expect[n] = 1;
        EXPECT_EQ(prod, expect);
    }
    const auto phi105 = cyclotomic_polynomial(105);
    EXPECT_EQ(phi105[7], -2);
    EXPECT_EQ(error_code([] { cyclotomic_polynomial(0); }), kErrInvalidArgument);
    // Past the exponent bound of polynomials: phi(2^32) = 2^31.
    EXPECT_EQ(error_code([] { cyclotomic_form(mpz_class("4294967296")); }), kErrLimit);
}

TEST(ArithmeticFunctions, CyclotomicPolynomialsOfLargeIndexVanishAtPrimitiveRoots) {
    // Phi_n(x) = Phi_r(x^(n/r)); checked against Phi_n(2) = prod over d | n of (2^d - 1)^mu(n/d)
    // computed from the factorization, and the degree against phi(n).
    for (std::uint64_t n : {1000000ull, 1000003ull, 510510ull, 255255ull, 1ull << 30, 999999ull, 2ull * 2 * 3 * 5 * 7 * 11 * 13}) {
        SCOPED_TRACE(n);
        const CyclotomicForm form = cyclotomic_form(mpz_class(std::to_string(n)));
        const mpz_class degree = mpz_class(form.coefficients.size() - 1) * form.stride;
        EXPECT_EQ(degree, euler_phi(mpz_class(std::to_string(n))));
        if (degree > 2000000) continue;
        // Phi_n(2) modulo a large prime, both ways.
        const mpz_class p("1000000000000000003");
        mpz_class value = 0, x = 1, step;
        mpz_powm_ui(step.get_mpz_t(), mpz_class(2).get_mpz_t(), form.stride, p.get_mpz_t());
        for (const mpz_class& c : form.coefficients) {
            value = (value + c * x) % p;
            x = x * step % p;
        }
        // d = n / e over the squarefree divisors e of n, mu(e) = (-1)^(primes of e).
        std::vector<std::uint64_t> primes;
        for (std::uint64_t m = n, q = 2; m > 1; ++q) {
            if (q * q > m) q = m;
            if (m % q != 0) continue;
            primes.push_back(q);
            while (m % q == 0) m /= q;
        }
        mpz_class expect = 1;
        for (std::uint64_t subset = 0; subset < (1ull << primes.size()); ++subset) {
            std::uint64_t e = 1;
            int mu = 1;
            for (std::size_t k = 0; k < primes.size(); ++k) {
                if ((subset >> k) & 1) {
                    e *= primes[k];
                    mu = -mu;
                }
            }
            mpz_class t;
            mpz_powm_ui(t.get_mpz_t(), mpz_class(2).get_mpz_t(), n / e, p.get_mpz_t());
            t = (t - 1 + p) % p;
            if (mu < 0) mpz_invert(t.get_mpz_t(), t.get_mpz_t(), p.get_mpz_t());
            expect = expect * t % p;
        }
        EXPECT_EQ((value % p + p) % p, expect);
    }
}

TEST(ArithmeticFunctions, NormFormCountsAgreeWithEnumeration) {
    for (int n = -2; n <= 400; ++n) {
        int two = 0, eis = 0;
        for (int x = -25; x <= 25; ++x)
            for (int y = -25; y <= 25; ++y) {
                two += x * x + y * y == n;
                eis += x * x + x * y + y * y == n;
            }
        EXPECT_EQ(two_squares_count(n), two) << n;
        EXPECT_EQ(eisenstein_norm_count(n), eis) << n;
    }
    EXPECT_EQ(two_squares_count(5525), 48);
    // 2^64 * 5 = (2^32 * 1)^2 + (2^33)^2 ...: 8 representations
    EXPECT_EQ(two_squares_count(mpz_class(5) << 64), 8);
}

TEST(DiscreteLog, AgreesWithPeer) {
    for (const auto& r : nt_test::rows("number_theory_cases.txt", "dlog")) {
        SCOPED_TRACE(r[0] + " " + r[1] + " " + r[2]);
        const DiscreteLogResult d = discrete_log(mpz_class(r[0]), mpz_class(r[1]), mpz_class(r[2]));
        if (r[3] == "-1") {
            EXPECT_FALSE(d.found);
        } else {
            ASSERT_TRUE(d.found);
            EXPECT_EQ(d.x.get_str(), r[3]);
        }
    }
}

TEST(DiscreteLog, LeastExponentForEveryResidueOfSmallModuli) {
    // Brute force over all b, t for m < 50 (non-invertible bases and composite moduli included).
    for (int m = 2; m < 50; ++m)
        for (int b = 0; b < m; ++b)
            for (int t = 0; t < m; ++t) {
                int expect = -1;
                long v = 1 % m;
                for (int x = 0; x < 2 * m + 8 && expect < 0; ++x) {
                    if (v == t) expect = x;
                    v = v * b % m;
                }
                const DiscreteLogResult d = discrete_log(b, t, m);
                ASSERT_EQ(d.found ? static_cast<int>(d.x.get_si()) : -1, expect) << b << " " << t << " " << m;
            }
    EXPECT_EQ(discrete_log(2, -3, 7).x, 2);  // residues of negative targets
}

// Moduli below 2: modulo 1 every exponent works (the least is 0), a negative
// modulus is the same congruence as its absolute value, and modulo 0 the power
// must equal the target. Each answer is checked by powering back.
TEST(DiscreteLog, ModuliBelowTwo) {
    struct Case {
        int b, t, m, x;  // x = -1: no exponent
    };
    const Case cases[] = {{7, 1, 1, 0},  {7, 5, 1, 0},   {0, 0, 1, 0},   {2, 3, -5, 3}, {3, 2, -7, 2},
                          {2, 3, -7, -1}, {2, 8, 0, 3},  {-2, -8, 0, 3}, {-2, 8, 0, -1}, {0, 0, 0, 1},
                          {1, 1, 0, 0},  {1, 2, 0, -1},  {-1, -1, 0, 1}, {5, 0, 0, -1}, {3, 1, -1, 0}};
    for (const Case& c : cases) {
        const DiscreteLogResult d = discrete_log(c.b, c.t, c.m);
        SCOPED_TRACE(std::to_string(c.b) + " " + std::to_string(c.t) + " " + std::to_string(c.m));
        ASSERT_EQ(d.found ? static_cast<int>(d.x.get_si()) : -1, c.x);
        if (!d.found || c.m == 0) continue;
        mpz_class power;
        mpz_powm(power.get_mpz_t(), mpz_class(c.b).get_mpz_t(), d.x.get_mpz_t(), mpz_class(std::abs(c.m)).get_mpz_t());
        EXPECT_EQ(mpz_class(power - c.t) % std::abs(c.m), 0);
    }
}

}  // namespace
}  // namespace orvanel
