// The Laplace transform: the documented result forms, every closed form
// against quadrature of the defining integral, the shapes that stay
// unevaluated, and the way back through the inverse transform.
#include <gtest/gtest.h>

#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "ode/inverse_laplace_transform.h"
#include "ode/laplace_transform.h"
#include "transform_test_util.h"

namespace orvanel::test {
namespace {

// Parses and transforms in the one context, with the image variable fixed to s, so expected images
// are written in s whatever name the time variable has.
Expr laplace(Context& ctx, const std::string& f, const std::string& t = "t") {
    Expr out;
    return laplace_transform(out, ctx, ctx.parse(f), t, "s");
}

// Looks at the outermost node alone. A sum such as s^-1 + LaplaceTransform(exp(t^2), t, s) gives
// false here, so tests that must rule out a call at any depth use contains_call_named instead.
bool unevaluated_call(const Expr& r) { return r.kind() == ExprKind::Function && r.name() == "LaplaceTransform"; }

// Functions every rule family covers, with an exponential rate below 4.
const char* const kPairs[] = {
    "1", "5/2", "t^3", "t^7", "exp(-2*t)", "exp(3*t)", "sin(3*t)", "cos(t/2)", "sinh(2*t)", "cosh(3*t)",
    "3*sin(t)", "-2*cos(4*t)", "sin(t)^2", "cos(2*t)^2", "t*exp(t)", "3*t^2*exp(-t)", "t^4*exp(2*t)/5",
    "exp(2*t)*sin(3*t)", "exp(-t)*cos(t)", "-exp(t/2)*sin(t)/3", "exp(t)*sin(2*t)*cos(2*t)",
    "exp(t)*sin(t)^2", "exp(-2*t)*cos(3*t)^2", "t^2*sin(t)", "t*cos(2*t)", "2*t*sin(t)", "t^6*cos(t)",
    "t^3*sin(2*t)", "sin(t)*cos(t)", "sin(t)*sin(3*t)", "cos(2*t)*cos(5*t)", "sin(2*t)*cos(3*t)",
    "4*cos(t)*sin(t/2)", "sin(2*t)*sin(2*t)", "exp(-t) + t^2 - 3*sinh(t)", "exp(-3*t)/2 + 7*t*exp(-t)",
    "t^5*sin(t)/120 + cos(3*t)^2"};

TEST(LaplaceTransform, DocumentedForms) {
    Context ctx;
    struct Case {
        const char* f;
        const char* image;
    };
    // Images are compared as printed text, so these rows fix term order and factoring as well as
    // the value. For exp(t)*sin(2*t)*cos(2*t), the product is sin(4*t)/2 with image 2/(16 + s^2),
    // and the factor exp(t) then replaces s by s - 1.
    const Case cases[] = {
        {"5", "5*s^-1"},
        {"0", "0"},
        {"t^3", "6*s^-4"},
        {"exp(-2*t)", "(2 + s)^-1"},
        {"exp(t)", "(-1 + s)^-1"},
        {"sin(3*t)", "3*(9 + s^2)^-1"},
        {"cos(t)", "s*(1 + s^2)^-1"},
        {"sinh(2*t)", "2*(-4 + s^2)^-1"},
        {"3*sin(t)", "3*(1 + s^2)^-1"},
        {"sin(t)^2", "1/2*(s^-1 - s*(4 + s^2)^-1)"},
        {"exp(-2*t)*sin(3*t)", "3*(9 + (2 + s)^2)^-1"},
        {"3*t^2*exp(-t)", "6*(1 + s)^-3"},
        {"t^2*sin(t)", "2*(1 + s^2)^-3*(-1 + 3*s^2)"},
        {"exp(t)*sin(2*t)*cos(2*t)", "2*(16 + (-1 + s)^2)^-1"},
        {"sin(t)*sin(3*t)", "1/2*(s*(4 + s^2)^-1 - s*(16 + s^2)^-1)"},
        {"exp(t^2) + 1", "s^-1 + LaplaceTransform(exp(t^2), t, s)"},
        {"3*t", "3*s^-2"},
        {"t", "s^-2"},
        {"t*exp(2*t)", "(-2 + s)^-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(to_string(laplace(ctx, c.f)), c.image);
    }
}

TEST(LaplaceTransform, ClosedFormsMatchQuadrature) {
    Context ctx;
    // The exponential rates in the table reach 3, so at a real part of 5 the slowest integrand
    // still decays like exp(-2*t) and the integral converges. A new entry with a rate of 5 or more
    // would need larger sample points.
    for (const char* f_text : kPairs) {
        SCOPED_TRACE(f_text);
        const Expr f = ctx.parse(f_text);
        const Expr F = laplace(ctx, f_text);
        ASSERT_FALSE(contains_call_named(F, "LaplaceTransform")) << to_string(F);
        // The point with an imaginary part checks the image off the real axis too, where an error
        // in a quadratic factor shows in both parts of the value.
        for (const Complex s : {Complex(5, 0), Complex(6.5, 0), Complex(5, 2)})
            EXPECT_TRUE(near(evaluate(F, {{"s", s}}), laplace_integral(f, "t", s), 1e-9))
                << to_string(F) << " at s = " << s;
    }
}

TEST(LaplaceTransform, ShapesWithoutRuleStayUnevaluated) {
    Context ctx;
    // Several entries sit just past a form that kPairs covers: t^6*cos(t) has a closed image and
    // t^7*sin(t) stays a call, and sin(t)^2 is covered but sin(t)^3 is not. Extending a rule means
    // moving its entry to the other table.
    const char* const inputs[] = {
        "t^(1/2)", "t^(-1)", "exp(a*t)", "sin(t^2)", "exp(2*t + 1)", "sin(t)^3", "t^7*sin(t)",
        "sin(t)*sin(2*t)*sin(3*t)", "exp(t)*sin(t)*cos(2*t)", "t*exp(t^2)", "exp(t)*sin(a*t)", "t^(-1)*exp(t)",
        "t^5000", "t^5000*exp(t)", "Heaviside(t)", "a", "log(t)"};
    for (const char* f : inputs) {
        SCOPED_TRACE(f);
        const Expr r = laplace(ctx, f);
        EXPECT_TRUE(unevaluated_call(r)) << to_string(r);
        // The first argument must equal a fresh parse of the input, so a rule that gives up
        // halfway may not leave a partly rewritten function in the call.
        EXPECT_EQ(r.children()[0], ctx.parse(f));
    }
}

TEST(LaplaceTransform, InverseGivesTheFunctionBack) {
    Context ctx;
    for (const char* f_text : kPairs) {
        SCOPED_TRACE(f_text);
        const Expr f = ctx.parse(f_text);
        Expr back;
        // The image goes straight from the forward rules into the inverse ones, so both sets must
        // agree on the forms they write and read.
        inverse_laplace_transform(back, ctx, laplace(ctx, f_text), "t", "s");
        ASSERT_FALSE(contains_call_named(back, "InverseLaplaceTransform")) << to_string(back);
        // Values are compared, not text, because a product such as sin(t)*cos(t) may come back as
        // a single sine of 2*t.
        for (const double t : {0.3, 1.7, 2.9})
            EXPECT_TRUE(near(evaluate(back, {{"t", t}}), evaluate(f, {{"t", t}}), 1e-10)) << to_string(back);
    }
}

TEST(LaplaceTransform, VariablesAndAliasing) {
    Context ctx;
    EXPECT_EQ(to_string(laplace(ctx, "exp(-x)", "x")), "(1 + s)^-1");
    // With x as the time variable, t is an ordinary symbol.
    EXPECT_TRUE(unevaluated_call(laplace(ctx, "sin(t)", "x")));
    Expr e = ctx.parse("cos(2*t)");
    // The same object is source and destination, so the transform must finish reading its input
    // before it writes the result.
    laplace_transform(e, ctx, e, "t", "s");
    EXPECT_EQ(to_string(e), "s*(4 + s^2)^-1");
    Expr out;
    // A try block is used so that the error code can be checked too; the ADD_FAILURE line is
    // reached only when nothing was thrown.
    try {
        laplace_transform(out, ctx, ctx.parse("t^2"), "t", "");
        ADD_FAILURE() << "an empty transform variable was accepted";
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), kErrInvalidArgument);
    }
}

}  // namespace
}  // namespace orvanel::test
