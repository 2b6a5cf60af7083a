#include <gtest/gtest.h>

#include "group_test_util.h"
#include "groups/orbit_counting.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using group_test::data_lines;
using group_test::fields;
using group_test::named_group;
using group_test::numbers;

int error_code_of(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

TEST(OrbitCounting, BurnsideAndPolyaAgreeWithReferenceTable) {
    int checked = 0;
    for (const auto& line : data_lines("structure.txt")) {
        const auto f = fields(line);
        if (f[1] != "orbits" && f[1] != "polya") continue;
        SCOPED_TRACE(line);
        const auto g = named_group(f[0]);
        const auto expected = numbers(f[2]);
        if (f[1] == "orbits") {
            EXPECT_EQ(std::to_string(g.burnside_orbit_count()), expected[0]);
        } else {
            for (int c = 0; c < 5; ++c) EXPECT_EQ(polya_count(g, c).get_str(), expected[c]) << c;
        }
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(OrbitCounting, EdgeCases) {
    EXPECT_EQ(trivial_group(4).burnside_orbit_count(), 4u);
    EXPECT_EQ(trivial_group(0).burnside_orbit_count(), 0u);
    EXPECT_EQ(cyclic(5, 3).burnside_orbit_count(), 3u);
    EXPECT_EQ(symmetric(300).burnside_orbit_count(), 1u);  // no element list needed
    // The trivial group: c^n; one colour: 1 for every group.
    EXPECT_EQ(polya_count(trivial_group(5), 3), 243);
    EXPECT_EQ(polya_count(dihedral(7), 1), 1);
    EXPECT_EQ(polya_count(cyclic(6, 6), 3), 130);
    EXPECT_EQ(polya_count(cyclic(6, 6), 2), 14);
    // Necklaces of 10 beads in 10^30 colours: exact, far beyond 64 bits.
    const mpz_class c("1000000000000000000000000000000");
    mpz_class c10;
    mpz_pow_ui(c10.get_mpz_t(), c.get_mpz_t(), 10);
    EXPECT_GT(polya_count(cyclic(10, 10), c), c10 / 10);
    EXPECT_EQ(error_code_of([] { polya_count(symmetric(10), 2); }), 300);
}

TEST(OrbitCounting, CycleTypeAndCycleIndex) {
    EXPECT_EQ(cycle_type(Permutation(std::vector<std::uint64_t>{1, 2, 0, 4, 3, 5}), 6),
              (std::vector<std::uint64_t>{1, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(cycle_type(Permutation(), 0).empty());
    // (x1^3 + 3 x1 x2 + 2 x3) / 6
    const auto z = cycle_index(symmetric(3));
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z.coefficient(Monomial({3, 0, 0})), Rational(mpz_class(1), mpz_class(6)));
    EXPECT_EQ(z.coefficient(Monomial({1, 1, 0})), Rational(mpz_class(1), mpz_class(2)));
    EXPECT_EQ(z.coefficient(Monomial({0, 0, 1})), Rational(mpz_class(1), mpz_class(3)));
    EXPECT_EQ(z.variables(), (std::vector<std::string>{"x1", "x2", "x3"}));
}

}  // namespace
}  // namespace orvanel
