/*
 * Tests p-adic numbers held as residues modulo p^r, from construction and size limits to exp, log
 * and square roots. Many results are compared through to_string, so value, prime and precision are
 * checked together. Fixed tables pin down known results and error texts, while the seeded loops
 * compare exp and log with two slow reference series and check algebraic identities. Square roots
 * are also compared with a brute-force table of squares for small moduli. iterations() lengthens
 * the random loops without changing their seeds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include <gmpxx.h>

#include "kernel/error.h"
#include "kernel/padic.h"

namespace orvanel {
namespace {

// Multiplies the round counts of the random tests. An unset variable, text without a leading
// number, zero or a negative value gives 1, so those loops are never empty.
int iterations() {
    const char* s = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int n = s ? std::atoi(s) : 1;
    return n > 0 ? n : 1;
}

// Takes the value first, unlike the constructor, whose order is p, r, value; swapped arguments
// would still compile, as all three are integers.
PAdicNumber pa(long value, long p, uint64_t r) { return PAdicNumber(mpz_class(p), r, mpz_class(value)); }

// Runs f, expecting an Error with the given code and message.
void expect_error(const std::function<void()>& f, int code, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "expected Error " << code << " \"" << message << "\"";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(std::string(e.what()), message);
    }
}

mpz_class power_of(long p, uint64_t r) {
    mpz_class m;
    mpz_ui_pow_ui(m.get_mpz_t(), static_cast<unsigned long>(p), r);
    return m;
}

// The series with exact powers and factorials, each term reduced on its own:
// a direct oracle for the windowed evaluation of the engine.
mpz_class reference_exp(long p, uint64_t r, const mpz_class& x) {
    const mpz_class m = power_of(p, r);
    mpz_class sum = 1, power = 1, factorial = 1, t, u, inv;
    // Stopping before 2r loses nothing in the domain of exp. For odd p, x^i / i! has valuation at
    // least i - (i-1)/(p-1), so at least (i+1)/2, which exceeds r from i = 2r on; for p = 2, x
    // divisible by 4 gives at least i + 1.
    for (uint64_t i = 1; i < 2 * r; ++i) {
        power *= x;
        factorial *= i;
        u = factorial;
        t = power;
        // i! may be divisible by p and then has no inverse mod p^r, so the common powers of p are
        // cancelled exactly first. With p = 3, r = 4, x = 3, i = 3, the term 27/6 becomes 9/2; the
        // inverse of 2 mod 81 is 41, and 9 * 41 = 369 = 45.
        while (mpz_divisible_ui_p(u.get_mpz_t(), p)) {
            u /= p;
            t /= p;
        }
        mpz_invert(inv.get_mpz_t(), u.get_mpz_t(), m.get_mpz_t());
        sum = (sum + (t % m) * inv) % m;
    }
    return sum;
}

mpz_class reference_log(long p, uint64_t r, const mpz_class& x) {
    const mpz_class m = power_of(p, r);
    // x is a reduced value that is 1 mod p, so s is a non-negative multiple of p and s^i carries
    // enough factors of p for the divisions below to be exact.
    const mpz_class s = x - 1;
    mpz_class sum = 0, power = 1, t, inv;
    for (uint64_t i = 1; i < 2 * r; ++i) {
        power *= s;
        unsigned long u = static_cast<unsigned long>(i);
        t = power;
        while (u % p == 0) {
            u /= p;
            t /= p;
        }
        mpz_invert(inv.get_mpz_t(), mpz_class(u).get_mpz_t(), m.get_mpz_t());
        // Odd terms are added and even ones subtracted. GMP's % keeps the sign of the dividend, so
        // the running sum can be negative, and the last step lifts it into [0, m).
        sum += (i % 2 == 1 ? 1 : -1) * ((t % m) * inv % m);
        sum %= m;
    }
    if (sum < 0) sum += m;
    return sum;
}

TEST(PAdic, ConstructionReducesAndValidates) {
    struct Case { long value; const char* text; };
    const Case cases[] = {{-1, "124 mod 5^3"}, {130, "5 mod 5^3"}, {7, "7 mod 5^3"},
                          {0, "0 mod 5^3"},    {-125, "0 mod 5^3"}, {-126, "124 mod 5^3"}};
    for (const Case& c : cases) EXPECT_EQ(pa(c.value, 5, 3).to_string(), c.text);
    EXPECT_EQ(make_padic(mpz_class(1000003), 2, mpz_class("-1")).to_string(), "1000006000008 mod 1000003^2");

    expect_error([] { pa(7, 1, 3); }, kErrInvalidArgument, "PAdicNumber: p ≥ 2 required");
    expect_error([] { pa(7, -5, 3); }, kErrInvalidArgument, "PAdicNumber: p ≥ 2 required");
    expect_error([] { pa(7, 5, 0); }, kErrInvalidArgument, "PAdicNumber: precision ≥ 1 required");
    // With p and the precision both invalid, the message about p wins, which fixes the order of
    // the checks.
    expect_error([] { pa(7, 1, 0); }, kErrInvalidArgument, "PAdicNumber: p ≥ 2 required");
}

// Precisions come from user text: an impractical modulus is refused up front,
// never built.
TEST(PAdic, ModulusSizeIsBounded) {
    EXPECT_NO_THROW(pa(3, 2, kPAdicMaxModulusBits));
    const mpz_class big_p = mpz_class(1) << 64;  // p^r has 64 r + 1 bits
    const uint64_t fits = kPAdicMaxModulusBits / 64;
    EXPECT_EQ(PAdicNumber(big_p, fits, -1).valuation(), 0u);
    // Adding one to UINT64_MAX wraps to 0, so that value catches a bit count computed without
    // regard to overflow.
    for (uint64_t r : {kPAdicMaxModulusBits + 1, uint64_t{1} << 40, UINT64_MAX}) {
        SCOPED_TRACE(r);
        EXPECT_THROW(
            {
                try {
                    pa(1, 2, r);
                } catch (const Error& e) {
                    EXPECT_EQ(e.code(), kErrLimit);
                    throw;
                }
            },
            Error);
    }
    EXPECT_THROW(PAdicNumber(big_p, fits + 1, 1), Error);
    // exp and log bound their series work the same way.
    for (auto op : {&PAdicNumber::exp, &PAdicNumber::log}) {
        // Each argument lies in the domain of its function, so a domain error cannot hide the
        // limit. It is built outside the try block, as 10000 is an acceptable precision for the
        // number itself.
        const PAdicNumber x = op == &PAdicNumber::exp ? pa(0, 2, 10000) : pa(1, 2, 10000);
        try {
            (x.*op)();
            ADD_FAILURE() << "expected Error 300";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
        }
    }
}

TEST(PAdic, FieldOperations) {
    EXPECT_EQ((pa(7, 5, 3) + pa(124, 5, 3)).to_string(), "6 mod 5^3");
    EXPECT_EQ((pa(3, 5, 3) - pa(4, 5, 3)).to_string(), "124 mod 5^3");
    EXPECT_EQ((pa(12, 5, 3) * pa(21, 5, 3)).to_string(), "2 mod 5^3");
    EXPECT_EQ((pa(1, 5, 3) / pa(2, 5, 3)).to_string(), "63 mod 5^3");
    EXPECT_EQ((pa(0, 5, 3) / pa(7, 5, 3)).to_string(), "0 mod 5^3");

    // 5 is nonzero but shares a factor with 5^3, so it has no inverse; zero gets its own message.
    expect_error([] { pa(1, 5, 3) / pa(5, 5, 3); }, kErrDivisionByZero, "p-adic division: divisor not invertible");
    expect_error([] { pa(1, 5, 3) / pa(0, 5, 3); }, kErrDivisionByZero, "p-adic division by zero");

    using Op = PAdicNumber (*)(const PAdicNumber&, const PAdicNumber&);
    struct OpCase { Op op; const char* name; };
    const OpCase ops[] = {
        {[](const PAdicNumber& a, const PAdicNumber& b) { return a + b; }, "addition"},
        {[](const PAdicNumber& a, const PAdicNumber& b) { return a - b; }, "subtraction"},
        {[](const PAdicNumber& a, const PAdicNumber& b) { return a * b; }, "multiplication"},
        {[](const PAdicNumber& a, const PAdicNumber& b) { return a / b; }, "division"},
    };
    for (const OpCase& c : ops) {
        SCOPED_TRACE(c.name);
        const std::string msg = std::string("p-adic ") + c.name + " parameter mismatch";
        expect_error([&] { c.op(pa(1, 5, 3), pa(1, 7, 3)); }, kErrIncompatible, msg);
        expect_error([&] { c.op(pa(1, 5, 3), pa(1, 5, 4)); }, kErrIncompatible, msg);
    }
}

// Division is the inverse of multiplication on units, checked at random.
TEST(PAdic, DivisionUndoesMultiplication) {
    std::mt19937_64 rng(20261213);
    SCOPED_TRACE("seed 20261213");
    gmp_randclass grand(gmp_randinit_default);
    grand.seed(20261213);
    for (int it = 0; it < 200 * iterations(); ++it) {
        const long p = std::vector<long>{2, 3, 5, 7, 101, 65537}[rng() % 6];
        const uint64_t r = 1 + rng() % 20;
        const mpz_class m = power_of(p, r);
        const PAdicNumber a(p, r, grand.get_z_range(m));
        mpz_class bv = grand.get_z_range(m);
        // Multiples of p have no inverse; adding 1 makes such a value a unit, and it stays below m
        // because the largest multiple is m - p.
        if (mpz_divisible_ui_p(bv.get_mpz_t(), p)) bv += 1;
        const PAdicNumber b(p, r, bv);
        EXPECT_EQ(((a * b) / b).to_string(), a.to_string());
        EXPECT_EQ(((a / b) * b).to_string(), a.to_string());
        EXPECT_EQ(((a - b) + b).to_string(), a.to_string());
    }
}

TEST(PAdic, ExpLogKnownValues) {
    // Values checked against the rational series summed far past convergence.
    struct Case { long value, p; uint64_t r; bool is_exp; const char* out; };
    // By hand for exp(5) mod 125: 1 + 5 + 25/2, where 1/2 is 63 and 25 * 63 = 1575 = 75, gives 81,
    // since later terms vanish. For log(6), 5 - 75 = -70 = 55.
    const Case cases[] = {
        {5, 5, 3, true, "81 mod 5^3"},    {0, 5, 3, true, "1 mod 5^3"},
        {6, 5, 3, false, "55 mod 5^3"},   {1, 5, 3, false, "0 mod 5^3"},
        {4, 2, 5, true, "13 mod 2^5"},    {0, 2, 1, true, "1 mod 2^1"},
        {3, 2, 5, false, "20 mod 2^5"},   {1, 2, 1, false, "0 mod 2^1"},
        {3, 3, 4, true, "67 mod 3^4"},    {4, 3, 4, false, "48 mod 3^4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const PAdicNumber x = pa(c.value, c.p, c.r);
        EXPECT_EQ((c.is_exp ? x.exp() : x.log()).to_string(), c.out);
    }
    expect_error([] { pa(1, 5, 3).exp(); }, kErrDomain, "p-adic exp requires x ≡ 0 (mod p)");
    expect_error([] { pa(2, 5, 3).log(); }, kErrDomain, "p-adic log requires x ≡ 1 (mod p)");
    expect_error([] { pa(0, 5, 3).log(); }, kErrDomain, "p-adic log requires x ≡ 1 (mod p)");
    // For p = 2 the series converges only on 4Z_2: 2 mod 4 is outside.
    expect_error([] { pa(2, 2, 2).exp(); }, kErrDomain, "p-adic exp requires x ≡ 0 (mod 4)");
    expect_error([] { pa(6, 2, 5).exp(); }, kErrDomain, "p-adic exp requires x ≡ 0 (mod 4)");
    expect_error([] { pa(1, 2, 5).exp(); }, kErrDomain, "p-adic exp requires x ≡ 0 (mod p)");
    // A composite p makes some denominators non-invertible.
    EXPECT_THROW(pa(6, 6, 3).exp(), Error);
    EXPECT_THROW(pa(7, 6, 3).log(), Error);
}

// exp and log agree with the exact-power series, are inverse to each other, and
// turn sums into products.
TEST(PAdic, ExpLogProperties) {
    const unsigned seed = 7771;
    SCOPED_TRACE("seed 7771");
    gmp_randclass grand(gmp_randinit_default);
    grand.seed(seed);
    std::mt19937 rng(seed);
    for (int it = 0; it < 60 * iterations(); ++it) {
        const long p = std::vector<long>{2, 3, 5, 7, 11}[rng() % 5];
        const uint64_t r = 1 + rng() % 12;
        const mpz_class m = power_of(p, r);
        const long step = p == 2 ? 4 : p;  // the domain of exp: v_p(x) > 1/(p-1)
        const PAdicNumber x(p, r, step * grand.get_z_range(m));
        const PAdicNumber y(p, r, step * grand.get_z_range(m));
        const PAdicNumber one(p, r, 1);
        SCOPED_TRACE(x.to_string() + ", " + y.to_string());

        const PAdicNumber ex = x.exp();
        EXPECT_EQ(ex.value(), reference_exp(p, r, x.value()));
        const PAdicNumber ly = (one + y).log();
        EXPECT_EQ(ly.value(), reference_log(p, r, (one + y).value()));

        EXPECT_EQ(ex.log().to_string(), x.to_string());
        EXPECT_EQ((one + y).log().exp().to_string(), (one + y).to_string());
        EXPECT_EQ((x + y).exp().to_string(), (ex * y.exp()).to_string());
        // For p = 2 these are odd residues, including 3 mod 4: log accepts more than exp can
        // return, so its product rule is tested on that wider set.
        const PAdicNumber u(p, r, 1 + (p == 2 ? 2 : p) * grand.get_z_range(m));
        const PAdicNumber w(p, r, 1 + (p == 2 ? 2 : p) * grand.get_z_range(m));
        EXPECT_EQ((u * w).log().to_string(), (u.log() + w.log()).to_string());
    }
    // A large precision stays fast and exact: the series reaches exp(x) for x = p.
    const PAdicNumber big(mpz_class(1000003), 60, 1000003);
    EXPECT_EQ(big.exp().log().to_string(), big.to_string());
}

TEST(PAdic, SqrtKnownValues) {
    struct Case { long value, p; uint64_t r; const char* out; };
    // 68 = 4 * 17 has valuation 2, so the root is 2 times a root of the unit: 82 = 2 * 41 with 41
    // = 1 (mod 4), and 82^2 = 6724 = 68 (mod 128).
    const Case cases[] = {
        {4, 5, 3, "2 mod 5^3"},  {25, 5, 3, "5 mod 5^3"},  {0, 5, 3, "0 mod 5^3"},
        {121, 5, 3, "11 mod 5^3"}, {6, 5, 3, "16 mod 5^3"},  // 16^2 = 256 = 6 (mod 125)
        {17, 2, 5, "9 mod 2^5"},   // 9^2 = 81 = 17 (mod 32); 1 would be wrong
        // Among the 2-adic roots, the one = 1 (mod 4) below 2^(r-1): -3 for 9.
        {1, 2, 5, "1 mod 2^5"},    {9, 2, 5, "13 mod 2^5"},  {68, 2, 7, "82 mod 2^7"},
        {1, 2, 2, "1 mod 2^2"},    {1, 2, 1, "1 mod 2^1"},   {4, 2, 3, "2 mod 2^3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(pa(c.value, c.p, c.r).sqrt().to_string(), c.out);
    }
    expect_error([] { pa(5, 5, 3).sqrt(); }, kErrDomain, "p-adic sqrt requires even valuation");
    // The nonzero squares mod 5 are 1 and 4. For p = 2 an odd value must be 1 mod 8, or 1 mod 4
    // when r is only 2.
    expect_error([] { pa(2, 5, 3).sqrt(); }, kErrDomain, "p-adic sqrt: unit is not a square mod p");
    expect_error([] { pa(3, 2, 5).sqrt(); }, kErrDomain, "p-adic sqrt: unit is not a square mod 8");
    expect_error([] { pa(5, 2, 5).sqrt(); }, kErrDomain, "p-adic sqrt: unit is not a square mod 8");
    expect_error([] { pa(3, 2, 2).sqrt(); }, kErrDomain, "p-adic sqrt: unit is not a square mod 8");
    expect_error([] { pa(2, 2, 5).sqrt(); }, kErrDomain, "p-adic sqrt requires even valuation");
    // A large prime takes the Tonelli-Shanks path: 2 is a square modulo 2^61 - 1.
    const mpz_class mersenne = (mpz_class(1) << 61) - 1;
    // 2^61 = 1 modulo this prime, so 2 = 2^62 = (2^31)^2 and a root exists.
    const PAdicNumber two(mersenne, 3, 2);
    const PAdicNumber root = two.sqrt();
    EXPECT_EQ((root * root).to_string(), two.to_string());
    EXPECT_THROW(PAdicNumber(mersenne, 3, 3).sqrt(), Error);  // 3 is not: 2^61 - 1 = 7 (mod 12)
}

// For every residue of small moduli p^r: sqrt refuses exactly the non-squares
// of Z/p^r, and otherwise returns a root, the canonical one.
TEST(PAdic, SqrtMatchesExhaustiveSquares) {
    for (long p : {2L, 3L, 5L, 7L}) {
        for (uint64_t r = 1; r <= (p == 2 ? 8u : 4u); ++r) {
            const long m = power_of(p, r).get_si();
            std::vector<bool> square(m, false);
            for (long y = 0; y < m; ++y) square[(y * y) % m] = true;
            for (long x = 0; x < m; ++x) {
                SCOPED_TRACE(std::to_string(x) + " mod " + std::to_string(p) + "^" + std::to_string(r));
                const PAdicNumber a = pa(x, p, r);
                if (!square[x]) {
                    EXPECT_THROW(a.sqrt(), Error);
                    continue;
                }
                const PAdicNumber root = a.sqrt();
                EXPECT_EQ((root * root).to_string(), a.to_string());
                const long s = root.value().get_si();
                const uint64_t v = a.valuation();
                // Zero has valuation r and no unit part, so the checks on the choice of root do
                // not apply.
                if (x == 0) continue;
                // Divides out the p^(v/2) that the root carries; v is even for a nonzero square.
                // For x = 25 mod 5^3, v = 2 and s = 5, so unit is 1.
                const long unit = s / power_of(p, v / 2).get_si();
                if (p == 2) {
                    if (r >= 2) {
                        EXPECT_EQ(unit % 4, 1);
                    }
                    if (v == 0 && r >= 2) {
                        // s and s + m/2 have the same square, and for r >= 3 both are 1 mod 4: 13
                        // and 29 each give 9 mod 32. Only the lower one is canonical.
                        EXPECT_LT(s, m / 2);
                    }
                } else {
                    EXPECT_LE(unit % p, p - unit % p);  // the smaller residue root
                }
            }
        }
    }
}

TEST(PAdic, Valuation) {
    struct Case { long value, p; uint64_t r; uint64_t v; };
    // Zero reports the precision, 3 here, as its valuation, since no higher power of p can be seen
    // modulo p^r.
    const Case cases[] = {{50, 5, 3, 2}, {0, 5, 3, 3}, {7, 5, 3, 0}, {64, 2, 10, 6}, {1, 2, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pa(c.value, c.p, c.r).valuation(), c.v) << c.value;
        EXPECT_EQ(pa(c.value, c.p, c.r).is_zero(), c.value == 0);
    }
}

}  // namespace
}  // namespace orvanel
