#include <gtest/gtest.h>

#include <random>

#include "kernel/error.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/hilbert_class_polynomial.h"
#include "numtheory/modular_j.h"
#include "numtheory/quadratic_field.h"
#include "numtheory/s_units.h"
#include "numtheory_test_util.h"
#include "test_seed.h"

namespace orvanel {
namespace {

using nt_test::error_code;

std::string vector_text(const std::vector<mpz_class>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i].get_str();
    return s + "]";
}

TEST(HilbertClassPolynomial, AgreesWithPeer) {
    // -39 has a constant term above 2^63; -9999 has coefficients of 140 digits.
    const auto rows = nt_test::rows("number_theory_cases.txt", "hcp");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        std::string peer;
        for (std::size_t i = 1; i < r.size(); ++i) peer += (i > 1 ? " " : "") + r[i];
        EXPECT_EQ(vector_text(hilbert_class_polynomial(mpz_class(r[0]))), peer);
    }
    for (int bad : {0, 4, -5, -6, -1})
        EXPECT_EQ(error_code([bad] { hilbert_class_polynomial(bad); }), kErrInvalidArgument) << bad;
    EXPECT_EQ(error_code([] { hilbert_class_polynomial(-(kMaxHilbertDiscriminant + 4)); }), kErrLimit);
}

TEST(HilbertClassPolynomial, ResiduesAgreeWithPeerAtRandomDiscriminants) {
    // Degree 8 to 150, coefficients up to 6000 bits: every root's j-value and
    // every level of the product tree shows in the residues.
    const auto rows = nt_test::rows("number_theory_cases.txt", "hcpmod");
    ASSERT_FALSE(rows.empty());
    const mpz_class m1 = (mpz_class(1) << 61) - 1, m2 = 1000000007;
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        const std::vector<mpz_class> h = hilbert_class_polynomial(mpz_class(r[0]));
        EXPECT_EQ(std::to_string(h.size() - 1), r[1]);
        mpz_class v1 = 0, v2 = 0;
        for (const mpz_class& c : h) {  // Horner, highest degree first
            v1 = (v1 * 12345 + c) % m1;
            v2 = (v2 * -7 + c) % m2;
        }
        if (v1 < 0) v1 += m1;
        if (v2 < 0) v2 += m2;
        EXPECT_EQ(v1.get_str(), r[2]);
        EXPECT_EQ(v2.get_str(), r[3]);
    }
}

TEST(ModularJ, ErrorStaysWithinItsBound) {
    // j at 120 bits against j at 600 bits: the difference must stay below
    // 2^-120 (1 + |j|), for forms from a = 1 (|j| near e^(pi sqrt|D|)) to the
    // largest a (j near 0 for D = -3).
    std::mt19937_64 rng(test::fixed_seed());
    for (int i = 0; i < 40; ++i) {
        const std::int64_t absD = i == 0 ? 3 : static_cast<std::int64_t>(rng() % 200000) + 3;
        const mpz_class D(-absD);
        if (!is_quadratic_discriminant(D)) continue;
        const auto forms = reduced_forms(QuadraticField(D));
        for (int k = 0; k < 3; ++k) {
            const BinaryQuadraticForm& f = forms[k == 0 ? 0 : rng() % forms.size()];
            SCOPED_TRACE("D = " + D.get_str() + ", form (" + f.a.get_str() + ", " + f.b.get_str() + ")");
            ComplexFloat lo(64), hi(64);
            modular_j_at_form(lo, f.a.get_si(), f.b.get_si(), absD, 120);
            modular_j_at_form(hi, f.a.get_si(), f.b.get_si(), absD, 600);
            mpfr_t d, e, bound;
            mpfr_inits2(700, d, e, bound, static_cast<mpfr_ptr>(nullptr));
            mpfr_sub(d, lo.re, hi.re, MPFR_RNDN);
            mpfr_sub(e, lo.im, hi.im, MPFR_RNDN);
            mpfr_hypot(d, d, e, MPFR_RNDU);
            mpfr_hypot(bound, hi.re, hi.im, MPFR_RNDD);
            mpfr_add_ui(bound, bound, 1, MPFR_RNDD);
            mpfr_mul_2si(bound, bound, -120, MPFR_RNDD);
            EXPECT_LE(mpfr_cmp(d, bound), 0);
            mpfr_clears(d, e, bound, static_cast<mpfr_ptr>(nullptr));
        }
    }
}

TEST(SUnits, GeneratorsInTheRingOfIntegers) {
    struct Case {
        int d;
        std::vector<mpz_class> primes;
        const char* gens;
    };
    const Case cases[] = {
        // half-integral generators: 2 splits in Q(sqrt(-7))
        {7, {2}, "1/2 + 1/2*sqrt(-7)|1/2 - 1/2*sqrt(-7)"},
        {1, {2}, "1 + 1*sqrt(-1)"},                 // ramified, principal
        {5, {2}, "2"},                              // ramified, P^2 = (2)
        {5, {3}, "2 + 1*sqrt(-5)|2 - 1*sqrt(-5)"},  // split, class of order 2
        {5, {7}, "2 - 3*sqrt(-5)|2 + 3*sqrt(-5)"},  // norm 49 = 4 + 45
        {1, {3, 5, 3}, "3|2 - 1*sqrt(-1)|2 + 1*sqrt(-1)"},  // inert 3, split 5, repeat skipped
        {4, {5}, "2 - 1/2*sqrt(-4)|2 + 1/2*sqrt(-4)"},  // sqrt(-4) = 2i
        {23, {2}, "3/2 - 1/2*sqrt(-23)|3/2 + 1/2*sqrt(-23)"},  // order 3: norm 8
        {5, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        const SUnitsResult r = s_units(c.d, c.primes);
        std::string got;
        for (std::size_t i = 0; i < r.generators.size(); ++i) got += (i ? "|" : "") + r.generators[i];
        EXPECT_EQ(got, c.gens);
        EXPECT_EQ(r.rank, static_cast<std::int32_t>(r.generators.size()));
    }
    EXPECT_EQ(error_code([] { s_units(0, {2}); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { s_units(5, {4}); }), kErrInvalidArgument);
    EXPECT_EQ(error_code([] { s_units(5, {0}); }), kErrInvalidArgument);
    EXPECT_EQ(quadratic_surd_text(5, 3, -2), "3 - 2*sqrt(-5)");
    EXPECT_EQ(quadratic_surd_text(5, 0, 1), "0 + 1*sqrt(-5)");
}

}  // namespace
}  // namespace orvanel
