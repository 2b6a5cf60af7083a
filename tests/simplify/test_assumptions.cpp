/*
 * Checks sign facts recorded per symbol in two stages: what query_sign concludes from them, and
 * what apply_assumptions rewrites because of them. Both tests are tables in which each row fills a
 * new Assumptions with facts about x, and they also look at another symbol, y, that has none.
 * Expected rewrites are parsed in the same Context as the inputs, so results are compared as
 * expressions and not as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "simplify/assumptions.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::parse_text;

// x*x^-1 as a node of two factors; the canonical product would already cancel it.
Expr raw_x_over_x(Context& ctx) {
    const Expr x = ctx.make_symbol("x");
    ExprNode proto;
    // Filling the node by hand and interning it skips ctx.mul, so both factors are still there for
    // the rewrite to find.
    proto.kind = ExprKind::Mul;
    proto.children.assign(std::vector<Expr>{x, ctx.make_raw_pow(x, ctx.minus_one())});
    return ctx.intern(proto);
}

TEST(Assumptions, Query) {
    using enum SignFact;
    constexpr Truth N = Truth::no, U = Truth::undecided, Y = Truth::yes;
    struct Case {
        std::vector<SignFact> recorded;
        Truth positive_, nonnegative_, negative_, nonzero_;
    };
    // A recorded fact answers yes only to its own question. positive and negative rule each other
    // out and nonnegative rules out negative, yet {positive} alone leaves nonnegative and nonzero
    // undecided.
    const Case cases[] = {
        {{positive}, Y, U, N, U},
        {{nonnegative}, U, Y, N, U},
        {{negative}, N, U, Y, U},
        {{nonzero}, U, U, U, Y},
        {{negative, nonzero}, N, U, Y, Y},
        {{}, U, U, U, U},  // an entry without facts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded.size());
        Assumptions a;
        // operator[] creates the entry for x even when the row records nothing, which is why
        // assumptions_empty is false below for the last row too.
        auto& set = a.by_symbol["x"];
        for (SignFact f : c.recorded) set.insert(static_cast<std::int32_t>(f));
        EXPECT_EQ(query_sign(a, "x", positive), c.positive_);
        EXPECT_EQ(query_sign(a, "x", nonnegative), c.nonnegative_);
        EXPECT_EQ(query_sign(a, "x", negative), c.negative_);
        EXPECT_EQ(query_sign(a, "x", nonzero), c.nonzero_);
        for (SignFact f : {positive, nonnegative, negative, nonzero}) EXPECT_EQ(query_sign(a, "y", f), U);
        EXPECT_FALSE(assumptions_empty(a));
    }
    EXPECT_TRUE(assumptions_empty(Assumptions{}));
}

TEST(Assumptions, Rewrite) {
    Context ctx;
    using enum SignFact;
    struct Case {
        std::vector<SignFact> recorded;
        const char* sqrt_of_square;  // sqrt(x^2)
        const char* abs_x;           // abs(x)
        const char* x_over_x;        // x*x^-1 built as two factors; nullptr: kept
    };
    const Case cases[] = {
        {{positive}, "x", "x", nullptr},
        {{nonnegative}, "x", "x", nullptr},
        {{negative}, "-x", "-x", nullptr},
        {{nonzero}, "sqrt(x^2)", "abs(x)", "1"},
        {{}, "sqrt(x^2)", "abs(x)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abs_x);
        Assumptions a;
        // Here a row without facts never reaches operator[], so its Assumptions has no entry at
        // all.
        for (SignFact f : c.recorded) a.by_symbol["x"].insert(static_cast<std::int32_t>(f));
        EXPECT_EQ(apply_assumptions(ctx, parse_text(ctx, "sqrt(x^2)"), a), parse_text(ctx, c.sqrt_of_square));
        EXPECT_EQ(apply_assumptions(ctx, parse_text(ctx, "abs(x)"), a), parse_text(ctx, c.abs_x));
        // Deeper in the tree, and never for a base or argument that is not a symbol.
        EXPECT_EQ(apply_assumptions(ctx, parse_text(ctx, "y + sin(abs(x))"), a),
                  parse_text(ctx, std::string("y + sin(") + c.abs_x + ")"));
        for (const char* kept : {"sqrt((x+1)^2)", "abs(2*x)", "abs(y)", "sqrt(x^4)"}) {
            const Expr e = parse_text(ctx, kept);
            EXPECT_EQ(apply_assumptions(ctx, e, a), e) << kept;
        }
        // Only nonzero licenses x*x^-1 = 1; the nullptr rows, positive and negative among them,
        // expect what ctx.mul makes of the same two factors.
        const Expr q = raw_x_over_x(ctx);
        const Expr got = apply_assumptions(ctx, q, a);
        if (c.x_over_x)
            EXPECT_EQ(got, parse_text(ctx, c.x_over_x));
        else  // rebuilt through the canonical product
            EXPECT_EQ(got, ctx.mul({q.children()[0], q.children()[1]}));
    }
}

}  // namespace
}  // namespace orvanel
