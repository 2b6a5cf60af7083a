// Rational-function integration: Hermite reduction, the logarithmic forms, the residue
// searches, the modular resultant, and random rational functions whose answers must
// differentiate back exactly.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exact_oracle.h"
#include "factor/square_free.h"
#include "integrate/engine_methods.h"
#include "integrate/integrate.h"
#include "integrate/rational_integration.h"
#include "integrate_testing.h"
#include "kernel/int_util.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "poly/resultant.h"

namespace orvanel {
namespace {

using testing::exact_derivative_mismatch;
using testing::parse_text;

PolyQ poly(Context& ctx, const char* text) { return *expr_to_univariate_poly(ctx, parse_text(ctx, text), "x"); }

bool is_unevaluated(const Expr& e) { return e.kind() == ExprKind::Function && e.name() == "Int"; }

TEST(HermiteReduce, SplitsOffTheRationalPart) {
    Context ctx;
    struct Case {
        const char* A;
        const char* D;
        const char* log_denominator;  // D* made monic
    };
    const Case cases[] = {
        {"0", "x^2 + 1", "x^2 + 1"},
        {"x + 3", "x^2 - 2", "x^2 - 2"},  // square-free: unchanged
        {"1", "(x^2 + 1)^2", "x^2 + 1"},
        {"1", "x^3", "x"},
        {"x + 1", "x^2*(x - 1)", "x*(x - 1)"},
        {"x^4 - 3*x + 7", "(x - 2)^3*(x^2 + x + 1)^2*(x + 5)", "(x - 2)*(x^2 + x + 1)*(x + 5)"},
        {"1", "x^30", "x"},
        {"1", "x^61", "x"},
        {"2*x - 5", "(x^2 + x + 1)^60", "x^2 + x + 1"},
        {"x^3 + 1", "(x - 1)^40*(x^2 + 2)^7*x", "(x - 1)*(x^2 + 2)*x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.D);
        const PolyQ A = poly(ctx, c.A), D = poly(ctx, c.D);
        const HermiteResult h = hermite_reduce(A, D);
        ASSERT_TRUE(h.ok);
        EXPECT_EQ(h.log_denominator.monic(), poly(ctx, c.log_denominator).monic());
        EXPECT_TRUE(is_square_free(h.log_denominator));
        // A/D = (P/Q)' + A*/D*, cross-multiplied.
        const PolyQ& P = h.rational_numerator;
        const PolyQ& Q = h.rational_denominator;
        const PolyQ& L = h.log_numerator;
        const PolyQ& V = h.log_denominator;
        EXPECT_EQ(A * Q * Q * V, D * ((P.derivative() * Q - P * Q.derivative()) * V + L * Q * Q));
        // The rational part stays over gcd(D, D'), not a product of the passes' gcds.
        EXPECT_LT(Q.total_degree(), D.total_degree());
    }
    // 1/(x^2+1)^2: P/Q = (x/2)/(x^2+1), A* = 1/2.
    const HermiteResult h = hermite_reduce(poly(ctx, "1"), poly(ctx, "(x^2+1)^2"));
    EXPECT_EQ(to_string(poly_to_expr(ctx, h.rational_numerator)), "1/2*x");
    EXPECT_EQ(to_string(poly_to_expr(ctx, h.log_numerator)), "1/2");
}

TEST(ResultantCrt, AgreesWithTheSylvesterDeterminant) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("ResultantCrt"));
    std::uniform_int_distribution<int> coefficient(-30, 30), degree(1, 9), denominator(1, 4);
    for (int i = 0; i < 40 * testing::iterations(); ++i) {
        std::vector<Rational> a(degree(rng) + 1), b(degree(rng) + 1);
        for (auto* v : {&a, &b}) {
            for (Rational& q : *v) q = Rational(coefficient(rng)) / Rational(i % 3 == 0 ? denominator(rng) : 1);
            if (v->back().is_zero()) v->back() = Rational(1);
        }
        const PolyQ A = univariate_from_dense("x", a), B = univariate_from_dense("x", b);
        SCOPED_TRACE(to_string(poly_to_expr(ctx, A)) + " , " + to_string(poly_to_expr(ctx, B)));
        EXPECT_EQ(resultant_crt(A, B), poly_resultant(A, B));
        // A common factor gives 0 on both paths.
        const PolyQ C = poly(ctx, "x^2 - 3*x + 1");
        EXPECT_TRUE(resultant_crt(A * C, B * C).is_zero());
    }
    // Large coefficients need more than the three fixed primes.
    const PolyQ big = poly(ctx, "123456789012345678901*x^7 - 98765432109876543210*x^3 + 1");
    const PolyQ other = poly(ctx, "x^6 + 55555555555555555555*x - 7");
    EXPECT_EQ(resultant_crt(big, other), poly_resultant(big, other));
}

TEST(RothsteinTrager, InterpolatedLogPartOnlyWhenComplete) {
    Context ctx;
    struct Case {
        const char* A;
        const char* D;
        const char* log_part;  // nullptr: not found
    };
    const Case cases[] = {
        {"1", "x^2 - 1", "1/2*log(-1 + x) - 1/2*log(1 + x)"},
        {"x", "x^2 + 1", "1/2*log(1 + x^2)"},       // the double residue is one term
        {"2*x", "x^2 - 1", "log(-1 + x^2)"},        // residue 1 carries no factor
        {"3*x^2 + 1", "x^3 + x + 1", "log(1 + x + x^3)"},
        {"1", "x^2 + 1", nullptr},                  // residues +-i/2
        {"x", "x^2 + x + 1", nullptr},
        // The residue 1/3 at x = 1 is rational, those of x^3 + 2 are not: a term for x - 1
        // alone is no antiderivative.
        {"1", "(x - 1)*(x^3 + 2)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + c.D);
        const LogPartResult r = rothstein_trager_log_part(ctx, poly(ctx, c.A), poly(ctx, c.D), "x");
        if (!c.log_part) {
            EXPECT_FALSE(r.found);
            EXPECT_EQ(to_string(r.log_part), "0");
        } else {
            EXPECT_TRUE(r.found);
            EXPECT_EQ(to_string(r.log_part), c.log_part);
        }
    }
    EXPECT_EQ(to_string(poly_to_expr(ctx, subtract_scaled_derivative(poly(ctx, "x"), poly(ctx, "2*x + 1"), Rational::one_half(), "x"))),
              "-1/2");
}

TEST(RothsteinTrager, CandidateResiduesAndTheLeftover) {
    Context ctx;
    struct Case {
        const char* A;
        const char* D;
        const char* residues;  // in order of discovery
        const char* left;      // W afterwards, monic
    };
    const Case cases[] = {
        {"1", "x^2 - 1", "-1/2 1/2", "1"},
        {"x", "x^2 + 1", "1/2", "1"},
        {"1", "x^2 + 1", "", "1 + x^2"},
        {"1", "(x - 1)*(x^3 + 2)", "1/3", "2 + x^3"},
        // Degree 7 with residues 1/2: only integers are tried from degree 7 on.
        {"1/2*(7*x^6 + 1)", "x^7 + x + 1", "", "1 + x + x^7"},
        // Degree 7 with the integer residue 2.
        {"2*(7*x^6 + 1)", "x^7 + x + 1", "2", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + c.D);
        const PolyQ A = poly(ctx, c.A), D = poly(ctx, c.D);
        PolyQ W = D;
        std::vector<ResidueLog> terms;
        const bool found = rothstein_trager_terms(A, D, D.derivative(), W, terms);
        std::string residues;
        for (const ResidueLog& t : terms) residues += (residues.empty() ? "" : " ") + t.residue.to_string();
        EXPECT_EQ(residues, c.residues);
        EXPECT_EQ(found, !terms.empty());
        EXPECT_EQ(to_string(poly_to_expr(ctx, W.monic())), c.left);
    }
}

// Printed answers of the classic integrands, each also checked exactly.
TEST(IntegrateRational, ClassicAnswers) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("IntegrateRational.ClassicAnswers"));
    struct Case {
        const char* integrand;
        const char* answer;
        const char* text;
    };
    const Case cases[] = {
        {"0", "0", "polynomial integration"},
        {"3", "3*x", "polynomial integration"},
        {"x^2 + 1", "x + 1/3*x^3", "polynomial integration"},
        {"1/x", "log(x)", "Hermite + RT/partial fraction"},
        {"x/(x + 1)", "x - log(1 + x)", "Hermite + RT/partial fraction"},
        {"1/x^2", "-x^-1", "Hermite + RT/partial fraction"},
        {"1/(x^2 + 1)", "atan(x)", "Hermite + RT/partial fraction"},
        {"1/(x^2 - 1)", "1/2*log(-1 + x) - 1/2*log(1 + x)", "Hermite + RT/partial fraction"},
        {"1/(x^2 + 1)^2", "1/2*x*(1 + x^2)^-1 + 1/2*atan(x)", "Hermite + RT/partial fraction"},
        {"1/(x^2 + x + 1)", "2/3*atan(1/3*sqrt(3) + 2/3*x*sqrt(3))*sqrt(3)", "Hermite + RT/partial fraction"},
        {"1/(2*x^2 + 2*x + 1)", "atan(1 + 2*x)", "Hermite + RT/partial fraction"},
        {"1/(x^2 - 2)", "1/4*sqrt(2)*log(x - sqrt(2)) - 1/4*sqrt(2)*log(x + sqrt(2))", "Hermite + RT/partial fraction"},
        {"x^3/(x^4 + 1)", "1/4*log(1 + x^4)", "Hermite + RT/partial fraction"},
        {"x/(x^4 + 3)", "1/6*atan(1/3*x^2*sqrt(3))*sqrt(3)", "Hermite + RT/partial fraction"},
        {"x^5/(x^2 + 1)^3", "x^2*(1 + x^2)^-2 + 1/2*log(1 + x^2) + 3/4*(1 + x^2)^-2", "Hermite + RT/partial fraction"},
        // The cubic's residue is rational; x^2 + 1 is integrated as the leftover.
        {"((3*x^2 + 1)*(x^2 + 1) + (2*x + 1)*(x^3 + x + 1))/((x^2 + 1)*(x^3 + x + 1))", "log(1 + x^2) + log(1 + x + x^3) + atan(x)",
         "Rothstein-Trager logarithmic part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = parse_text(ctx, c.integrand);
        const IntegrationResult r = integrate_rational(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_FALSE(r.non_elementary);
        EXPECT_EQ(to_string(simplify_antiderivative(ctx, r.antiderivative)), c.answer);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(exact_derivative_mismatch(ctx, r.antiderivative, f, "x", rng), "");
    }
}

TEST(IntegrateRational, RefusesWhatItCannotFinish) {
    Context ctx;
    struct Case {
        const char* integrand;
        const char* text;
    };
    const Case cases[] = {
        {"a*x", "not a rational function in x"},
        {"sin(x)/x", "not a rational function in x"},
        {"x^(1/2)", "not a rational function in x"},
        {"1/x + 1/(x + 1)", "not a rational function in x"},
        // An irreducible quintic: no rational residue, no root written.
        {"1/(x^5 - x - 1)", "rational integration incomplete"},
        {"1/((x - 1)*(x^5 - x - 1))", "rational integration incomplete"},
        {"1/(x^401 + 1)", "rational integration: denominator degree above the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = parse_text(ctx, c.integrand);
        const IntegrationResult r = integrate_rational(ctx, f, "x");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.non_elementary);
        EXPECT_EQ(r.antiderivative, f);
        EXPECT_EQ(r.text, c.text);
    }
    // Through the whole engine the partial sum (the logarithm at 1) never appears: the
    // integral stays unevaluated.
    EXPECT_TRUE(is_unevaluated(integrate_cached(ctx, "1/((x-1)*(x^5-x-1))", "x")));
}

// A factor of high multiplicity: one Hermite pass per power, the rational part over
// gcd(D, D'). Through the whole engine, each answer differentiated back.
TEST(IntegrateRational, HighPowersOfIrreducibleFactors) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("IntegrateRational.HighPowersOfIrreducibleFactors"));
    const char* const integrands[] = {
        "1/(x^2+x+1)^31", "1/(x^2+x+1)^35", "1/(x^2+x+1)^60", "(3*x-1)/(x^2+2)^44", "x^5/((x-3)^50*(x^2+1)^3)",
    };
    for (const char* text : integrands) {
        SCOPED_TRACE(text);
        const Expr F = integrate_cached(ctx, text, "x");
        ASSERT_FALSE(is_unevaluated(F)) << to_string(F);
        EXPECT_EQ(exact_derivative_mismatch(ctx, F, parse_text(ctx, text), "x", rng, 2), "");
    }
}

// Which oracle fits an answer: the exact one while only square roots of rationals occur, the
// high-precision difference quotient for cube roots and the trigonometric form of a cubic's
// roots.
std::string derivative_mismatch(Context& ctx, const Expr& F, const Expr& f, std::mt19937_64& rng) {
    std::string why = exact_derivative_mismatch(ctx, F, f, "x", rng);
    if (why.rfind("not exactly evaluable", 0) == 0) why = testing::numeric_derivative_mismatch(ctx, F, f, "x", rng);
    return why;
}

// Irreducible cubics and quartics whose residues are irrational: split over the field of a
// root (quartics over Q(sqrt(z)), z a root of the resolvent cubic), every answer checked by an
// oracle.
TEST(IntegrateRational, IrreducibleCubicsAndQuartics) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("IntegrateRational.IrreducibleCubicsAndQuartics"));
    const char* const cases[] = {
        "1/(x^3 + 2)",                    // a pure cubic: one real root 2^(1/3)
        "(x^2 - 5)/(2*x^3 - 7)",          // not monic
        "1/((x - 1)*(x^3 + 2))",          // a rational residue and the cubic left over
        "1/(x^3 - x + 1)",                // Cardano, one real root
        "(x + 3)/(x^3 + 3*x^2 - 2)",      // a shifted cubic
        "(2*x - 6)/(x^3 - 3*x + 1)",      // three real roots: the trigonometric form
        "1/(x^4 + 1)",                    // x^4 + 1 over Q(sqrt(2))
        "(6*x + 1)/(x^4 + 1)",
        "x/(x^4 - 2*x^2 - 2)",            // biquadratic over Q(sqrt(3))
        "(x^3 + 1)/(x^4 - 10*x^2 + 1)",   // over Q(sqrt(2)) or Q(sqrt(3))
        "1/(x^4 + 4*x^3 + 6*x^2 + 4*x + 2)",  // (x + 1)^4 + 1
        "(x^3 + x)/(x^4 + x^2 + 3)",      // over Q(sqrt(2 sqrt(3) - 1))
        "1/(x^4 + 2*x^3 + 3*x^2 + 2*x + 5)",
        "1/(x^4 + x + 1)",                // sqrt of a root of the irreducible resolvent cubic
        "(x^2 + 1)/((x^3 + 2)^2*(x^4 + 1))",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const Expr f = parse_text(ctx, c);
        const IntegrationResult r = integrate_rational(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(derivative_mismatch(ctx, r.antiderivative, f, rng), "");
        EXPECT_FALSE(is_unevaluated(integrate_cached(ctx, c, "x")));
    }
    EXPECT_EQ(to_string(simplify_antiderivative(ctx, integrate_rational(ctx, parse_text(ctx, "1/(x^3 + 2)"), "x").antiderivative)),
              "1/6*2^(1/3)*log(x + 2^(1/3)) - 1/12*2^(1/3)*log(x^2 + 2^(2/3) - x*2^(1/3)) + "
              "1/6*2^(1/3)*atan(-1/3*sqrt(3) + 1/3*x*2^(2/3)*sqrt(3))*sqrt(3)");
    // The numeric oracle catches a wrong answer.
    EXPECT_NE(testing::numeric_derivative_mismatch(ctx, parse_text(ctx, "log(x^2 + 2^(1/3))"), parse_text(ctx, "1/(x^3 + 2)"), "x", rng), "");
}

// A random rational function: a random numerator over a product of powers of irreducible
// factors. `due` holds while no factor is the quintic, the one whose roots the engine cannot
// write.
struct RandomRational {
    Expr integrand;
    bool due = true;
    std::string text;
};

RandomRational random_rational(Context& ctx, std::mt19937_64& rng, std::uint32_t max_degree) {
    static const char* const higher[] = {"x^3 + 2", "x^3 - x + 1", "x^3 - 3*x + 1", "x^4 + 1", "x^4 - 2*x^2 - 2",
                                          "2*x^3 + x^2 - 3", "x^5 - x - 1"};
    std::uniform_int_distribution<int> small(-4, 4), count(1, 4), kind(0, 9), multiplicity(0, 5), den(1, 3);
    RandomRational r;
    std::vector<Expr> factors;
    std::uint32_t degree = 0;
    const int n = count(rng);
    for (int i = 0; i < n && degree < max_degree; ++i) {
        const int k = kind(rng);
        std::string f;
        std::uint32_t d = 0;
        if (k < 4) {  // linear, rational root
            f = "x - " + (Rational(small(rng)) / Rational(den(rng))).to_string();
            d = 1;
        } else if (k < 8) {  // quadratic without rational roots, either sign of discriminant
            int b = 0, c = 0;
            do {
                b = small(rng);
                c = small(rng);
            } while (is_perfect_square(mpz_class(b * b - 4 * c)) || b * b - 4 * c == 0);
            f = "x^2 + " + std::to_string(b) + "*x + " + std::to_string(c);
            d = 2;
        } else {
            f = higher[std::uniform_int_distribution<int>(0, 6)(rng)];
            d = f.find("x^5") != std::string::npos ? 5 : f.find("x^4") != std::string::npos ? 4 : 3;
            r.due = f.find("x^5") == std::string::npos && r.due;
        }
        const int m = multiplicity(rng) < 4 ? 1 : (multiplicity(rng) < 4 ? 2 : 3);
        if (degree + d * m > max_degree) continue;
        degree += d * m;
        factors.push_back(parse_text(ctx, "(" + f + ")^(" + std::to_string(-m) + ")"));
        r.text += "(" + f + ")^" + std::to_string(m) + " ";
    }
    if (factors.empty()) {
        factors.push_back(parse_text(ctx, "(x^2 + 1)^(-1)"));
        degree = 2;
    }
    // Proper or improper numerator.
    const int top = std::uniform_int_distribution<int>(0, static_cast<int>(degree) + 2)(rng);
    std::vector<Rational> c(top + 1);
    for (Rational& q : c) q = Rational(small(rng));
    if (c.back().is_zero()) c.back() = Rational(1);
    factors.push_back(poly_to_expr(ctx, univariate_from_dense("x", c)));
    r.integrand = ctx.mul(std::move(factors));
    return r;
}

TEST(IntegrateRational, RandomFunctionsDifferentiateBackExactly) {
    Context ctx;
    std::mt19937_64 rng(testing::seed("IntegrateRational.RandomFunctions"));
    int answered = 0, due = 0;
    for (int i = 0; i < 60 * testing::iterations(); ++i) {
        const RandomRational g = random_rational(ctx, rng, 10);
        SCOPED_TRACE(to_string(g.integrand));
        const IntegrationOutcome o = integrate(ctx, g.integrand, "x");
        if (g.due) {
            ++due;
            EXPECT_TRUE(o.ok) << o.method;
        }
        if (!o.ok) continue;
        ++answered;
        EXPECT_EQ(derivative_mismatch(ctx, o.antiderivative, g.integrand, rng), "");
    }
    EXPECT_GT(answered, 0);
    EXPECT_GT(due, 0);
}

}  // namespace
}  // namespace orvanel
