#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <utility>

#include "kernel/bigfloat.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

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

TEST(BigFloat, PrecisionRules) {
    EXPECT_EQ(BigFloat().precision(), 256u);
    EXPECT_EQ(BigFloat(std::size_t{0}).precision(), 256u);
    EXPECT_EQ(BigFloat(Rational(mpz_class(1), mpz_class(3)), 0).precision(), 256u);
    const Rational big(mpz_class(1) << 300, mpz_class(3));  // bit lengths 301 and 2
    EXPECT_EQ(BigFloat(big, 0).precision(), 304u);
    EXPECT_EQ(BigFloat(big, 64).precision(), 64u);

    const BigFloat a(3, 100), b(7, 300);
    EXPECT_EQ((a * b).precision(), 300u);
    EXPECT_EQ((b - a).precision(), 300u);
    EXPECT_EQ(sqrt(a).precision(), 100u);
    EXPECT_EQ(bessel_j(1, a).precision(), 100u);

    // Precision 1 reads 1; the value is held in 2 bits (ties to even).
    const BigFloat one_bit(7, 1);
    EXPECT_EQ(one_bit.precision(), 1u);
    EXPECT_EQ(one_bit.to_double(), 8.0);
    EXPECT_EQ(BigFloat(5, 1).to_double(), 4.0);
    EXPECT_EQ(BigFloat(3, 1).to_double(), 3.0);

    expect_error([] { BigFloat(std::size_t{1} << 25); }, 300, "BigFloat precision exceeds maximum 16777216 bits");
}

TEST(BigFloat, ToString) {
    // 79 digits of the 256-bit value nearest to 1/3: 256 bits carry 77 of them,
    // the last two come from the binary rounding (exact expansion computed
    // independently).
    EXPECT_EQ(BigFloat(Rational(mpz_class(1), mpz_class(3)), 0).to_string(0),
              "0." + std::string(77, '3') + "48");
    EXPECT_EQ(BigFloat(Rational(mpz_class(1), mpz_class(3)), 0).to_string(77), "0." + std::string(77, '3'));
    struct Case {
        BigFloat value;
        std::size_t digits;
        std::string text;
    };
    const Case cases[] = {
        {BigFloat(12345, 0), 3, "12300"},
        {BigFloat(std::string("0.001"), 0), 2, "0.0010"},
        {BigFloat(std::string("1.5e3"), 0), 4, "1500"},
        {BigFloat(std::string("1.5e3"), 0), 6, "1500.00"},
        {BigFloat(-2.5, 0), 3, "-2.50"},
        {BigFloat(std::string("-0.000123456"), 0), 3, "-0.000123"},
        {BigFloat(std::string("987.65"), 0), 4, "987.7"},
        {BigFloat(std::string("999.96"), 0), 4, "1000"},
        {BigFloat(1, 0), 1, "1"},
        {BigFloat(Rational(mpz_class(2), mpz_class(3)), 0), 16, "0.6666666666666667"},
        {BigFloat(1.5, 0), 20, "1.5000000000000000000"},
        {BigFloat(0, 0), 4, "0.0000"},
        // Positional while the digits shown stay within the 79 that 256 bits hold (and the
        // n asked for); beyond, the zeros give way to an exponent.
        {BigFloat(std::string("1e-77"), 0), 3, "0." + std::string(76, '0') + "100"},
        {BigFloat(std::string("1e-78"), 0), 3, "1.00e-78"},
        {BigFloat(std::string("-1.5e78"), 0), 2, "-15" + std::string(77, '0')},
        {BigFloat(std::string("-1.5e79"), 0), 2, "-1.5e+79"},
        {BigFloat(std::string("1e-100"), 0), 1, "1e-100"},
        {BigFloat(std::string("2.5e-400"), 0), 20, "2.5" + std::string(18, '0') + "e-400"},
        {BigFloat(std::string("0.001"), 53), 16, "1.000000000000000e-03"},
        {BigFloat(std::string("0.01"), 53), 16, "0.01000000000000000"},
        {log(BigFloat(-1, 0)), 5, "nan"},
        {BigFloat(1, 0) / BigFloat(0, 0), 5, "inf"},
        {BigFloat(-1, 0) / BigFloat(0, 0), 5, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.to_string(c.digits), c.text);
    }
    expect_error([] { (void)BigFloat(1, 0).to_string((std::size_t{1} << 24) + 1); }, 300,
                 "BigFloat digit count exceeds maximum 16777216");
}

// A tiny or huge value prints in a text of the size of its digits, not of its exponent:
// 10^-(10^8) once took a hundred million characters.
TEST(BigFloat, ToStringOfFarExponents) {
    BigFloat tiny(std::size_t{256});
    mpfr_set_ui_2exp(tiny.mpfr_value(), 1, -1000000000, MPFR_RNDN);  // 2^-10^9
    EXPECT_EQ(tiny.to_string(16), "2.167797967616934e-301029996");  // mpmath
    EXPECT_EQ((-tiny).to_string(3), "-2.17e-301029996");
    BigFloat huge(std::size_t{256});
    mpfr_set_ui_2exp(huge.mpfr_value(), 3, 1000000000, MPFR_RNDN);  // 3 * 2^10^9
    EXPECT_EQ(huge.to_string(5), "1.3839e+301029996");
}

// Functions that reduce their argument modulo pi need pi to as many bits as the argument
// has integer bits, in one call of MPFR that cannot be interrupted: past the largest
// precision they are refused, and a reduction that would outlast the time left is refused
// before it starts (on the old code sin(2^(2^23)) spent seconds and answered).
TEST(BigFloat, ArgumentsTooLongToReduce) {
    BigFloat far(std::size_t{64}), near(std::size_t{64});
    mpfr_set_ui_2exp(far.mpfr_value(), 3, (1L << 24) - 1, MPFR_RNDN);  // 2^(2^24) < far < 2^(2^24 + 1)
    mpfr_set_ui_2exp(near.mpfr_value(), 3, (1L << 23) - 2, MPFR_RNDN);
    const std::pair<const char*, BigFloat (*)(const BigFloat&)> reduced[] = {
        {"sin", [](const BigFloat& x) { return sin(x); }},
        {"cos", [](const BigFloat& x) { return cos(x); }},
        {"tan", [](const BigFloat& x) { return tan(x); }},
        {"Gamma", [](const BigFloat& x) { return gamma(-x); }},
        {"BesselJ", [](const BigFloat& x) { return bessel_j(1, x); }},
        {"BesselY", [](const BigFloat& x) { return bessel_y(0, x); }},
    };
    for (const auto& [name, fn] : reduced) {
        SCOPED_TRACE(name);
        expect_error([&] { (void)fn(far); }, 300, std::string(name) + ": argument beyond 2^16777216");
        try {
            const ScopedWallClockLimit limit(100);
            (void)fn(near);
            ADD_FAILURE() << "no Error 304";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrWallClock);
        }
    }
    // Right of 0 Gamma reduces nothing: far beyond the range it overflows at once.
    EXPECT_TRUE(mpfr_inf_p(gamma(far).mpfr_value()));
    // The 256-bit number nearest 10^1000 is reduced in full (mpmath at 5000 bits).
    EXPECT_EQ(sin(BigFloat(std::string("1e1000"), 0)).to_string(10), "-0.3910897525");
}

TEST(BigFloat, TextConstructor) {
    EXPECT_EQ(BigFloat(std::string("1.5e3"), 0).to_double(), 1500.0);
    EXPECT_EQ(BigFloat(std::string("-0.25"), 53).to_double(), -0.25);
    for (const char* bad : {"1,5", "", "abc", "1.5x", "--1"}) {
        SCOPED_TRACE(bad);
        expect_error([&] { BigFloat(std::string(bad), 0); }, 101, std::string("invalid BigFloat literal: ") + bad);
    }
}

TEST(BigFloat, FunctionsMatchReferenceDigits) {
    // Reference digits of the constants, 50 significant digits.
    struct Case {
        const char* name;
        BigFloat value;
        const char* digits;
    };
    const BigFloat one(1, 0), two(2, 0);
    const Case cases[] = {
        {"exp(1)", exp(one), "2.7182818284590452353602874713526624977572470937000"},
        {"sqrt(2)", sqrt(two), "1.4142135623730950488016887242096980785696718753769"},
        {"log(2)", log(two), "0.69314718055994530941723212145817656807550013436026"},
        {"erf(1)", erf(one), "0.84270079294971486934122063508260925929606699796630"},
        {"erfc(1)", erfc(one), "0.15729920705028513065877936491739074070393300203370"},
        {"J0(1)", bessel_j(0, one), "0.76519768655796655144971752610266322090927428975533"},
        {"Y0(1)", bessel_y(0, one), "0.088256964215676957982926766023515162827817523090676"},
        {"gamma(1/2)^2", gamma(one / two) * gamma(one / two),
         "3.1415926535897932384626433832795028841971693993751"},
        {"tan(1/2)", tan(BigFloat(std::string("0.5"), 0)),
         "0.54630248984379051325517946578028538329755172017979"},
        {"sin(1)", sin(one), "0.84147098480789650665250232163029899962256306079837"},
        {"cos(1)", cos(one), "0.54030230586813971740093660744297660373231042061792"},
        {"gamma(5)", gamma(BigFloat(5, 0)), "24.000000000000000000000000000000000000000000000000"},
        {"|-3/7|", abs(-BigFloat(Rational(mpz_class(3), mpz_class(7)), 0)),
         "0.42857142857142857142857142857142857142857142857143"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.to_string(50), c.digits);
    }
}

TEST(BigFloat, ComparisonsAndZero) {
    const BigFloat a(1, 0), b(2, 0), nan = log(BigFloat(-1, 0));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(a == BigFloat(1.0, 53));
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < a);
    EXPECT_FALSE(nan >= a);
    EXPECT_FALSE(a <= nan);
    const BigFloat minus_zero = -BigFloat(0, 0);
    EXPECT_TRUE(minus_zero.is_zero());
    EXPECT_TRUE(minus_zero == BigFloat(0, 0));
    EXPECT_FALSE(a.is_zero());
}

TEST(BigFloat, CopyMoveAndAssignment) {
    BigFloat src(Rational(mpz_class(1), mpz_class(3)), 100);
    BigFloat copy(src);
    EXPECT_EQ(copy.precision(), 100u);
    EXPECT_TRUE(copy == src);

    BigFloat moved(std::move(src));
    EXPECT_EQ(moved.precision(), 100u);
    EXPECT_EQ(src.precision(), 0u);  // NOLINT(bugprone-use-after-move)
    // A moved-from value takes the precision and value of what is assigned.
    const BigFloat seven(7, 300);
    src = seven;
    EXPECT_EQ(src.precision(), 300u);
    EXPECT_TRUE(src == seven);

    BigFloat target(2, 64);
    target = std::move(moved);
    EXPECT_EQ(target.precision(), 100u);
    EXPECT_TRUE(target == copy);
    moved = BigFloat(5, 20);  // move-assign into a moved-from value
    EXPECT_EQ(moved.precision(), 20u);
    EXPECT_EQ(moved.to_double(), 5.0);

    BigFloat& self = target;
    target = self;
    EXPECT_TRUE(target == copy);
    BigFloat wide(1, 512);
    wide = copy;  // different precisions: the target takes the source's
    EXPECT_EQ(wide.precision(), 100u);
    EXPECT_TRUE(wide == copy);
}

}  // namespace
}  // namespace orvanel
