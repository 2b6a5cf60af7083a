#include <gtest/gtest.h>

#include <cstdlib>

#include "factor/factor_internal.h"
#include "factor/hensel.h"
#include "factor/poly_dense.h"
#include "factor/mod_p.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;
using factor_test::S;

TEST(Hensel, RecombinationCases) {
    struct Case {
        const char* f;
        std::vector<const char*> modular;
        int64_t p;
        const char* out;
    };
    const Case cases[] = {
        {"x^4 + 4", {"x - 1", "x - 2", "x + 2", "x + 1"}, 5, "[x^2 + 2x + 2, x^2 - 2x + 2]"},
        {"x^4 + 1", {"x^2 + x - 1", "x^2 - x - 1"}, 3, "[x^4 + 1]"},
        {"6x^2 - 6", {"x - 1", "x + 1"}, 3, "[6x - 6, x + 1]"},
        {"x^6 - x^5 - x^4 + x^3 + 2x^2 - 4x - 3", {"x^2 + x + 1", "x^4 + x - 1"}, 2, "[x^2 - x - 1, x^4 + x + 3]"},
        {"x^2 - 1", {"x - 1"}, 3, "[x^2 - 1]"},
        {"3x + 1", {"x - 1", "x + 1"}, 3, "[3x + 1]"},
        // Leading coefficient other than 1: (2x - 1)(x^2 + 1) modulo 3.
        {"2x^3 - x^2 + 2x - 1", {"x + 1", "x^2 + 1"}, 3, "[2x - 1, x^2 + 1]"},
        {"-2x^3 + x^2 - 2x + 1", {"x + 1", "x^2 + 1"}, 3, "[-2x + 1, x^2 + 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        std::vector<PolyQ> fs;
        for (const char* m : c.modular) fs.push_back(P(m));
        const auto L = hensel_factor(P(c.f), fs, c.p);
        EXPECT_EQ(S(L), c.out);
        EXPECT_EQ(factor_test::product(L), P(c.f));
    }
}

// The multifactor lift in word arithmetic agrees with the GMP one, and the
// lifted factors multiply back to the polynomial modulo p^k.
TEST(Hensel, WordLiftMatchesGmpLift) {
    struct Case {
        const char* f;
        uint64_t p;
    };
    const Case cases[] = {{"x^4 + 4", 5}, {"x^8 - 40x^6 + 352x^4 - 960x^2 + 576", 7},
                          {"3x^6 + 5x^5 - x^3 + 7x + 2", 11}, {"x^12 - 3x^6 + 1", 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        const nmod::Field F(c.p);
        const zpoly::ZCoeffs fz = factor_detail::to_zcoeffs(P(c.f));
        const nmod::Coeffs m = zpoly::to_nmod(F, fz);
        ASSERT_EQ(nmod::degree(nmod::gcd(F, m, nmod::derivative(F, m))), 0);
        const auto facs = nmod::berlekamp_split(F, nmod::make_monic(F, m));
        for (uint32_t k : {1u, 5u, 14u, 40u}) {
            const auto a = zpoly::multifactor_lift(fz, facs, F, k);
            EXPECT_EQ(a, zpoly::multifactor_lift_gmp(fz, facs, F, k)) << k;
            mpz_class M;
            mpz_ui_pow_ui(M.get_mpz_t(), c.p, k);
            zpoly::ZCoeffs prod{fz.back()};
            for (const auto& q : a) prod = zpoly::mul(prod, q);
            zpoly::ZCoeffs diff = fz;
            for (std::size_t i = 0; i < prod.size(); ++i) diff[i] -= prod[i];
            zpoly::reduce(diff, M);
            EXPECT_TRUE(diff.empty()) << k;
        }
    }
}

TEST(Hensel, LiftStepAndBezout) {
    // x^4 + 4 = (x^2 + 2x + 2)(x^2 - 2x + 2), modulo 5: (x^2 + 2x + 2)(x^2 - 2x + 2).
    const PolyQ f = P("x^4 + 4");
    const HenselLift H = hensel_lift(f, P("x^2 + 2x + 2"), P("x^2 - 2x + 2"), 5, mpz_class(100));
    EXPECT_EQ(H.modulus, 625);
    EXPECT_EQ(S(H.first), "x^2 + 2x + 2");
    EXPECT_EQ(S(H.second), "x^2 - 2x + 2");
    // A lift of a split that is not over Z: f = x^2 + 1 = (x - 2)(x + 2) mod 5.
    const PolyQ g = P("x^2 + 1");
    const HenselLift G = hensel_lift(g, P("x - 2"), P("x + 2"), 5, mpz_class(1000));
    EXPECT_EQ(G.modulus, 15625);  // first power of 5 at or above 1000 * 5
    EXPECT_EQ(symmetric_mod(g - G.first * G.second, G.modulus), P("0"));
    // Step by step gives the same lift.
    PolyQ a = P("x - 2"), b = P("x + 2");
    mpz_class m = 5;
    while (m < G.modulus) {
        ASSERT_TRUE(hensel_step(g, a, b, m, 5, P("x - 2"), P("x + 2")));
        m *= 5;
    }
    EXPECT_EQ(a, G.first);
    EXPECT_EQ(b, G.second);
    // Not coprime modulo p: nothing changes.
    PolyQ u = P("x - 1"), v = P("x - 1");
    EXPECT_FALSE(hensel_step(P("x^2 + 3x + 1"), u, v, mpz_class(5), 5, P("x - 1"), P("x - 1")));
    EXPECT_EQ(S(u), "x - 1");
    const auto [cb, ca, gamma] = xgcd_mod_p(P("x^2 + 1"), P("x - 1"), 7);
    EXPECT_EQ(S(gamma), "1");
    EXPECT_EQ(rem_mod_p(ca * P("x^2 + 1") + cb * P("x - 1") - gamma, P("x^7"), 7), P("0"));
    EXPECT_EQ(coefficient_bound(P("3x^2 + 4")), 24);
    EXPECT_EQ(S(symmetric_mod(P("7x^2 + 3x + 5"), mpz_class(10))), "-3x^2 + 3x + 5");
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

// The item limit ends the subset search early; no factor may then be left
// unproven, so the lattice recombination finishes the split. The limits are
// read once per process, so the check runs in a fresh child.
TEST(HenselDeathTest, ItemLimitStillSplitsCompletely) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ORVANEL_MAX_HENSEL_RECONSTRUCT_ITERS", "1", 1);
            const PolyQ f = factor_test::P("x^4 - 5x^2 + 4");
            std::vector<PolyQ> fs;
            for (const char* m : {"x - 1", "x + 1", "x - 2", "x + 2"}) fs.push_back(factor_test::P(m));
            // The item limit cuts the subset search short; the lattice
            // recombination still splits f completely.
            const auto L = hensel_factor(f, fs, 7);
            const bool ok = L.size() == 4 && factor_test::product(L) == f;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvanel
