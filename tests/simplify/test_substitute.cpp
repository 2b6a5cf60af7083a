#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "simplify/simplify_testing.h"
#include "simplify/substitute.h"

namespace orvanel {
namespace {

using testing::parse_text;

// Both routines give the same expression for one name: one keeps unchanged subtrees, the other
// rebuilds them, and interning makes the results the same node.
TEST(Substitute, OneSymbol) {
    Context ctx;
    struct Case {
        const char* in;
        const char* name;
        const char* value;
        const char* out;
    };
    const Case cases[] = {
        {"x^2 + y", "x", "z + 1", "(z + 1)^2 + y"},
        {"x^2", "x", "x + 1", "(x + 1)^2"},  // the value is not searched again
        {"sin(x)*exp(x*y)", "x", "2", "sin(2)*exp(2*y)"},
        {"sin(x)", "sin", "y", "sin(x)"},  // function names are not symbols
        {"x^2 + x + 1", "x", "3", "13"},    // the constructors fold numbers
        {"y + z", "x", "7", "y + z"},
        {"X + x", "x", "1", "X + 1"},  // names are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " at " + c.name + " = " + c.value);
        const Expr e = parse_text(ctx, c.in);
        const Expr v = parse_text(ctx, c.value);
        const Expr want = parse_text(ctx, c.out);
        EXPECT_EQ(to_string(substitute_symbol(ctx, e, c.name, v)), to_string(want));
        EXPECT_EQ(to_string(substitute_map(ctx, e, {{c.name, v}})), to_string(want));
    }
    const Expr e = parse_text(ctx, "y + z");
    EXPECT_EQ(substitute_symbol(ctx, e, "x", ctx.one()).get(), e.get());
    EXPECT_EQ(substitute_symbol(ctx, e, "", ctx.one()).get(), e.get());
}

// 0 into x^-1 hands 0^-1 to the canonical power constructor.
TEST(Substitute, ZeroIntoReciprocal) {
    Context ctx;
    const Expr e = parse_text(ctx, "x^-1");
    const Expr got = substitute_symbol(ctx, e, "x", ctx.zero());
    EXPECT_EQ(got, ctx.pow(ctx.zero(), ctx.minus_one()));
    EXPECT_EQ(substitute_map(ctx, e, {{"x", ctx.zero()}}), got);
}

TEST(Substitute, MapReplacesAllNamesAtOnce) {
    Context ctx;
    const Expr e = parse_text(ctx, "x^2 + 2*y + sin(x*y)");
    const std::unordered_map<std::string, Expr> swap{{"x", ctx.make_symbol("y")}, {"y", ctx.make_symbol("x")}};
    EXPECT_EQ(to_string(substitute_map(ctx, e, swap)), to_string(parse_text(ctx, "y^2 + 2*x + sin(y*x)")));
    const std::unordered_map<std::string, Expr> numbers{{"x", ctx.make_integer(2)}, {"y", ctx.make_integer(-3)}};
    EXPECT_EQ(to_string(substitute_map(ctx, parse_text(ctx, "x^2 + 2*y + x*y"), numbers)), "-8");
    // An empty map rebuilds the tree through the canonical constructors.
    EXPECT_EQ(substitute_map(ctx, e, {}), e);
}

}  // namespace
}  // namespace orvanel
