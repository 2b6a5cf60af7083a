#include "test_seed.h"
#include <gtest/gtest.h>

#include <cmath>

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/rational.h"

namespace orvanel {
namespace {

constexpr std::uint8_t F_ZERO = 5, F_ONE = 6, F_INT = 4, F_MINUS_ONE = 12, F_TWO = 36, F_HALF = 16,
                       F_MINUS_HALF = 64, F_FRAC = 0;

Rational q(const char* text) { return parse_rational_literal(text); }

// The flags a canonical value must carry, computed from the oracle's value.
std::uint8_t expected_flags(const mpq_class& v) {
    if (v == 0) return F_ZERO;
    if (v.get_den() == 1) {
        if (v == 1) return F_ONE;
        if (v == -1) return F_MINUS_ONE;
        if (v == 2) return F_TWO;
        return F_INT;
    }
    if (v == mpq_class(1, 2)) return F_HALF;
    if (v == mpq_class(-1, 2)) return F_MINUS_HALF;
    return F_FRAC;
}

mpq_class to_mpq(const Rational& r) {
    mpq_class v(r.num(), r.den());
    v.canonicalize();
    return v;
}

template <class Fn>
void expect_error(Fn&& fn, int code, const std::string& message) {
    try {
        fn();
        ADD_FAILURE() << "expected Error " << code << " \"" << message << "\"";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(std::string(e.what()), message);
    }
}

unsigned iterations() {
    const char* v = std::getenv("ORVANEL_TEST_ITERATIONS");
    const long n = v ? std::atol(v) : 1;
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

TEST(Rational, ConstructionIsCanonicalAndFlagged) {
    struct Case {
        const char* num;
        const char* den;
        const char* text;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {"4", "-6", "-2/3", F_FRAC},
        {"0", "-5", "0", F_ZERO},
        {"-3", "-3", "1", F_ONE},
        {"6", "-6", "-1", F_MINUS_ONE},
        {"8", "4", "2", F_TWO},
        {"-7", "14", "-1/2", F_MINUS_HALF},
        {"5", "10", "1/2", F_HALF},
        {"-12", "4", "-3", F_INT},
        {"4294967296", "3", "4294967296/3", F_FRAC},
        {"8589934592", "4294967296", "2", F_TWO},
        {"18446744073709551615", "18446744073709551615", "1", F_ONE},
        {"340282366920938463463374607431768211456", "-36893488147419103232", "-9223372036854775808", F_INT},
        {"-36893488147419103232", "340282366920938463463374607431768211456", "-1/9223372036854775808", F_FRAC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.num) + "/" + c.den);
        const Rational r(mpz_class(c.num), mpz_class(c.den));
        EXPECT_EQ(r.to_string(), c.text);
        EXPECT_EQ(r.flags(), c.flags);
        EXPECT_GT(sgn(r.den()), 0);
    }
    expect_error([] { Rational(mpz_class(1), mpz_class(0)); }, 201, "zero denominator");

    EXPECT_EQ(Rational().flags(), F_ZERO);
    const std::int32_t ints[] = {0, 1, 2, -1, 3, std::numeric_limits<std::int32_t>::min()};
    const std::uint8_t int_flags[] = {F_ZERO, F_ONE, F_TWO, F_MINUS_ONE, F_INT, F_INT};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Rational(ints[i]).flags(), int_flags[i]);
        EXPECT_EQ(Rational(ints[i]).to_string(), std::to_string(ints[i]));
    }
    EXPECT_EQ(Rational::from_int64(std::numeric_limits<std::int64_t>::min()).to_string(), "-9223372036854775808");
    EXPECT_EQ(Rational::from_int64(-1).flags(), F_MINUS_ONE);
    EXPECT_EQ(Rational::one_half().to_string(), "1/2");
    EXPECT_EQ(Rational::zero().flags(), F_ZERO);
    EXPECT_EQ(Rational::one().flags(), F_ONE);
}

TEST(Rational, KnownArithmetic) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {"1/2", '+', "1/2", "1", F_ONE},
        {"1/2", '-', "1/2", "0", F_ZERO},
        {"2", '*', "1/2", "1", F_ONE},
        {"65536/3", '*', "65536/5", "4294967296/15", F_FRAC},
        {"2147483647/2", '+', "2147483647/3", "10737418235/6", F_FRAC},
        {"-2147483648", '-', "2147483647", "-4294967295", F_INT},
        {"-2147483648/2147483647", '*', "-2147483648/2147483647", "4611686018427387904/4611686014132420609", F_FRAC},
        {"2147483647", '/', "-2147483648", "-2147483647/2147483648", F_FRAC},
        {"1/6", '+', "1/3", "1/2", F_HALF},
        {"1/6", '-', "2/3", "-1/2", F_MINUS_HALF},
        {"3/4", '/', "3/8", "2", F_TWO},
        {"-1", '*', "18446744073709551616/3", "-18446744073709551616/3", F_FRAC},
        {"2", '*', "18446744073709551617/6", "18446744073709551617/3", F_FRAC},
        {"18446744073709551617/6", '*', "2", "18446744073709551617/3", F_FRAC},
        {"2", '*', "18446744073709551617/5", "36893488147419103234/5", F_FRAC},
        {"18446744073709551616/3", '+', "-18446744073709551616/3", "0", F_ZERO},
        {"18446744073709551616/3", '-', "18446744073709551613/3", "1", F_ONE},
        {"1/18446744073709551616", '+', "1/18446744073709551616", "1/9223372036854775808", F_FRAC},
        {"1/36893488147419103232", '+', "1/12", "9223372036854775811/110680464442257309696", F_FRAC},
        {"36893488147419103232/3", '*', "9/36893488147419103232", "3", F_INT},
        {"36893488147419103232/3", '/', "36893488147419103232/3", "1", F_ONE},
        {"-36893488147419103232/3", '/', "36893488147419103232/6", "-2", F_INT},
        {"0", '/', "-36893488147419103232/3", "0", F_ZERO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        const Rational a = q(c.a), b = q(c.b);
        Rational r;
        switch (c.op) {
            case '+': r = a + b; break;
            case '-': r = a - b; break;
            case '*': r = a * b; break;
            default: r = a / b; break;
        }
        EXPECT_EQ(r.to_string(), c.result);
        EXPECT_EQ(r.flags(), c.flags);
        EXPECT_EQ(r, q(c.result));
    }
    const Rational neg_zero = -Rational(0);
    EXPECT_EQ(neg_zero.flags(), F_ZERO);
    EXPECT_EQ(neg_zero.to_string(), "0");
    EXPECT_EQ((-Rational::one_half()).flags(), F_MINUS_HALF);
    expect_error([] { (void)(Rational(1) / Rational(0)); }, 201, "division by zero");
    expect_error([] { Rational x(3); x /= Rational(); }, 201, "division by zero");
}

// Random values of mixed sizes: machine-sized, around the 32- and 64-bit
// boundaries, and several limbs, so that every tier of every operation runs.
class RandomRationals {
public:
    explicit RandomRationals(std::uint64_t seed) : rng_(seed) {}

    mpz_class integer() {
        static const char* const edges[] = {"0", "1", "-1", "2", "2147483647", "-2147483648", "2147483648",
                                            "4294967295", "4294967296", "9223372036854775807",
                                            "-9223372036854775808", "18446744073709551615",
                                            "18446744073709551616"};
        switch (rng_() % 6) {
            case 0: return mpz_class(edges[rng_() % std::size(edges)]);
            case 1:
            case 2: return mpz_class(static_cast<long>(rng_() % 2001) - 1000);
            case 3: {  // any width up to 63 bits: the 32-bit and one-word tiers
                const mpz_class z(std::to_string(rng_() >> (1 + rng_() % 63)));
                return rng_() % 2 ? z : mpz_class(-z);
            }
            default: {
                mpz_class z = 0;
                const unsigned limbs = 1 + static_cast<unsigned>(rng_() % 4);
                for (unsigned i = 0; i < limbs; ++i) {
                    z <<= 64;
                    z += mpz_class(std::to_string(rng_()));
                }
                return rng_() % 2 ? z : mpz_class(-z);
            }
        }
    }

    mpq_class value() {
        mpz_class den;
        do den = integer(); while (den == 0);
        // Share factors on purpose so that reductions happen.
        const mpz_class common = rng_() % 3 == 0 ? integer() : mpz_class(1);
        mpz_class num = integer() * (common == 0 ? mpz_class(1) : common);
        den *= common == 0 ? mpz_class(1) : common;
        mpq_class v(num, den);
        v.canonicalize();
        return v;
    }

private:
    std::mt19937_64 rng_;
};

void expect_matches(const Rational& r, const mpq_class& want) {
    EXPECT_EQ(to_mpq(r), want);
    EXPECT_EQ(r.num(), want.get_num());
    EXPECT_EQ(r.den(), want.get_den());
    EXPECT_EQ(r.flags(), expected_flags(want));
}

TEST(Rational, ArithmeticAgreesWithGmpRationals) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    std::printf("Rational property seed %llu\n", static_cast<unsigned long long>(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomRationals gen(seed);
    const unsigned n = 3000 * iterations();
    for (unsigned i = 0; i < n; ++i) {
        const mpq_class x = gen.value(), y = gen.value();
        const Rational a(x.get_num(), x.get_den()), b(y.get_num(), y.get_den());
        SCOPED_TRACE(a.to_string() + " , " + b.to_string());
        expect_matches(a + b, x + y);
        expect_matches(a - b, x - y);
        expect_matches(a * b, x * y);
        expect_matches(-a, -x);
        if (y != 0) expect_matches(a / b, x / y);
        const int c = a.compare(b), want = cmp(x, y);
        EXPECT_EQ(c < 0, want < 0);
        EXPECT_EQ(c > 0, want > 0);
        EXPECT_EQ(a == b, x == y);
        EXPECT_EQ(a != b, x != y);
        EXPECT_EQ(a <= b, x <= y);
        EXPECT_EQ(a >= b, x >= y);
        // The hash depends on the value only, whichever way it was reached.
        const Rational via_text = parse_rational_literal(a.to_string());
        EXPECT_EQ(via_text, a);
        EXPECT_EQ(via_text.hash(), a.hash());
        EXPECT_EQ((a + b - b).hash(), a.hash());
    }
}

TEST(Rational, CompoundOperatorsAlias) {
    const char* values[] = {"0", "1", "-1", "2", "1/2", "-7/3", "2147483647/2", "-9223372036854775807/1099511627776",
                            "4611686018427387903", "18446744073709551617/6",
                            "-36893488147419103232/12345678901", "18446744073709551615", "-18446744073709551615/4094",
                            "4095/18446744073709551614", "-4096/4095"};
    for (const char* va : values) {
        for (const char* vb : values) {
            SCOPED_TRACE(std::string(va) + " , " + vb);
            const Rational a = q(va), b = q(vb);
            const mpq_class x = to_mpq(a), y = to_mpq(b);
            Rational r = a;
            r += b;
            expect_matches(r, x + y);
            r = a;
            r -= b;
            expect_matches(r, x - y);
            r = a;
            r *= b;
            expect_matches(r, x * y);
            if (y != 0) {
                r = a;
                r /= b;
                expect_matches(r, x / y);
            }
        }
        SCOPED_TRACE(va);
        const Rational a = q(va);
        const mpq_class x = to_mpq(a);
        Rational r = a;
        r += r;
        expect_matches(r, x + x);
        r = a;
        r -= r;
        expect_matches(r, mpq_class(0));
        r = a;
        r *= r;
        expect_matches(r, x * x);
        if (x != 0) {
            r = a;
            r /= r;
            expect_matches(r, mpq_class(1));
        }
    }
}

TEST(Rational, ComparisonEdges) {
    const Rational big = q("18446744073709551615");
    EXPECT_GT(big, Rational(1));
    EXPECT_LT(Rational(1), big);
    EXPECT_GT(q("18446744073709551615/7"), q("9223372036854775808/7"));
    EXPECT_LT(q("-18446744073709551615/7"), q("-9223372036854775808/7"));
    EXPECT_GT(q("-18446744073709551615/18446744073709551614"), q("-18446744073709551614/18446744073709551613"));
    EXPECT_EQ(q("1/2").compare(q("2/4")), 0);
    EXPECT_NE(q("1/2"), q("-1/2"));
    EXPECT_NE(q("2"), q("3"));
    EXPECT_EQ(q("36893488147419103232/3"), q("73786976294838206464/6"));
}

TEST(Rational, MovedFromIsZero) {
    Rational a = q("-18446744073709551617/5");
    (void)a.to_string();
    Rational b(std::move(a));
    EXPECT_EQ(b.to_string(), "-18446744073709551617/5");
    EXPECT_EQ(a.flags(), F_ZERO);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(a.to_string(), "0");
    EXPECT_EQ(a.den(), 1);
    Rational c(7);
    c = std::move(b);
    EXPECT_EQ(c.to_string(), "-18446744073709551617/5");
    EXPECT_EQ(b.flags(), F_ZERO);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(b.to_string(), "0");
    b = c;  // assignment revives a moved-from value
    EXPECT_EQ(b, c);

    std::vector<Rational> v;
    for (int i = 0; i < 100; ++i) v.push_back(Rational(mpz_class(i), mpz_class(7)));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], Rational(mpz_class(i), mpz_class(7)));
}

// A numerator of one limb lives inside its Rational and a small denominator
// reads a shared limb: values must follow their objects through vector growth,
// sorting (moves and swaps) and copies, and changing one copy in place (on
// every tier, aliased or not) must leave the others and the shared limbs alone.
TEST(Rational, ValuesWithoutStorageFollowTheirOwners) {
    const char* seeds[] = {"0", "3", "-4095", "4096/4095", "9223372036854775807", "-18446744073709551615/7",
                           "18446744073709551615/4094", "340282366920938463463374607431768211457/3"};
    std::vector<Rational> values;
    std::vector<mpq_class> want;
    for (int round = 0; round < 40; ++round) {
        for (const char* text : seeds) {
            // Built from the literal, from a copy and from arithmetic, so that
            // every way of making a value is in the list.
            const Rational a = q(text);
            values.push_back(round % 3 == 0 ? a : round % 3 == 1 ? Rational(a) : a * Rational(round) / Rational(round));
            want.push_back(to_mpq(a));
            values.push_back(Rational(round) - a);
            want.push_back(mpq_class(round) - to_mpq(a));
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) expect_matches(values[i], want[i]);
    std::sort(values.begin(), values.end());
    std::sort(want.begin(), want.end());
    for (std::size_t i = 0; i < values.size(); ++i) expect_matches(values[i], want[i]);

    const Rational big = q("-36893488147419103233/5");
    for (const char* text : seeds) {
        SCOPED_TRACE(text);
        const Rational a = q(text);
        const mpq_class x = to_mpq(a);
        Rational b = a, c = a, d = a, e = a;
        b += big;
        c *= c;
        d -= Rational(4095);
        e *= Rational(2);
        expect_matches(a, x);
        expect_matches(b, x + to_mpq(big));
        expect_matches(c, x * x);
        expect_matches(d, x - 4095);
        expect_matches(e, 2 * x);
        Rational f = std::move(c);
        expect_matches(f, x * x);
        expect_matches(c, mpq_class(0));  // NOLINT(bugprone-use-after-move)
        swap(f, e);
        expect_matches(f, 2 * x);
        expect_matches(e, x * x);
    }
    expect_matches(Rational(4095), mpq_class(4095));
    expect_matches(Rational(-1) / Rational(4095), mpq_class(-1, 4095));
    expect_matches(Rational::from_integer(mpz_class("-18446744073709551615")), mpq_class("-18446744073709551615"));
    const mpz_class z("340282366920938463463374607431768211457");
    expect_matches(Rational::from_integer(z), mpq_class(z));
}

TEST(Rational, Pow) {
    struct Case {
        const char* base;
        std::uint64_t e;
        const char* result;
    };
    const Case cases[] = {{"-2/3", 2, "4/9"},   {"-2/3", 3, "-8/27"}, {"5/7", 0, "1"},  {"0", 0, "1"},
                          {"0", 1000000, "0"}, {"-1", 999999, "-1"}, {"-1", 1000000, "1"},
                          {"-18446744073709551616/3", 1, "-18446744073709551616/3"},
                          {"1/4294967296", 2, "1/18446744073709551616"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + "^" + std::to_string(c.e));
        const Rational r = rational_pow(q(c.base), c.e);
        EXPECT_EQ(r.to_string(), c.result);
        EXPECT_EQ(r.flags(), expected_flags(to_mpq(r)));
    }
    const Rational big = rational_pow(Rational(2), 500000);
    EXPECT_EQ(mpz_sizeinbase(big.num().get_mpz_t(), 2), 500001u);
    const std::string too_big = "rational_pow would produce result exceeding 1 million bits";
    // The bound is the power's true length, floor(e * log2 |b|) + 1 bits, in the numerator
    // and the denominator apart (lengths from exact integers outside): 2^999999 has
    // 1000000 bits, 2^1000000 one more; 125^143558 has 999995, 125^143559 1000002.
    EXPECT_EQ(mpz_sizeinbase(rational_pow(Rational(2), 999999).num().get_mpz_t(), 2), 1000000u);
    expect_error([] { rational_pow(Rational(2), 1000000); }, 300, too_big);
    expect_error([] { rational_pow(Rational(-2), 1000000); }, 300, too_big);
    EXPECT_EQ(rational_pow(Rational(1), 1000001).to_string(), "1");
    EXPECT_EQ(rational_pow(Rational(-1), 2147483647).to_string(), "-1");
    EXPECT_EQ(mpz_sizeinbase(rational_pow(q("1/125"), 143558).den().get_mpz_t(), 2), 999995u);
    expect_error([] { rational_pow(q("1/125"), 143559); }, 300, too_big);
    expect_error([] { rational_pow(q("-125/3"), 143559); }, 300, too_big);
    EXPECT_EQ(mpz_sizeinbase(rational_pow(q("1/4294967296"), 31249).den().get_mpz_t(), 2), 999969u);
    expect_error([] { rational_pow(q("1/4294967296"), 31250); }, 300, too_big);
    expect_error([] { rational_pow(q("1/4294967295"), 1000000); }, 300, too_big);
    EXPECT_EQ(mpz_sizeinbase(rational_pow(q("1/125"), 142857).den().get_mpz_t(), 2), 995112u);
    expect_error([] { rational_pow(Rational(1), 2147483648ULL); }, 300,
                 "rational_pow exponent 2147483648 exceeds maximum 2147483647");
}

// power_exceeds_bits against the power itself, for bases of every length (powers of two,
// their neighbours, random ones) and exponents around the edge of small bounds.
TEST(Rational, PowerLengthIsDecidedExactly) {
    const std::uint64_t seed = ::orvanel::test::fixed_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    gmp_randclass random(gmp_randinit_default);
    random.seed(static_cast<unsigned long>(rng() >> 1));
    for (const std::uint64_t bound : {1u, 2u, 63u, 64u, 997u, 1000u, 4096u}) {
        for (int trial = 0; trial < 60; ++trial) {
            mpz_class base;
            const unsigned long k = 1 + rng() % 70;
            switch (trial % 4) {
                case 0: base = mpz_class(1) << (k - 1); break;
                case 1: base = (mpz_class(1) << k) - 1; break;
                case 2: base = (mpz_class(1) << k) + 1; break;
                default: base = random.get_z_bits(k); break;
            }
            if (trial % 3 == 0) base = -base;
            const double log2b = std::log2(std::max(1.0, std::fabs(base.get_d())));
            const std::uint64_t edge = log2b > 0 ? static_cast<std::uint64_t>(static_cast<double>(bound) / log2b) : 5;
            for (std::uint64_t e = edge > 3 ? edge - 3 : 0; e <= edge + 3; ++e) {
                mpz_class p;
                mpz_pow_ui(p.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(e));
                EXPECT_EQ(power_exceeds_bits(base.get_mpz_t(), e, bound), mpz_sizeinbase(p.get_mpz_t(), 2) > bound)
                    << base << "^" << e << " against " << bound;
            }
        }
    }
}

TEST(Rational, ParseLiteral) {
    struct Good {
        const char* text;
        const char* value;
    };
    const Good good[] = {{"010", "8"},       {"0x10/3", "16/3"}, {"3/-6", "-1/2"},    {"-5", "-5"},
                         {"0", "0"},         {"-0", "0"},        {"0b101/10", "1/2"}, {"6/4", "3/2"},
                         {"123456789012345678901234567890", "123456789012345678901234567890"}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_rational_literal(c.text).to_string(), c.value);
    }
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {{"", "empty rational literal"},
                       {"-", "invalid rational literal: -"},
                       {"12a", "invalid character in integer: 12a"},
                       {"+5", "invalid character in integer: +5"},
                       {"08", "invalid rational literal: 08"},
                       {"/3", "empty numerator or denominator: /3"},
                       {"3/", "empty numerator or denominator: 3/"},
                       {"1/0", "zero denominator in literal: 1/0"},
                       {"1/2/3", "invalid rational literal: 1/2/3"},
                       {"x/3", "invalid rational literal: x/3"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        expect_error([&] { parse_rational_literal(c.text); }, 101, c.message);
    }
}

TEST(Rational, ToDouble) {
    EXPECT_EQ(q("-3/4").to_double(), -0.75);
    EXPECT_EQ(Rational().to_double(), 0.0);
    EXPECT_DOUBLE_EQ(q("1/3").to_double(), 1.0 / 3.0);
    // Each side fits a double: a ratio of two 1020-bit values.
    const mpz_class p1020 = mpz_class(1) << 1019;
    EXPECT_DOUBLE_EQ(Rational(p1020 * 3, p1020 + 1).to_double(), 3.0);

    const Rational huge(mpz_class(1) << 1020, mpz_class(3));  // 1021-bit numerator
    expect_error([&] { (void)huge.to_double(); }, 300, "rational magnitude too large for double conversion");
    double out = 7.0;
    EXPECT_FALSE(huge.try_to_double(out));
    EXPECT_FALSE(Rational(mpz_class(1), mpz_class(1) << 1020).try_to_double(out));
    EXPECT_TRUE(Rational().try_to_double(out));
    EXPECT_EQ(out, 0.0);
}

TEST(Rational, HashIgnoresSignAndFollowsValue) {
    EXPECT_EQ(mpz_hash(mpz_class(5)), 5u * 0x9e3779b97f4a7c15ULL);
    const char* ints[] = {"5", "2147483647", "4294967296", "18446744073709551616", "123456789012345678901234567"};
    for (const char* t : ints) {
        SCOPED_TRACE(t);
        const mpz_class z(t);
        EXPECT_EQ(mpz_hash(z), mpz_hash(mpz_class(-z)));
    }
    EXPECT_NE(mpz_hash(mpz_class("18446744073709551616")), mpz_hash(mpz_class("18446744073709551617")));
    std::unordered_set<Rational> set;
    set.insert(q("1/2"));
    set.insert(Rational::one_half());
    set.insert(q("2/4"));
    set.insert(q("-1/2"));
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace orvanel
