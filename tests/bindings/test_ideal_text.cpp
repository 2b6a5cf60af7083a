/*
 * Checks how text becomes the generators of an ideal and how polynomials are printed back.
 * parse_ideal_text splits at commas and puts the generators over one shared variable list, which
 * read_ideal_element may then widen for an element with new variables. Text that cannot be read
 * gives no generator or an empty optional.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/ideal_text.h"
#include "bindings_test_util.h"
#include "kernel/context.h"

namespace {

using orvanel::IdealGenerators;
using orvanel::PolyQ;

// Reads the variables of the first generator only; the test checks separately that the others
// agree with it. An ideal without generators gives an empty text.
std::string names(const IdealGenerators& I) {
    std::string out;
    for (const std::string& v : I.empty() ? std::vector<std::string>{} : I[0].variables()) out += v + " ";
    return out;
}

TEST(IdealText, PiecesConstantsAndTheSharedVariableList) {
    struct Case {
        const char* text;
        std::size_t generators;
        const char* variables;
        const char* printed;
    };
    // Empty pieces and zero polynomials are dropped. Variables follow the generators that
    // introduce them: y, x*z gives y x z.
    const Case cases[] = {
        {"", 0, "", "[]"},
        {"0, x - x", 0, "", "[]"},
        {"x,,y", 2, "x y ", "[x; y]"},
        {"x, y,", 2, "x y ", "[x; y]"},
        {"y, x", 2, "y x ", "[y; x]"},
        {"x*y", 1, "x y ", "[y*x]"},
        {"y, x*z", 2, "y x z ", "[y; x*z]"},
        {"x, 1", 2, "x ", "[x; 1]"},       // a constant makes the unit ideal
        {"2, 3", 2, "x ", "[2; 3]"},
        {"gcd(x, y)", 0, "", "[]"},         // cut at its comma: neither half reads
        {"sin(x), x^2", 1, "x ", "[x^2]"},
        {"x/2 + y", 1, "x y ", "[y + 1/2*x]"},
    };
    orvanel::Context& ctx = bindings_test::ctx();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const IdealGenerators I = orvanel::parse_ideal_text(ctx, c.text);
        EXPECT_EQ(I.size(), c.generators);
        EXPECT_EQ(names(I), c.variables);
        for (const PolyQ& g : I) EXPECT_EQ(g.variables(), I[0].variables());
        EXPECT_EQ(orvanel::print_polynomial_list(ctx, I), c.printed);
    }
}

TEST(IdealText, ElementsAreReadOverTheUnionOfTheirVariablesAndTheIdeals) {
    orvanel::Context& ctx = bindings_test::ctx();
    IdealGenerators I = orvanel::parse_ideal_text(ctx, "x, y");
    const auto f = orvanel::read_ideal_element(ctx, "z*x + 1", I);
    ASSERT_TRUE(f.has_value());
    const std::vector<std::string> xyz{"x", "y", "z"};
    EXPECT_EQ(f->variables(), xyz);
    for (const PolyQ& g : I) EXPECT_EQ(g.variables(), xyz);
    IdealGenerators none;
    const auto c = orvanel::read_ideal_element(ctx, "3", none);
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(c->is_constant() && !c->is_zero());
    EXPECT_FALSE(orvanel::read_ideal_element(ctx, "sin(x)", I).has_value());
    EXPECT_FALSE(orvanel::read_ideal_element(ctx, "x +", I).has_value());
}

TEST(IdealText, PolynomialTextAndErrorPrefix) {
    orvanel::Context& ctx = bindings_test::ctx();
    const auto p = orvanel::parse_polynomial_text(ctx, "3*d^2 - d/2 + 1");
    ASSERT_TRUE(p.has_value());
    // Terms run from the lowest power up with each coefficient in parentheses, so -d/2 prints as
    // (-1/2)*d.
    EXPECT_EQ(orvanel::poly_to_text(*p), "(1) + (-1/2)*d + (3)*d^2");
    EXPECT_EQ(orvanel::poly_to_text(PolyQ()), "0");
    EXPECT_EQ(orvanel::error_text("boom"), "error: boom");
    // A message that already has the prefix is not given a second one.
    EXPECT_EQ(orvanel::error_text("error: boom"), "error: boom");
}

}  // namespace
