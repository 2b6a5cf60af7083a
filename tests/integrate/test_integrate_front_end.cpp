// The cached front end: answers, unevaluated integrals, the cache, and the property that every
// answer differentiates back to its integrand.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "integrate/integrate.h"
#include "integrate_testing.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "textbook_corpus.h"

namespace orvanel {
namespace {

using testing::parse_text;

bool is_unevaluated(const Expr& e) { return e.kind() == ExprKind::Function && e.name() == "Int"; }

TEST(IntegrateCached, AnswersOfTheCommand) {
    Context ctx;
    struct Case {
        const char* integrand;
        const char* var;
        const char* answer;
    };
    const Case cases[] = {
        {"x^3", "x", "1/4*x^4"},
        {"sin(2*x)", "x", "-1/2*cos(2*x)"},
        {"1/(x+3)", "x", "log(3 + x)"},
        {"log(x)^2", "x", "2*x - 2*x*log(x) + x*log(x)^2"},
        {"x*exp(x)", "x", "x*exp(x) - exp(x)"},
        {"x*y", "y", "1/2*x*y^2"},
        {"sin(x)", "t", "t*sin(x)"},
        // special-function forms are returned when they check out
        {"exp(2*x)/x", "x", "Ei(2*x)"},
        {"cos(3*x)*log(x)", "x", "1/3*log(x)*sin(3*x) - 1/3*Si(3*x)"},
        {"exp(x^2)", "x", "1/2*sqrt(Pi())*Erfi(x)"},
        // nothing integrates: the unevaluated integral, never a wrong function
        {"x^x", "x", "Int(x^x, x)"},
        {"x^2 + exp(x^2)", "x", "Int(x^2 + exp(x^2), x)"},
        {"2*exp(x^2)", "x", "Int(2*exp(x^2), x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        EXPECT_EQ(to_string(integrate_cached(ctx, c.integrand, c.var)), c.answer);
    }
}

TEST(IntegrateCached, CacheKeysAndErrors) {
    Context ctx;
    const Expr first = integrate_cached(ctx, "x^2", "x");
    const std::size_t size = ctx.integration_cache().size();
    EXPECT_EQ(integrate_cached(ctx, "x^2", "x").get(), first.get());  // served from the cache
    EXPECT_EQ(ctx.integration_cache().size(), size);
    integrate_cached(ctx, "x^2 ", "x");  // another key
    EXPECT_EQ(ctx.integration_cache().size(), size + 1);
    integrate_cached(ctx, "x^2", "y");
    EXPECT_EQ(ctx.integration_cache().size(), size + 2);
    // Unevaluated integrals are cached like answers.
    const Expr none = integrate_cached(ctx, "x^x", "x");
    EXPECT_TRUE(is_unevaluated(none));
    EXPECT_EQ(integrate_cached(ctx, "x^x", "x").get(), none.get());
    // Text that does not parse raises Error 101 and leaves the cache as it was.
    const std::size_t before = ctx.integration_cache().size();
    try {
        integrate_cached(ctx, "(x", "x");
        ADD_FAILURE() << "expected a parse error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 101);
    }
    EXPECT_EQ(ctx.integration_cache().size(), before);
}

// Several threads asking the same and different keys at once get the same answers.
TEST(IntegrateCached, ConcurrentRequests) {
    Context ctx;
    const char* texts[] = {"x^3", "sin(2*x)", "log(x)^2", "x*exp(x)", "exp(x^2)", "tan(x)"};
    std::vector<std::string> expected;
    for (const char* t : texts) expected.push_back(to_string(integrate_cached(ctx, t, "x")));
    ctx.integration_cache().clear();
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < std::size(texts); ++i) {
                    if (to_string(integrate_cached(ctx, texts[i], "x")) != expected[i]) ++wrong[k];
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(wrong[k], 0) << "thread " << k;
}

// The one promise of the command: whatever is not Int(f, x) differentiates back to f, checked
// here by an evaluator independent of the engine's own check, at random points of both signs.
TEST(IntegrateProperty, TextbookCorpusDifferentiatesBack) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("IntegrateProperty.TextbookCorpusDifferentiatesBack"));
    int answered = 0;
    for (const char* text : testing::kTextbookIntegrands) {
        SCOPED_TRACE(text);
        const Expr F = integrate_cached(ctx, text, "x");
        if (is_unevaluated(F)) continue;
        ++answered;
        EXPECT_EQ(testing::derivative_mismatch(ctx, F, parse_text(ctx, text), "x", rng), "");
    }
    // Two integrands wait for rational integration (log(2*x + 1), log(x^2 + 1)).
    EXPECT_GE(answered, 98);
}

// Integrands of mixed families, random coefficients included: every answer checks out, and no
// integrand makes the engine raise.
TEST(IntegrateProperty, RandomIntegrandsDifferentiateBack) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("IntegrateProperty.RandomIntegrandsDifferentiateBack"));
    const char* shapes[] = {"x^A*exp(B*x)", "sin(A*x)*x^C", "cos(A*x)*exp(B*x)", "log(x)^C*x^A",
                            "(A*x + B)^(-1)", "x^A + sin(B*x) + C*exp(x)", "x^C*log(x)", "exp(A*x)*x^(-1)",
                            "(A + B*x^2)^(-C)", "log(x)^C", "sec(x)^2*A + B*tan(x)", "x^C*cos(x)*A"};
    std::uniform_int_distribution<int> small(1, 4), signed_small(-3, 3);
    for (int round = 0; round < 6 * testing::iterations(); ++round) {
        for (const char* shape : shapes) {
            std::string text = shape;
            for (const char* p : {"A", "B", "C"}) {
                int v = p[0] == 'C' ? small(rng) : signed_small(rng);
                if (v == 0) v = 2;
                for (std::size_t at; (at = text.find(p)) != std::string::npos;)
                    text.replace(at, 1, "(" + std::to_string(v) + ")");
            }
            SCOPED_TRACE(text);
            const Expr F = integrate_cached(ctx, text, "x");
            if (is_unevaluated(F)) continue;
            EXPECT_EQ(testing::derivative_mismatch(ctx, F, parse_text(ctx, text), "x", rng), "");
        }
    }
}

}  // namespace
}  // namespace orvanel
