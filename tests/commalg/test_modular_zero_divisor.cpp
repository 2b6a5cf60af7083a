// The zero-divisor test on one prime image, against the exact quotient E : h
// over Q (h divides zero modulo E exactly when E : h is larger than E).
#include <gtest/gtest.h>

#include <random>

#include "../test_seed.h"
#include "commalg/decomposition_util.h"
#include "commalg/ideal.h"
#include "commalg/ideal_ops.h"
#include "commalg/modular_zero_divisor.h"
#include "commalg_test_util.h"

namespace orvanel {
namespace {

using catest::ideal;
using catest::poly;

const std::vector<std::string> kZeroDivisorVars{"x", "y", "z"};

bool divides_zero_by_quotient(const std::vector<PolyQ>& G, const PolyQ& h) {
    return !basis_contains(G, graded_quotient(G, h));
}

TEST(ModularZeroDivisor, KnownIdeals) {
    struct Case {
        const char* ideal;
        const char* h;
        bool zero_divisor;
    };
    const Case cases[] = {
        {"x*y", "x", true},                          // (x) ∩ (y)
        {"x^2, x*y", "y", true},                     // an embedded prime (x, y)
        {"x^2, x*y", "y + 1", false},
        {"x^2 + 1, y^3 - z", "x - 2", false},        // a prime
        {"x*y - x, x*z + 2*x", "z + 2", true},       // x(y - 1), x(z + 2): a plane beside a line
        {"x*y - x, x*z + 2*x", "x - 3", false},
        {"x^2*y - 2*x*y + y, x*z - z", "x - 1", true},  // (x - 1)^2 y, (x - 1) z
        {"y^2 - x^3, z", "x*y + 3", false},
    };
    for (const Case& c : cases) {
        const std::vector<PolyQ> G = graded_basis(ideal(c.ideal, kZeroDivisorVars), "test");
        const PolyQ h = poly(c.h, kZeroDivisorVars);
        const std::optional<bool> seen = zero_divisor_modulo_prime(G, h);
        ASSERT_TRUE(seen.has_value()) << c.ideal << " | " << c.h;
        EXPECT_EQ(*seen, c.zero_divisor) << c.ideal << " | " << c.h;
        EXPECT_EQ(divides_zero_by_quotient(G, h), c.zero_divisor) << c.ideal << " | " << c.h;
    }
}

// Products of random linear and quadratic factors make ideals with several
// components, some embedded; h is one factor or a random form.
TEST(ModularZeroDivisor, AgreesWithTheExactQuotientOnRandomIdeals) {
    std::mt19937_64 rng(test::fixed_seed());
    const auto small = [&] { return static_cast<std::int32_t>(rng() % 7) - 3; };
    const auto linear = [&] {
        PolyQ f = poly(std::to_string(small()), kZeroDivisorVars);
        for (std::size_t i = 0; i < kZeroDivisorVars.size(); ++i)
            f = f + poly(std::to_string(small()) + "*" + kZeroDivisorVars[i], kZeroDivisorVars);
        return f.is_constant() ? poly("x + 1", kZeroDivisorVars) : f;
    };
    int zero_divisors = 0;
    for (int round = 0; round < 30; ++round) {
        const PolyQ a = linear(), b = linear(), c = linear();
        const std::vector<PolyQ> gens{a * b, a * c * c, b * c + poly("y", kZeroDivisorVars)};
        const std::vector<PolyQ> G = graded_basis(gens, "test");
        if (has_unit(G)) continue;
        for (const PolyQ& h : {a, b, c, linear()}) {
            if (h.is_constant()) continue;
            const std::optional<bool> seen = zero_divisor_modulo_prime(G, h);
            if (!seen) continue;
            const bool exact = divides_zero_by_quotient(G, h);
            EXPECT_EQ(*seen, exact) << "round " << round;
            zero_divisors += exact ? 1 : 0;
        }
    }
    EXPECT_GT(zero_divisors, 0);  // the draw holds both kinds
}

}  // namespace
}  // namespace orvanel
