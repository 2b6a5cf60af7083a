// The first dependency among A^k v found modulo primes, against Gauss-Jordan
// elimination over Q on the same vectors.
#include <gtest/gtest.h>

#include <random>

#include "../test_seed.h"
#include "commalg/modular_dependency.h"

namespace orvanel {
namespace {

using Vec = std::vector<Rational>;

// c with v_d + sum c_k v_k = 0 for the least d, by elimination over Q.
std::optional<Vec> dependency_over_q(const std::vector<Vec>& vs) {
    struct Row {
        Vec v, comb;
        std::size_t pivot;
    };
    std::vector<Row> rows;
    for (std::size_t k = 0; k < vs.size(); ++k) {
        Vec v = vs[k], comb(k + 1, Rational::zero());
        comb[k] = Rational::one();
        for (const Row& r : rows) {
            const Rational c = v[r.pivot];
            if (c.is_zero()) continue;
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = v[i] - c * r.v[i];
            for (std::size_t i = 0; i < r.comb.size(); ++i) comb[i] = comb[i] - c * r.comb[i];
        }
        std::size_t pivot = 0;
        while (pivot < v.size() && v[pivot].is_zero()) ++pivot;
        if (pivot == v.size()) return Vec(comb.begin(), comb.end() - 1);
        const Rational inv = Rational::one() / v[pivot];
        for (auto& x : v) x = x * inv;
        for (auto& x : comb) x = x * inv;
        rows.push_back({std::move(v), std::move(comb), pivot});
    }
    return std::nullopt;
}

TEST(ModularDependency, AgreesWithEliminationOverQ) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    for (int it = 0; it < 12; ++it) {
        SCOPED_TRACE(it);
        const std::size_t n = 4 + rng() % 7;
        std::vector<std::string> vars;
        for (std::size_t i = 0; i < n; ++i) vars.push_back("x" + std::to_string(i));
        // A random matrix with rational entries; every third one repeats a
        // 2x2 block down the diagonal, so that the dependency comes early.
        std::vector<Vec> a(n, Vec(n, Rational::zero()));
        const bool blocks = it % 3 == 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                if (blocks && i / 2 != j / 2) continue;
                const auto num = static_cast<std::int32_t>(rng() % 41) - 20;
                const auto den = static_cast<std::int32_t>(1 + rng() % 7);
                a[i][j] = blocks ? Rational(static_cast<std::int32_t>((i % 2) * 3 + (j % 2) + 1)) : Rational(num) / Rational(den);
            }
        std::vector<Vec> vs{Vec(n)};
        for (std::size_t i = 0; i < n; ++i) vs[0][i] = Rational(static_cast<std::int32_t>(rng() % 9) - 4);
        for (std::size_t k = 1; k <= n; ++k) {
            Vec w(n, Rational::zero());
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j) w[i] = w[i] + a[i][j] * vs[k - 1][j];
            vs.push_back(std::move(w));
        }
        const auto as_poly = [&](std::size_t k) {
            PolyQ p(vars, Rational::zero());
            for (std::size_t i = 0; i < n; ++i) p = p + PolyQ::from_variable(vars, i) * vs[k][i];
            return p;
        };
        const auto want = dependency_over_q(vs);
        ASSERT_TRUE(want.has_value());
        const auto got = first_dependency_modular(as_poly, n);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, *want);
        // With too few vectors allowed there is no dependency to find.
        if (want->size() > 1) {
            EXPECT_FALSE(first_dependency_modular(as_poly, want->size() - 1).has_value());
        }
    }
}

}  // namespace
}  // namespace orvanel
