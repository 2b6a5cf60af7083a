#include <gtest/gtest.h>

#include "factor/closed_forms.h"
#include "kernel/error.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;
using factor_test::S;

TEST(ClosedForms, KnownLists) {
    struct Case {
        std::vector<PolyQ> (*fn)(const PolyQ&);
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {factor_quadratic, "x^2 - 1", "[x - 1, x + 1]"},
        {factor_quadratic, "2x^2 - 2", "[x - 1, x + 1, 2]"},
        {factor_quadratic, "4x^2 - 1", "[2x - 1, 2x + 1]"},
        {factor_quadratic, "1/4x^2 - 1", "[1/2x - 1, 1/2x + 1]"},
        {factor_quadratic, "x^2 + 1", "[x^2 + 1]"},
        {factor_quadratic, "x^2 - 2", "[x^2 - 2]"},
        {factor_quadratic, "x^2 - 2x + 1", "[x - 1, x - 1]"},
        {factor_cubic, "x^3 - 6x^2 + 11x - 6", "[x - 1, x - 3, x - 2]"},
        {factor_cubic, "2x^3 - 2x", "[2x, x - 1, x + 1]"},
        {factor_cubic, "x^3 - 2", "[x^3 - 2]"},
        {factor_cubic, "2x^3 - x^2 + 2x - 1", "[2x^3 - x^2 + 2x - 1]"},
        {factor_biquadratic, "x^4 - 5x^2 + 4", "[x - 2, x + 2, x - 1, x + 1]"},
        {factor_biquadratic, "x^4 - 4", "[x^2 - 2, x^2 + 2]"},
        {factor_biquadratic, "x^4 + 4", "[x^2 + 2x + 2, x^2 - 2x + 2]"},
        {factor_biquadratic, "x^4 + x^2 + 1", "[x^2 + x + 1, x^2 - x + 1]"},
        {factor_biquadratic, "x^4 - 3x^2 + 1", "[x^4 - 3x^2 + 1]"},
        {factor_biquadratic, "x^4 - 2", "[x^4 - 2]"},
        {factor_biquadratic, "4x^4 - 5x^2 + 1", "[x - 1, x + 1, x - 1/2, x + 1/2, 4]"},
        {factor_biquadratic, "2x^4 - 2", "[x - 1, x + 1, x^2 + 1, 2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto L = c.fn(P(c.in));
        EXPECT_EQ(S(L), c.out);
        EXPECT_EQ(factor_test::product(L), P(c.in));
    }
}

TEST(ClosedForms, CandidatesAndDivisors) {
    std::string got;
    for (const auto& r : rational_root_candidates(P("2x^3 + 3x + 6"))) got += r.to_string() + " ";
    EXPECT_EQ(got, "-6 -3 -2 -3/2 -1 -1/2 1/2 1 3/2 2 3 6 ");
    EXPECT_EQ(rational_root_candidates(P("x^3 + 5x^2")).size(), 1u);
    EXPECT_TRUE(rational_root_candidates(P("7")).empty());
    const auto d = positive_divisors(mpz_class(36));
    EXPECT_EQ(d, (std::vector<mpz_class>{1, 2, 3, 4, 6, 9, 12, 18, 36}));
    EXPECT_TRUE(positive_divisors(mpz_class(0)).empty());
    mpz_class huge = 1;
    huge <<= 200;
    EXPECT_THROW(positive_divisors(huge), Error);
    EXPECT_FALSE(rational_root_candidates_bounded(P("x^3") + PolyQ({"x"}, Rational(huge, 1))).has_value());
    EXPECT_EQ(S(linear_factor(Rational(0), P("x"))), "x");
    EXPECT_EQ(S(linear_factor(Rational(mpz_class(-2), mpz_class(3)), P("x"))), "x + 2/3");
}

}  // namespace
}  // namespace orvanel
