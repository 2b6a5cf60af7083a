#include <gtest/gtest.h>

#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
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
