/*
 * Checks the Galois group computation for rational polynomials against a stored table, by its
 * invariance under a linear substitution, and on small inputs worked by hand. P turns text into
 * polynomials, and the tests share no state. Group codes are compared directly, or through their
 * names where the table gives text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "factor/galois.h"
#include "kernel/error.h"
#include "factor_test_util.h"

namespace orvanel {
namespace {

using factor_test::P;

using factor_test::data_file;
using factor_test::trim;

TEST(Galois, KnownGroupsFromTable) {
    std::ifstream in(data_file("galois_cases.txt"));
    ASSERT_TRUE(in) << data_file("galois_cases.txt");
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        const auto bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        const std::string poly = trim(line.substr(0, bar)), group = trim(line.substr(bar + 1));
        SCOPED_TRACE(poly);
        EXPECT_EQ(galois_group_name(galois_group(P(poly))), group);
        any = true;
    }
    // Without this, a table holding nothing but blank lines and # comments would pass having
    // checked no case.
    EXPECT_TRUE(any);
}

TEST(Galois, ScalingAndShiftKeepTheGroup) {
    // f(2x + 1) / 3 has the group of f: the root field is the same.
    const char* cases[] = {"x^4 + x^3 + x^2 + x + 1", "x^4 - 2", "x^4 + 8x + 12", "x^5 - 5x + 12", "x^5 - 2"};
    const PolyQ sub = P("2x + 1");
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const PolyQ f = P(text);
        PolyQ composed(f.variables(), Rational::zero());
        // Horner's scheme from the top coefficient down: x^4 - 2 ends as (2x + 1)^4 - 2. Testing k
        // before decrementing it lets the unsigned counter reach 0 without wrapping.
        for (std::size_t k = f.total_degree() + 1; k-- > 0;) {
            Monomial m;
            m.resize(1, 0);
            m.set(0, static_cast<int>(k));
            composed = composed * sub + PolyQ(f.variables(), f.coefficient(m));
        }
        EXPECT_EQ(galois_group(composed / Rational(3)), galois_group(f));
    }
}

TEST(Galois, NamesAndPatterns) {
    EXPECT_STREQ(galois_group_name(kGaloisF20), "F20");
    EXPECT_STREQ(galois_group_name(-1), "Unknown");
    EXPECT_STREQ(galois_group_name(16), "Unknown");
    EXPECT_EQ(galois_group(PolyQ()), kGaloisC1);
    const std::vector<std::string> xy{"x", "y"};
    const PolyQ two_vars = PolyQ::from_variable(xy, 0) * PolyQ::from_variable(xy, 1) + PolyQ(xy, Rational(1));
    try {
        galois_group(two_vars);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrUnsupported);
    }
    // x^5 - x - 1 = (x + 5)(x + 11)(x^3 + ...) modulo 17; 1/2 is 2 modulo 3.
    EXPECT_EQ(factor_degree_pattern(P("x^5 - x - 1"), 17), (std::vector<int32_t>{1, 1, 3}));
    // 1/2 is 4 modulo 7, so this is x^2 - 4 = (x - 2)(x + 2).
    EXPECT_EQ(factor_degree_pattern(P("x^2 - 1/2"), 7), (std::vector<int32_t>{1, 1}));
    // The denominator 3 vanishes modulo 3, so there is no reduction and the pattern is empty.
    EXPECT_TRUE(factor_degree_pattern(P("x^2 - 1/3"), 3).empty());
    // The discriminant is -4(-3/4)^3 - 27(1/8)^2 = 81/64 = (9/8)^2; for x^3 - 2 it is -108.
    EXPECT_TRUE(discriminant_is_square(P("x^3 - 3/4x + 1/8")));
    EXPECT_FALSE(discriminant_is_square(P("x^3 - 2")));
    EXPECT_EQ(coefficient_of_degree(P("3x^2 - 1/2"), 0), Rational(-1) / Rational(2));
    EXPECT_EQ(coefficient_of_degree(P("3x^2 - 1/2"), 1), Rational::zero());
}

}  // namespace
}  // namespace orvanel
