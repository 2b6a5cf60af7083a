// Textbook equations per method, each answer put back into its equation by an evaluator the
// solver does not use, initial conditions checked, and initial-value answers compared with a
// peer system's (stored below; tests/ode/peer/ivp_answers.py printed them).
#include <gtest/gtest.h>

#include <string>

#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "ode/ode_conditions.h"
#include "ode/ode_driver.h"
#include "ode_test_util.h"

namespace orvanel {
namespace {

struct PeerCase {
    const char* equation;
    // Separated by commas, and appended to the equation after another comma to form the solver's
    // input.
    const char* conditions;
    // Compared as a function of x, so its factoring need not match the solver's answer.
    const char* peer_answer;
};

// The rows include resonant right-hand sides, such as y''+y=sin(x), where the answer gains a
// factor x, and repeated roots, such as y''-2*y'+y=exp(x). Equations that divide by x take their
// condition at 1, since 0 is singular for them. The row with y(0)=0 and y(1)=1 is a boundary
// problem and goes through the same fitting. In the first row the constant solution is 3/2, so
// y(0)=1 leaves -1/2 as the factor of exp(-2*x).
const PeerCase kInitialValueProblems[] = {
    {"y'+2*y=3", "y(0)=1", "3/2 - exp(-2*x)/2"},
    {"y'-y=exp(x)", "y(0)=0", "x*exp(x)"},
    {"y'+2*y=sin(x)", "y(0)=0", "2*sin(x)/5 - cos(x)/5 + exp(-2*x)/5"},
    {"y'=x^2", "y(0)=1", "x^3/3 + 1"},
    {"y'+y=x", "y(0)=2", "x - 1 + 3*exp(-x)"},
    {"2*y'+y=cos(3*x)", "y(0)=0", "6*sin(3*x)/37 + cos(3*x)/37 - exp(-x/2)/37"},
    {"y'+y=x*exp(-x)", "y(0)=1", "(x^2 + 2)*exp(-x)/2"},
    {"y''+y=0", "y(0)=1, y'(0)=0", "cos(x)"},
    {"y''-3*y'+2*y=0", "y(0)=0, y'(0)=1", "(exp(x) - 1)*exp(x)"},
    {"y''+2*y=4", "y(0)=0, y'(0)=0", "2 - 2*cos(sqrt(2)*x)"},
    {"y''+y=sin(x)", "y(0)=0, y'(0)=0", "-x*cos(x)/2 + sin(x)/2"},
    {"y''-2*y'+y=exp(x)", "y(0)=1, y'(0)=0", "(x*(x - 2) + 2)*exp(x)/2"},
    {"y''+4*y=x^2", "y(0)=0, y'(0)=1", "x^2/4 + sin(2*x)/2 + cos(2*x)/8 - 1/8"},
    {"y''+2*y'+5*y=exp(-x)*cos(2*x)", "y(0)=0, y'(0)=0", "x*exp(-x)*sin(2*x)/4"},
    {"y''+y'=x", "y(0)=0, y'(0)=0", "x^2/2 - x + 1 - exp(-x)"},
    {"y''-y=cosh(x)", "y(0)=0, y'(0)=0", "x*sinh(x)/2"},
    {"y''+3*y'+2*y=exp(x)+x", "y(0)=0, y'(0)=0", "x/2 + exp(x)/6 - 3/4 + exp(-x)/2 + exp(-2*x)/12"},
    {"y''+y'+y=sin(x)", "y(0)=1, y'(0)=0", "-cos(x) + 4*sqrt(3)*exp(-x/2)*sin(sqrt(3)*x/2 + pi/3)/3"},
    {"y''-2*y=0", "y(0)=1, y'(0)=0", "cosh(sqrt(2)*x)"},
    {"y''+9*y=cos(3*x)+sin(x)", "y(0)=0, y'(0)=0", "(4*x - 1)*sin(3*x)/24 + sin(x)/8"},
    {"4*y''+4*y'+y=x*exp(-x/2)", "y(0)=1, y'(0)=0", "(x*(x^2 + 12) + 24)*exp(-x/2)/24"},
    {"y''+y=2*sin(x)*cos(x)", "y(0)=0, y'(0)=0", "2*sin(x)/3 - sin(2*x)/3"},
    {"y''+4*y=cos(x)^2-sin(x)^2", "y(0)=0, y'(0)=0", "x*sin(2*x)/4"},
    {"y'+y=0", "y(1)=2", "2*exp(1 - x)"},
    {"y''+y=0", "y(0)=0, y(1)=1", "sin(x)/sin(1)"},
    {"y'+x*y=0", "y(0)=1", "exp(-x^2/2)"},
    {"x*y'+y=x", "y(1)=1", "(x^2 + 1)/(2*x)"},
    {"y'-y/x=x^2", "y(1)=0", "x*(x^2 - 1)/2"},
    {"y'+y*tan(x)=sin(2*x)", "y(0)=1", "(3 - 2*cos(x))*cos(x)"},
};

TEST(OdeCorpus, InitialValueProblemsAgreeWithThePeer) {
    Context ctx;
    for (const PeerCase& c : kInitialValueProblems) {
        SCOPED_TRACE(std::string(c.equation) + ", " + c.conditions);
        const OdeResult r = solve_ode_text(ctx, std::string(c.equation) + ", " + c.conditions, "x", "y");
        // A fatal check, because the lines below read solutions[0].
        ASSERT_TRUE(is_solved(r)) << r.detail;
        // A leftover constant would mean that a condition was dropped or not used in the fit.
        EXPECT_TRUE(collect_free_constants(r.solutions[0]).empty()) << to_string(r.solutions[0]);
        // This check and the next two fail for different reasons: a wrong solution of the
        // equation, a wrong fit of the constants, or a disagreement with the stored answer.
        // Together they show which stage broke.
        EXPECT_TRUE(test::solves_equation(ctx, c.equation, r.solutions[0]));
        EXPECT_TRUE(test::meets_conditions(ctx, c.conditions, r.solutions[0]));
        EXPECT_TRUE(test::same_function(r.solutions[0], ctx.parse(c.peer_answer)));
    }
}

// General solutions: as many independent constants as the order, every instance a solution.
TEST(OdeCorpus, GeneralSolutionsPerMethod) {
    struct Case {
        const char* equation;
        // Exact name reported by the solver, so a row also fixes which method takes the equation,
        // not only that some method solves it.
        const char* method;
        // Number of distinct constant names expected in the answer, equal to the order of the
        // equation.
        std::size_t constants;
    };
    // Rows differ in how the right-hand side meets the homogeneous solution:
    // y''-4*y'+4*y=x^2*exp(2*x) hits the double root 2, and y''+4*y=x*sin(2*x) hits the frequency
    // 2. Both need higher powers of x in the particular part. The nonlinear rows are all of the
    // form y' + p*y = q*y^n, for example n = 3 in y' = 2*y - y^3.
    const Case cases[] = {
        {"y'+2*y=3", "integrating factor", 1},
        {"y'-y=exp(x)", "integrating factor", 1},
        {"3*y'-y=x^2+1", "integrating factor", 1},
        {"y'=2*y+exp(2*x)*x", "integrating factor", 1},
        {"y'+y=sin(x)+cos(2*x)", "integrating factor", 1},
        {"y'+2*y=0", "integrating factor", 1},
        {"y'+x*y=0", "integrating factor", 1},
        {"x*y'+y=x", "integrating factor", 1},
        {"(1+x^2)*y'+2*x*y=1", "integrating factor", 1},
        {"y'+y=exp(x^2)", "integrating factor", 1},  // the integral stays unevaluated
        {"y''+y=0", "auto: constant-coeff second-order", 2},
        {"y''-y'-6*y=exp(3*x)", "auto: constant-coeff second-order", 2},
        {"y''+2*y=4", "auto: constant-coeff second-order", 2},
        {"y''=0", "auto: constant-coeff second-order", 2},
        {"y''=x", "auto: constant-coeff second-order", 2},
        {"y''+y'+y=0", "auto: constant-coeff second-order", 2},
        {"y''-2*y=x*exp(x)", "auto: constant-coeff second-order", 2},
        {"y''+4*y=x*sin(2*x)", "auto: constant-coeff second-order", 2},
        {"y''-4*y'+4*y=x^2*exp(2*x)", "auto: constant-coeff second-order", 2},
        {"y''+y=sin(x)^2", "auto: constant-coeff second-order", 2},
        {"y''+y=sinh(x)", "auto: constant-coeff second-order", 2},
        {"2*y''+3*y'-2*y=exp(x/2)", "auto: constant-coeff second-order", 2},
        {"y''+y=cos(x+1)", "auto: constant-coeff second-order", 2},
        {"y' = y^2 + y", "Bernoulli substitution", 1},
        {"y' = 2*y - y^3", "Bernoulli substitution", 1},
        {"y' + y = exp(x)*y^2", "Bernoulli substitution", 1},
        {"y'+y/x=x*y^2", "Bernoulli substitution", 1},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equation);
        // No conditions are given, so the constants stay in the answer and can be counted.
        const OdeResult r = solve_ode_text(ctx, c.equation, "x", "y");
        ASSERT_TRUE(is_solved(r)) << r.detail;
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(collect_free_constants(r.solutions[0]).size(), c.constants) << to_string(r.solutions[0]);
        // An answer that still holds an unevaluated integral is not put back into the equation;
        // for such a row only the method and the number of constants are checked.
        if (to_string(r.solutions[0]).find("Int(") == std::string::npos) {
            EXPECT_TRUE(test::solves_equation(ctx, c.equation, r.solutions[0]));
        }
    }
}

// What no built method answers ends in a failure, never in a wrong or partial answer.
TEST(OdeCorpus, UnsolvedEquationsFail) {
    // Each entry must come back as a failed result, including the texts that are not usable
    // equations, so nothing here may throw out of solve_ode_text.
    const char* cases[] = {
        "y'''+x*y=0",       // higher order, variable coefficients
        "y''+y=log(x)*exp(x^2)",  // non-elementary integrals, no series at 0
        "x*y''+sin(x)*y=0",  // singular point at 0, coefficients of no recognised shape
        "y'=sin(x*y)",      // nonlinear, no recogniser
        "x=1",              // no y
        "y'=",              // does not parse
    };
    Context ctx;
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        // Only the failure is required. The detail text is left open, so messages for these
        // equations can change without touching this test.
        EXPECT_FALSE(is_solved(solve_ode_text(ctx, c, "x", "y")));
    }
}

TEST(OdeCorpus, ConditionsThatDoNotFit) {
    Context ctx;
    // A second-order answer has two constants, and one condition is refused rather than leaving a
    // constant in the result.
    const OdeResult missing = solve_ode_text(ctx, "y''+y=0, y(0)=1", "x", "y");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.detail, "insufficient conditions: 2 free constant(s) but 1 condition(s) given");
    // The repeated condition counts as two, so it passes the count that stopped the case above.
    // Its two rows are identical, and the linear solver then reports the system as singular.
    const OdeResult singular = solve_ode_text(ctx, "y''+y=0, y(0)=1, y(0)=1", "x", "y");
    EXPECT_FALSE(singular.ok);
    EXPECT_EQ(singular.detail, "conditions do not uniquely determine the constants (singular system)");
    // sin(Pi) = 0: the boundary values y(0)=0, y(Pi)=1 have no solution.
    EXPECT_FALSE(is_solved(solve_ode_text(ctx, "y''+y=0, y(0)=0, y(Pi)=1", "x", "y")));
    // An unevaluated integral has no value at the condition's point.
    EXPECT_FALSE(is_solved(solve_ode_text(ctx, "y'+y=exp(x^2), y(0)=1", "x", "y")));
    // A refused condition ends the list: only y(0)=1 is read.
    const OdeResult junk = solve_ode_text(ctx, "y'+y=0, y(0)=1, junk, y'(0)=5", "x", "y");
    // If reading went on past the junk, y'(0)=5 would be a second condition for a single constant
    // and the fit would be refused, so success shows that the list ended there.
    ASSERT_TRUE(is_solved(junk));
    EXPECT_TRUE(test::same_function(junk.solutions[0], ctx.parse("exp(-x)")));
}

TEST(OdeCorpus, OtherVariableNames) {
    Context ctx;
    // With t as the independent variable, the general solution is fitted by y(0)=0 and y'(0)=2,
    // which gives sin(2*t). The comparison below is told the variable name for the same reason.
    const OdeResult r = solve_ode_text(ctx, "y''+4*y=0, y(0)=0, y'(0)=2", "t", "y");
    ASSERT_TRUE(is_solved(r)) << r.detail;
    EXPECT_TRUE(test::same_function(r.solutions[0], ctx.parse("sin(2*t)"), "t"));
    // In an equation D2y is read as the second derivative. The answer is checked against the same
    // equation written with primes, so both notations must mean the same thing.
    const OdeResult d = solve_ode_text(ctx, "D2y+y=0", "x", "y");
    ASSERT_TRUE(is_solved(d));
    EXPECT_TRUE(test::solves_equation(ctx, "y''+y=0", d.solutions[0]));
}

}  // namespace
}  // namespace orvanel
