/*
 * Checks how the text of an equation becomes a list of coefficients and a forcing term, and how
 * its derivative notations are rewritten to diff(...) calls. Results are compared as printed text,
 * so the expected strings follow the printer's term order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_recognition.h"

namespace orvanel {
namespace {

// Prints the coefficients from y upwards and then the forcing, so y''+y=0 gives "[1, 0, 1] 0"; an
// empty list prints as "[]".
std::string coefficient_text(const std::vector<Expr>& c, const Expr& f) {
    std::string s = "[";
    for (std::size_t i = 0; i < c.size(); ++i) s += (i ? ", " : "") + to_string(c[i]);
    return s + "] " + to_string(f);
}

TEST(OdeRecognition, CoefficientsAndForcing) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Terms free of y end up on the right: x=1 has no coefficients and forcing 1 - x. Text without
    // '=' is taken as equal to zero.
    const Case cases[] = {
        {"y''+y=0", "[1, 0, 1] 0"},
        {"y'+2*y=sin(x)", "[2, 1] sin(x)"},
        {"y'=y", "[-1, 1] 0"},
        {"y'+y", "[1, 1] 0"},
        {"y'==y", "[-1, 1] 0"},
        {"D2y+y=0", "[1, 0, 1] 0"},
        {"Dy=x", "[0, 1] x"},
        {"x*(y'+y)=1", "[x, x] 1"},
        {"diff(y,x,2)-3*diff(y,x)+2*y=exp(x)", "[2, -3, 1] exp(x)"},
        {"diff(y,x,0)=2", "[1] 2"},
        {"x=1", "[] 1 - x"},
        {"D1y+y=0", "[1] -D1y"},  // D1y is no notation: a symbol, hence forcing
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Expr> coefficients;
        Expr forcing;
        ASSERT_TRUE(linear_ode_coefficients(ctx, c.text, "x", "y", coefficients, forcing));
        EXPECT_EQ(coefficient_text(coefficients, forcing), c.expected);
    }
}

TEST(OdeRecognition, NotLinear) {
    // Besides products, powers and functions of y, a derivative in a variable other than x and an
    // incomplete expression must give false too.
    const char* cases[] = {
        "y*y'=1", "y'^2=x", "sin(y)=0", "diff(y,t)=y", "y'=2*", "y''''''''''=0",  // ten apostrophes
        "diff(y,x,65)=0",  // beyond the largest order read
        "diff(y,x,100000000000000000000)=0",
    };
    Context ctx;
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        std::vector<Expr> coefficients;
        Expr forcing;
        EXPECT_FALSE(linear_ode_coefficients(ctx, c, "x", "y", coefficients, forcing));
    }
}

TEST(OdeRecognition, NotationRewrite) {
    // Order one is written without a third argument, so Dy and y' both become diff(y,t).
    EXPECT_EQ(normalize_derivative_notation("y''+D3y+Dy=y'", "t", "y"),
              "diff(y,t,2)+diff(y,t,3)+diff(y,t)=diff(y,t)");
    // Nine apostrophes are taken and the tenth is left behind.
    EXPECT_EQ(normalize_derivative_notation("u''''''''''", "x", "u"), "diff(u,x,9)'");
    Context ctx;
    EXPECT_EQ(derivative_order_of(ctx.parse("diff(y,x,3)"), "x", "y"), 3);
    EXPECT_EQ(derivative_order_of(ctx.parse("diff(y,x)"), "x", "y"), 1);
    // -1 means no match; an order of -1 in the text gives the same result.
    EXPECT_EQ(derivative_order_of(ctx.parse("diff(y,t)"), "x", "y"), -1);
    EXPECT_EQ(derivative_order_of(ctx.parse("diff(y,x,-1)"), "x", "y"), -1);
    // Any diff counts, even of z with no y present.
    EXPECT_TRUE(contains_y_or_diff(ctx.parse("sin(diff(z,x))"), "y"));
    EXPECT_FALSE(contains_y_or_diff(ctx.parse("sin(z)*x"), "y"));
}

}  // namespace
}  // namespace orvanel
