// The polynomial commands: known answers (peer values from PARI/GP stored as
// data), and checks by a second computation: factors multiply back, a gcd
// divides both operands and is divisible by every planted common factor.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bindings/poly_commands.h"
#include "bindings/unit1_commands.h"
#include "bindings_test_util.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_div.h"

namespace {

using bindings_test::ctx;
using bindings_test::expanded;
using bindings_test::iterations;

TEST(PolyCommands, KnownAnswers) {
    struct Case { const char* what; std::string got; std::string want; };
    const Case cases[] = {
        {"factor 360", orvanel::factor_text("360"), "2^3 * 3^2 * 5"},
        {"factor 3628800", orvanel::factor_text("3628800"), "2^8 * 3^4 * 5^2 * 7"},
        {"factor 1", orvanel::factor_text("1"), "1"},
        {"factor 0", orvanel::factor_text("0"), "0"},
        {"factor -12", orvanel::factor_text("-12"), "-1 * 2^2 * 3"},
        {"factor -1", orvanel::factor_text("-1"), "-1"},
        {"factor sin", orvanel::factor_text("sin(x)"), "factor(sin(x))"},
        {"factor (x-1)^2", orvanel::factor_text("x^2-2*x+1"), "(-1 + x)*(-1 + x)"},
        {"resultant", orvanel::resultant_text("x^3-2*x+5", "3*x^2+x-7", "x"), "452"},
        {"resultant rational", orvanel::resultant_text("2*x^4-x+1/3", "x^5+x^2-4", "x"), "2106046/243"},
        {"resultant other variable", orvanel::resultant_text("x^2-2", "y^2-3", "y"), "resultant(x^2-2, y^2-3, y)"},
        {"resultant sin", orvanel::resultant_text("sin(x)", "x", "x"), "resultant(sin(x), x, x)"},
        {"resultant zero", orvanel::resultant_text("0", "x+1", "x"), "0"},
        {"symdisc cubic", orvanel::symdisc_text("x^3+x+1", "x"), "-31"},
        {"symdisc quintic", orvanel::symdisc_text("3*x^5-x^2+7*x-1", "x"), "102019824"},
        {"symdisc refused", orvanel::symdisc_text("x^2+y", "x"), "symdisc(x^2+y, x)"},
        {"galois V4", orvanel::galois_group_text("x^4+1", "x"), "V4"},
        {"galois D4", orvanel::galois_group_text("x^4-2", "x"), "D4"},
        {"galois S5", orvanel::galois_group_text("x^5-x-1", "x"), "S5"},
        {"galois S4", orvanel::galois_group_text("x^4+x+1", "x"), "S4"},
        {"galois falls back to x", orvanel::galois_group_text("x^3-2", "y"), "S3"},
        {"galois other variable", orvanel::galois_group_text("t^3-2", "x"), "Unknown"},
        {"gcd constants", orvanel::gcd_text("6", "4"), "2"},
        {"gcd in y", orvanel::gcd_text("y^2-1", "y+1"), "1 + y"},
        {"gcd of two variables", orvanel::gcd_text("x*y", "x"), "x"},
        {"gcd refused", orvanel::gcd_text("sin(x)", "x"), "gcd(sin(x), x)"},
        {"gcd zero", orvanel::gcd_text("0", "0"), "0"},
        {"lcm", orvanel::lcm_text("x-1", "x+1"), "-1 + x^2"},
        {"lcm two variables", orvanel::lcm_text("x-1", "y"), orvanel::to_string(ctx().parse("x*y - y"))},
        {"lcm refused", orvanel::lcm_text("1/x", "x"), "lcm(1/x, x)"},
        {"roots", orvanel::roots_text("x^2-2", "x"), "[1.41421356237; -1.41421356237]"},
        {"roots of 0", orvanel::roots_text("0", "x"), "roots(0, x)"},
        {"roots of sin", orvanel::roots_text("sin(x)", "x"), "roots(sin(x), x)"},
        {"factor_over", orvanel::factor_over_text("x^2-2", "x", "2"), "(x - sqrt(2))*(x + sqrt(2))"},
        {"factor_over keeps the constant", orvanel::factor_over_text("2*x^2-4", "x", "2"),
         "(2)*(x - sqrt(2))*(x + sqrt(2))"},
        {"factor_over d not an integer", orvanel::factor_over_text("x^2-2", "x", "1/2"), "factor_over(x^2-2, x, 1/2)"},
        {"expand", orvanel::expand_text("(x+1)^3"), "1 + x^3 + 3*x + 3*x^2"},
        {"expand refused", orvanel::expand_text("(x+"), "expand((x+)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // The cubic's real root and its complex pair, to 12 digits.
    EXPECT_EQ(orvanel::roots_text("x^3-2*x-5", "x").find("2.09455148154"), 1u) << orvanel::roots_text("x^3-2*x-5", "x");
    EXPECT_NE(orvanel::roots_text("x^3-2*x-5", "x").find("-1.04727574077 - 1.13593988909i"), std::string::npos);
    EXPECT_EQ(orvanel::roots_text("x^2001", "x"), "roots(x^2001, x)");
}

TEST(PolyCommands, FactorsMultiplyBack) {
    // Peer factorizations (PARI/GP) and the product check of the routine.
    const char* inputs[] = {"x^6-1", "2*x^2*y^2-8*y^2", "x^4-1", "(x+y)^3*(x-2*y)", "6*x^3+11*x^2-3*x-2"};
    for (const char* in : inputs) {
        const std::string f = orvanel::factor_text(in);
        SCOPED_TRACE(std::string(in) + " -> " + f);
        EXPECT_NE(f, in);
        EXPECT_EQ(expanded(f), expanded(in));
    }
    const std::string sextic = orvanel::factor_text("x^6-1");
    EXPECT_EQ(std::count(sextic.begin(), sextic.end(), '('), 4) << sextic;
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> coef(-9, 9);
    for (int round = 0; round < 20 * iterations(); ++round) {
        auto random_poly = [&](int degree) {
            std::string p = std::to_string(coef(rng) == 0 ? 1 : coef(rng));
            for (int k = 1; k <= degree; ++k) p += " + (" + std::to_string(coef(rng)) + ")*x^" + std::to_string(k);
            return "(" + p + " + x^" + std::to_string(degree + 1) + ")";
        };
        const std::string in = random_poly(2) + "*" + random_poly(3) + "*" + random_poly(1);
        const std::string f = orvanel::factor_text(in);
        SCOPED_TRACE(in + " -> " + f);
        EXPECT_EQ(expanded(f), expanded(in));
    }
}

// factor skips the simplifier for numbers and for polynomials already in expanded form; its
// answers must be those of the whole simplifier run first, for texts of every shape: integers,
// fractions, expanded and unexpanded polynomials, terms that cancel, and non-polynomials.
TEST(PolyCommands, FactorFastPathMatchesSimplifiedPath) {
    const char* fixed[] = {"0", "1", "-1", "13", "-360", "2/3", "-4/6", "1e3", "0.5", "x", "-x", "x - x",
                           "x^2 - x^2 + 3", "(x+1)^2 - x^2 - 2*x", "x^2 - 49", "49 - x^2", "2*x^2 - 8",
                           "x^2/4 - 1", "x*y - y*x + y^2 - 1", "x^3 + 0*x", "sin(x)^2 - 1", "x^(1/2) - 1",
                           "1/x - 1", "(x - 1)*(x + 1)", "a^2 + 2*a*b + b^2", "x^2 + 1.5*x", "x^-1",
                           "123456789012345678901234567890", "-2^4", "2^10 - 1", "-0", "007", "-007",
                           "999999999999999989", "-1000000000000000000", "", "-", "12a"};
    for (const char* in : fixed) EXPECT_EQ(orvanel::factor_text(in), orvanel::factor_text_simplified(in)) << in;
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> coef(-12, 12), expo(0, 4), shape(0, 3), nvars(1, 3);
    const char* names[] = {"x", "y", "z"};
    for (int round = 0; round < 200 * iterations(); ++round) {
        std::string in;
        const int vars = nvars(rng);
        const int terms = 1 + expo(rng);
        for (int t = 0; t < terms; ++t) {
            const int c = coef(rng);
            std::string term = std::to_string(c);
            if (shape(rng) == 0) term += "/" + std::to_string(1 + expo(rng));
            for (int v = 0; v < vars; ++v) {
                const int e = expo(rng);
                if (e > 0) term += "*" + std::string(names[v]) + (e > 1 ? "^" + std::to_string(e) : "");
            }
            in += (t > 0 ? " + " : "") + std::string(shape(rng) == 1 ? "(" + term + ")" : term);
        }
        if (shape(rng) == 2) in = "(" + in + ")*(" + names[0] + " - " + std::to_string(coef(rng)) + ")";
        if (round % 7 == 0) in = std::to_string(coef(rng) * 1000003 + coef(rng));
        if (round % 11 == 0) in = std::to_string(static_cast<long long>(rng()) * coef(rng));
        EXPECT_EQ(orvanel::factor_text(in), orvanel::factor_text_simplified(in)) << in;
    }
}

// expand reads polynomials with rational coefficients as polynomials; its answers must be those
// of the general expansion.
TEST(PolyCommands, ExpandPolynomialPathMatchesGeneralExpansion) {
    const char* fixed[] = {"0", "13", "-2/3", "x", "x - x", "(x+1)^2 - x^2 - 2*x", "(a+b)^2", "(a+1)^2",
                           "(x - 1/2)*(2*x + 3)", "(x+y+z)^5", "(x^2 - y)*(x^2 + y)", "x*(y*(z + 1) - 1)",
                           "(1 + x)^20", "-(a - b)^3", "(2*x)^3/8", "x^-1*(x + 1)", "sin(x)*(x + 1)",
                           "(x + 0.5)^2", "(x + 1)^(1/2)", "((a+b)^2 + c)^2", "3*(x+1) - 3*x"};
    for (const char* in : fixed) EXPECT_EQ(orvanel::expand_text(in), orvanel::expand_text_general(in)) << in;
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> coef(-9, 9), expo(0, 3), shape(0, 4), nvars(1, 3);
    const char* names[] = {"x", "y", "z"};
    auto random_sum = [&] {
        std::string out;
        const int vars = nvars(rng), terms = 1 + expo(rng);
        for (int t = 0; t < terms; ++t) {
            std::string term = std::to_string(coef(rng));
            if (shape(rng) == 0) term += "/" + std::to_string(1 + expo(rng));
            for (int v = 0; v < vars; ++v) {
                const int e = expo(rng);
                if (e > 0) term += "*" + std::string(names[v]) + (e > 1 ? "^" + std::to_string(e) : "");
            }
            out += (t > 0 ? " + " : "") + term;
        }
        return "(" + out + ")";
    };
    for (int round = 0; round < 200 * iterations(); ++round) {
        std::string in = random_sum();
        switch (shape(rng)) {
            case 0: in += "^" + std::to_string(2 + expo(rng)); break;
            case 1: in += "*" + random_sum(); break;
            case 2: in = "-" + in + "*" + random_sum() + " + " + random_sum(); break;
            case 3: in += "^2 - " + random_sum() + "^2"; break;
            default: break;
        }
        EXPECT_EQ(orvanel::expand_text(in), orvanel::expand_text_general(in)) << in;
    }
}

TEST(PolyCommands, GcdDividesBothAndKeepsCommonFactors) {
    EXPECT_EQ(expanded(orvanel::gcd_text("x^4-y^4", "x^3*y-x*y^3+x^2-y^2")), expanded("x^2-y^2"));  // peer value
    EXPECT_EQ(expanded(orvanel::lcm_text("x^2-y^2", "x^2+2*x*y+y^2")), expanded("x^3+y*x^2-y^2*x-y^3"));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> c(-5, 5);
    const std::vector<std::string> vars = {"x", "y"};
    for (int round = 0; round < 10 * iterations(); ++round) {
        auto random_poly = [&] {
            return "(" + std::to_string(c(rng)) + "*x^2 + " + std::to_string(c(rng)) + "*x*y + " +
                   std::to_string(c(rng)) + "*y + " + std::to_string(c(rng) == 0 ? 1 : 3) + ")";
        };
        const std::string common = random_poly(), a = common + "*" + random_poly(), b = common + "*" + random_poly();
        const std::string g = orvanel::gcd_text(a, b);
        SCOPED_TRACE(a + " , " + b + " -> " + g);
        auto poly = [&](const std::string& t) { return *orvanel::expr_to_poly(ctx(), ctx().parse(t), vars); };
        const orvanel::PolyQ gp = poly(g);
        ASSERT_FALSE(gp.is_zero());
        EXPECT_NO_THROW(orvanel::exact_divide_multivariate(poly(a), gp));
        EXPECT_NO_THROW(orvanel::exact_divide_multivariate(poly(b), gp));
        if (!poly(common).is_zero()) {
            EXPECT_NO_THROW(orvanel::exact_divide_multivariate(gp, poly(common)));
        }
    }
}

// Powers and products of sums expand up to the expansion bound: the result has every
// monomial of the multinomial count (not the box of degrees) and its coefficients sum to
// the value at 1, k^n.
TEST(PolyCommands, ExpandsPowersUpToTheTermBound) {
    struct Case { const char* text; std::vector<std::string> vars; unsigned terms; unsigned long k, n; };
    const Case cases[] = {
        {"(x+y+z)^140", {"x", "y", "z"}, 10011, 3, 140},         // C(142, 2)
        {"(x+y+z+w)^40", {"w", "x", "y", "z"}, 12341, 4, 40},    // C(43, 3)
        {"(x+2*y)^2000", {"x", "y"}, 2001, 3, 2000},
        {"(x+y+z)^70*(x+y+2*z)^70", {"x", "y", "z"}, 10011, 12, 70},  // 141^3 in the box of degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string out = orvanel::expand_text(c.text);
        ASSERT_NE(out.rfind("expand(", 0), 0u);
        const auto p = orvanel::expr_to_poly(ctx(), ctx().parse(out), c.vars);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->size(), c.terms);
        orvanel::Rational sum(0);
        for (const auto& t : p->terms()) sum = sum + t.coefficient;
        mpz_class want;
        mpz_ui_pow_ui(want.get_mpz_t(), c.k, c.n);
        EXPECT_EQ(sum, orvanel::Rational(want, mpz_class(1)));
    }
    // Past the bound (300001 terms, the default bound being 100000) the call stays unevaluated.
    EXPECT_EQ(orvanel::expand_text("(x+1)^300000"), "expand((x+1)^300000)");
}

// Integers of any length: gcd divides both, gcd * lcm = a * b, and a planted common
// factor divides the gcd (inputs well past the coefficient bounds of polynomial division).
TEST(PolyCommands, IntegerGcdAndLcmOfAnyLength) {
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(94);
    auto digits = [&](unsigned long n) {
        mpz_class lo, r;
        mpz_ui_pow_ui(lo.get_mpz_t(), 10, n - 1);
        return mpz_class(lo + rng.get_z_range(9 * lo));
    };
    struct Case { mpz_class a, b, common; };
    const mpz_class g = digits(5000);
    const Case cases[] = {
        {digits(2500), digits(2500), 1},
        {digits(2600), -digits(2600), 1},
        {g * digits(5000), g * digits(5000), g},
        {digits(3000), 0, 1},
    };
    for (const Case& c : cases) {
        const std::string gt = orvanel::gcd_text(c.a.get_str(), c.b.get_str());
        const std::string lt = orvanel::lcm_text(c.a.get_str(), c.b.get_str());
        SCOPED_TRACE(gt.substr(0, 40) + " / " + lt.substr(0, 40));
        mpz_class gv, lv;
        ASSERT_EQ(gv.set_str(gt, 10), 0);
        ASSERT_EQ(lv.set_str(lt, 10), 0);
        EXPECT_TRUE(mpz_divisible_p(c.a.get_mpz_t(), gv.get_mpz_t()));
        EXPECT_TRUE(mpz_divisible_p(c.b.get_mpz_t(), gv.get_mpz_t()));
        EXPECT_TRUE(mpz_divisible_p(gv.get_mpz_t(), c.common.get_mpz_t()));
        EXPECT_EQ(gv * lv, c.a * c.b);
        EXPECT_GE(gv, 0);
    }
    // Polynomials whose coefficients are past the bits at which a division's quotient counts
    // as an explosion: the quotients by their gcd have such coefficients too.
    const std::string c1 = digits(3000).get_str(), c2 = digits(2900).get_str();
    const std::string a = c1 + "*(x + 1)*(x - 2)", b = c2 + "*(x + 1)*(x + 5)";
    const std::string pg = orvanel::gcd_text(a, b), pl = orvanel::lcm_text(a, b);
    EXPECT_EQ(expanded(pg + " - (x + 1)*(" + orvanel::gcd_text(c1, c2) + ")"), "0") << pg.substr(0, 60);
    EXPECT_EQ(expanded("(" + pg + ")*(" + pl + ") - (" + a + ")*(" + b + ")"), "0") << pl.substr(0, 60);
    EXPECT_EQ(orvanel::gcd_text("-6", "0"), "6");  // every integer divides 0
    EXPECT_EQ(orvanel::lcm_text("-6", "4"), "-12");
}

// resultant and symdisc answer past the old degree sums of 512 and 256 (the lengths and
// the residue are PARI/GP's).
TEST(PolyCommands, ResultantOfHighDegree) {
    const std::string r = orvanel::resultant_text("(x+1)^300 - 3", "(x-1)^300 + 5", "x");
    EXPECT_EQ(r.size(), 27102u) << r.substr(0, 40);
    const std::string d = orvanel::symdisc_text("(x+1)^300 - 3*x", "x");
    mpz_class value, residue;
    ASSERT_EQ(value.set_str(d, 10), 0) << d.substr(0, 40);
    EXPECT_EQ(d.size(), 886u);
    mpz_fdiv_r(residue.get_mpz_t(), value.get_mpz_t(), mpz_class("2305843009213693951").get_mpz_t());
    EXPECT_EQ(residue.get_str(), "747730026181055953");
}

TEST(PolyCommands, GeneratorsAreNeverDropped) {
    auto gens = orvanel::generators_from_text(ctx(), "x*y - 1, x - 1, atan2(a, b) - atan2(a, b)");
    ASSERT_TRUE(gens);  // the last generator simplifies to 0 and is kept as such
    ASSERT_EQ(gens->size(), 3u);
    EXPECT_EQ((*gens)[0].variables(), (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(orvanel::generators_from_text(ctx(), "x*y - 1, sin(x)"));
    auto in_brackets = orvanel::generators_from_text(ctx(), "x^2 - 1, (x - 1)*(y + 2)");
    ASSERT_TRUE(in_brackets);
    EXPECT_EQ(in_brackets->size(), 2u);
}

// A text that is a polynomial but for an exponent past 2^31 - 1 names that exponent; every other
// text that is no polynomial (a function, a symbolic or negative exponent, a variable outside
// the list) gets no reason, so that its command keeps the unevaluated call.
TEST(PolyCommands, ExponentPastTheBoundIsTheReason) {
    const std::string limit = " is above the limit of 2147483647 for polynomials";
    struct Case { const char* text; std::vector<std::string> vars; std::string want; };
    const Case cases[] = {
        {"x^(10^10) - 1", {}, "the exponent 10000000000 of x" + limit},
        {"x^(2^31-1)*x*y + 1", {}, "the exponent 2147483648 of x" + limit},
        {"3*(x + 1)^(10^10) - y^2", {}, "the exponent 10000000000 of 1 + x" + limit},
        {"x^(10^10) - 1", {"x"}, "the exponent 10000000000 of x" + limit},
        {"x^(10^100)", {"x"}, "the exponent of x, of 101 digits," + limit},
        {"x^(2^31-1) + 1", {}, ""},
        {"sin(x) + x^(10^10)", {}, ""},
        {"x^n - 1", {}, ""},
        {"x^(-10^10) + 1", {}, ""},
        {"y^(10^10) - 1", {"x"}, ""},
        {"x^(10^10) - y", {"x"}, ""},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> why = orvanel::exponent_past_bound(ctx(), ctx().parse(c.text), c.vars);
        EXPECT_EQ(why.value_or(""), c.want) << c.text;
    }
}

}  // namespace
