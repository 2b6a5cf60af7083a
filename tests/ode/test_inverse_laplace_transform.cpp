// The inverse Laplace transform: documented forms, every answer against
// quadrature of its forward integral and against SymPy's inverse (stored as
// data), the way back through the forward rules, and the images it must
// decline rather than answer wrongly.
#include <gtest/gtest.h>

#include <string>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/inverse_laplace_transform.h"
#include "ode/laplace_transform.h"
#include "transform_test_util.h"

namespace orvanel::test {
namespace {

Expr ilaplace(Context& ctx, const Expr& F, const std::string& s = "s") {
    Expr out;
    return inverse_laplace_transform(out, ctx, F, "t", s);
}
Expr ilaplace(Context& ctx, const std::string& F, const std::string& s = "s") {
    return ilaplace(ctx, ctx.parse(F), s);
}

TEST(InverseLaplaceTransform, DocumentedForms) {
    Context ctx;
    struct Case {
        const char* image;
        const char* f;
    };
    const Case cases[] = {
        {"1/(s^2+2*s+5)", "1/2*exp(-t)*sin(2*t)"},
        {"1/(s*(s^2+1))", "1 - cos(t)"},
        {"s^-1*(s^2+1)^-1", "1 - cos(t)"},
        {"1/s", "1"},
        {"1/s^3", "1/2*t^2"},
        {"3/s", "3"},
        {"3/s^2", "3*t"},
        {"2*x/s", "2*x"},
        {"1/(s-2)", "exp(2*t)"},
        {"1/(s+1)^2", "t*exp(-t)"},
        {"1/(s-x)", "exp(x*t)"},
        {"s/(s^2+4)", "cos(2*t)"},
        {"1/(s^2+4)", "1/2*sin(2*t)"},
        {"5*s/(s^2-9)", "5*cosh(3*t)"},
        {"1/(s^2-4)", "1/2*sinh(2*t)"},
        {"x/(s^2+1)", "x*sin(t)"},
        {"1/(s^2+2)", "sqrt(2)^-1*sin(t*sqrt(2))"},
        {"s/(s^2+2*s+5)", "(-1/2*sin(2*t) + cos(2*t))*exp(-t)"},
        {"1/s + 1/s^2", "1 + t"},
        {"2/(s-3)", "2*exp(3*t)"},
        {"1/(s^2+4)^2", "1/16*sin(2*t) - 1/8*t*cos(2*t)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(to_string(ilaplace(ctx, c.image)), c.f);
    }
    // The transform variable may be named t itself.
    EXPECT_EQ(to_string(ilaplace(ctx, "1/(t-2)", "t")), "exp(2*t)");
}

// Images with SymPy 1.14's inverse (Heaviside(t) read as 1 for t > 0).
struct PeerPair {
    const char* image;
    const char* sympy;
};
const PeerPair kPeerPairs[] = {
    {"1/s^3", "t^2/2"},
    {"3/s^2", "3*t"},
    {"1/(s-2)", "exp(2*t)"},
    {"1/(s+1)^2", "t*exp(-t)"},
    {"s/(s^2+4)", "cos(2*t)"},
    {"5*s/(s^2-9)", "5*cosh(3*t)"},
    {"1/(s^2-4)", "sinh(2*t)/2"},
    {"1/(s^2+2)", "sqrt(2)*sin(sqrt(2)*t)/2"},
    {"1/(s^2+2*s+5)", "exp(-t)*sin(2*t)/2"},
    {"s/(s^2+2*s+5)", "(-sin(2*t)/2 + cos(2*t))*exp(-t)"},
    {"1/((s-1)*(s-2))", "(exp(t) - 1)*exp(t)"},
    {"1/s+1/s^2", "t + 1"},
    {"1/(s*(s^2+1))", "1 - cos(t)"},
    {"2/(s-3)", "2*exp(3*t)"},
    {"1/(2*s+1)", "exp(-t/2)/2"},
    {"1/(s^2+4)^2", "-t*cos(2*t)/8 + sin(2*t)/16"},
    {"s/(s^2+4)^2", "t*sin(2*t)/4"},
    {"1/(s^2+3*s+2)", "(exp(t) - 1)*exp(-2*t)"},
    {"1/(s^2+2*s+1)", "t*exp(-t)"},
    {"(3*s+7)/(s^2-2*s+5)", "(5*sin(2*t) + 3*cos(2*t))*exp(t)"},
    {"1/(s^3+1)", "(-2*exp(3*t/2)*cos(sqrt(3)*t/2 + pi/3) + 1)*exp(-t)/3"},
    {"(s^2+1)/(s*(s+1)^2*(s-2))", "(12*t + (5*exp(2*t) - 9)*exp(t) + 4)*exp(-t)/18"},
    {"1/((s^2+1)*(s^2+4))", "sin(t)/3 - sin(2*t)/6"},
    {"1/(s^2*(s^2+9))", "t/9 - sin(3*t)/27"},
    {"1/((s+1)^2+1)^2", "(-t*cos(t) + sin(t))*exp(-t)/2"},
    {"1/(s^4-1)", "-sin(t)/2 + sinh(t)/2"},
    {"1/(s^2-2*s-1)", "sqrt(2)*exp(t)*sinh(sqrt(2)*t)/2"},
    {"(2*s^2+3)/((s^2+1)^2*(s-1))", "sqrt(2)*t*cos(t + pi/4)/4 + 5*exp(t)/4 - 3*sin(t)/2 - 5*cos(t)/4"},
    {"7/(3*s^2+2*s+1)", "7*sqrt(2)*exp(-t/3)*sin(sqrt(2)*t/3)/2"},
};

TEST(InverseLaplaceTransform, AnswersMatchQuadratureAndPeer) {
    Context ctx;
    for (const PeerPair& p : kPeerPairs) {
        SCOPED_TRACE(p.image);
        const Expr F = ctx.parse(p.image);
        const Expr f = ilaplace(ctx, F);
        ASSERT_FALSE(contains_call_named(f, "InverseLaplaceTransform")) << to_string(f);
        for (const Complex s : {Complex(8, 0), Complex(11, 3)})
            EXPECT_TRUE(near(laplace_integral(f, "t", s), evaluate(F, {{"s", s}}), 1e-9)) << to_string(f);
        const Expr peer = ctx.parse(p.sympy);
        for (const double t : {0.4, 1.3, 2.2})
            EXPECT_TRUE(near(evaluate(f, {{"t", t}}), evaluate(peer, {{"t", t}}), 1e-11)) << to_string(f);
    }
}

TEST(InverseLaplaceTransform, HigherPolesAndForwardRoundTrip) {
    Context ctx;
    // Repeated quadratic factors, the shifted and hyperbolic forms, with and
    // without a numerator of degree one.
    const char* const images[] = {"(s+2)/(s^2+s+1)^3", "1/(s^2+1)^5", "s^3/(s^2+4)^4", "(s-1)/((s^2-2)^2*(s+3))",
                                  "1/(s^6)", "3*x/(s^2+2*s+5)", "(s+1)/(s^2+2*s+5)", "1/(s^2*(s-1)^3)"};
    for (const char* text : images) {
        SCOPED_TRACE(text);
        const Expr F = ctx.parse(text);
        const Expr f = ilaplace(ctx, F);
        ASSERT_FALSE(contains_call_named(f, "InverseLaplaceTransform")) << to_string(f);
        EXPECT_TRUE(free_of(f, "s"));
        for (const Complex s : {Complex(8, 0), Complex(6, -2)}) {
            const Values at{{"s", s}, {"x", Complex(0.7, 0)}};
            EXPECT_TRUE(near(laplace_integral(f, "t", s, 40, {{"x", 0.7}}), evaluate(F, at), 1e-9)) << to_string(f);
        }
        // Where the forward rules reach the answer, they give the image back.
        Expr image;
        laplace_transform(image, ctx, f, "t", "s");
        if (contains_call_named(image, "LaplaceTransform")) continue;
        for (const Complex s : {Complex(8, 0), Complex(3, 5)})
            EXPECT_TRUE(near(evaluate(image, {{"s", s}, {"x", 0.7}}), evaluate(F, {{"s", s}, {"x", 0.7}}), 1e-11));
    }
}

TEST(InverseLaplaceTransform, DeclinesRatherThanAnswerWrongly) {
    Context ctx;
    // Each of these comes back as InverseLaplaceTransform(F, s, t) unchanged:
    // no rule, a factor holding s in a foreign form, a polynomial part (a
    // distribution), an irreducible cubic, t as a parameter, orders past the bound.
    const char* const images[] = {
        "5", "0", "s", "s^(-1/2)", "exp(-s)/s", "sin(s)/s", "exp(-s)/(s^2+1)", "s^2/(s^2+1)", "(s^2+1)/(s^2+4)",
        "1/(s^3-2)", "1/(s+x)", "1/(s^2+x)", "s*x/(s-1)^(1/2)", "1/(s-t)", "t/s", "1/s^5000", "1/(s-1)^5000",
        "1/(s^2+1)^30", "log(s)/(s^2+1)", "1/(s^2+4)^2 + exp(-s)"};
    for (const char* text : images) {
        SCOPED_TRACE(text);
        const Expr F = ctx.parse(text);
        const Expr r = ilaplace(ctx, F);
        if (std::string(text) == "1/(s^2+4)^2 + exp(-s)") {
            // A sum keeps the call for the one term no rule takes.
            EXPECT_EQ(to_string(r), "1/16*sin(2*t) - 1/8*t*cos(2*t) + InverseLaplaceTransform(exp(-s), s, t)");
            continue;
        }
        ASSERT_EQ(r.kind(), ExprKind::Function) << to_string(r);
        EXPECT_EQ(r.name(), "InverseLaplaceTransform");
        EXPECT_EQ(r.children()[0], F);
    }
}

}  // namespace
}  // namespace orvanel::test
