/*
 * Tests evaluate_complex, which turns an exact expression into a multiprecision complex number, or
 * gives no value when it cannot. Known principal values, refused inputs and a variable binding
 * come first; random real radicals are then compared with evaluate_bigfloat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "poly/poly_test_util.h"
#include "simplify/eval_bigfloat.h"
#include "solve/complex_mp.h"

namespace orvanel {
namespace {

// Evaluates at 200 bits and only then narrows to double, which leaves ample room under the
// caller's 1e-14 tolerance. A missing value is recorded as a failure and yields 0, so the
// remaining cases still run.
std::complex<double> eval(Context& ctx, const std::string& text) {
    const auto z = evaluate_complex(ctx.parse(text), {}, 200);
    EXPECT_TRUE(z.has_value()) << text;
    return z ? std::complex<double>(z->real_double(), z->imag_double()) : std::complex<double>();
}

// Principal branches: the square root of a negative real is on the positive imaginary axis,
// the cube root of -8 is 1 + sqrt(3) i, and I is the imaginary unit.
TEST(ComplexMp, PrincipalValues) {
    struct Case {
        const char* text;
        std::complex<double> value;
    };
    const double r3 = std::sqrt(3.0);
    // For example, (-8)^(-2/3) has size 1/4 and angle -2*Pi/3, which gives -1/8 - sqrt(3)/8 i.
    const Case cases[] = {
        {"sqrt(-4)", {0, 2}},
        {"(-8)^(1/3)", {1, r3}},
        {"(-8)^(-2/3)", {-0.125, -r3 / 8}},
        {"(1 + I)^(-2)", {0, -0.5}},
        {"sqrt(-1)*sqrt(-1)", {-1, 0}},
        {"sqrt(sqrt(-1))", {std::sqrt(0.5), std::sqrt(0.5)}},
        {"(-1/2 + 1/2*sqrt(-3))^3", {1, 0}},
        {"(3 - 4*I)^(1/2)", {2, -1}},
        {"2^(1/3)*Pi()", {std::cbrt(2.0) * M_PI, 0}},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = eval(ctx, c.text);
        EXPECT_NEAR(v.real(), c.value.real(), 1e-14);
        EXPECT_NEAR(v.imag(), c.value.imag(), 1e-14);
    }
}

TEST(ComplexMp, UnsupportedNodesGiveNoValue) {
    Context ctx;
    // The first and third texts hold names without a binding, sin is not supported, and the last
    // two raise zero to a negative power.
    for (const char* t : {"y + 1", "sin(2)", "x^y", "0^(-1)", "(1 - 1)^(-1/2)"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(evaluate_complex(ctx.parse(t), {}, 128).has_value());
    }
    ComplexBindings b;
    b.insert_or_assign("y", ComplexMp(Rational(3), 128));
    const auto v = evaluate_complex(ctx.parse("y^2 + 1"), b, 128);
    ASSERT_TRUE(v.has_value());
    // Exact comparison works because 3^2 + 1 = 10 needs no rounding at 128 bits.
    EXPECT_EQ(v->real_double(), 10.0);
}

// On real radical expressions with positive radicands the complex evaluator and the real
// evaluator agree.
TEST(ComplexMp, AgreesWithRealEvaluation) {
    std::mt19937_64 rng(test::seed("AgreesWithRealEvaluation"));
    std::uniform_int_distribution<int> pick(1, 40), sign(0, 1);
    Context ctx;
    for (int i = 0; i < 50 * test::iterations(); ++i) {
        std::string t = "(" + std::to_string(pick(rng)) + "/" + std::to_string(pick(rng)) + ")^(1/3) ";
        t += sign(rng) ? "+ " : "- ";
        t += "sqrt(" + std::to_string(pick(rng)) + ")*(" + std::to_string(pick(rng)) + " + sqrt(" +
             std::to_string(pick(rng)) + "))^(-2/5)";
        SCOPED_TRACE(t);
        const Expr e = ctx.parse(t);
        const auto z = evaluate_complex(e, {}, 256);
        ASSERT_TRUE(z.has_value());
        EXPECT_NEAR(z->real_double(), evaluate_bigfloat(e, {}, 256).to_double(), 1e-13);
        // With positive radicands no step leaves the real axis, so the imaginary part has to be
        // exactly zero, not merely small.
        EXPECT_EQ(z->imag_double(), 0.0);
    }
}

}  // namespace
}  // namespace orvanel
