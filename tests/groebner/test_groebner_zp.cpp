#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "gb_test_util.h"
#include "test_seed.h"
#include "groebner/buchberger_zp.h"
#include "groebner/f5.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using namespace gbtest;
const std::vector<std::string> kXY{"x", "y"};

std::vector<PolyP> mod(std::initializer_list<const char*> texts, std::int64_t p,
                       const std::vector<std::string>& vs = kXY, std::int32_t order = 0) {
    std::vector<PolyP> out;
    for (const char* t : texts) out.push_back(parse<ModularIntRT>(t, vs, order, p));
    return out;
}

TEST(GroebnerZp, SmallCasesThroughEveryAlgorithm) {
    struct Case {
        std::int64_t p;
        std::vector<PolyP> gens;
        std::vector<PolyP> want;
    };
    const Case cases[] = {
        {7, mod({"2*x + 4"}, 7), mod({"x + 2"}, 7)},
        {5, mod({"x", "y"}, 5), mod({"x", "y"}, 5)},
        {7, mod({"2*x + 4", "x + 2"}, 7), mod({"x + 2"}, 7)},
        {2, mod({"x + y", "x"}, 2), mod({"x", "y"}, 2)},
        {3, mod({"x^2 - 1", "x - 1"}, 3), mod({"x + 2"}, 3)},
        {32003, mod({"x*y - 1", "x - 1"}, 32003), mod({"x - 1", "y - 1"}, 32003)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        for (const auto& r : {groebner_basis_zp(c.gens), groebner_f4_zp(c.gens), groebner_f5_zp(c.gens)}) {
            EXPECT_TRUE(r.verified) << r.note;
            EXPECT_TRUE(same_basis(r.basis, c.want));
        }
        EXPECT_TRUE(same_basis(compute_groebner_basis_zp(c.gens), c.want));
    }
    const auto r = groebner_basis_zp(mod({"x", "y"}, 5));
    EXPECT_EQ(r.product_criterion_skips, 1u);
    EXPECT_EQ(r.basis[0], mod({"x"}, 5)[0]);
}

TEST(GroebnerZp, ClassicIdealsAgreeWithReference) {
    struct Case {
        std::vector<std::string> gens;
        std::vector<std::string> vars;
        const char* file;
    };
    const Case cases[] = {
        {cyclic_texts(5), cyclic_vars(5), "cyclic5_p32003_dp.txt"},
        {katsura_texts(4), katsura_vars(4), "katsura4_p32003_dp.txt"},
        {katsura_texts(7), katsura_vars(7), "katsura7_p32003_dp.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto gens = parse_list<ModularIntRT>(c.gens, c.vars, 2, 32003);
        const auto want = parse_list<ModularIntRT>(data_lines(c.file), c.vars, 2, 32003);
        if (c.vars.size() < 8) {
            EXPECT_TRUE(same_basis(groebner_basis_zp(gens).basis, want));
            EXPECT_TRUE(same_basis(groebner_f5_zp(gens).basis, want));
        }
        EXPECT_TRUE(same_basis(compute_groebner_basis_zp(gens), want));
    }
}

// Random small ideals modulo 101 under lex and graded reverse lex: F5 and
// Buchberger agree with F4, and all pass the check.
TEST(GroebnerZp, RandomIdealsAgreeAcrossAlgorithms) {
    std::mt19937_64 rng(::orvanel::test::fixed_seed());
    const std::vector<std::string> vs{"x", "y", "z"};
    for (int it = 0; it < 100 * iterations(); ++it) {
        std::vector<PolyP> gens;
        const int n = 2 + static_cast<int>(rng() % 3);
        for (int k = 0; k < n; ++k) {
            PolyP f(vs, (it % 2) ? 0 : 2, 2);
            for (int t = 0; t < 3; ++t)
                f.add_term(Monomial{static_cast<int>(rng() % 3), static_cast<int>(rng() % 3), static_cast<int>(rng() % 2)},
                           ModularIntRT(static_cast<std::int64_t>(rng() % 101), 101));
            gens.push_back(std::move(f));
        }
        SCOPED_TRACE(it);
        const auto f4 = groebner_f4_zp(gens);
        ASSERT_TRUE(f4.verified);
        for (const auto& r : {groebner_f5_zp(gens), groebner_basis_zp(gens)}) {
            EXPECT_TRUE(r.verified) << r.note;
            EXPECT_TRUE(same_basis(r.basis, f4.basis));
        }
    }
}

TEST(GroebnerZp, ZeroIdealTakesTheThreadModulus) {
    std::int64_t modulus = 0;
    std::thread([&] {
        (void)groebner_basis_zp(mod({"x + 1"}, 7));
        const auto r = groebner_basis_zp({});
        ASSERT_EQ(r.basis.size(), 1u);
        EXPECT_TRUE(r.basis[0].is_zero());
        EXPECT_EQ(r.basis[0].variables(), std::vector<std::string>{"x"});
        modulus = r.basis[0].leading_coefficient().modulus;
    }).join();
    EXPECT_EQ(modulus, 7);
}

TEST(GroebnerZp, ModulusMustBeAWordPrime) {
    struct Case {
        std::int64_t p;
        int code;
    };
    for (const auto& c : {Case{9, 100}, Case{4294967311, 100}, Case{2147483659, 100}}) {
        SCOPED_TRACE(c.p);
        try {
            groebner_basis_zp(mod({"x + 1"}, c.p));
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
    auto mixed = mod({"x + 1"}, 5);
    mixed.push_back(mod({"y + 1"}, 7)[0]);
    EXPECT_THROW(groebner_basis_zp(mixed), Error);
    EXPECT_THROW(groebner_basis_zp({mod({"x"}, 5)[0], parse<ModularIntRT>("y", {"y", "x"}, 0, 5)}), Error);
}

TEST(GroebnerZp, ReductionLayer) {
    const auto f = mod({"x^2 + x"}, 5)[0], r = mod({"x - 1"}, 5)[0];
    const auto step = reduce_step_zp(f, {r}, ~std::uint64_t{0});
    ASSERT_TRUE(step.changed);
    EXPECT_EQ(step.result, mod({"x^2 + 1"}, 5)[0]);
    EXPECT_EQ(normal_form_zp(mod({"x^101"}, 5)[0], {r}), mod({"1"}, 5)[0]);
    EXPECT_TRUE(s_polynomial_zp(f, f).is_zero());
    EXPECT_FALSE(verify_groebner_basis(mod({"x^2 - y", "x*y - 1"}, 5, kXY, 2)));
    EXPECT_EQ(interreduce_basis(mod({"x + y", "x"}, 5)).size(), 2u);
}

}  // namespace
}  // namespace orvanel
