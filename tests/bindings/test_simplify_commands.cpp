// simplify and subs: the replacement finds names and subexpressions, not text
// that happens to match.
#include <gtest/gtest.h>

#include <string>

#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "simplify/parse_simplify_cached.h"

namespace {

std::string simplified(const std::string& text) {
    return orvanel::to_string(orvanel::parse_simplify_cached(orvanel::unit_context(), text));
}

TEST(SimplifyCommands, SimplifyAndSubs) {
    EXPECT_EQ(orvanel::simplify_text("sin(x)^2 + cos(x)^2"), "1");
    EXPECT_EQ(orvanel::simplify_text("(x"), "(x");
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

}  // namespace
