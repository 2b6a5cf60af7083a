// The exponential, error-function, Gaussian, substitution, hyperbolic, inverse-function,
// algebraic, polynomial-product and logarithmic rules, each called on its own: which integrands
// a rule answers and under which text, which it declines; every answer is differentiated back
// at random points. Random exponents and coefficients exercise the closed forms built from
// exact recurrences; the end of the file runs whole integrals through the entry.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "integrate/integrate.h"
#include "integrate/rule_table.h"
#include "integrate_testing.h"
#include "kernel/printer_infix.h"

namespace orvanel {
namespace {

using testing::derivative_mismatch;
using testing::parse_text;

// One row of a rule table. The rule is called directly and not through the dispatcher, so an
// answer or a decline here does not depend on which other rules exist or on their order. Both
// strings are literals, so the raw pointers stay valid for as long as the table is used.
struct Case {
    // Any rule fits here if it can be called with the context, the integrand and the variable name
    // and returns an optional result. An empty optional is how a rule declines.
    IntegrationRule rule;
    const char* integrand;
    // The test is on the pointer itself, so an empty string would demand an answer with an empty
    // text and would not count as a decline.
    const char* text;  // nullptr: the rule declines
};

// Each answering case must give ok (or, with special set, a special-function form) and the
// text, and its antiderivative must differentiate back to the integrand.
void check_cases(const std::vector<Case>& cases, const char* test_name, bool special = false) {
    // All rows of one call share this context, so each integrand and its answer live in the same
    // one. The random points come from a generator seeded with the test's name, which is why each
    // call passes a name of its own.
    Context ctx;
    std::mt19937_64 rng(testing::seed(test_name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = parse_text(ctx, c.integrand);
        const std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        // The streamed message is evaluated only when the expectation fails, so the empty optional
        // is not dereferenced on a correct decline. The continue keeps declining rows away from
        // the dereferences further down.
        if (!c.text) {
            EXPECT_FALSE(r.has_value()) << "answered " << to_string(r->antiderivative);
            continue;
        }
        // A fatal assertion is needed because the next lines dereference r. It returns from this
        // helper only: the remaining rows of the table are skipped, while the calling test goes on
        // to its next statement.
        ASSERT_TRUE(r.has_value());
        // The two flags are opposites for an answering rule. With special set, ok must be false
        // and non_elementary true, although the result still carries a usable antiderivative,
        // which the last check differentiates like any other.
        EXPECT_EQ(r->ok, !special);
        EXPECT_EQ(r->non_elementary, special);
        EXPECT_EQ(r->text, c.text);
        // An empty string means that the derivative agreed with the integrand. The text check
        // alone would accept a correct label on a wrong expression, so both are needed.
        EXPECT_EQ(derivative_mismatch(ctx, r->antiderivative, f, "x", rng), "");
    }
}

TEST(ElementaryRules, ErrorFunctions) {
    // The number after e is the rule's index in the table, so e79 further down is entry 79. Two
    // pointers can share one auto declaration only because the rules have the same function type;
    // a rule with another signature would not compile here.
    const auto e4 = &integrate_exp_times_erf, e5 = &integrate_gaussian_times_erf;
    const auto e31 = &integrate_erf_erfc, e32 = &integrate_x_erf_and_erf_squared;
    // The shift by 1/2 in the first answer comes from completing the square. Differentiating
    // e^x·erf(x) leaves an extra (2/√π)·e^(x−x²), and since 1/4 − (x−1/2)² = x − x², the second
    // term removes exactly that. The declined rows show that these formulas hold for unit scale
    // only: exp(2*x) or erf(2*x) would need other constants. A constant factor, as in 3*erf(x), is
    // declined as well.
    check_cases(
        {
            {e4, "exp(x)*erf(x)", "∫e^x·erf(x) dx = e^x·erf(x) − e^{1/4}erf(x−1/2)"},
            {e4, "erf(x)*exp(x)", "∫e^x·erf(x) dx = e^x·erf(x) − e^{1/4}erf(x−1/2)"},
            {e4, "exp(x)*erfc(x)", "∫e^x·erfc(x) dx = e^x·erfc(x) + e^{1/4}erf(x−1/2)"},
            {e4, "exp(2*x)*erf(x)", nullptr},
            {e4, "exp(x)*erf(2*x)", nullptr},
            {e5, "exp(-x^2)*erf(x)", "∫e^{−x²}erf dx = (√π/4)erf²"},
            {e5, "exp(-x^2)*erfc(x)", "∫e^{−x²}erfc dx = −(√π/4)erfc²"},
            {e5, "exp(-2*x^2)*erf(x)", nullptr},
            {e5, "exp(x^2)*erf(x)", nullptr},
            {e31, "erf(x)", "∫erf(x) dx = x·erf(x) + e^{-x²}/√π"},
            {e31, "erfc(x)", "∫erfc(x) dx = x·erfc(x) − e^{-x²}/√π"},
            {e31, "erf(2*x)", nullptr},
            {e31, "erf(y)", nullptr},
            {e31, "erfi(x)", nullptr},
            {e31, "3*erf(x)", nullptr},
            {e32, "x*erf(x)", "∫x·erf(x) dx = x²erf/2 + xe^{−x²}/(2√π) − erf/4"},
            {e32, "erf(x)^2", "∫erf²(x) dx = x·erf² + (2/√π)e^{−x²}erf − (√2/√π)erf(√2x)"},
            {e32, "x^2*erf(x)", nullptr},
            {e32, "x*erfc(x)", nullptr},
            {e32, "erf(x)^3", nullptr},
        },
        "ElementaryRules.ErrorFunctions");
}

TEST(ElementaryRules, Exponentials) {
    // Entry 12 needs a further factor in e^x besides e^x itself, so plain exp(x) is declined. In
    // the second row e^(2x)·e^x dx becomes u² du, which leaves the rational integrand u²/(1+u)².
    const auto e12 = &integrate_exp_substitution, e34 = &integrate_exp_times_log, e67 = &integrate_exp_times_trig_squared;
    // The Ei answers are expected with ok true, so ok does not promise a result free of special
    // functions. For the squared trigonometric rows, sin²(2x) = (1 − cos(4x))/2 turns
    // exp(3x)·sin²(2x) into a plain exponential and an exponential times a cosine, with
    // denominators 3 and 3² + 4² = 25.
    check_cases(
        {
            {e12, "exp(x)*(1 + exp(x))^(-1)", "∫R(e^x)·e^x dx via u=e^x substitution"},
            {e12, "exp(x)*exp(2*x)*(1 + exp(x))^(-2)", "∫R(e^x)·e^x dx via u=e^x substitution"},
            {e12, "exp(x)", nullptr},
            {e12, "exp(x)*x", nullptr},
            {e12, "exp(x)*exp(x^2)", nullptr},
            {e12, "sin(x)*cos(x)", nullptr},
            {e34, "exp(x)*log(x)", "∫e^(ax)·log(x) dx = e^(ax)·log(x)/a − Ei(ax)/a"},
            {e34, "log(x)*exp(-3*x)", "∫e^(ax)·log(x) dx = e^(ax)·log(x)/a − Ei(ax)/a"},
            {e34, "exp(2*y)*log(x)", nullptr},
            {e34, "exp(x)*log(2*x)", nullptr},
            {e34, "3*exp(x)*log(x)", nullptr},
            {e67, "exp(3*x)*sin(2*x)^2", "∫e^(ax)·sin²(bx) dx"},
            {e67, "exp(-x)*cos(5*x)^2", "∫e^(ax)·cos²(bx) dx"},
            {e67, "exp(x)*sin(x)^3", nullptr},
            {e67, "5*exp(x)*sin(x)^2", nullptr},
            {e67, "exp(x^2)*sin(x)^2", nullptr},
        },
        "ElementaryRules.Exponentials");
}

TEST(ElementaryRules, PowerTimesGaussian) {
    const auto r = &integrate_power_times_gaussian;
    // An odd power leaves a polynomial in x² beside x dx, so the answer needs no error function.
    // For x^3·exp(−2x²) it is −(2x² + 1)·exp(−2x²)/8.
    const char* odd = "∫x^n·e^{c·x²} dx (u = |c|x² substitution)";
    // Each integration by parts lowers an even power by two until the bare Gaussian is left, which
    // gives erf for negative c and erfi for positive c. For x²·exp(−x²) the result is
    // −x·exp(−x²)/2 + (√π/4)·erf(x).
    const char* even = "∫x^{2k}·e^{c·x²} dx (IBP + erf/erfi)";
    // The power must be a positive integer within the cap and the exponent a pure multiple of x².
    // A shifted exponent such as x² + 1, a second exponential or a numeric factor makes the rule
    // decline. Both orders of the factors appear because the answer must not depend on how the
    // product was typed.
    check_cases(
        {
            {r, "x*exp(-x^2)", odd},
            {r, "x^3*exp(x^2)", odd},
            {r, "exp(-2*x^2)*x^3", odd},
            {r, "x^2*exp(-x^2)", even},
            {r, "x^4*exp(-x^2)", even},
            {r, "x^6*exp(3/2*x^2)", even},
            {r, "3*x*exp(x^2)", nullptr},
            {r, "y*exp(x^2)", nullptr},
            {r, "x^(1/2)*exp(x^2)", nullptr},
            {r, "x^(-2)*exp(x^2)", nullptr},
            {r, "exp(x^2 + 1)", nullptr},
            {r, "exp(x)*exp(x^2)", nullptr},
            {r, "sin(x)*exp(x^2)", nullptr},
            {r, "x^61*exp(x^2)", nullptr},  // past the power cap
        },
        "ElementaryRules.PowerTimesGaussian");
    // The same rule answers the bare Gaussian, but as a special-function form, so these rows need
    // their own call with the flag set. The even powers above also contain erf or erfi and are
    // still expected with ok true, so the two kinds cannot share a table.
    check_cases(
        {
            {r, "exp(-x^2)", "∫exp(-c·x²)dx = (1/2)√(π/c)·erf(√c·x)"},
            {r, "exp(-4*x^2)", "∫exp(-c·x²)dx = (1/2)√(π/c)·erf(√c·x)"},
            {r, "exp(x^2)", "∫exp(c·x²)dx = (1/2)√(π/c)·erfi(√c·x)"},
        },
        "ElementaryRules.PlainGaussian", true);
}

TEST(ElementaryRules, DerivativeSubstitution) {
    // These three rules divide the work by the outer function: the reciprocal goes to entry 25,
    // other integer powers to entry 60, and exp, sin and cos to entry 59. That is why x/(x² + 1)
    // is answered by entry 25 and declined by entry 60, where n + 1 would be zero.
    const auto e25 = &integrate_log_derivative, e60 = &integrate_u_substitution_power, e59 = &integrate_u_substitution_composite;
    const char* log = "∫f'(x)/f(x) dx = log(f(x))";
    const char* pw = "u-substitution: ∫c·f'(x)·f(x)^n";
    const char* comp = "u-substitution: ∫c·f'(x)·g(f(x))";
    // A row is answered when the remaining factor is a constant multiple c of f'(x). For x·(x² +
    // 1)^5, f' = 2x gives c = 1/2 and the answer (x² + 1)^6/12. In x²·exp(x²) the quotient is x/2,
    // which still depends on x, so the rule declines. The numerator 3x² + 1 over x³ + 2 fails for
    // the same reason. Linear inner functions, as in 2/(2x + 1) and 3·exp(2x), are declined here
    // too.
    check_cases(
        {
            {e25, "2*x*(x^2 + 1)^(-1)", log},
            {e25, "x*(x^2 + 1)^(-1)", log},
            {e25, "cos(x)*sin(x)^(-1)", log},
            {e25, "x^(-1)*log(x)^(-1)", log},
            {e25, "2*(2*x + 1)^(-1)", nullptr},
            {e25, "x^2*(x^2 + 1)^(-1)", nullptr},
            {e25, "(3*x^2 + 1)*(x^3 + 2)^(-1)", nullptr},
            {e60, "cos(x)*sin(x)^3", pw},
            {e60, "x*(x^2 + 1)^5", pw},
            {e60, "2*x*(x^2 + 1)^(-2)", pw},
            {e60, "(2*x + 3)*(x^2 + 3*x + 1)^4", pw},
            {e60, "x*(x^2 + 1)^(-1)", nullptr},
            {e60, "x*(x^2 + 1)^(1/2)", nullptr},
            {e59, "2*x*exp(x^2)", comp},
            {e59, "x*cos(x^2)", comp},
            {e59, "x*sin(x^2)", comp},
            {e59, "x^2*cos(x^3)", comp},
            {e59, "cos(x)*exp(sin(x))", comp},
            {e59, "3*exp(2*x)", nullptr},
            {e59, "exp(x^2)", nullptr},
            {e59, "x^2*exp(x^2)", nullptr},
            {e59, "x*tan(x^2)", nullptr},
        },
        "ElementaryRules.DerivativeSubstitution");
}

TEST(ElementaryRules, BasicHyperbolic) {
    // Entries 22 and 75 overlap on sinh(x), which is the odd power with k = 0. Called alone, entry
    // 22 answers it; through the dispatcher the table order decides.
    const auto e22 = &integrate_odd_hyperbolic_power, e75 = &integrate_hyperbolic_basic;
    const auto e78 = &integrate_hyperbolic_linear, e79 = &integrate_hyperbolic_product_to_sum;
    // An odd power gives up one factor for du, and the rest becomes a polynomial: sinh^5 = (cosh²
    // − 1)²·sinh, so the answer is cosh^5/5 − 2·cosh³/3 + cosh. The row sinh(x)*cosh(-x) covers
    // equal frequencies in the product-to-sum rule: one of a + b and a − b is zero, so that term
    // must vanish and must not be divided by its frequency. The square sinh(2*x)^2 is a power and
    // not a product of two factors, so entry 79 declines it.
    check_cases(
        {
            {e22, "cosh(x)^3", "∫cosh^(2k+1) dx"},
            {e22, "sinh(x)^5", "∫sinh^(2k+1) dx"},
            {e22, "sinh(x)", "∫sinh^(2k+1) dx"},
            {e22, "cosh(x)^21", "∫cosh^(2k+1) dx"},
            {e22, "cosh(x)^2", nullptr},
            {e22, "cosh(x)^(-3)", nullptr},
            {e22, "cosh(2*x)^3", nullptr},
            {e22, "tanh(x)^3", nullptr},
            {e22, "cosh(x)^103", nullptr},  // past the power cap
            {e75, "tanh(x)", "∫tanh(x) dx = log(cosh(x))"},
            {e75, "coth(x)", "∫coth(x) dx = log|sinh(x)|"},
            {e75, "sech(x)", "∫sech(x) dx = atan(sinh(x))"},
            {e75, "csch(x)", "∫csch(x) dx = -log|coth(x)+csch(x)|"},
            {e75, "sinh(y)", nullptr},
            {e75, "sinh(x + 1)", nullptr},
            {e78, "sinh(2*x)", "∫sinh(ax) dx = cosh(ax)/a"},
            {e78, "cosh(-3*x)", "∫cosh(ax) dx = sinh(ax)/a"},
            {e78, "sinh(2*x + 1)", nullptr},
            {e78, "sinh(a*x)", nullptr},
            {e78, "tanh(2*x)", nullptr},
            {e79, "sinh(2*x)*cosh(3*x)", "∫sinh(ax)·cosh(bx) via product-to-sum"},
            {e79, "sinh(x)*cosh(-x)", "∫sinh(ax)·cosh(bx) via product-to-sum"},
            {e79, "cosh(x)*cosh(3*x)", "∫cosh(ax)·cosh(bx) via product-to-sum"},
            {e79, "sinh(x)*sinh(3*x)", "∫sinh(ax)·sinh(bx) via product-to-sum"},
            {e79, "sinh(2*x)^2", nullptr},
            {e79, "2*sinh(x)*cosh(x)", nullptr},
            {e79, "sinh(x)*tanh(x)", nullptr},
        },
        "ElementaryRules.BasicHyperbolic");
}

TEST(ElementaryRules, HyperbolicPowersAndReciprocals) {
    const auto e76 = &integrate_hyperbolic_powers, e77 = &integrate_one_over_one_plus_hyperbolic;
    // With u = sech and tanh² = 1 − u², an odd n leaves a sum of powers of u whose exponents after
    // integration are m + 2i. For csch and coth the identity is coth² = 1 + csch².
    const char* odd = "∫u^m·t^n via u-sub (odd n)";
    // For sech^(−2)·tanh³ the exponents m + 2i are −2 and 0, and for sech^(−4)·tanh^5 they are −4,
    // −2 and 0, so the last term of each cannot be divided by its exponent. The pure powers of
    // tanh and coth go down by two at each reduction; exponent 12 is answered and 13 declined,
    // which fixes the edge of that cap. Factors with different arguments, such as
    // sech(x)*tanh(2*x), do not combine.
    check_cases(
        {
            {e76, "(1 + cosh(x))^(-1)", "∫dx/(1+cosh(ax)) = tanh(ax/2)/a"},
            {e76, "(1 + cosh(2*x))^(-1)", "∫dx/(1+cosh(ax)) = tanh(ax/2)/a"},
            {e76, "tanh(2*x)^3", "∫tanh^n(ax) via reduction"},
            {e76, "coth(x)^2", "∫coth^n(ax) via reduction"},
            {e76, "coth(3*x)", "∫coth^n(ax) via reduction"},
            {e76, "tanh(x)^12", "∫tanh^n(ax) via reduction"},
            {e76, "tanh(x)^13", nullptr},
            {e76, "tanh(x)^(-1)", nullptr},
            {e76, "sech(x)*tanh(x)", "∫u^m·t via u-sub"},
            {e76, "3*sech(2*x)^2*tanh(2*x)", "∫u^m·t via u-sub"},
            {e76, "sech(x)*tanh(x)^2", "∫sech·tanh² = ½(atan(sinh)−sech·tanh)/a"},
            {e76, "sech(x)*tanh(x)^3", odd},
            {e76, "csch(x)*coth(x)^3", odd},
            // m + 2i = 0 for one term: the logarithm of the cosh (or |sinh|) takes its place
            {e76, "sech(x)^(-2)*tanh(x)^3", odd},
            {e76, "sech(3*x)^(-4)*tanh(3*x)^5", odd},
            {e76, "csch(x)^(-2)*coth(x)^3", odd},
            {e76, "sech(x)^2*tanh(x)^2", nullptr},
            {e76, "sech(x)*tanh(2*x)", nullptr},
            {e76, "sech(x)*coth(x)", nullptr},
            {e76, "x*sech(x)*tanh(x)", nullptr},
            {e76, "sech(x)*tanh(x)^103", nullptr},  // past the power cap
            {e77, "(1 + sinh(x)^2)^(-1)", "∫dx/(1+sinh²) = tanh(ax)/a"},
            {e77, "(1 + sinh(2*x)^2)^(-1)", "∫dx/(1+sinh²) = tanh(ax)/a"},
            {e77, "(1 + cosh(x)^2)^(-1)", "∫dx/(1+cosh²) via t=tanh"},
            {e77, "(1 + tanh(2*x))^(-1)", "∫dx/(1+tanh(ax)) = x/2 − e^{−2ax}/(4a)"},
            {e77, "(1 + tanh(2*x)^2)^(-1)", "∫dx/(1+tanh²(ax)) via t=tanh"},
            {e77, "(1 + sinh(x))^(-1)", "∫dx/(1+sinh(ax)) via u=e^(ax)"},
            {e77, "(1 + sinh(2*x))^(-1)", "∫dx/(1+sinh(ax)) via u=e^(ax)"},
            {e77, "(1 + sinh(x))^(-2)", nullptr},
            {e77, "(2 + sinh(x))^(-1)", nullptr},
            {e77, "(1 + coth(x))^(-1)", nullptr},
            {e77, "(1 + 2*sinh(x))^(-1)", nullptr},
            {e77, "(1 + sinh(b*x))^(-1)", nullptr},
        },
        "ElementaryRules.HyperbolicPowersAndReciprocals");
}

TEST(ElementaryRules, InverseFunctions) {
    const auto e26 = &integrate_inverse_trig_hyperbolic, e27 = &integrate_inverse_function_of_linear;
    const auto e30 = &integrate_asin_acos_squared, e40 = &integrate_x_times_inverse_trig;
    const auto e41 = &integrate_x_times_inverse_trig_squared;
    // One text serves every inverse function with a linear argument, so for these rows only the
    // derivative check tells whether the right F was used.
    const char* lin = "∫f(a·x+b) dx = (1/a)·F(a·x+b)";
    // Entry 27 needs numeric a and b with a not zero, because it divides by a: asin(3) has no x in
    // its argument and is declined, and asin(x + y) has a symbolic shift. The bare argument x
    // belongs to entry 26, so asin(x) is answered by one and declined by the other. The integrand
    // may be spelled arctan, yet the text says atan.
    check_cases(
        {
            {e26, "asin(x)", "∫asin(x) dx = x·asin(x) + √(1-x²)"},
            {e26, "acos(x)", "∫acos(x) dx = x·acos(x) - √(1-x²)"},
            {e26, "arctan(x)", "∫atan(x) dx = x·atan(x) - ½·log(1+x²)"},
            {e26, "asinh(x)", "∫asinh(x) dx = x·asinh(x) - √(1+x²)"},
            {e26, "acosh(x)", "∫acosh(x) dx = x·acosh(x) - √(x²-1)"},
            {e26, "atanh(x)", "∫atanh(x) dx = x·atanh(x) + ½·log(1-x²)"},
            {e26, "asin(y)", nullptr},
            {e26, "acoth(x)", nullptr},
            {e27, "asin(2*x)", lin},
            {e27, "atan(2*x + 1)", lin},
            {e27, "acosh(3*x - 2)", lin},
            {e27, "asin(-x)", lin},
            {e27, "asin(x)", nullptr},
            {e27, "asin(3)", nullptr},
            {e27, "asin(x^2)", nullptr},
            {e27, "asin(x + y)", nullptr},
            {e30, "asin(x)^2", "∫asin²(x) dx = x·asin² + 2√(1−x²)asin − 2x"},
            {e30, "acos(x)^2", "∫acos²(x) dx = x·acos² − 2√(1−x²)acos − 2x"},
            {e30, "atan(x)^2", nullptr},
            {e30, "asin(x)^3", nullptr},
            {e40, "x*atan(x)", "∫x·atan(x) dx = (x²+1)/2·atan(x) - x/2"},
            {e40, "asin(x)*x", "∫x·asin(x) dx"},
            {e40, "x*acos(x)", "∫x·acos(x) dx"},
            {e40, "x*atan(2*x)", nullptr},
            {e40, "x^2*atan(x)", nullptr},
            {e40, "2*x*atan(x)", nullptr},
            {e40, "x*atanh(x)", nullptr},
            {e41, "x*atan(x)^2", "∫x·atan(x)² dx = (x²+1)/2·atan²(x) − x·atan(x) + ½·log(1+x²)"},
            {e41, "x*asin(x)^2", "∫x·asin(x)² dx"},
            {e41, "acos(x)^2*x", "∫x·acos(x)² dx"},
            {e41, "x*atan(x)^3", nullptr},
            {e41, "x*sin(x)^2", nullptr},
        },
        "ElementaryRules.InverseFunctions");
}

TEST(ElementaryRules, InverseFunctionProducts) {
    const auto e28 = &integrate_inverse_trig_of_sqrt, e29 = &integrate_inverse_tangent_over_sqrt;
    // Entry 46 rests on du: with u = asin(x), du = dx/√(1−x²), so asin(x)³/√(1−x²) integrates to
    // asin(x)^4/4. For acos the derivative is negative, which flips the sign of the answer.
    const auto e45 = &integrate_atan_over_one_plus_x_squared, e46 = &integrate_inverse_function_power_times_derivative;
    // Some expected texts contain Chinese words. They are compared character for character, so
    // translating one here or in the rule breaks the row. Each inverse function must meet its own
    // derivative: atanh goes with (1 − x²)^(−1) and is declined with the exponent −1/2. The
    // exponent k = −1 is declined too, since k + 1 would be zero. Factors free of x, such as
    // 5*sin(y), are accepted by entries 29 and 46.
    check_cases(
        {
            {e28, "atan(sqrt(x))", "∫atan(√x) dx = x·atan(√x) − √x + atan(√x)"},
            {e28, "asin(sqrt(x))", "∫asin(√x) dx = x·asin(√x) + ½√x√(1−x) − ½asin(√x)"},
            {e28, "acos(sqrt(x))", nullptr},
            {e28, "atan(sqrt(2*x))", nullptr},
            {e29, "atanh(x)*x^(-1/2)", "∫atanh(x)/√x dx (t=√x 闭式)"},
            {e29, "2/3*y*atanh(x)*sqrt(x)^(-1)", "∫atanh(x)/√x dx (t=√x 闭式)"},
            {e29, "atan(x)*x^(-1/2)", "∫atan(x)/√x dx (t=√x 闭式)"},
            {e29, "atan(x)*x^(-1/2)*sin(x)", nullptr},
            {e29, "atan(y)*x^(-1/2)", nullptr},
            {e29, "asin(x)*x^(-1/2)", nullptr},
            {e45, "atan(x)*(1 + x^2)^(-1)", "∫atan(x)/(1+x²) dx = atan²(x)/2"},
            {e45, "atan(x)*(2 + x^2)^(-1)", nullptr},
            {e45, "atan(x)*(1 + x + x^2)^(-1)", nullptr},
            {e46, "asin(x)*(1 - x^2)^(-1/2)", "∫asin(x)^k/√(1−x²) dx (u 代换)"},
            {e46, "asin(x)^3*(1 - x^2)^(-1/2)", "∫asin(x)^k/√(1−x²) dx (u 代换)"},
            {e46, "asin(x)*sqrt(1 - x^2)^(-1)", "∫asin(x)^k/√(1−x²) dx (u 代换)"},
            {e46, "5*sin(y)*acos(x)^2*(1 - x^2)^(-1/2)", "∫acos(x)^k/√(1−x²) dx (u 代换)"},
            {e46, "atanh(x)*(1 - x^2)^(-1)", "∫atanh(x)^k/(1−x²) dx (u 代换)"},
            {e46, "asinh(x)^4*(1 + x^2)^(-1/2)", "∫asinh(x)^k/√(1+x²) dx (u 代换)"},
            {e46, "acosh(x)*(x^2 - 1)^(-1/2)", "∫acosh(x)^k/√(x²−1) dx (u 代换)"},
            {e46, "atanh(x)*(1 - x^2)^(-1/2)", nullptr},
            {e46, "asin(x)^(-1)*(1 - x^2)^(-1/2)", nullptr},
            {e46, "x*asin(x)*(1 - x^2)^(-1/2)", nullptr},
            {e46, "asin(x)*(2 - 2*x^2)^(-1/2)", nullptr},
            {e46, "atan(x)*(1 + x^2)^(-1)", nullptr},
            {e46, "asin(x)^1000001*(1 - x^2)^(-1/2)", nullptr},  // past the power cap
        },
        "ElementaryRules.InverseFunctionProducts");
}

TEST(ElementaryRules, AlgebraicAndLogarithmic) {
    const auto e48 = &integrate_x_cubed_over_sqrt_one_plus_x_squared, e49 = &integrate_x_over_sqrt_quadratic;
    const auto e33 = &integrate_power_times_log_power, e36 = &integrate_power_times_log;
    // The sign of the logarithm follows b. For x² − 2x + 5, b = −2 and the answer is √Q + ln(2x −
    // 2 + 2√Q); for b = 0 the logarithm drops out.
    const char* quad = "∫x/√(x²+bx+c) dx = √Q − (b/2)ln(2x+b+2√Q)";
    // Each step of the logarithm rule lowers m by one and divides by n + 1: x·log² gives
    // (x²/2)·(log² − log + 1/2). So n = −1 is declined by both entries 33 and 36. Entry 33 also
    // leaves m = 1 to entry 36, and the two must stay disjoint there. The sqrt spellings check
    // that sqrt(x) is read as the power 1/2.
    check_cases(
        {
            {e48, "x^3*(1 + x^2)^(-1/2)", "∫x³/√(1+x²) dx = (1/3)(1+x²)^{3/2} − √(1+x²)"},
            {e48, "x^3*sqrt(x^2 + 1)^(-1)", "∫x³/√(1+x²) dx = (1/3)(1+x²)^{3/2} − √(1+x²)"},
            {e48, "x^3*(2 + x^2)^(-1/2)", nullptr},
            {e48, "x^3*(1 + x^2)^(-3/2)", nullptr},
            {e48, "x*(1 + x^2)^(-1/2)", nullptr},
            {e49, "x*(x^2 + 1)^(-1/2)", quad},
            {e49, "x*(x^2 - 2*x + 5)^(-1/2)", quad},
            {e49, "3*x*(x^2 + x)^(-1/2)", quad},
            {e49, "x*(2*x^2 + 1)^(-1/2)", nullptr},
            {e49, "x*y*(x^2 + 1)^(-1/2)", nullptr},
            {e49, "x*(x^2 + 1)^(-1/2)*(x^2 + 2)^(-1/2)", nullptr},
            {e33, "x*log(x)^2", "∫x^n·log(x)^m dx (closed form)"},
            {e33, "log(x)^3*x^2", "∫x^n·log(x)^m dx (closed form)"},
            {e33, "x^(-3/2)*log(x)^4", "∫x^n·log(x)^m dx (closed form)"},
            {e33, "x*log(x)^13", "∫x^n·log(x)^m dx (closed form)"},
            {e33, "x*log(x)", nullptr},
            {e33, "x^(-1)*log(x)^3", nullptr},
            {e33, "x*log(x)^41", nullptr},  // past the power cap
            {e36, "x*log(x)", "∫x^n·log(x) dx"},
            {e36, "x^(1/2)*log(x)", "∫x^n·log(x) dx"},
            {e36, "sqrt(x)*log(x)", "∫x^n·log(x) dx"},
            {e33, "log(x)^2*sqrt(x)", "∫x^n·log(x)^m dx (closed form)"},
            {e36, "x^(-2)*log(x)", "∫x^n·log(x) dx"},
            {e36, "x^(-1)*log(x)", nullptr},
            {e36, "x*log(2*x)", nullptr},
            {e36, "x^2*log(y)", nullptr},
        },
        "ElementaryRules.AlgebraicAndLogarithmic");
}

TEST(ElementaryRules, PolynomialTimesTrigonometricOrExponential) {
    const auto e18 = &integrate_x_sec_tan, e57 = &integrate_x_sin_or_cos, e73 = &integrate_x_sin_cos;
    const auto e74 = &integrate_power_sin_cos_product, e58 = &integrate_power_times_exp;
    const auto e68 = &integrate_power_exp_trig, e69 = &integrate_x_exp_trig;
    const char* parts = "∫x^n·e^(ax) dx via parts";
    // With z = a + ib, the integral of x^n·e^(zx) is a polynomial in x times e^(zx). The real part
    // answers the cosine and the imaginary part the sine. Dividing by z brings in a² + b², which
    // is 13 for exp(2*x)*cos(3*x).
    const char* complex = "∫x^n·e^(ax)·sin/cos(bx) via complex Q_n";
    const char* by_parts = "∫x·e^{ax}·sin/cos(bx) dx (integration by parts)";
    // Many rows sit at the edge of a rule's range. Entry 73 takes x to the first power and entry
    // 74 takes the powers 2 to 6, so x·sin·cos and x²·sin·cos have different owners. Entry 68
    // stops after the sixth power. Entries 68 and 69 both answer x·exp(x)·sin(x) under different
    // texts, but a factor 2 is accepted by entry 68 alone.
    check_cases(
        {
            {e18, "x*sec(x)*tan(x)", "∫x·sec(x)tan(x) dx = x·sec(x) − log|sec+tan|"},
            {e18, "x*csc(x)*cot(x)", "∫x·csc(x)cot(x) dx = −x·csc(x) − log|csc+cot|"},
            {e18, "x*sec(x)*cot(x)", nullptr},
            {e18, "x*sec(2*x)*tan(2*x)", nullptr},
            {e57, "sin(x)*x", "∫x·sin(x) dx = sin(x) - x·cos(x)"},
            {e57, "x*cos(x)", "∫x·cos(x) dx = x·sin(x) + cos(x)"},
            {e57, "x*sin(2*x)", nullptr},
            {e57, "x^2*sin(x)", nullptr},
            {e73, "x*sin(x)*cos(x)", "∫x·sin(x)cos(x) dx"},
            {e73, "x*sinh(x)*cosh(x)", "∫x·sinh(x)cosh(x) dx"},
            {e73, "x*sin(x)*cosh(x)", nullptr},
            {e73, "x*sin(x)*sin(2*x)", nullptr},
            {e74, "x^2*sin(x)*cos(x)", "∫x^n·sin·cos via product-to-sum + recursion"},
            {e74, "x^6*sinh(x)*cosh(x)", "∫x^n·sin·cos via product-to-sum + recursion"},
            {e74, "x*sin(x)*cos(x)", nullptr},
            {e74, "x^7*sin(x)*cos(x)", nullptr},
            {e74, "x^(1/2)*sin(x)*cos(x)", nullptr},
            {e74, "x^2*sin(x)*tan(x)", nullptr},
            {e58, "x*exp(2*x)", parts},
            {e58, "x^3*exp(-x)", parts},
            {e58, "x^6*exp(-2*x)", parts},
            {e58, "x^21*exp(x)", nullptr},
            {e58, "x^(1/2)*exp(x)", nullptr},
            {e58, "x*exp(x^2)", nullptr},
            {e58, "3*x*exp(x)", nullptr},
            {e68, "x*exp(x)*sin(x)", complex},
            {e68, "2*x*exp(x)*cos(x)", complex},
            {e68, "x^2*exp(x)*sin(2*x)", complex},
            {e68, "x*exp(2*x)*cos(3*x)", complex},
            {e68, "x^6*exp(-1/2*x)*cos(3/2*x)", complex},
            {e68, "x^7*exp(x)*sin(x)", nullptr},
            {e68, "x*exp(x)*sin(x^2)", nullptr},
            {e68, "x*exp(x)*sin(x)*cos(x)", nullptr},
            {e68, "exp(x)*sin(x)", nullptr},
            {e69, "x*exp(x)*sin(x)", by_parts},
            {e69, "x*exp(2*x)*cos(3*x)", by_parts},
            {e69, "x*exp(-x)*sin(x)", by_parts},
            {e69, "x*exp(x)*sin(x + 1)", nullptr},
            {e69, "x*exp(x)*tan(x)", nullptr},
            {e69, "2*x*exp(x)*sin(x)", nullptr},
        },
        "ElementaryRules.PolynomialTimesTrigonometricOrExponential");
    // x^2 e^(-x^2) by parts around the table's plain Gaussian is a special-function form.
    check_cases({{&integrate_x_squared_gaussian, "x^2*exp(-x^2)", "∫x²·e^(-x²) dx via parts (erf)"},
                 {&integrate_x_squared_gaussian, "x^2*exp(-2*x^2)", nullptr}},
                "ElementaryRules.XSquaredGaussian", true);
}

// Integrands whose antiderivatives need polylogarithms are reported, with the integrand itself.
TEST(ElementaryRules, NonElementaryReports) {
    Context ctx;
    // A separate row type is needed because a report has no antiderivative to differentiate back,
    // which check_cases would insist on.
    struct Report {
        IntegrationRule rule;
        const char* integrand;
        bool reported;
    };
    const auto e10 = &integrate_power_over_one_plus_exp_non_elementary, e42 = &integrate_atan_squared_over_x;
    const auto e72 = &integrate_power_times_tanh_non_elementary;
    // The exponent of x must be a positive integer and the other factor must match exactly:
    // x^(1/2), 2 + exp(x) and tanh(2*x) are all declined. The quotient sinh(x)*cosh(x)^(-1) is
    // recognised as tanh(x), while cosh(x)^(-1) alone is not.
    const Report cases[] = {
        {e10, "x*(1 + exp(x))^(-1)", true},   {e10, "x^3*(1 - exp(x))^(-1)", true},
        {e10, "a*x*(1 + exp(x))^(-1)", true}, {e10, "(1 + exp(x))^(-1)", false},
        {e10, "x^(1/2)*(1 + exp(x))^(-1)", false}, {e10, "x*(2 + exp(x))^(-1)", false},
        {e10, "x*exp(x)*(1 + exp(x))^(-1)", false}, {e42, "atan(x)^2*x^(-1)", true},
        {e42, "atan(x)^3*x^(-1)", false},     {e72, "x*tanh(x)", true},
        {e72, "x^2*coth(x)", true},           {e72, "x*tan(x)", true},
        {e72, "3*x*tanh(x)", true},           {e72, "x*sinh(x)*cosh(x)^(-1)", true},
        {e72, "x*tanh(x)*cos(x)", false},     {e72, "tanh(x)", false},
        {e72, "x*tanh(2*x)", false},          {e72, "x*cosh(x)^(-1)", false},
    };
    for (const Report& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = parse_text(ctx, c.integrand);
        const std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        // The comparison covers both directions, a missing report and an unexpected one. It is
        // fatal because the lines below dereference r when a report is due.
        ASSERT_EQ(r.has_value(), c.reported);
        if (!r) continue;
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(r->non_elementary);
        // In a report the antiderivative field holds the integrand itself. Code that reads this
        // field must look at the flags first, or it would take f for its own integral.
        EXPECT_EQ(r->antiderivative, f);
    }
    // Two such factors that cancel leave an elementary integrand, which is integrated.
    const char* cancelled = "∫x^n·tanh(x)·coth(x) dx";
    // Here the same rule returns an ordinary answer with ok true. After cancelling, only the power
    // of x remains: the first row gives x²/2, the second 3/x and so a logarithm, the third x^(1/2)
    // and so (2/3)·x^(3/2). The product tanh(x)*cot(x) does not cancel and is declined.
    check_cases({{e72, "x*tanh(x)*coth(x)", cancelled},
                 {e72, "3*x^(-1)*tan(x)*cot(x)", cancelled},
                 {e72, "x^(1/2)*sinh(x)*cosh(x)^(-1)*coth(x)", cancelled},
                 {e72, "x*tanh(x)*cot(x)", nullptr}},
                "ElementaryRules.CancelledTanhCoth");
}

// Exponents and coefficients drawn at random: the closed forms built from exact recurrences
// must differentiate back whatever the values.
TEST(ElementaryRules, RandomExponentsDifferentiateBack) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("ElementaryRules.RandomExponentsDifferentiateBack"));
    // Neither the numerator nor the denominator drawn from small can be zero, so coeff yields a
    // nonzero fraction with a value between 1/5 and 5 in size.
    std::uniform_int_distribution<int> small(1, 5), sign(0, 1);
    // The parentheses are needed because the text is placed behind ^ and in front of *x: "x^"
    // followed by "(-3/2)" must read as one exponent. The fraction may reduce to an integer, as
    // 4/2 does, so integer values are exercised too.
    const auto coeff = [&] {
        const int p = small(rng), q = small(rng);
        return std::string("(") + (sign(rng) ? "-" : "") + std::to_string(p) + "/" + std::to_string(q) + ")";
    };
    for (int i = 0; i < 4 * testing::iterations(); ++i) {
        const std::string n = std::to_string(std::uniform_int_distribution<int>(1, 9)(rng));
        // The power of the logarithm starts at 2 because integrate_power_times_log_power leaves
        // the first power to another rule.
        const std::string m = std::to_string(std::uniform_int_distribution<int>(2, 7)(rng));
        // This gives the odd numbers from 3 to 11, so a power of tanh that is left alone stays
        // below the cap of 12.
        const std::string odd = std::to_string(2 * small(rng) + 1);
        const std::string a = coeff(), b = coeff();
        // The elements of a braced list are evaluated from left to right and each one draws at
        // most once, so the sequence of draws is fixed for a given seed. Adding a row with a draw
        // changes the integrands that follow. The term small(rng) + 1 covers 2 to 6, the full
        // range of the sine-cosine product rule, and small(rng) - 3 covers −2 to 2, which includes
        // the exponents that lead to a logarithm and the zero that removes the factor.
        const std::pair<IntegrationRule, std::string> cases[] = {
            {&integrate_power_times_gaussian, "x^" + n + "*exp(" + a + "*x^2)"},
            {&integrate_power_times_log_power, "x^" + a + "*log(x)^" + m},
            {&integrate_power_exp_trig, "x^" + std::to_string(small(rng)) + "*exp(" + a + "*x)*sin(" + b + "*x)"},
            {&integrate_power_exp_trig, "x^" + std::to_string(small(rng)) + "*exp(" + a + "*x)*cos(" + b + "*x)"},
            {&integrate_power_times_exp, "x^" + n + "*exp(" + a + "*x)"},
            {&integrate_power_sin_cos_product, "x^" + std::to_string(small(rng) + 1) + "*sin(x)*cos(x)"},
            {&integrate_power_sin_cos_product, "x^" + std::to_string(small(rng) + 1) + "*sinh(x)*cosh(x)"},
            {&integrate_odd_hyperbolic_power, "sinh(x)^" + odd},
            {&integrate_hyperbolic_powers, "tanh(" + a + "*x)^" + n},
            {&integrate_hyperbolic_powers, "sech(" + a + "*x)^" + std::to_string(small(rng) - 3) + "*tanh(" + a + "*x)^" + odd},
            {&integrate_hyperbolic_powers, "csch(" + a + "*x)^" + std::to_string(small(rng) - 3) + "*coth(" + a + "*x)^" + odd},
            {&integrate_hyperbolic_product_to_sum, "sinh(" + a + "*x)*cosh(" + b + "*x)"},
            {&integrate_hyperbolic_product_to_sum, "sinh(" + a + "*x)*sinh(" + b + "*x)"},
            {&integrate_exp_times_trig_squared, "exp(" + a + "*x)*cos(" + b + "*x)^2"},
            {&integrate_inverse_function_of_linear, "atanh(" + a + "*x + " + b + ")"},
        };
        for (const auto& [rule, text] : cases) {
            SCOPED_TRACE(text);
            const Expr f = parse_text(ctx, text);
            const std::optional<IntegrationResult> r = rule(ctx, f, "x");
            if (!r) continue;  // the drawn values folded the integrand out of the rule's shape
            // Either kind of answer is accepted, since both carry an antiderivative that can be
            // differentiated. Which kind belongs to which integrand is fixed by the tables above.
            ASSERT_TRUE(r->ok || r->non_elementary);
            EXPECT_EQ(derivative_mismatch(ctx, r->antiderivative, f, "x", rng), "");
        }
    }
}

// Where two rules accept an integrand, the lower entry answers.
TEST(ElementaryRules, TableOrderAmongTheFamilies) {
    Context ctx;
    struct Order {
        const char* integrand;
        const char* text;
    };
    // The two rules competing for an integrand use different texts, so the text shows which one
    // answered. For x²·exp(−x²) the order also changes the kind of result: entry 9 returns it with
    // ok true, while entry 66 would return a special-function form.
    const Order cases[] = {
        {"sinh(x)", "∫sinh^(2k+1) dx"},                                  // 22 before 75
        {"tanh(x)", "∫tanh(x) dx = log(cosh(x))"},                      // 75 before 76
        {"x*exp(x)*sin(x)", "∫x^n·e^(ax)·sin/cos(bx) via complex Q_n"},  // 68 before 69
        {"x^2*exp(-x^2)", "∫x^{2k}·e^{c·x²} dx (IBP + erf/erfi)"},       // 9 before 66
        {"x*log(x)", "∫x^n·log(x) dx"},                                  // 33 leaves it to 36
        {"x*sin(x)*cos(x)", "∫x·sin(x)cos(x) dx"},                       // 73 before 74
        {"x*(1 + exp(x))^(-1)", "∫x^n/(1±e^x) dx is non-elementary (dilogarithmic)"},
    };
    for (const Order& c : cases) {
        SCOPED_TRACE(c.integrand);
        EXPECT_EQ(apply_integration_rules(ctx, parse_text(ctx, c.integrand), "x").text, c.text);
    }
}

// An answer too large for the driver's expansion is returned as the rule built it.
TEST(ElementaryRules, AnswerTooLargeToExpandStaysAsBuilt) {
    Context ctx;
    // With u = x² + 1 the constant is 1/2 and the new exponent 20001, hence the coefficient
    // 1/(2·20001) = 1/40002. Expanded, the answer would be a polynomial with 20002 terms.
    const IntegrationOutcome o = integrate(ctx, parse_text(ctx, "x*(x^2 + 1)^20000"), "x");
    ASSERT_TRUE(o.ok) << o.method;
    EXPECT_EQ(to_string(o.antiderivative), "1/40002*(1 + x^2)^20001");
}

// Integrands that vanish to nothing inside (-1, 1) and overflow outside it: the check must not
// take such points as evidence, or the integrand passes as its own antiderivative.
TEST(ElementaryRules, VanishingPointsProveNothing) {
    Context ctx;
    // In double arithmetic 0.5^12000 is about 10^(−3612) and becomes zero, while 2^12000 is far
    // beyond the largest finite value. At such points a function and its derivative look alike
    // whatever they are.
    for (const char* t : {"x^12000*exp(x)", "tanh(x)^100000", "x^2001*exp(-x^2)"}) {
        SCOPED_TRACE(t);
        const Expr f = parse_text(ctx, t);
        // The integrand is offered as its own antiderivative. The derivative of x^12000·exp(x) is
        // the function times 1 + 12000/x, so the check has to refuse it.
        EXPECT_FALSE(verify_antiderivative(ctx, f, f, "x"));
        // The unevaluated Int form shows that the whole path through the cached entry, not just
        // the check, ends without a false answer.
        EXPECT_EQ(to_string(integrate_cached(ctx, t, "x")), "Int(" + to_string(f) + ", x)");
    }
}

// An error inside one rule (here a derivative the differentiator has no rule for) declines that
// rule only: the walk goes on and the integrand reaches the dispatcher's end.
TEST(ElementaryRules, RuleErrorDoesNotEndTheWalk) {
    Context ctx;
    // The shape is that of f'(x)/f(x) up to a constant, which leads a substitution rule to
    // differentiate the denominator and meet floor(y).
    const Expr f = parse_text(ctx, "x*(x^2 + floor(y))^(-1)");
    IntegrationResult r;
    EXPECT_NO_THROW(r = apply_integration_rules(ctx, f, "x"));
    EXPECT_FALSE(r.ok);
    // A default result has ok false as well, but an empty text. This line therefore proves that
    // the walk ran to its end and assigned r.
    EXPECT_EQ(r.text, "no basic rule matched");
}

// The integrands of both sets through the entry: every answer differentiates back at random
// points; the three polylogarithmic ones stay unevaluated.
TEST(ElementaryRules, WholeIntegralsDifferentiateBack) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("ElementaryRules.WholeIntegralsDifferentiateBack"));
    // These are written as a user would type them, with / and sqrt, so the entry has to bring them
    // to the product and power shapes that the rules accept.
    const char* answered[] = {
        "exp(x)*erf(x)", "exp(-x^2)*erfc(x)", "erf(x)^2", "exp(2*x)*log(x)", "exp(3*x)*sin(2*x)^2",
        "x^3*exp(-2*x^2)", "x^4*exp(-x^2)", "(2*x + 3)*(x^2 + 3*x + 1)^4", "cosh(x)^5", "sinh(2*x)*cosh(3*x)",
        "tanh(2*x)^3", "sech(x)*tanh(x)^3", "1/(1 + sinh(x))", "acosh(x)", "atan(2*x + 1)",
        "asin(x)^3/sqrt(1 - x^2)", "atan(sqrt(x))", "x^2*cos(x^3)",
        "x^2/(x^4 + 1)", "x^3/sqrt(1 + x^2)", "x/sqrt(x^2 - 2*x + 5)", "x*asin(x)", "x*acos(x)^2",
        "x*atan(x)^2", "x^2*exp(-x^2)", "x*exp(2*x)*cos(3*x)", "x*sec(x)*tan(x)", "x*sinh(x)*cosh(x)",
        "x^3*sin(x)*cos(x)", "x^6*exp(-2*x)", "x^2*exp(x)*sin(2*x)", "x^2*log(x)^3", "sqrt(x)*log(x)",
        "sech(x)^(-2)*tanh(x)^3", "x*tanh(x)*coth(x)",
    };
    // with symbolic parameters as constant factors or inside the rules' own constant parts
    const char* with_parameters[] = {
        "a*exp(x)*erf(x)", "b*cosh(x)^3", "a*x*atan(x)", "a*x^2*log(x)^2", "y*x*exp(2*x)*cos(3*x)",
        "c*x*cos(x^2)", "y*atanh(x)/sqrt(x)", "sin(y)*acos(x)^2/sqrt(1 - x^2)", "a*x^3*exp(-x^2)",
        "b*sinh(x)*sinh(3*x)", "a*x*sec(x)*tan(x)", "exp(x)*(y + exp(x))^(-1)",
    };
    // Some rules decline a constant factor when called alone, as integrate_x_times_inverse_trig
    // does with 2*x*atan(x). Through the entry a*x*atan(x) must still be answered, so this loop
    // checks that symbolic constants are carried into the result.
    for (const char* t : with_parameters) {
        SCOPED_TRACE(t);
        const Expr f = parse_text(ctx, t);
        const IntegrationOutcome o = integrate(ctx, f, "x");
        // A failure is fatal and ends the whole test, including the loops below. The method is
        // printed because it names the last thing the entry tried or reported.
        ASSERT_TRUE(o.ok) << o.method;
        EXPECT_EQ(derivative_mismatch(ctx, o.antiderivative, f, "x", rng), "");
    }
    for (const char* t : answered) {
        SCOPED_TRACE(t);
        const Expr f = parse_text(ctx, t);
        const IntegrationOutcome o = integrate(ctx, f, "x");
        ASSERT_TRUE(o.ok) << o.method;
        EXPECT_EQ(derivative_mismatch(ctx, o.antiderivative, f, "x", rng), "");
    }
    // The rules report these two integrands instead of integrating them, and the entry must not
    // turn such a report into ok true.
    for (const char* t : {"x/(1 + exp(x))", "x*tanh(x)"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(integrate(ctx, parse_text(ctx, t), "x").ok);
    }
    // No elementary antiderivative: unevaluated, or a polylogarithmic form that differentiates back.
    const Expr f = parse_text(ctx, "asin(x)/x");
    const IntegrationOutcome o = integrate(ctx, f, "x");
    // Both outcomes are allowed, so nothing is asserted when ok is false. If a form is returned,
    // it has to pass the same derivative check as the other answers.
    if (o.ok) {
        EXPECT_EQ(derivative_mismatch(ctx, o.antiderivative, f, "x", rng), "");
    }
}

}  // namespace
}  // namespace orvanel
