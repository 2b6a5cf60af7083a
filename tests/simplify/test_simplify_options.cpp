#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "simplify/eval_double.h"
#include "simplify/expand.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::parse_text;

TEST(SimplifyWithOptions, AllFlagsOffReturnsInput) {
    Context ctx;
    SimplifyOptions off{};
    off.simplify = off.collect_terms = off.expand = off.collect_factors = off.repeat = 0;
    Expr e = parse_text(ctx, "sin(x)^2 + cos(x)^2");
    EXPECT_EQ(simplify_with_options(ctx, e, off).get(), e.get());
}

TEST(SimplifyWithOptions, SimplifyOnly) {
    Context ctx;
    SimplifyOptions only{};
    only.collect_terms = only.expand = only.collect_factors = 0;
    only.max_expand_terms = 0;  // never read with expand off
    Expr e = parse_text(ctx, "sin(x)^2 + cos(x)^2 + (a+b)^2");
    EXPECT_EQ(simplify_with_options(ctx, e, only), parse_text(ctx, "1 + (a+b)^2"));
}

// Results through the default options (the driver's first call).
TEST(SimplifyWithOptions, DefaultOptions) {
    Context ctx;
    const testing::TextCase cases[] = {
        {"sin(x)^2 + cos(x)^2 + y", "1 + y"},
        {"cosh(x)^2 - sinh(x)^2", "1"},
        {"(x^2)^3", "x^6"},
        {"exp(2*log(x))", "x^2"},
        {"log(x^3)", "3*log(x)"},
        {"abs(-x)", "abs(x)"},
        {"sin(Pi/6)", "1/2"},
        {"cos(3*Pi/4)", "-(1/2)*sqrt(2)"},
        {"sqrt(8/3)", "(2/3)*sqrt(6)"},
        {"(x+1)^2 - x^2", "2*x + 1"},
        {"x*(y+1) - x*y", "x"},
        {"2*sin(x)^2 + 2*cos(x)^2", "2*sin(x)^2 + 2*cos(x)^2"},
    };
    const SimplifyOptions defaults;
    testing::expect_texts(ctx, std::begin(cases), std::end(cases),
                          [&](const Expr& e) { return simplify_with_options(ctx, e, defaults); });
}

TEST(SimplifyWithOptions, ExpansionLimitAndNestingErrors) {
    Context ctx;
    SimplifyOptions tight;
    tight.max_expand_terms = 3;
    try {
        simplify_with_options(ctx, parse_text(ctx, "(x + y + z)^2"), tight);
        ADD_FAILURE() << "no expansion error";
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), kErrLimit);
        EXPECT_STREQ(err.what(), "expansion term limit exceeded");
    }
    // With expansion off the limit is not read.
    tight.expand = 0;
    EXPECT_NO_THROW(simplify_with_options(ctx, parse_text(ctx, "(x + y + z)^2"), tight));

    ThreadLocalState& s = thread_local_state();
    const std::uint64_t before = s.simplify_depth;
    s.simplify_depth = ctx.limits().max_depth;
    EXPECT_THROW(simplify_with_options(ctx, parse_text(ctx, "sin(q)^2 + cos(q)^2"), SimplifyOptions{}), Error);
    EXPECT_EQ(s.simplify_depth, ctx.limits().max_depth);
    s.simplify_depth = before;
}

// A polynomial whose unmerged expansion passes the limit is multiplied out with like terms
// merging, function calls and other powers standing as atoms; its result is the expansion
// under a limit high enough for the unmerged list. More merged terms than the limit keep the
// expansion's error.
TEST(SimplifyWithOptions, LongProductsPastTheUnmergedLimit) {
    Context ctx;
    const auto product = [](int n, const std::string& before, const std::string& after) {
        std::string out;
        for (int i = 1; i <= n; ++i) out += (i > 1 ? "*(" : "(") + before + std::to_string(i) + after + ")";
        return out;
    };
    struct Case {
        std::string text;
        std::uint64_t limit;  // below the unmerged count
        bool answers;
    };
    const Case cases[] = {
        {product(17, "x - ", ""), 100000, true},                  // 2^17 unmerged, 18 merged
        {product(17, "x^2 + ", "/3"), 100000, true},              // 2^17 unmerged, 18 merged
        {product(9, "x*y - ", "*z"), 200, true},                  // 512 unmerged, 10 merged
        {product(7, "x - ", "") + " + (y + 1)^3", 60, true},      // sum of two polynomial parts
        {product(12, "a", " + b"), 1000, false},                  // 4096 merged
        {"sin(x)*" + product(7, "x - ", ""), 60, true},           // sin(x) times 8 terms
        {"sqrt(x)*" + product(12, "a", " + b"), 1000, false},     // 4096 merged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Expr e = parse_text(ctx, c.text);
        SimplifyOptions tight;
        tight.max_expand_terms = c.limit;
        EXPECT_THROW(expand_expression(ctx, e, c.limit), Error);
        if (!c.answers) {
            try {
                simplify_with_options(ctx, e, tight);
                ADD_FAILURE() << "no expansion error";
            } catch (const Error& err) {
                EXPECT_EQ(err.code(), kErrLimit);
                EXPECT_STREQ(err.what(), "expansion term limit exceeded");
            }
            continue;
        }
        SimplifyOptions wide;
        wide.max_expand_terms = std::uint64_t{1} << 20;
        EXPECT_EQ(to_string(simplify_with_options(ctx, e, tight)), to_string(simplify_with_options(ctx, e, wide)));
    }
    // An argument past the limit too is multiplied out (where the full expansion leaves its
    // unmerged terms): the values agree with the input's.
    const Expr nested = parse_text(ctx, "exp(" + product(7, "x - ", "/2") + ")*" + product(7, "x + ", "") + " + 1/(x + 1)");
    SimplifyOptions tight;
    tight.max_expand_terms = 60;
    const Expr r = simplify_with_options(ctx, nested, tight);
    for (double x : {-0.7, 0.3, 1.1, 2.5}) {
        const double want = evaluate_numeric(nested, {{"x", x}}), got = evaluate_numeric(r, {{"x", x}});
        EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << x;
    }
}

// The repeat cycles reach what repeated one-pass calls reach, and stop early on a normal form.
TEST(SimplifyWithOptions, RepeatCycles) {
    Context ctx;
    SimplifyOptions rep;
    rep.expand = 0;
    rep.repeat = 1;
    // Each pass removes one Pythagorean pair; two pairs need the repeat step.
    Expr e = parse_text(ctx, "sin(x)^2 + cos(x)^2 + sin(y)^2 + cos(y)^2 + w");
    EXPECT_EQ(simplify_with_options(ctx, e, rep), parse_text(ctx, "2 + w"));
    rep.repeat = 0;
    EXPECT_NE(simplify_with_options(ctx, e, rep), parse_text(ctx, "2 + w"));
    // Five pairs: the first pass and three cycles remove four of them, so one is left.
    rep.repeat = 1;
    std::string five, rest;
    for (const char* v : {"a", "b", "c", "d", "f"}) five += std::string(" + sin(") + v + ")^2 + cos(" + v + ")^2";
    Expr left = simplify_with_options(ctx, parse_text(ctx, "w" + five), rep);
    EXPECT_EQ(left.kind(), ExprKind::Add);
    EXPECT_EQ(left.children().size(), 4u) << dump(left);  // 4 + w + one sin^2 + one cos^2
    EXPECT_EQ(simplify_with_options(ctx, left, rep), parse_text(ctx, "5 + w"));
    // A normal form comes back as the same node.
    Expr normal = parse_text(ctx, "x + y");
    EXPECT_EQ(simplify_with_options(ctx, normal, rep), normal);
}

}  // namespace
}  // namespace orvanel
