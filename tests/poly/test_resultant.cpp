#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/resultant.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;

const std::vector<std::string> X{"x"};

TEST(Resultant, Discriminants) {
    struct Case { const char* f; const char* disc; };
    // Closed forms of degrees 2 and 3; x^n + a gives (-1)^(n(n-1)/2) n^n a^(n-1);
    // a x^4 + d x + e gives 256 a^3 e^3 - 27 a^2 d^4.
    const Case cases[] = {
        {"7", "0"}, {"2*x + 1", "0"}, {"x^2", "0"}, {"x^2 + 3*x + 2", "1"}, {"3*x^2 - x + 5", "-59"},
        {"x^3 - 2*x + 1", "5"}, {"x^3 + 3/2*x - 1", "-81/2"}, {"2*x^3 - x^2 + 4", "-1712"},
        {"x^4 + 1", "256"}, {"x^5 - 1", "3125"}, {"x^6 - 1", "46656"}, {"x^7 - 1", "-823543"},
        {"x^8 - 1", "-16777216"}, {"x^4 - 2*x^2 + 1", "0"}, {"2*x^4 + x - 1", "-2156"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(discriminant(P(c.f, X)), parse_rational_literal(c.disc));
    }
    // Degrees 2 and 3: the closed forms agree with the resultant route through
    // the same polynomial times x - 1/2 (disc(fg) = disc f disc g res(f, g)^2).
    const PolyQ f = P("3*x^3 - x^2 + 5*x - 2", X), g = P("x - 1/2", X);
    const Rational r = poly_resultant(f, g);
    EXPECT_EQ(discriminant(f * g), discriminant(f) * r * r);
}

TEST(Resultant, Resultants) {
    struct Case { const char* f; const char* g; const char* res; };
    const Case cases[] = {
        {"x - 2", "x^2 + 1", "5"}, {"3", "5", "1"}, {"2", "x^3 + x", "8"}, {"x^2 + 1", "0", "0"},
        {"x^2 - 1", "x - 1", "0"}, {"2*x^2 + 1", "x - 3", "19"}, {"x - 3", "2*x^2 + 1", "19"},
        {"x^2 + x", "x^3 - 2", "6"},  // g(0) g(-1) = (-2)(-3)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " , " + c.g);
        EXPECT_EQ(poly_resultant(P(c.f, X), P(c.g, X)), parse_rational_literal(c.res));
    }
    // Names are not matched: x - 1 and y - 1 are read in one indeterminate.
    EXPECT_EQ(poly_resultant(P("x - 1", X), P("y - 1", {"y"})), Rational(0));
    const struct { PolyQ f, g; const char* text; } bad[] = {
        {P("x*y", {"x", "y"}), P("x", X), "resultant requires univariate polynomials"},
        {P("x", X), PolyQ(std::vector<std::string>{}, Rational(2)), "resultant requires univariate polynomials"},
    };
    for (const auto& b : bad) {
        try {
            poly_resultant(b.f, b.g);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrUnsupported);
            EXPECT_STREQ(e.what(), b.text);
        }
    }
    try {
        discriminant(P("x*y", {"x", "y"}));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrUnsupported);
        EXPECT_STREQ(e.what(), "discriminant requires univariate polynomial");
    }
    try {
        poly_resultant(P("x^300 + 1", X), P("x^300 - 1", X));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
    }
}

// Multiplicativity, the swap sign and evaluation at a root of a linear factor
// pin the resultant down without a second implementation.
TEST(Resultant, RandomIdentities) {
    std::mt19937_64 rng(test::seed("Resultant.RandomIdentities"));
    std::uniform_int_distribution<int> deg(0, 9), num(-50, 50), den(1, 6);
    for (int it = 0; it < 30 * test::iterations(); ++it) {
        const PolyQ f = test::random_poly(rng, X, deg(rng) + 1, 10, 40, 5);
        const PolyQ g = test::random_poly(rng, X, deg(rng) + 1, 10, 30, 3);
        const PolyQ h = test::random_poly(rng, X, deg(rng) + 1, 8, 20, 1);
        if (f.is_zero() || g.is_zero() || h.is_zero()) continue;
        SCOPED_TRACE(test::show(f) + " ; " + test::show(g) + " ; " + test::show(h));
        EXPECT_EQ(poly_resultant(f, g * h), poly_resultant(f, g) * poly_resultant(f, h));
        const std::uint64_t n = f.total_degree(), m = g.total_degree();
        const Rational fg = poly_resultant(f, g);
        EXPECT_EQ(poly_resultant(g, f), (n * m) % 2 ? -fg : fg);
        const Rational a(mpz_class(num(rng)), mpz_class(den(rng)));
        const PolyQ lin = PolyQ::from_variable(X, 0) - PolyQ(X, a);
        const Rational fa = f.evaluate_univariate(a);
        EXPECT_EQ(poly_resultant(f, lin), n % 2 ? -fa : fa);
    }
}

std::filesystem::path data_file(const char* name) {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR"))
        return std::filesystem::path(root) / "tests" / "poly" / "data" / name;
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

// Degrees 40 and 33 with 90-bit and 60-bit coefficients (the latter over
// denominators up to 7), against PARI/GP.
TEST(Resultant, AgreesWithPeer) {
    std::ifstream in(data_file("resultant_pari.txt"));
    ASSERT_TRUE(in) << data_file("resultant_pari.txt");
    std::string comment, f, g, res;
    std::getline(in, comment);
    std::getline(in, f);
    std::getline(in, g);
    std::getline(in, res);
    EXPECT_EQ(poly_resultant(P(f, X), P(g, X)), parse_rational_literal(res));
}

// Dense operands past the default degree sum, against PARI/GP's value (stored as its length,
// its leading and trailing 30 digits and its residue modulo 2^61 - 1).
// (x + a)^n + c.
PolyQ shifted_power(int a, unsigned n, int c) {
    const PolyQ base = P("x", X) + PolyQ(X, Rational(a));
    PolyQ out(X, Rational(1));
    for (unsigned k = 0; k < n; ++k) out = out * base;
    return out + PolyQ(X, Rational(c));
}

TEST(Resultant, LargeDegreesAgreeWithPeer) {
    const PolyQ f = shifted_power(1, 300, -3), g = shifted_power(-1, 300, 5);
    const Rational r = poly_resultant(f, g, 100000);
    ASSERT_TRUE(r.is_integer());
    const std::string digits = r.num().get_str();
    ASSERT_EQ(digits.size(), 27102u);
    EXPECT_EQ(digits.substr(0, 30), "126197223643735536119656271107");
    EXPECT_EQ(digits.substr(digits.size() - 30), "862857810179193501938536677376");
    mpz_class residue;
    mpz_fdiv_r(residue.get_mpz_t(), r.num().get_mpz_t(), mpz_class("2305843009213693951").get_mpz_t());
    EXPECT_EQ(residue.get_str(), "522417472645037286");
    // Discriminants past degree 256: x^n + a gives (-1)^(n(n-1)/2) n^n a^(n-1).
    mpz_class n_n, a_n;
    mpz_ui_pow_ui(n_n.get_mpz_t(), 300, 300);
    mpz_ui_pow_ui(a_n.get_mpz_t(), 3, 299);
    EXPECT_EQ(discriminant(P("x^300 - 3", X), 100000), Rational(mpz_class(-n_n * a_n), mpz_class(1)));
}

// The degree sum bound names both degrees and the bound; within it, the time limit ends
// work that would not finish (one image of degree 1000 takes milliseconds, the answer
// about 32000 images).
TEST(Resultant, BoundsAndTimeLimit) {
    try {
        poly_resultant(P("x^300 + 1", X), P("x^301 - 1", X), 600);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
        EXPECT_STREQ(e.what(), "resultant: the degrees 300 and 301 add up to more than 600");
    }
    const PolyQ f = shifted_power(1, 1000, -3), g = shifted_power(-1, 1000, 5);
    ScopedWallClockLimit limit(300);
    try {
        poly_resultant(f, g, 100000);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
    }
}

}  // namespace
}  // namespace orvanel
