// Fourier transforms and their inverse: one-sided pairs against quadrature of
// the integral over [0, oo), the Gaussian and the Lorentzian against the whole
// line, the documented forms of the limits that do not converge absolutely,
// and the functions and images that must stay unevaluated.
#include <gtest/gtest.h>

#include <string>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/fourier_transform.h"
#include "transform_test_util.h"

namespace orvanel::test {
namespace {

// Function texts are parsed, transformed and judged either numerically, against quadrature at
// sample points, or literally, against the printed form. The forward kernel is exp(-I w x) and the
// inverse carries the factor 1/(2 Pi), so each direction can be checked by integrating the other
// way. Input without a transform must come back as an unevaluated call around the original
// expression. Both helpers fix the symbol w for the frequency, and the inverse answers in t.
Expr fourier(Context& ctx, const std::string& f, const std::string& x = "x") {
    Expr out;
    return fourier_transform(out, ctx, ctx.parse(f), x, "w");
}

Expr ifourier(Context& ctx, const std::string& F) {
    Expr out;
    return inverse_fourier_transform(out, ctx, ctx.parse(F), "t", "w");
}

// The integral of f(x) exp(-I w x) over [lo, hi].
Complex fourier_integral(const Expr& f, const std::string& x, double w, double lo, double hi, Values at = {}) {
    // The by-value map lets the integrand rebind x at each node without touching the caller's
    // bindings. The count grows with the interval, four per unit length: [0, 60] gives 240.
    return integrate(
        [&](double v) {
            at[x] = v;
            return evaluate(f, at) * std::exp(Complex(0, -w * v));
        },
        lo, hi, static_cast<int>((hi - lo) * 4));
}

TEST(FourierTransform, OneSidedPairsMatchQuadrature) {
    Context ctx;
    const char* const functions[] = {"exp(-2*x)", "3*exp(-x)", "exp(-x)*sin(x)", "exp(-2*x)*cos(3*x)",
                                     "x*exp(-x)", "x^2*exp(-3*x)", "exp(-x)*sin(x)^2", "exp(-x) - 2*exp(-3*x)",
                                     "exp(-x/2)*sin(x)*cos(x)", "exp(y*x)"};
    for (const char* text : functions) {
        SCOPED_TRACE(text);
        const Expr f = ctx.parse(text);
        const Expr F = fourier(ctx, text);
        // An unevaluated call left in the image has no closed form to compare, so the test stops
        // before evaluating it.
        ASSERT_FALSE(contains_call_named(F, "FourierTransform")) << to_string(F);
        for (const double w : {0.7, 2.3, -1.1}) {
            // A negative y makes exp(y*x) decay; with y positive the integral over [0, oo) would
            // diverge. The slowest decay in the list, exp(-x/2), is about 1e-13 at the cut-off 60,
            // well below the tolerance 1e-9.
            const Values at{{"w", w}, {"y", -1.5}};
            EXPECT_TRUE(near(evaluate(F, at), fourier_integral(f, "x", w, 0, 60, {{"y", -1.5}}), 1e-9))
                << to_string(F) << " at w = " << w;
        }
    }
}

TEST(FourierTransform, WholeLinePairsMatchQuadrature) {
    Context ctx;
    for (const char* text : {"exp(-x^2)", "exp(-3*x^2)", "5*exp(-x^2/4)"}) {
        SCOPED_TRACE(text);
        const Expr F = fourier(ctx, text);
        for (const double w : {0.0, 0.9, -2.5})
            EXPECT_TRUE(near(evaluate(F, {{"w", w}}), fourier_integral(ctx.parse(text), "x", w, -20, 20), 1e-10))
                << to_string(F);
    }
    // The Lorentzian decays too slowly for the forward integral: its image is
    // integrated back, (1/(2 Pi)) times the integral of F(w) exp(I w x).
    for (const char* text : {"1/(x^2+4)", "1/(x^2+2)", "3/(x^2+1/4)"}) {
        SCOPED_TRACE(text);
        const Expr f = ctx.parse(text);
        const Expr F = fourier(ctx, text);
        ASSERT_FALSE(contains_call_named(F, "FourierTransform")) << to_string(F);
        for (const double x : {0.0, 0.8, 3.1}) {
            // The images decay like exp(-a*abs(w)) for a denominator x^2 + a^2. The smallest a
            // here is 1/2, which leaves exp(-50) at the ends, so cutting at 100 costs nothing
            // visible at 1e-10.
            const Complex back = integrate(
                [&](double w) { return evaluate(F, {{"w", w}}) * std::exp(Complex(0, w * x)); }, -100, 100, 800);
            EXPECT_TRUE(near(back / (2 * M_PI), evaluate(f, {{"x", x}}), 1e-10)) << to_string(F);
        }
    }
}

TEST(FourierTransform, DocumentedForms) {
    Context ctx;
    struct Case {
        const char* f;
        const char* image;
    };
    // The comparison is of printed text, so term order and unsimplified factors such as sqrt(1)^-1
    // or I^-4 are part of the expectation. Powers follow n!/(I*w)^(n+1): x^3 gives 6*I^-4*w^-4. In
    // the last row the sum is split and only the constant stays as a call.
    const Case cases[] = {
        {"exp(-2*x)", "(4 + w^2)^-1*(2 - I*w)"},
        {"3*exp(-x)", "3*(1 + w^2)^-1*(1 - I*w)"},
        {"sin(3*x)", "3*(9 - w^2)^-1"},
        {"cos(x)", "I*w*(1 - w^2)^-1"},
        {"x^3", "6*I^-4*w^-4"},
        {"x", "I^-2*w^-2"},
        {"exp(-x^2)", "sqrt(1)^-1*exp(-1/4*w^2)*sqrt(Pi())"},
        {"1/(x^2+4)", "sqrt(4)^-1*Pi()*exp(-sqrt(4)*abs(w))"},
        {"exp(-x) + 5", "(1 + w^2)^-1*(1 - I*w) + FourierTransform(5, x, w)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(to_string(fourier(ctx, c.f)), c.image);
    }
    // The integration variable is the one passed in, not a fixed x.
    EXPECT_EQ(to_string(fourier(ctx, "exp(-2*t)", "t")), "(4 + w^2)^-1*(2 - I*w)");
}

TEST(FourierTransform, UnevaluatedWithoutTransform) {
    Context ctx;
    // Numbers, shapes without a rule, functions that grow exponentially (the
    // integral diverges for every w), w as a parameter, powers past the bound.
    const char* const functions[] = {"5",           "exp(x)",      "sinh(x)",      "cosh(2*x)",
                                     "exp(2*x)*sin(x)", "t*exp(x)", "exp(2*x^2)", "exp(x^2)", "3*exp(x^2)",
                                     "1/(x^2-4)",   "sin(x+1)", "exp(-w*x)",   "x^5000",      "exp(3*x)"};
    for (const char* text : functions) {
        SCOPED_TRACE(text);
        const Expr r = fourier(ctx, text);
        ASSERT_EQ(r.kind(), ExprKind::Function) << to_string(r);
        EXPECT_EQ(r.name(), "FourierTransform");
        // The whole input must survive as the first argument, so for 3*exp(x^2) the factor 3 may
        // not be pulled out of the call.
        EXPECT_EQ(r.children()[0], ctx.parse(text));
    }
}

TEST(InverseFourierTransform, PairsMatchQuadrature) {
    Context ctx;
    // The rule is c/(w^2 + a^2) to c/(2a)*exp(-a*abs(t)). For 3/(w^2+4), a = 2 gives 3/4; for 9/4,
    // a = 3/2 gives 1/3.
    EXPECT_EQ(to_string(ifourier(ctx, "1/(w^2+1)")), "1/2*exp(-abs(t))");
    EXPECT_EQ(to_string(ifourier(ctx, "3/(w^2+4)")), "3/4*exp(-2*abs(t))");
    EXPECT_EQ(to_string(ifourier(ctx, "1/(w^2+9/4)")), "1/3*exp(-3/2*abs(t))");
    // Transforming the answer forward over the whole line gives the image back.
    for (const char* text : {"1/(w^2+1)", "3/(w^2+4)", "4/(w^2+4)", "1/(w^2+2)", "1/(w^2+9/4)", "x/(w^2+1/2)"}) {
        SCOPED_TRACE(text);
        const Expr F = ctx.parse(text);
        const Expr f = ifourier(ctx, text);
        ASSERT_FALSE(contains_call_named(f, "InverseFourierTransform")) << to_string(f);
        for (const double w : {0.0, 1.2, -3.4}) {
            // Here t is the integration variable and x a mere constant factor, bound to the same
            // 0.6 on both sides.
            const Complex forward = fourier_integral(f, "t", w, -60, 60, {{"x", 0.6}});
            EXPECT_TRUE(near(forward, evaluate(F, {{"w", w}, {"x", 0.6}}), 1e-10)) << to_string(f);
        }
    }
}

TEST(InverseFourierTransform, OtherImagesStayUnevaluated) {
    Context ctx;
    // These fall outside a w-free numerator over w^2 plus a positive number: 1/(w^2-1) has real
    // poles, the sign of x in w^2+x is unknown, and t is already the output variable. Sums are not
    // split here, although each term alone has an inverse.
    const char* const images[] = {"1/(w^2-1)",          "1/(2*w^2+1)", "1/(w^2+w+1)", "1/(w^2+1)^2",
                                  "1/(w^2+1)+1/(w^2+4)", "5",           "exp(-w^2)",   "w/(w^2+1)",
                                  "t/(w^2+1)",          "1/((w^2+1)*(w^2+4))", "1/(w^2+x)"};
    for (const char* text : images) {
        SCOPED_TRACE(text);
        const Expr r = ifourier(ctx, text);
        ASSERT_EQ(r.kind(), ExprKind::Function) << to_string(r);
        EXPECT_EQ(r.name(), "InverseFourierTransform");
        EXPECT_EQ(r.children()[0], ctx.parse(text));
    }
}

}  // namespace
}  // namespace orvanel::test
