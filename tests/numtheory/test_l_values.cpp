#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <numeric>
#include <random>

#include "kernel/bigfloat.h"
#include "kernel/error.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/dirichlet_characters.h"
#include "numtheory/l_values.h"
#include "numtheory/quadratic_l_values.h"
#include "number_field_test_util.h"
#include "numtheory_test_util.h"
#include "simplify/bernoulli.h"

namespace orvanel {
namespace {

using nt_test::error_code;

// The peer's value (rational or decimal text) at 400 bits.
BigFloat peer_value(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return BigFloat(text, 400);
    return BigFloat(text.substr(0, slash), 400) / BigFloat(text.substr(slash + 1), 400);
}

// The printed text carries at least `digits` significant digits and every one
// of them is right: |printed - peer| <= 10^(1 - digits) |peer| (and for 0,
// the peer is 0), as far as the peer's 58 digits tell.
void expect_correct_digits(const std::string& printed, const std::string& peer, std::size_t digits) {
    SCOPED_TRACE(printed + " vs " + peer);
    const BigFloat p = peer_value(peer);
    if (p.is_zero()) {
        EXPECT_EQ(printed, "0");
        return;
    }
    std::size_t significant = 0;
    bool leading = true;
    for (char ch : printed) {
        if (ch < '0' || ch > '9') continue;
        if (ch != '0') leading = false;
        if (!leading) ++significant;
    }
    EXPECT_GE(significant, digits);
    const BigFloat x(printed, 400);
    const BigFloat rel = abs((x - p) / p);
    BigFloat bound(std::string("1e-") + std::to_string(std::min<std::size_t>(significant, 58) - 1), 400);
    EXPECT_TRUE(rel <= bound) << rel.to_string(5);
}

TEST(LValues, ZetaValuesAgreeWithPeer) {
    const auto rows = nt_test::rows("number_theory_cases.txt", "zeta");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const BigFloat s(r[0], 352);
        const std::string text =
            correct_digits_text(256, "zeta", [&](std::uint64_t prec) { return riemann_zeta(s, prec); });
        expect_correct_digits(text, r[1], 60);
    }
    EXPECT_EQ(error_code([] { riemann_zeta(BigFloat(1, 256), 256); }), kErrDomain);
}

std::string zeta_text(const std::string& s) {
    const BigFloat x(s, 352);
    return correct_digits_text(256, "RiemannZeta", [&](std::uint64_t precision) { return riemann_zeta(x, precision); });
}

// Every digit of `printed` but the last agrees with the reference decimal text
// (the last may be rounded), and the integer part is complete.
void expect_digit_prefix(const std::string& printed, const std::string& reference) {
    SCOPED_TRACE(printed + " vs " + reference);
    ASSERT_GT(printed.size(), 2u);
    EXPECT_EQ(printed.substr(0, printed.size() - 1), reference.substr(0, printed.size() - 1));
    EXPECT_EQ(printed.find('.'), reference.find('.'));
}

TEST(LValues, LargeZetaValuesPrintOnlyCorrectDigits) {
    // Values far above 10^77: the integer part is printed in full.
    const auto rows = nt_test::rows("large_values.txt", "zeta");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) expect_digit_prefix(zeta_text(r[0]), r[1]);
    // zeta(-n) = -B_(n+1) / (n+1) at odd n, against the exact rational.
    for (int n : {101, 151, 199, 255}) {
        const Rational b = bernoulli_number(n + 1);
        mpq_class v(-b.num(), b.den() * (n + 1));
        v.canonicalize();
        const std::string printed = zeta_text(std::to_string(-n));
        // The exact value to 120 decimals.
        mpz_class scaled;
        mpz_ui_pow_ui(scaled.get_mpz_t(), 10, 120);
        scaled = scaled * abs(v.get_num()) / v.get_den();
        std::string digits = scaled.get_str();
        digits.insert(digits.size() - 120, ".");
        expect_digit_prefix(printed, (sgn(v) < 0 ? "-" : "") + digits);
    }
    // More integer digits than the printing limit: refused, not padded.
    EXPECT_EQ(error_code([] { zeta_text("-100000.5"); }), kErrLimit);
    EXPECT_EQ(zeta_text("-100000"), "0");
}

// The best route at 160 bits agrees with the Hurwitz sum to `bits` bits.
void expect_routes_agree(const BigFloat& s, std::uint32_t q, const std::vector<std::int32_t>& chi, int bits) {
    const BigFloat fast = dirichlet_l_by_route(s, q, chi, 160, LSeriesRoute::Best);
    const BigFloat reference = dirichlet_l_by_route(s, q, chi, 160, LSeriesRoute::Hurwitz);
    const BigFloat diff = abs(fast - reference);
    EXPECT_TRUE(diff.is_zero() || mpfr_get_exp(diff.mpfr_value()) < mpfr_get_exp(reference.mpfr_value()) - bits)
        << fast.to_string(40) << " vs " << reference.to_string(40);
}

TEST(LValues, TaylorTailAgreesWithTheHurwitzSum) {
    // The direct sum with one Taylor expansion of the tail against the sum of
    // Hurwitz zeta values over the residues, on random periodic sequences.
    std::mt19937 rng(55);
    for (int i = 0; i < 30; ++i) {
        const std::uint32_t q = std::uniform_int_distribution<std::uint32_t>(1, 24)(rng);
        std::vector<std::int32_t> chi(q);
        for (auto& v : chi) v = std::uniform_int_distribution<std::int32_t>(-3, 3)(rng);
        const double sd = std::uniform_real_distribution<double>(0.05, 7.0)(rng);
        const BigFloat s(std::to_string(sd), 160);
        SCOPED_TRACE("q = " + std::to_string(q) + ", s = " + std::to_string(sd));
        expect_routes_agree(s, q, chi, 150);
    }
}

TEST(LValues, QuadraticCharacterLValuesAgreeWithPeer) {
    for (const auto& r : nt_test::rows("number_theory_cases.txt", "lq")) {
        SCOPED_TRACE(r[0] + " s=" + r[1]);
        const mpz_class D(r[0]);
        const auto q = static_cast<std::uint32_t>(mpz_class(abs(D)).get_ui());
        std::vector<std::int32_t> chi;
        for (std::uint32_t a = 1; a <= q; ++a) chi.push_back(kronecker_symbol(D, mpz_class(a)));
        const BigFloat s(r[1], 352);
        const std::string text =
            correct_digits_text(256, "L", [&](std::uint64_t prec) { return dirichlet_l(s, q, chi, prec); });
        expect_correct_digits(text, r[2], 40);
    }
}

// chi(a) = (D/a) for a prime to q, 0 otherwise.
std::vector<std::int32_t> kronecker_character(const mpz_class& D, std::uint32_t q) {
    std::vector<std::int32_t> chi;
    for (std::uint32_t a = 1; a <= q; ++a)
        chi.push_back(std::gcd(a, q) == 1 ? kronecker_symbol(D, mpz_class(a)) : 0);
    return chi;
}

TEST(LValues, RealCharactersAgreeWithPeerOnBothSidesOfTheCriticalLine) {
    // Imprimitive characters among them; s from -5 to 5.
    const auto rows = nt_test::bar_rows("dirichlet_l_values.txt");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE("s = " + r[0] + ", q = " + r[1] + ", D = " + r[2]);
        const auto q = static_cast<std::uint32_t>(std::stoul(r[1]));
        const std::vector<std::int32_t> chi = kronecker_character(mpz_class(r[2]), q);
        const BigFloat s(r[0], 352);
        const std::string text =
            correct_digits_text(256, "L", [&](std::uint64_t prec) { return dirichlet_l(s, q, chi, prec); });
        expect_correct_digits(text, r[3], 60);
    }
}

TEST(LValues, FunctionalEquationAgreesWithTheHurwitzSum) {
    // Left of the critical line the functional equation of the primitive
    // character (with the Euler factors it lacks), for real characters of
    // small moduli, and Hurwitz's formula for other periodic sequences,
    // against the Hurwitz sum of the sequence as given.
    std::mt19937 rng(64);
    const long discriminants[] = {-3, -4, 5, -7, 8, -8, 12, 13, -15, -20, 21, 24, 1};
    for (int i = 0; i < 40; ++i) {
        const long D = discriminants[i % std::size(discriminants)];
        auto q = static_cast<std::uint32_t>(std::labs(D) * std::uniform_int_distribution<long>(1, 4)(rng));
        std::vector<std::int32_t> chi = kronecker_character(mpz_class(D), q);
        if (i >= 24) {  // any sequence, odd, even or neither
            q = std::uniform_int_distribution<std::uint32_t>(1, 24)(rng);
            chi.assign(q, 0);
            for (auto& v : chi) v = std::uniform_int_distribution<std::int32_t>(-3, 3)(rng);
            if (i % 3 == 1)
                for (std::uint32_t a = 1; 2 * a < q; ++a) chi[q - a - 1] = (i % 2 ? -1 : 1) * chi[a - 1];
        }
        const double sd = std::uniform_real_distribution<double>(-4.9, -0.05)(rng);
        const BigFloat s(std::to_string(sd), 160);
        SCOPED_TRACE("q = " + std::to_string(q) + ", D = " + std::to_string(D) + ", s = " + std::to_string(sd));
        expect_routes_agree(s, q, chi, 140);
    }
}

TEST(LValues, PeriodicSequencesNearZeroAndFarLeftAgreeWithPeer) {
    // Near 0 the series and the reflection meet poles of their pieces at 1 - s
    // and s + 1; far left only the reflection is quick. Characters and other
    // sequences, against PARI's Hurwitz zeta values.
    const auto rows = nt_test::bar_rows("dirichlet_l_near_zero.txt");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE("s = " + r[0] + ", chi = " + r[2]);
        const auto q = static_cast<std::uint32_t>(std::stoul(r[1]));
        std::vector<std::int32_t> chi;
        for (const mpz_class& v : nt_test::integer_list(r[2])) chi.push_back(static_cast<std::int32_t>(v.get_si()));
        ASSERT_EQ(chi.size(), q);
        const BigFloat s(r[0], 352);
        const std::string text =
            correct_digits_text(256, "L", [&](std::uint64_t prec) { return dirichlet_l(s, q, chi, prec); });
        expect_correct_digits(text, r[3], 60);
    }
}

TEST(LValues, ExtremeArgumentsAnswerAtOnceOrAreRefused) {
    const std::vector<std::int32_t> chi4 = {1, 0, -1, 0};
    const auto text = [](const std::string& s, std::uint32_t q, const std::vector<std::int32_t>& chi) {
        const BigFloat x(s, 352);
        return correct_digits_text(256, "DirichletL", [&](std::uint64_t p) { return dirichlet_l(x, q, chi, p); });
    };
    // |L - chi(1)| <= sum_{n >= 2} n^-s: 1 to every printed digit.
    const std::string one = "1." + std::string(75, '0');
    EXPECT_EQ(text("1000000000000", 4, chi4), one);
    EXPECT_EQ(text("100000000", 4, chi4), one);
    EXPECT_EQ(text("1e30", 1, {1}), one);
    // A series whose first term is 2^-s or 3^-s is that small, not 0
    // (mpmath: 3 2^-s, 2^-s zeta(s), 3^-s zeta(s), 2^-s - 4^-s ...).
    EXPECT_EQ(text("100000000", 2, {0, 3}),
              "8.141850716753078023412762027748649688016614988452293139110965083061122121520e-30103000");
    EXPECT_EQ(text("300", 2, {0, 1}),
              "4.909093465297726553095771954986275642975215512499449565111549117187105254722e-91");
    EXPECT_EQ(text("300", 3, {0, 0, 1}),
              "7.305056581147820007013006781860915202713019553998748842701684817258754560917e-144");
    EXPECT_EQ(text("1000", 3, {0, 1, -1}),
              "9.332636185032188789900895447238171696170914463717080246217143397959669109758e-302");
    EXPECT_EQ(text("300", 3, {0, 0, 0}), "0");
    // 2^-s past the least positive number is refused, not printed as 0.
    EXPECT_EQ(error_code([&] { text("1e20", 3, {0, 1, -1}); }), kErrLimit);
    // Trivial zeros are exact; elsewhere far left the value has too many digits.
    EXPECT_EQ(text("-99999", 4, chi4), "0");
    EXPECT_EQ(text("-100000", 12, {1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0}), "0");  // principal modulo 12: zeta's zeros
    EXPECT_EQ(error_code([&] { text("-100000000.5", 4, chi4); }), kErrLimit);
    EXPECT_EQ(error_code([&] { text("-100000", 4, chi4); }), kErrLimit);
    EXPECT_EQ(error_code([&] { text("-100000000", 3, {1, 2, 3}); }), kErrLimit);  // not a character
    // At 0 exactly: sum_a chi(a) (1/2 - a/q), for any sequence.
    EXPECT_EQ(text("0", 4, chi4), "0.5" + std::string(75, '0'));
    EXPECT_EQ(text("0", 3, {2, 0, 0}), "0.3333333333333333333333333333333333333333333333333333333333333333333333333333");
}

TEST(DirichletCharacters, PrimitiveCharacterOfARealCharacter) {
    struct Case {
        std::uint32_t q;
        long D;  // the character (D/.) modulo q; 0: the sequence below
        std::vector<std::int32_t> values;
        std::uint32_t conductor;
        bool odd;
        std::vector<std::uint32_t> lost;
    };
    const std::vector<Case> cases = {
        {12, -4, {}, 4, true, {3}},
        {12, 12, {}, 12, false, {}},
        {12, 1, {}, 1, false, {2, 3}},
        {1, 1, {}, 1, false, {}},
        {2, 1, {}, 1, false, {2}},
        {1000, 8, {}, 8, false, {5}},
        {1155, -7, {}, 7, true, {3, 5, 11}},
        {6, 0, {1, 1, 0, 0, 1, 0}, 0, false, {}},   // not 0 at 2
        {5, 0, {1, 1, 1, -1, 0}, 0, false, {}},    // chi(2)^2 != chi(4)
        {5, 0, {1, -1, -1, 2, 0}, 0, false, {}},   // not +-1
        {4, 0, {-1, 0, 1, 0}, 0, false, {}},       // chi(1) = -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("q = " + std::to_string(c.q) + ", D = " + std::to_string(c.D));
        const std::vector<std::int32_t> chi = c.D != 0 ? kronecker_character(mpz_class(c.D), c.q) : c.values;
        const auto p = primitive_real_character(c.q, chi);
        if (c.conductor == 0) {
            EXPECT_FALSE(p.has_value());
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->conductor, c.conductor);
        EXPECT_EQ(p->odd, c.odd);
        EXPECT_EQ(p->lost_primes, c.lost);
        for (std::uint32_t a = 1; a <= 3 * c.q; ++a)
            ASSERT_EQ(p->value(a), std::gcd(a, c.conductor) == 1 ? kronecker_symbol(mpz_class(c.D), mpz_class(a)) : 0)
                << a;
    }
}

TEST(LValues, PrincipalCharactersKeepTheirPole) {
    // The sequence 1, 1, 1, ... is zeta itself; 1, 1, 0 modulo 3 is (1 - 3^-s) zeta(s).
    const BigFloat two(2, 352);
    const BigFloat zeta2 = riemann_zeta(two, 300);
    const BigFloat l1 = dirichlet_l(two, 1, {1}, 300);
    EXPECT_EQ(l1.to_string(70), zeta2.to_string(70));
    const BigFloat l3 = dirichlet_l(two, 3, {1, 1, 0}, 300);
    EXPECT_EQ(l3.to_string(70), (zeta2 * (BigFloat(1, 300) - BigFloat(1, 300) / BigFloat(9, 300))).to_string(70));
    EXPECT_EQ(error_code([] { dirichlet_l(BigFloat(1, 256), 1, {1}, 256); }), kErrDomain);
    // A value list of the wrong length is refused, never read past its end.
    EXPECT_EQ(error_code([] { dirichlet_l(BigFloat(2, 256), 5, {1, -1}, 256); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { dirichlet_l(BigFloat(2, 256), 0, {}, 256); }), kErrInvalidArgument);
}

TEST(DirichletCharacters, KnownTablesAndOrthogonality) {
    const auto c4 = dirichlet_characters(4);
    ASSERT_EQ(c4.size(), 2u);
    EXPECT_EQ(c4[1].value(3), std::complex<double>(-1, 0));
    const auto c5 = dirichlet_characters(5);
    EXPECT_EQ(c5[1].value(2), std::complex<double>(0, 1));
    EXPECT_EQ(c5[1].value(3), std::complex<double>(0, -1));
    EXPECT_EQ(c5[1].value(7), c5[1].value(2));
    const auto c8 = dirichlet_characters(8);
    const int expect8[4][4] = {{1, 1, 1, 1}, {1, -1, 1, -1}, {1, -1, -1, 1}, {1, 1, -1, -1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(c8[i].value(2 * j + 1).real(), expect8[i][j]) << i << " " << j;
    for (std::uint32_t m : {1u, 12u, 16u, 45u, 63u, 200u}) {
        SCOPED_TRACE(m);
        const auto cs = dirichlet_characters(m);
        ASSERT_EQ(cs.size(), euler_phi(m).get_ui());
        for (std::size_t i = 0; i < cs.size(); ++i) {
            for (std::uint32_t a = 0; a < m; ++a)
                for (std::uint32_t b = 0; b < m; b += 7)
                    ASSERT_LT(std::abs(cs[i].value(a * b) - cs[i].value(a) * cs[i].value(b)), 1e-12);
            for (std::size_t j = i; j < cs.size(); j += 3) {
                std::complex<double> s = 0;
                for (std::uint32_t a = 0; a < m; ++a) s += cs[i].value(a) * std::conj(cs[j].value(a));
                ASSERT_LT(std::abs(s - (i == j ? static_cast<double>(cs.size()) : 0.0)), 1e-9) << i << " " << j;
            }
        }
    }
    EXPECT_EQ(error_code([] { dirichlet_characters(0); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { dirichlet_characters(5000); }), kErrLimit);
}

TEST(QuadraticLValues, L1AgreesWithPeer) {
    for (const auto& r : nt_test::rows("number_theory_cases.txt", "l1")) {
        SCOPED_TRACE(r[0]);
        const mpz_class D(r[0]);
        const std::string text = correct_digits_text(128, "L1", [&](std::uint64_t p) { return quadratic_l1(D, p); });
        expect_correct_digits(text, r[1], 30);
    }
    EXPECT_EQ(error_code([] { quadratic_l1(-5, 64); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { quadratic_l1(9, 64); }), kErrInvalidArgument);
}

TEST(QuadraticLValues, ClassNumbersThroughTheFundamentalDiscriminant) {
    for (const auto& r : nt_test::rows("quadratic_cases.txt", "h")) {
        SCOPED_TRACE(r[0]);
        EXPECT_EQ(analytic_class_number(mpz_class(r[0])).get_str(), r[1]);
    }
    EXPECT_EQ(error_code([] { analytic_class_number(-5); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { analytic_class_number(5); }), kErrUnsupported);
}

TEST(QuadraticLValues, RayClassNumbersAgreeWithPeer) {
    for (const auto& r : nt_test::rows("number_theory_cases.txt", "ray")) {
        SCOPED_TRACE(r[0] + " " + r[1]);
        EXPECT_EQ(ray_class_number(mpz_class(r[0]), mpz_class(r[1])).get_str(), r[2]);
    }
    for (auto [D, f] : {std::pair{-4, 0}, {5, 3}, {-12, 2}, {-5, 1}})
        EXPECT_EQ(error_code([D = D, f = f] { ray_class_number(D, f); }), kErrInvalidArgument) << D << " " << f;
}

}  // namespace
}  // namespace orvanel
