// simplify and subs: the replacement finds names and subexpressions, not text
// that happens to match.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_eval.h"
#include "simplify/parse_simplify_cached.h"
#include "test_seed.h"

namespace {

std::string simplified(const std::string& text) {
    return orvanel::to_string(orvanel::parse_simplify_cached(orvanel::unit_context(), text));
}

TEST(SimplifyCommands, SimplifyAndSubs) {
    EXPECT_EQ(orvanel::simplify_text("sin(x)^2 + cos(x)^2"), "1");
    // A failing step is the command's failure with its reason, never the input as the answer.
    EXPECT_THROW(orvanel::simplify_text("(x"), std::exception);
    // A power past the expansion bound is simplified without being expanded.
    EXPECT_EQ(orvanel::simplify_text("(x+1)^30000 + 2*sin(x) - sin(x)"), "(1 + x)^30000 + sin(x)");
    struct Case { const char* expr; const char* old_text; const char* new_text; std::string want; };
    const Case cases[] = {
        {"x^2", "x", "y+1", simplified("(y+1)^2")},
        {"x + xy", "x", "2", simplified("2 + xy")},
        {"sin(x)", "x", "t+1", simplified("sin(t+1)")},
        {"exp(x1) + x", "x", "3", simplified("exp(x1) + 3")},
        {"2x + x_2", "x", "y", simplified("2*y + x_2")},   // 2x reads as 2*x
        {"x^2 + 1", "x^2", "z", simplified("z + 1")},
        {"x*2 + 1", "2*x", "z", simplified("z + 1")},      // the same product however written
        {"2*x^2", "2*x", "z", simplified("2*x^2")},        // 2*x^2 holds no 2*x
        {"x^2^3", "x^2", "z", simplified("x^8")},          // x^2^3 is x^(2^3)
        {"sin(x) + 1", "sin", "cos", simplified("sin(x) + 1")},
        {"x + 1", "", "y", simplified("x + 1")},
        {"x + (", "x", "y", "(y) + ("},                     // no expression: the text replacement comes back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orvanel::subs_text(c.expr, c.old_text, c.new_text), c.want)
            << c.expr << " / " << c.old_text << " -> " << c.new_text;
    }
}

// Sums of 15 to 40 reciprocals answer (as the sum or recombined), and the answer takes the
// input's values at random rational points.
TEST(SimplifyCommands, SumsOfReciprocals) {
    std::mt19937_64 rng(orvanel::test::fixed_seed());
    std::uniform_int_distribution<int> numerator(-400, 400), prime(0, 2);
    const auto sum = [](int n, const std::string& form) {
        std::string text;
        for (int k = 1; k <= n; ++k) {
            if (k > 1) text += " + ";
            text += "1/(" + form + std::to_string(k) + ")";
        }
        return text;
    };
    for (const auto& [n, form] : {std::pair{14, "x+"}, {15, "x+"}, {20, "x+"}, {40, "x+"}, {18, "x^2+"}, {16, "2*x-"}}) {
        const std::string text = sum(n, form);
        SCOPED_TRACE(text);
        const std::string answer = orvanel::simplify_text(text);
        EXPECT_NE(answer, text);
        for (int k = 0; k < 3; ++k) {
            // x = p/q in lowest terms with q in {3, 5, 7}: no pole (the poles are integers
            // and halves).
            constexpr int kDenominators[] = {3, 5, 7};
            const int q = kDenominators[prime(rng)];
            int p = numerator(rng);
            if (p % q == 0) ++p;
            const std::string at = "(" + std::to_string(p) + ")/" + std::to_string(q);
            EXPECT_EQ(orvanel::subs_text(answer, "x", at), orvanel::subs_text(text, "x", at)) << at;
        }
    }
}

// subs into a large polynomial works on the polynomials: the answer is collected (at most one
// term per exponent pair of y and z) and takes P's values at random rational points.
TEST(SimplifyCommands, SubsIntoALargePolynomial) {
    std::mt19937_64 rng(orvanel::test::fixed_seed());
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kTerms = 3000;
#else
    constexpr int kTerms = 20000;
#endif
    constexpr int kMaxExponent = 40;
    std::uniform_int_distribution<int> exponent(0, kMaxExponent), coefficient(-99, 99);
    std::set<std::tuple<int, int, int>> seen;
    std::string text;
    while (static_cast<int>(seen.size()) < kTerms) {
        const int a = exponent(rng), b = exponent(rng), c = exponent(rng);
        if (!seen.insert({a, b, c}).second) continue;
        const int k = coefficient(rng);
        text += (k < 0 ? " - " : " + ") + std::to_string(k == 0 ? 1 : std::abs(k)) + "*x^" + std::to_string(a) + "*y^" +
                std::to_string(b) + "*z^" + std::to_string(c);
    }
    const std::string answer = orvanel::subs_text(text, "x", "y+1");
    orvanel::Context& ctx = orvanel::unit_context();
    const auto p = orvanel::expr_to_poly(ctx, ctx.parse(text), {"x", "y", "z"});
    const auto q = orvanel::expr_to_poly(ctx, ctx.parse(answer), {"y", "z"});
    ASSERT_TRUE(p && q) << answer.substr(0, 200);
    EXPECT_LE(q->size(), static_cast<std::size_t>((2 * kMaxExponent + 1) * (kMaxExponent + 1)));
    // The printed answer is collected: no two of its terms share a monomial.
    EXPECT_LT(answer.size(), 40 * (2 * kMaxExponent + 1) * (kMaxExponent + 1));
    std::uniform_int_distribution<int> value(-50, 50), den(1, 7);
    for (int k = 0; k < 3; ++k) {
        const orvanel::Rational y0 = orvanel::Rational(value(rng)) / orvanel::Rational(den(rng));
        const orvanel::Rational z0 = orvanel::Rational(value(rng)) / orvanel::Rational(den(rng));
        EXPECT_EQ(orvanel::evaluate_polynomial(*q, {y0, z0}),
                  orvanel::evaluate_polynomial(*p, {y0 + orvanel::Rational(1), y0, z0}));
    }
    // A power of a sum is no expanded polynomial: the simplifier decides, and keeps this one
    // in powers of x + 1 (2501 terms of up to 2500 bits expanded).
    EXPECT_LT(orvanel::subs_text("(x+1)^50", "x", "(x+1)^50").size(), 2000u);
    // In one variable, substituting back is the identity: P(y + 1) with y -> x - 1 is P.
    const std::string there = orvanel::subs_text("x^60 - 7*x^31 + 2*x - 3", "x", "y+1");
    EXPECT_EQ(orvanel::subs_text(there, "y", "x-1"), orvanel::simplify_text("x^60 - 7*x^31 + 2*x - 3"));
}

}  // namespace
