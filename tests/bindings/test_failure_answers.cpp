// Where the engine fails or cannot decide on input that reads, a command gives
// "error: <command>: <reason>" in the channel of a refused input, the host's
// error, never a number, list or module that could be its answer; values that
// hold in every ring stay values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/ideal_text.h"
#include "bindings_test_util.h"
#include "commalg/ideal.h"
#include "commalg/ideal_ops.h"
#include "commalg/minimal_generators.h"
#include "groebner/reduction.h"
#include "kernel/memory_budget.h"

namespace {

using bindings_test::call_named;
using bindings_test::outcome;

/// One call: the command, its text inputs, the answer, and whether it comes
/// as the host's error (true) or as the result (false).
struct Case {
    const char* command;
    std::vector<std::string> inputs;
    const char* answer;
    bool host_error;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string call_text = std::string(c.command) + "(";
        for (const std::string& t : c.inputs) call_text += "'" + t + "' ";
        SCOPED_TRACE(call_text + ")");
        const hov::CallResult r = call_named(c.command, c.inputs);
        EXPECT_EQ(outcome(r), c.answer);
        EXPECT_EQ(r.outcome == hov::Outcome::Error, c.host_error);
    }
}

TEST(FailureAnswers, IdealsWithoutARingOrNotPolynomial) {
    check({
        // The zero ideal names no ring: its dimension, degree, primes and
        // modules are not known from the text.
        {"IdealDimension", {"0"}, "error: IdealDimension: the ideal has no nonzero generator", true},
        {"dim", {"0"}, "error: dim: the ideal has no nonzero generator", true},
        {"HilbertSeries", {"0, 0"}, "error: HilbertSeries: the ideal has no nonzero generator", true},
        {"IsZeroDimensional", {"x - x"}, "error: IsZeroDimensional: the ideal has no nonzero generator", true},
        {"degree", {"0"}, "error: degree: the ideal has no nonzero generator", true},
        {"depth", {"0"}, "error: depth: the ideal has no nonzero generator", true},
        {"minimalPrimes", {"0"}, "error: minimalPrimes: the ideal has no nonzero generator", true},
        {"betti", {"0"}, "error: betti: the ideal has no nonzero generator", true},
        {"singularLocus", {"0"}, "error: singularLocus: the ideal has no nonzero generator", true},
        {"Ext", {"0", "1"}, "error: Ext: the ideal has no nonzero generator", true},
        {"Tor", {"x", "0", "1"}, "error: Tor: the ideal has no nonzero generator", true},
        // ... while these hold in every polynomial ring.
        {"codim", {"0"}, "0", false},
        {"pdim", {"0"}, "0", false},
        {"regularity", {"0"}, "0", false},
        {"radical", {"0"}, "[]", false},
        {"tangentCone", {"0"}, "[]", false},
        {"gbz", {"0"}, "[]", false},
        {"gbp", {"7", "0"}, "[]", false},
        {"IdealQuotient", {"0", "x"}, "[]", false},
        {"IdealIntersection", {"x", "0"}, "[]", false},
        {"IdealMembership", {"0", "0"}, "1", false},
        {"HilbertPolynomial", {"0"}, "error: HilbertPolynomial: the ideal has no nonzero generator", true},
        // A generator that is no polynomial was once dropped without a word.
        {"radical", {"sin(x), y"}, "error: radical: generator 1 is not a polynomial with rational coefficients", true},
        {"gbz", {"x, sqrt(2)*y"}, "error: gbz: generator 2 is not a polynomial with rational coefficients", true},
        {"IdealQuotient", {"sin(x)", "x"},
         "error: IdealQuotient: generator 1 is not a polynomial with rational coefficients", true},
        {"IdealSaturation", {"x*y", "sin(x)"}, "error: IdealSaturation: the element is not a polynomial", true},
        {"betti", {"x^2 - y"}, "error: betti: the ideal is not homogeneous", true},
    });
}

// An argument that reads but is too large to build is refused for its size, not
// as no integer or no polynomial: the readers once turned the size limit met while
// reading into "must be an integer" or "is not a polynomial".
TEST(FailureAnswers, ArgumentsPastASizeLimitGiveThatLimitAsTheReason) {
    check({
        {"IsPrime", {"2^(10^9)"}, "error: IsPrime: an exact power would exceed the limit of 1 million bits", true},
        {"EulerPhi", {"2^(10^6)"}, "error: EulerPhi: an exact power would exceed the limit of 1 million bits",
         true},
        // In the caller's words wherever the limit is met: in a matrix entry (once read as one
        // expression, "unexpected character ';'"), in the exponent of an exponent.
        {"det", {"[10^(10^6), 1; 1, 1]"}, "error: det: an exact power would exceed the limit of 1 million bits", true},
        {"trace", {"[10^(10^6), 1; 1, 1]"}, "error: trace: an exact power would exceed the limit of 1 million bits",
         true},
        {"inv", {"[1, 1; 1, 10^(10^6)]"}, "error: inv: an exact power would exceed the limit of 1 million bits", true},
        {"vpa", {"10^10^10", "20"},
         "error: vpa: the exponent 10000000000 of an exact power exceeds the limit of 2147483647", true},
        {"vpa", {"cosh(3^3^3^3)", "20"},
         "error: vpa: the exponent 7625597484987 of an exact power exceeds the limit of 2147483647", true},
        {"resultant", {"x^60000 - 3", "x^50000 + 5", "x"},
         "error: resultant: the degrees 60000 and 50000 add up to more than 100000", true},
        {"diff", {"exp(10^(10^5)*x)", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x",
                  "x", "x", "x", "x"},
         "error: diff: product coefficient exceeds 4000000 bits", true},
        {"radical", {"(x + y + z + 1)^3000"}, "error: radical: expansion term limit exceeded", true},
        {"IdealIntersection", {"(x + y + z + 1)^3000", "x"}, "error: IdealIntersection: expansion term limit exceeded",
         true},
        {"MilnorNumber", {"(x + y + 1)^100000"}, "error: MilnorNumber: expansion term limit exceeded", true},
        // Below the limits the same texts read, and what does not read is still refused as before.
        {"IsPrime", {"2^(10^2) + 1"}, "0", false},
        {"IsPrime", {"x"}, "error: IsPrime: argument 1 must be an integer", true},
    });
}

// A basis whose work passes the command's memory limit ends the command with
// Error 300 and its reason; it was once answered with the unevaluated call, as
// if the engine could not compute that basis at all.
TEST(FailureAnswers, GroebnerPastTheMemoryLimitEndsWithItsReason) {
    orvanel::MemoryAccount account;
    account.limit = 64 * 1024;
    const orvanel::MemoryAccountAdoption armed(&account);
    const hov::CallResult r =
        call_named("groebner", {"-5*y*w^2 + 4*y*z*w - 2*x^3 + 3*z^2 + 6*y*w, "
                                "-6*y*w^2 - 8*y*z*w + 2*x^2*y + 3*x^3 + 7*z^2 - x*y + 5*w, "
                                "-4*w^3 + y^3 + x^2*y + 7*x*z - 2*x*y"});
    EXPECT_EQ(r.outcome, hov::Outcome::Error);
    EXPECT_EQ(outcome(r).rfind("error: groebner: Error 300: memory limit of ", 0), 0u) << outcome(r);
    EXPECT_EQ(account.used.load(), 0u);
}

TEST(FailureAnswers, UnitIdealHasNoDepthCodimensionProjectiveDimensionOrRegularity) {
    // (x - 1, x) is the whole ring without a constant among its generators.
    for (const std::string command : {"codim", "depth", "pdim", "regularity"}) {
        for (const char* ideal : {"1", "x - 1, x", "x*y - 1, x"}) {
            const hov::CallResult r = call_named(command, {ideal});
            EXPECT_EQ(outcome(r), "error: " + command + ": the ideal is the whole ring") << ideal;
            EXPECT_EQ(r.outcome, hov::Outcome::Error);
        }
    }
    // Its dimension is -1 and it is not zero-dimensional.
    check({{"IdealDimension", {"x - 1, x"}, "-1", false}, {"IsZeroDimensional", {"1"}, "0", false}});
}

TEST(FailureAnswers, FieldsCurvesAndZetaValues) {
    check({
        {"UnitCount", {"5"}, "error: UnitCount: D must be negative: a real quadratic field has infinitely many units", true},
        {"UnitCount", {"0"}, "error: UnitCount: zero discriminant", true},
        {"ContinuedFraction", {"4"}, "error: ContinuedFraction: non-square-free d", true},
        {"ClassNumber", {"5"}, "error: ClassNumber: 5 is not a negative discriminant", true},
        // x^2 and x^2 - 1 make no field: no discriminant (once answered 0 and 1), no
        // degree, no maximal order, no regulator.
        {"FieldDiscriminant", {"NF(x^2)"},
         "error: FieldDiscriminant: argument 1 must be a number field such as 'NF(x^2 - 5)'", true},
        {"FieldDiscriminant", {"NF(x^2 - 1)"},
         "error: FieldDiscriminant: argument 1 must be a number field such as 'NF(x^2 - 5)'", true},
        {"NumberField", {"x^3 - x"}, "error: NumberField: argument 1 must be a monic irreducible polynomial in x", true},
        // A field past the size bounds is refused with the bound, not as no field.
        {"NumberField", {"x^25 - 2"}, "error: NumberField: argument 1 is past the number fields' bound: degree above 24",
         true},
        {"NumberField", {"x^3 + 2^600*x + 1"},
         "error: NumberField: argument 1 is past the number fields' bound: coefficient above 512 bits", true},
        {"NumberFieldDegree", {"NF(x^25 - 2)"},
         "error: NumberFieldDegree: argument 1 names a field past the number fields' bound: degree above 24", true},
        {"MaximalOrder", {"x^25 - 2"}, "error: MaximalOrder: degree above 24", true},
        {"MaximalOrder", {"x^2"}, "error: MaximalOrder: the polynomial is not irreducible over Q, so names no field", true},
        {"NumberFieldRegulator", {"x^2 - 1"},
         "error: NumberFieldRegulator: the polynomial is not irreducible over Q, so names no field", true},
        {"DedekindZetaResidue", {"2*x^2 - 1"},
         "error: DedekindZetaResidue: defining polynomial must be monic and non-zero", true},
        // A singular curve has no conductor (once 0) and no rank (once -1).
        {"EllipticConductor", {"0", "0"}, "error: EllipticConductor: singular curve", true},
        {"EllipticRank", {"0", "0"}, "error: EllipticRank: singular curve", true},
        {"EllipticRootNumber", {"-3", "2"}, "error: EllipticRootNumber: singular curve", true},
        {"EllipticRealPeriod", {"0", "0"}, "error: EllipticRealPeriod: singular curve", true},
        {"EllipticAp", {"0", "0", "5"}, "error: EllipticAp: singular curve", true},
        {"EllipticHeight", {"0", "-2", "3", "6"}, "error: EllipticHeight: the point is not on the curve", true},
        // Values the engine cannot prove (once 0).
        {"DedekindZetaResidue", {"x^3 + 1000000*x + 1"},
         "error: DedekindZetaResidue: factor base bound (Bach's, 12 log^2 |disc|) above 20000", true},
        {"CyclotomicPolynomial", {"100000000000"}, "error: CyclotomicPolynomial: the degree phi(n) = 40000000000 is above 2147483647", true},
        // Real answers that read like the old failure texts stay.
        {"EllipticRank", {"-1", "0"}, "0", false},
        {"EllipticRootNumber", {"1", "1"}, "-1", false},
        {"IsPrime", {"1"}, "0", false},
    });
}

TEST(FailureAnswers, GroupsSolveOdesAndFactorization) {
    check({
        // A cyclic group has at least one element (CyclicGroup(0) was C0, of order 1).
        {"CyclicGroup", {"0"}, "error: CyclicGroup: the order must be at least 1", true},
        {"Order", {"C0"}, "error: Order: group C0: a cyclic group has order at least 1", true},
        {"CyclicGroup", {"1"}, "C1", false},
        // The dihedral group of a polygon needs three vertices (D2 was named, then refused).
        {"DihedralGroup", {"2"}, "error: DihedralGroup: the degree must be at least 3", true},
        {"DihedralGroup", {"3"}, "D3", false},
        {"Solve", {"x^2 = 4", ""}, "error: Solve: argument 2 must not be empty", true},
        {"Solve", {"", "x"}, "error: Solve: argument 1 must not be empty", true},
        {"factor_over", {"sin(x)", "x", "2"}, "error: factor_over: argument 1 must be a polynomial in x", true},
        {"factor_over", {"x^2 - 2", "y", "2"}, "error: factor_over: argument 1 must be a polynomial in y", true},
        // Names other than the variable are constants of the equation, and a variable the
        // equation lacks is a fresh one; refused only where its derivatives name another.
        {"dsolve", {"y'' - x*y = 0", "t"}, "C2*exp(-t*sqrt(x)) + C1*exp(t*sqrt(x))", false},
        {"dsolve", {"y'' + k*y = 0", "x"}, "C1*cos(x*sqrt(k)) + C2*sin(x*sqrt(k))", false},
        {"dsolve", {"diff(y,x,2) + y = 0", "t"},
         "error: dsolve: argument 2 does not occur in the equation, whose derivatives are taken in x", true},
        {"dsolve", {"y' = a*y", "t"}, "C*exp(t*a)", false},
        // Unsolved: the unevaluated call, never the equation text; past order 30 refused.
        {"dsolve", {"diff(y,x,7) + x*y = 0", "x"}, "dsolve(diff(y,x,7) + x*y = 0, x)", false},
        {"dsolve", {"y'' + y = 0", "x", "y(0)=1"}, "dsolve(y'' + y = 0, x, y(0)=1)", false},
        {"dsolve", {"diff(y,x,31) + y = 0", "x"}, "error: dsolve: argument 1 is of order 31, above 30", true},
    });
}

// Failures once answered with a bare text that could pass for a value ("parse
// error", "need a2,a4,a6", "Unknown", an empty weight list) or named an engine
// routine: each names its command, in the command's channel.
TEST(FailureAnswers, NoBareOrRoutineNamedTexts) {
    check({
        {"CurveCohomology", {"42"},
         "error: CurveCohomology: must be a polynomial in two variables with rational coefficients", true},
        {"SingularitySpectrum", {"sin(x)"},
         "error: SingularitySpectrum: must be a non-constant polynomial with rational coefficients", true},
        {"SingularitySpectrum", {"x^4 + y^5 + x^2*y^3"},
         "error: SingularitySpectrum: the spectrum is computed for quasihomogeneous singularities only", true},
        {"LocalCohomology", {"x + y", "0, 0"},
         "error: LocalCohomology: generator x + y is not a monomial of degree at least 1", true},
        {"MaximalOrderPrimeDecomposition", {"x*y", "5"},
         "error: MaximalOrderPrimeDecomposition: not a polynomial in one variable", true},
        {"GroupCohomologyH1", {"C6", "99999999999999999999999"},
         "error: GroupCohomologyH1: argument 2 must be a prime", true},
        {"HilbertClassPolynomial", {"5"}, "error: HilbertClassPolynomial: D must be a negative integer", true},
        {"HilbertClassPolynomial", {"-5"}, "error: HilbertClassPolynomial: -5 is not a negative discriminant", true},
        {"RayClassNumber", {"-4", "0"}, "error: RayClassNumber: f must be at least 1", true},
        {"SUnits", {"0", "2"}, "error: SUnits: d must be at least 1", true},
        {"SolveLinearSystem", {"[1,2"},
         "error: SolveLinearSystem: argument 1 must be a matrix such as '[[1, 2], [3, 4]]'", true},
        {"IsogenyClass", {"1,2"}, "error: IsogenyClass: argument 1 must list the 3 coefficients a2, a4, a6", true},
        {"IsomorphicQ", {"0,0,1", "3,3,2,1"},
         "error: IsomorphicQ: argument 2 must list the 3 coefficients a2, a4, a6", true},
        {"MWRankVerify", {"0,0,0,-1"},
         "error: MWRankVerify: argument 1 must list the 5 coefficients a1, a2, a3, a4, a6", true},
        // A singular curve is no elliptic curve (once rank 0 and "not isomorphic").
        {"MWRankVerify", {"0,0,0,0,0"}, "error: MWRankVerify: the curve is singular (discriminant 0)", true},
        {"IsomorphicQ", {"0,0,0", "0,0,0"}, "error: IsomorphicQ: the curve is singular (discriminant 0)", true},
        {"EllipticCurve", {"0", "0"}, "error: EllipticCurve: division by zero", true},
        {"ModularSymbolsT2", {"0"}, "error: ModularSymbolsT2: N must be at least 1", true},
        {"WeylGroupOrder", {"B1"}, "error: WeylGroupOrder: unknown Coxeter type", true},
        {"GaloisGroup", {"x^11 - x - 1", "x"}, "error: GaloisGroup: Galois groups are computed for degrees up to 6", true},
        {"GaloisGroup", {"x^4 - 1"}, "error: GaloisGroup: the polynomial is not irreducible", true},
        {"GaloisGroup", {"x^6 - 2"}, "error: GaloisGroup: of degree 6 only the groups A6 and S6 are recognised", true},
        {"GaloisGroup", {"t^3 - 2"}, "error: GaloisGroup: argument 1 must be a polynomial in x with rational coefficients", true},
        {"fzero", {"x^2 + 1", "0", "1"}, "error: fzero: f(a) and f(b) must have opposite signs", true},
        {"Factorization", {"sin(x)"},
         "error: Factorization: argument 1 must be an integer or a polynomial with rational coefficients", true},
    });
}

// A label list that names no highest weight of the type is refused by both
// label commands with the same reason (LieWeightMultiplicities once answered
// the empty record {dim=0, weights=[]}).
TEST(FailureAnswers, LieLabelsThatNameNoHighestWeight) {
    for (const char* command : {"LieRepresentationDimension", "LieWeightMultiplicities"}) {
        SCOPED_TRACE(command);
        const std::string c = command;
        check({
            {command, {"B2", "42"}, ("error: " + c + ": dynkin label count mismatch").c_str(), true},
            {command, {"A2", "1"}, ("error: " + c + ": dynkin label count mismatch").c_str(), true},
            {command, {"A3", "-1,0,0"}, ("error: " + c + ": dynkin labels must be non-negative").c_str(), true},
        });
    }
    // Its dimension is the Weyl dimension of the same labels.
    EXPECT_EQ(outcome(call_named("LieWeightMultiplicities", {"B2", "1,0"})).rfind("{dim=5, ", 0), 0u);
    EXPECT_EQ(outcome(call_named("LieRepresentationDimension", {"B2", "1,0"})), "5");
}

// dsolve in the unknown function y or in a name of the answer's constants gave
// wrong answers: y' = y in y answered C*exp(y), in C answered y*exp(-C) = C.
TEST(FailureAnswers, DsolveVariableIsNeitherTheUnknownNorAConstant) {
    check({
        {"dsolve", {"y' = y", "y"}, "error: dsolve: argument 2 must not be y, the unknown function", true},
        {"dsolve", {"y' = y", "C"}, "error: dsolve: argument 2 must not be C, C1, C2, ..., the answer's constants", true},
        {"dsolve", {"y'' + y = 0", "C2"},
         "error: dsolve: argument 2 must not be C, C1, C2, ..., the answer's constants", true},
        {"dsolve", {"y' = y", "Cx"}, "C*exp(Cx)", false},
    });
}

/// g lies in the ideal of gens.
bool lies_in(const orvanel::PolyQ& g, const std::vector<orvanel::PolyQ>& gens) {
    orvanel::PolyQ h = g;
    h.set_order_code(orvanel::MonomialOrder::graded_reverse_lex);
    h.set_block_size(0);
    return orvanel::reduces_to_zero(h, orvanel::graded_basis(gens, "test"));
}

// MinimalGenerators of an ideal that is not homogeneous gave its reduced basis
// (three elements for x^2 - y, x*y). The answer now generates the same ideal
// and none of its elements lies in the ideal of the others.
TEST(FailureAnswers, MinimalGeneratorsOfInhomogeneousIdealsAreIrredundant) {
    orvanel::Context& ctx = bindings_test::ctx();
    for (const char* text : {"x^2 - y, x*y", "x^2 - y, x*y, x^3", "x^3 - y*z, y^2 - x, x*y*z - 1, x^4 - x*y*z",
                             "x - 1, x^2 - 1, y - x"}) {
        SCOPED_TRACE(text);
        const orvanel::IdealGenerators I = orvanel::parse_ideal_text(ctx, text);
        std::string answer = outcome(call_named("MinimalGenerators", {text}));
        ASSERT_EQ(answer.front(), '[') << answer;
        for (char& c : answer)
            if (c == ';') c = ',';
        orvanel::IdealGenerators M = orvanel::parse_ideal_text(ctx, answer.substr(1, answer.size() - 2));
        orvanel::IdealGenerators J = I;
        orvanel::share_variables(J, M);
        EXPECT_TRUE(orvanel::ideals_equal(J, M));
        for (std::size_t i = 0; i < M.size(); ++i) {
            std::vector<orvanel::PolyQ> others = M;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_FALSE(!others.empty() && lies_in(M[i], others)) << "element " << i << " of " << answer;
        }
    }
    EXPECT_EQ(outcome(call_named("MinimalGenerators", {"x^2 - y, x*y"})), "[x^2 - y; y*x]");
}

}  // namespace
