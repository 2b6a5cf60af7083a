/*
 * Checks that constructing a RationalFunction reduces the fraction to one normal form without
 * changing its value, and that a zero denominator raises an Error with a fixed code and text.
 */
#include <gtest/gtest.h>

#include "poly/rational_function.h"
#include "kernel/error.h"
#include "factor/factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;
using factor_test::S;

TEST(RationalFunction, NormalForm) {
    struct Case {
        const char* num;
        const char* den;
        const char* out_num;
        const char* out_den;
    };
    // Common factors cancel and the denominator is scaled to leading coefficient 1: (x^2 - 1) /
    // (2x - 2) loses x - 1, leaving (x + 1) / 2, printed as 1/2x + 1/2 over 1.
    const Case cases[] = {
        {"x^2 - 1", "2x - 2", "1/2x + 1/2", "1"},
        {"0", "3x + 1", "0", "1"},
        {"x + 1", "x^2 + 1", "x + 1", "x^2 + 1"},
        {"2x", "4x^2", "1/2", "x"},
        {"x^3 - x", "3x^2 + 3x", "1/3x - 1/3", "1"},
        {"6", "4x + 2", "3/2", "x + 1/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.num) + " / " + c.den);
        const RationalFunction r(P(c.num), P(c.den));
        EXPECT_EQ(S(r.numerator), c.out_num);
        EXPECT_EQ(S(r.denominator()), c.out_den);
        // Same function: num * den' = num' * den.
        EXPECT_EQ(P(c.num) * r.denominator(), r.numerator * P(c.den));
    }
}

TEST(RationalFunction, ZeroDenominator) {
    try {
        RationalFunction r(P("x"), P("0"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 201);
        EXPECT_STREQ(e.what(), "zero rational-function denominator");
    }
}

}  // namespace
}  // namespace orvanel
