#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "simplify/parse_simplify_cached.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::parse_text;

// Results of the whole driver, including values that need a second pass cycle (Beta gives
// Gamma calls that the Gamma pass evaluates in the next cycle).
TEST(ParseSimplifyCached, SpecialFunctionValues) {
    Context ctx;
    const testing::TextCase cases[] = {
        {"Gamma(5)", "24"},
        {"Gamma(-3/2)", "(4/3)*sqrt(Pi())"},
        {"Zeta(10)", "(1/93555)*Pi()^10"},
        {"Zeta(-3)", "1/120"},
        {"Heaviside(0)", "1/2"},
        {"Beta(2, 3)", "1/12"},
        {"Beta(1/2, 1/2) + Erf(0)", "Pi()"},
        {"Gamma(x + 1) - x*Gamma(x)", "0"},
        {"Zeta(2) + Zeta(3) + AiryAi(x)", "(1/6)*Pi()^2 + Zeta(3) + AiryAi(x)"},
        {"x + Sign(-4) + Heaviside(Dirac(3))", "x - 1/2"},
        {"sin(x)^2 + cos(x)^2", "1"},
    };
    for (const testing::TextCase& c : cases) {
        SCOPED_TRACE(c.in);
        Expr got = parse_simplify_cached(ctx, c.in);
        Expr want = parse_text(ctx, c.out);
        EXPECT_EQ(got, want) << "got " << dump(got) << ", want " << dump(want);
    }
}

TEST(ParseSimplifyCached, SecondRequestReturnsTheStoredNode) {
    Context ctx;
    const std::size_t before = ctx.simplify_cache().size();
    Expr first = parse_simplify_cached(ctx, "Beta(2, 3) + y");
    Expr second = parse_simplify_cached(ctx, "Beta(2, 3) + y");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(ctx.simplify_cache().size(), before + 1);

    // Spacing is part of the key: a second entry with an equal value.
    Expr spaced = parse_simplify_cached(ctx, "Beta(2,3)+y");
    EXPECT_EQ(spaced, first);
    EXPECT_EQ(ctx.simplify_cache().size(), before + 2);

    // What the cache holds is what is handed out, even when nothing else refers to it.
    ctx.simplify_cache().insert("Gamma(7)", ctx.make_symbol("marker"));
    EXPECT_EQ(parse_simplify_cached(ctx, "Gamma(7)"), ctx.make_symbol("marker"));
}

TEST(ParseSimplifyCached, FailuresStoreNothing) {
    Context ctx;
    parse_simplify_cached(ctx, "x + 1");
    const std::size_t before = ctx.simplify_cache().size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            parse_simplify_cached(ctx, "x + * 2");
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrParse);
        }
        EXPECT_EQ(ctx.simplify_cache().size(), before);
    }
    EXPECT_THROW(parse_simplify_cached(ctx, "Gamma(2000000001/2)"), Error);
    EXPECT_EQ(ctx.simplify_cache().size(), before);
    // No lock is left held: the cache still answers.
    EXPECT_EQ(parse_simplify_cached(ctx, "x + 1"), parse_text(ctx, "x + 1"));
}

// A sum of fractions goes into the cache already combined, and a hit hands that form back.
TEST(ParseSimplifyCached, StoresTheRecombinedForm) {
    Context ctx;
    const std::string text = "1/(x-1) - 1/(x+1) + y";
    Expr combined = parse_simplify_cached(ctx, text);
    EXPECT_EQ(combined, parse_text(ctx, "y + 2*((x-1)*(x+1))^-1")) << dump(combined);
    std::optional<Expr> stored = ctx.simplify_cache().find(text);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->get(), combined.get());
    EXPECT_EQ(parse_simplify_cached(ctx, text).get(), combined.get());
}

// Threads sharing one context agree with what one thread computes alone.
TEST(ParseSimplifyCached, ThreadsShareOneContext) {
    const std::vector<std::string> texts = {"Gamma(5) + a", "Beta(2, 3)*b", "Zeta(4) - c", "Heaviside(0)*d",
                                            "1/(x-1) - 1/(x+1) + y", "Erfc(0) + AiryBi(0)"};
    Context alone;
    std::vector<Expr> want;
    for (const std::string& t : texts) want.push_back(parse_simplify_cached(alone, t));

    Context shared;
    std::vector<std::vector<Expr>> got(4);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < got.size(); ++k)
        threads.emplace_back([&, k] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const std::size_t j = (i + k) % texts.size();
                    Expr r = parse_simplify_cached(shared, texts[j]);
                    if (round == 0 && got[k].size() < texts.size()) got[k].resize(texts.size());
                    got[k][j] = r;
                }
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t k = 0; k < got.size(); ++k)
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            EXPECT_EQ(to_string(got[k][i]), to_string(want[i]));
        }
}

}  // namespace
}  // namespace orvanel
