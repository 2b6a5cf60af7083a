// The fast reader of plain sparse polynomial texts against the general parser.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bindings/sparse_poly_text.h"
#include "bindings_test_util.h"
#include "kernel/context.h"
#include "kernel/expr_symbols.h"
#include "poly/expr_to_poly.h"
#include "test_seed.h"

namespace {

// The polynomial the general parser reads, over the reader's variables.
std::optional<orvanel::PolyQ> parsed_over(const std::string& text, const std::vector<std::string>& vars) {
    orvanel::Context& ctx = bindings_test::ctx();
    return orvanel::expr_to_poly(ctx, ctx.parse(text), vars);
}

TEST(SparsePolyText, AgreesWithTheParserWhereItReads) {
    orvanel::Context& ctx = bindings_test::ctx();
    const char* const accepted[] = {
        "x",          "-x + 1",          "3*x^2*y - 7/4*z^10 + 5", "x*x*y^0",       "  2 *  x ^ 3 - y_1*y ",
        "x^100000", "10/4*b*a",      "0*x + y",                "x^2*y + y*x^2", "- 12345678901234567890*t",
        "pi*x - I",  // symbols to the parser as well
    };
    for (const char* text : accepted) {
        SCOPED_TRACE(text);
        const auto p = orvanel::read_sparse_polynomial(ctx, text);
        ASSERT_TRUE(p.has_value());
        EXPECT_TRUE(std::is_sorted(p->variables().begin(), p->variables().end()));
        const auto q = parsed_over(text, p->variables());
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(*p, *q);
    }
    // Forms the general parser reads otherwise or not at all: nothing, so that the parser
    // decides.
    const char* const declined[] = {
        "",        "3 + 4",   "2x",      "x^2^3",  "x^-1",    "(x+1)",  "x**2",    "sin(x)",   "1.5*x",
        "1e3*x",   "x^1.5",   "x + + y", "x y",    "x*",      "x^",     "1/0*x",   "07*x",     "x^2147483648",
        "x/2",     "x^(2)",  "x*y*z!",  "x; y",   "x\n+ y",  "x^2*x^2147483647",
    };
    for (const char* text : declined) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(orvanel::read_sparse_polynomial(ctx, text).has_value());
    }
}

TEST(SparsePolyText, RandomTextsAgreeWithTheParser) {
    orvanel::Context& ctx = bindings_test::ctx();
    std::mt19937_64 rng(orvanel::test::fixed_seed());
    const char* const names[] = {"x", "y", "z2", "w_a"};
    std::uniform_int_distribution<int> count(1, 30), factors(0, 3), name(0, 3), exponent(0, 40), coefficient(-50, 50),
        denominator(1, 6), blank(0, 3);
    for (int it = 0; it < 50; ++it) {
        std::string text;
        for (int t = count(rng); t > 0; --t) {
            const int c = coefficient(rng);
            text += c < 0 ? "-" : (text.empty() ? "" : "+");
            text += std::string(static_cast<std::size_t>(blank(rng) == 0), ' ');
            text += std::to_string(c < 0 ? -c : c);
            if (blank(rng) == 0) text += "/" + std::to_string(denominator(rng));
            for (int f = factors(rng); f > 0; --f) {
                text += std::string("*") + names[name(rng)];
                if (blank(rng) != 0) text += "^" + std::to_string(exponent(rng));
            }
            text += std::string(static_cast<std::size_t>(blank(rng) == 0), ' ');
        }
        SCOPED_TRACE(text);
        const auto p = orvanel::read_sparse_polynomial(ctx, text);
        const std::set<std::string> symbols = orvanel::symbol_names(ctx.parse(text));
        if (symbols.empty()) {
            EXPECT_FALSE(p.has_value());
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(*p, *parsed_over(text, p->variables()));
    }
}

}  // namespace
