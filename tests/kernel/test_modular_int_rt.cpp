/*
 * Checks ModularIntRT arithmetic against known residues, then the modulus each thread keeps for
 * itself, which default construction reads and a successful inverse sets.
 */
#include <gtest/gtest.h>

#include <thread>

#include "kernel/modular_int_rt.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

TEST(ModularIntRT, ArithmeticAndInverse) {
    struct Case {
        std::int64_t a, b, m, sum, diff, prod;
    };
    // The last row takes both operands as m - 1, with m just under 2^62: the sum 2m - 2 still fits
    // in int64, while the full product does not, yet must reduce to 1.
    const Case cases[] = {
        {3, 4, 5, 2, 4, 2},
        {0, 6, 7, 6, 1, 0},
        {-1, 10, 11, 9, 0, 1},
        {4611686018427387846, 4611686018427387846, 4611686018427387847, 4611686018427387845, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        const ModularIntRT a(c.a, c.m), b(c.b, c.m);
        EXPECT_EQ((a + b).value, c.sum);
        EXPECT_EQ((a - b).value, c.diff);
        EXPECT_EQ((a * b).value, c.prod);
        EXPECT_EQ((a * b).modulus, c.m);
    }
    EXPECT_EQ((-ModularIntRT(0, 7)).value, 0);
    EXPECT_EQ((-ModularIntRT(2, 7)).value, 5);
    EXPECT_EQ(ModularIntRT(3, 7).inv(), ModularIntRT(5, 7));
    EXPECT_EQ(ModularIntRT(2, 2147483647).inv().value, 1073741824);
    EXPECT_EQ(ModularIntRT(-8, 5).value, 2);
    EXPECT_NE(ModularIntRT(1, 5), ModularIntRT(1, 7));
}

TEST(ModularIntRT, CurrentModulusIsPerThread) {
    std::int64_t fresh = 0, after_inv = 0, after_error = 0;
    int code = 0;
    std::thread th([&] {
        // This read must come first: a new thread starts at 2, and the inverse below moves it to
        // 13.
        fresh = ModularIntRT::current_modulus();
        (void)ModularIntRT(3, 13).inv();
        after_inv = ModularIntRT::current_modulus();
        // The failed inverse leaves the modulus at 13, not 7.
        try {
            (void)ModularIntRT(0, 7).inv();
        } catch (const Error& e) {
            code = e.code();
            EXPECT_STREQ(e.what(), "ModularIntRT::inv(0)");
        }
        after_error = ModularIntRT::current_modulus();
        EXPECT_EQ(ModularIntRT().modulus, 13);
    });
    th.join();
    EXPECT_EQ(fresh, 2);
    EXPECT_EQ(after_inv, 13);
    EXPECT_EQ(code, kErrDivisionByZero);
    EXPECT_EQ(after_error, 13);
}

}  // namespace
}  // namespace orvanel
