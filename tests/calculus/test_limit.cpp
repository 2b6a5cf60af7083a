#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "calculus/limit.h"
#include "calculus/limit_internal.h"
#include "calculus/point_value.h"
#include "calculus_testing.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplifier.h"
#include "simplify/substitute.h"

namespace orvanel {
namespace {

using testing::parse_text;

std::string data_dir() {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR")) return std::string(root) + "/tests/calculus/data";
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/data";
}

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : line) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// got and want name the same value: the same infinity, or equal numbers once the parameter a is
// given a sample value.
::testing::AssertionResult same_limit(const Expr& got, const Expr& want) {
    if (to_string(want) == "inf" || to_string(want) == "-inf") {
        if (to_string(got) == to_string(want)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << to_string(got);
    }
    const BigFloatBindings a{{"a", BigFloat(0.7316, 256)}};
    try {
        const BigFloat d = evaluate_bigfloat(got, a, 256) - evaluate_bigfloat(want, a, 256);
        if (std::fabs(d.to_double()) < 1e-40) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << to_string(got) << ", off by " << d.to_double();
    } catch (const Error& e) {
        return ::testing::AssertionFailure() << "got " << to_string(got) << " (" << e.what() << ")";
    }
}

// The table of classic limits against the values a peer system gives.
TEST(Limit, ClassicLimitsAgreeWithPeerData) {
    std::ifstream in(data_dir() + "/classic_limits.txt");
    ASSERT_TRUE(in.good());
    Context ctx;
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split(line, ';');
        ASSERT_EQ(f.size(), 4u) << line;
        SCOPED_TRACE(line);
        ++cases;
        try {
            EXPECT_TRUE(same_limit(limit_text(ctx, f[0], f[1], f[2]), parse_text(ctx, f[3])));
        } catch (const Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_GT(cases, 100);
}

// Answers in the engine's own form, the cases of the faults mended included.
TEST(Limit, ExactAnswers) {
    struct Case {
        const char* f;
        const char* point;
        const char* want;
    };
    const Case cases[] = {
        {"sin(x)/x", "0", "1"},
        {"(1+2/x)^x", "inf", "exp(2)"},
        {"exp(x)+exp(-x)", "inf", "inf"},  // a sum decays only when every term does
        {"x^2", "a", "a^2"},                // at a symbolic point, not the expansion about 0
        {"x*sqrt(x^2+1)^-3", "inf", "0"},
        {"exp(x^-2)", "0", "inf"},
        {"x^(2*log(x))", "0", "inf"},
        {"x - x^2", "inf", "-inf"},          // inf - inf is not 0
        {"x^3", "-inf", "-inf"},             // the sign of minus infinity is respected
        {"-2*x^3", "Inf", "-inf"},
        {"atan(2*x)", "-inf", "-1/2*Pi"},
        {"(2^x - 3^x)/x", "0", "log(2/3)"},
        {"(x^3 - a^3)/(x - a)", "a", "3*a^2"},
        {"log(x)", "0", "-inf"},
        {"1/x", "0", "inf"},                 // from above
        {"(1 + 2/x)^(3*x)", "inf", "exp(6)"},
        {"x/(x + 1)", "1000000", "1000000/1000001"},
        // A number is a finite point whatever its size; only inf, Inf, infinity stand for infinity.
        {"x/(x + 1)", "1000001/3", "1000001/1000004"},
        {"x", "1000001", "1000001"},
        {"x", "-1000001", "-1000001"},
        {"1/x", "10000000", "1/10000000"},
        {"exp(x)", "1000000000", "exp(1000000000)"},  // past the evaluator's exponent range: no pole
        {"exp(-x)", "1000000000", "exp(-1000000000)"},
        {"x^2/(x + 1)", "Infinity", "inf"},
        {"x*log(x)", "0", "0"},
        {"sin(y)", "0", "sin(y)"},
        // Values past 2^64 (and past the range of a double) are values, not poles.
        {"exp(x)", "50", "exp(50)"},
        {"x*cosh(x)", "1937", "1937*cosh(1937)"},
        {"(exp(x) - exp(50))/(x - 50)", "50", "exp(50)"},
        // A constant over a root without a rational series at the point: the root's sign decides.
        {"1/sqrt(x^2 - 1)", "1", "inf"},
        {"-atan(1/sqrt(x^2 - 1))", "1", "-1/2*Pi"},
        {"(1 - x)/sqrt(x^3 - 1)^3", "1", "-inf"},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " at " + c.point);
        EXPECT_EQ(to_string(limit_text(ctx, c.f, "x", c.point)), to_string(parse_text(ctx, c.want)));
    }
    // Without the variable the expression itself comes back, at any point.
    const Expr f = parse_text(ctx, "sin(y)");
    EXPECT_EQ(compute_limit(ctx, f, "x", ctx.make_integer(1000001)).get(), f.get());
}

// Where the limit does not exist or depends on what is not known, no answer.
TEST(Limit, UndecidedFormsFail) {
    const char* cases[][2] = {
        {"sin(x)", "inf"},     {"x^a*log(x)", "0"}, {"(x + 1)^a", "inf"},  {"sin(1/x)", "0"},
        {"floor(x)", "1"},     {"x*sin(x)", "inf"}, {"exp(x)*sin(x)", "inf"}, {"x^y", "inf"},
    };
    Context ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " at " + c[1]);
        try {
            const Expr r = limit_text(ctx, c[0], "x", c[1]);
            ADD_FAILURE() << "answered " << to_string(r);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 400);
            EXPECT_STREQ(e.what(), "limit computation not supported for this expression");
        }
    }
    EXPECT_THROW(limit_text(ctx, "x +", "x", "0"), Error);
    EXPECT_THROW(limit_text(ctx, "x", "x", "x + 1"), Error);
    // The engine still works after the failures (its per-thread counters were restored).
    EXPECT_EQ(to_string(limit_text(ctx, "sin(x)/x", "x", "0")), "1");
}

// The symbol I is the imaginary unit. A singular point (atan at +-I) is no value to substitute;
// a root or logarithm whose argument meets its branch cut takes different values on the two
// sides, and the answer is the one from above, checked against the function evaluated in complex
// arithmetic just above the point.
TEST(Limit, ComplexBranchPointsAndSingularities) {
    Context ctx;
    for (const char* f : {"atan(x + I)", "atan(I - x)", "atanh(x + I^2 + 2)"}) {
        SCOPED_TRACE(f);
        try {
            const Expr r = limit_text(ctx, f, "x", "0");
            ADD_FAILURE() << "answered " << to_string(r);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 400);
        }
    }
    EXPECT_FALSE(is_defined_expression(ctx, parse_text(ctx, "atan(I)")));
    EXPECT_FALSE(is_defined_expression(ctx, parse_text(ctx, "log(I^2 + 1)")));
    EXPECT_FALSE(is_defined_expression(ctx, parse_text(ctx, "(I^2 + 1)^-1")));
    EXPECT_TRUE(is_defined_expression(ctx, parse_text(ctx, "atan(1 + I)")));
    EXPECT_EQ(to_string(limit_text(ctx, "atan(x + I)", "x", "1")), to_string(parse_text(ctx, "atan(1 + I)")));
    // sqrt((x - 1 + 2*I)^2) meets no cut at 0: its value there, sqrt((-1 + 2*I)^2) = 1 - 2*I. At
    // the point I, x^2 + 1 vanishes although no simplification of I^2 + 1 says so.
    const char* cases[][2] = {
        {"sqrt((-x + I)^2)", "0"},      {"sqrt((x + I)^2)", "0"},        {"log((x + I)^2)", "0"},
        {"log((I - x)^2)", "0"},        {"x + 3*sqrt((I - x)^2)", "0"},  {"sqrt((x - 1 + 2*I)^2)", "0"},
        {"sqrt(x^2 - 4 + I*x)", "0"},   {"(x - I)/(x^2 + 1)", "I"},      {"(x^2 + 1)/(x - I)", "I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " at " + c[1]);
        const Expr f = parse_text(ctx, c[0]);
        const Expr L = limit_text(ctx, c[0], "x", c[1]);
        const auto want = complex_value(L);
        ASSERT_TRUE(want.has_value()) << to_string(L);
        for (const Rational h : {Rational(1, 1000000), Rational(1, 1000000000)}) {
            const Expr at = ctx.add({parse_text(ctx, c[1]), ctx.make_number(h)});
            const auto above = complex_value(substitute_symbol(ctx, f, "x", at));
            ASSERT_TRUE(above.has_value());
            EXPECT_LT(std::abs(*above - *want), 1e-5) << "at x = " << c[1] << " + " << h.to_double();
        }
    }
}

TEST(Limit, TraceOnStandardError) {
    Context ctx;
    setenv("ORVANEL_DEBUG_LIM", "", 1);
    ::testing::internal::CaptureStderr();
    limit_text(ctx, "(1 - cos(x))/x^2", "x", "0");
    const std::string err = ::testing::internal::GetCapturedStderr();
    unsetenv("ORVANEL_DEBUG_LIM");
    EXPECT_EQ(err.rfind("LIM " + to_string(parse_text(ctx, "(1 - cos(x))/x^2")) + " at 0\n", 0), 0u) << err;
    EXPECT_NE(err.find("LH depth=1"), std::string::npos) << err;
}

// The numeric check: right answers pass, wrong ones are refused, slow convergence is not refused.
TEST(Limit, NumericCheckOfCandidates) {
    using limit_detail::probe_limit;
    using limit_detail::ProbeVerdict;
    struct Case {
        const char* f;
        const char* point;  // "inf", "-inf" or a finite point
        const char* candidate;
        ProbeVerdict want;
    };
    const Case cases[] = {
        {"sin(x)/x", "0", "1", ProbeVerdict::confirmed},
        {"sin(x)/x", "0", "2", ProbeVerdict::contradicted},
        {"exp(x) + exp(-x)", "inf", "0", ProbeVerdict::contradicted},
        {"exp(x) + exp(-x)", "inf", "inf", ProbeVerdict::confirmed},
        {"1/x", "0", "-inf", ProbeVerdict::contradicted},
        {"x^2", "a", "a^2", ProbeVerdict::confirmed},
        {"x^2", "a", "1", ProbeVerdict::contradicted},
        {"x^a*log(x)", "0", "0", ProbeVerdict::contradicted},  // false for a < 0
        {"log(log(x))", "inf", "inf", ProbeVerdict::confirmed},
        {"1/log(x)", "0", "0", ProbeVerdict::confirmed},
        {"x^3", "-inf", "-inf", ProbeVerdict::confirmed},
        {"sin(x)", "1", "841470/1000000", ProbeVerdict::contradicted},  // a rounded value is wrong
        {"sin(x)", "1", "__lim_t", ProbeVerdict::contradicted},
        // Too large for the evaluator's exponent range: no verdict, not a refusal.
        {"exp(x)", "1000000000", "exp(1000000000)", ProbeVerdict::undecided},
    };
    Context ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " at " + c.point + " -> " + c.candidate);
        const std::string pt = c.point;
        const bool inf = pt == "inf" || pt == "-inf";
        const Expr point = inf ? ctx.make_integer(pt == "inf" ? 1000001 : -1000001) : parse_text(ctx, pt);
        Expr cand = parse_text(ctx, c.candidate);
        EXPECT_EQ(probe_limit(ctx, parse_text(ctx, c.f), "x", point, inf, pt == "-inf" ? -1 : 1, cand), c.want);
    }
}

// The quotient helpers the stages share.
TEST(Limit, QuotientHelpers) {
    using namespace limit_detail;
    Context ctx;
    auto p = [&](const char* t) { return parse_text(ctx, t); };
    auto split_text = [&](const char* t) -> std::string {
        const auto nd = split_numerator_denominator(ctx, p(t));
        return nd ? to_string(nd->first) + " | " + to_string(nd->second) : "none";
    };
    EXPECT_EQ(split_text("x^-2"), "1 | x^2");
    EXPECT_EQ(split_text("3*x*y^-1"), to_string(p("3*x")) + " | y");
    EXPECT_EQ(split_text("x + 1"), "none");
    EXPECT_EQ(split_text("x^(-a)"), "none");
    auto combine_text = [&](const char* t) -> std::string {
        const auto nd = combine_over_common_denominator(ctx, p(t));
        return nd ? to_string(nd->first) + " | " + to_string(nd->second) : "none";
    };
    EXPECT_EQ(combine_text("a/x + b/x"), to_string(p("a + b")) + " | x");
    EXPECT_EQ(combine_text("a/x + b/y"), "none");
    EXPECT_EQ(combine_text("a/x + b"), "none");
    EXPECT_EQ(combine_text("3/x"), "3 | x");
    EXPECT_EQ(combine_text("w*u^-1*v^-1"), "none");
    EXPECT_EQ(rewrite_trig_as_sin_cos(ctx, p("tan(tan(x))")), p("sin(tan(x))/cos(tan(x))"));
    EXPECT_EQ(rewrite_trig_as_sin_cos(ctx, p("tan(x) - x*sec(x)")), p("sin(x)/cos(x) - x/cos(x)"));
}

// Recognisers of dominant terms and growth levels.
TEST(Limit, DominantTermsAndGrowthLevels) {
    using namespace limit_detail;
    Context ctx;
    auto p = [&](const char* t) { return parse_text(ctx, t); };
    struct DegreeCase {
        const char* e;
        std::int32_t degree;
        const char* coefficient;
    };
    const DegreeCase degrees[] = {{"3*x^2 + a*x^2 + x + 5", 2, "3 + a"}, {"x*y", 1, "y"}, {"(2*x + 1)^3", 3, "8"},
                                  {"7", 0, "7"}};
    for (const DegreeCase& c : degrees) {
        const auto d = degree_and_leading_coefficient(ctx, p(c.e), "x");
        ASSERT_TRUE(d) << c.e;
        EXPECT_EQ(d->first, c.degree) << c.e;
        EXPECT_EQ(to_string(auto_simplify(ctx, d->second)), to_string(p(c.coefficient))) << c.e;
    }
    for (const char* e : {"x^-1 + 1", "sin(x)", "x*sin(x)"}) EXPECT_FALSE(degree_and_leading_coefficient(ctx, p(e), "x")) << e;
    const std::pair<const char*, std::int32_t> levels[] = {
        {"7", 0},         {"x", 2},         {"x^3", 2},           {"x^-1", 2},      {"log(x)", 1},
        {"log(5)", 0},    {"exp(x)", 4},    {"exp(-x)", 4},       {"exp(log(x))", 3}, {"exp(exp(x))", 5},
        {"exp(exp(exp(x)))", 6}, {"exp(3)", 1}, {"x*exp(x) + log(x)", 4}};
    for (const auto& [e, l] : levels) EXPECT_EQ(growth_level(p(e), "x"), l) << e;
    const std::vector<Expr> c4 = collect_growth_candidates(p("x*exp(x) + exp(2*x)"), 4, "x");
    ASSERT_EQ(c4.size(), 2u);
    EXPECT_EQ(collect_growth_candidates(p("x*exp(x) + exp(2*x)"), 2, "x").size(), 1u);
    EXPECT_TRUE(collect_growth_candidates(p("x*exp(x) + exp(2*x)"), 1, "x").empty());
    EXPECT_EQ(collect_growth_candidates(p("log(x)*log(log(x))"), 1, "x").size(), 2u);
}

}  // namespace
}  // namespace orvanel
