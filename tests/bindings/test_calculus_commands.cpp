// diff, gradient, hessian, jacobian, limit and taylor: their routines' texts and what their
// entries read from host values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bindings/unit1_commands.h"
#include "bindings_test_util.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"

extern "C" const hvCommandRecord* hvPluginFunctions();

namespace {

using bindings_test::call;
using bindings_test::outcome;
using bindings_test::sym;

// The printed form of an expression text, as the routines print their results.
std::string printed(const std::string& text) { return orvanel::to_string(bindings_test::ctx().parse(text)); }

hvEntryFunc entry(const char* name) {
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r)
        if (std::strcmp(r->name + 9, name) == 0) return r->entry;
    return nullptr;
}

TEST(CalculusCommands, Routines) {
    bindings_test::init_plugin();
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {orvanel::diff_repeat_text("x^3", "x", 1), printed("3*x^2")},
        {orvanel::diff_vars_text("x^3*y^2", {"x", "y"}), printed("6*x^2*y")},
        {orvanel::diff_vars_text("x^3", {"x", "x"}), printed("6*x")},
        {orvanel::diff_repeat_text("acoth(x)", "x", 1), printed("(1 - x^2)^-1")},
        {orvanel::diff_repeat_text("x^3 + 1", "x", 4000), "0"},       // stops once the derivative is 0
        {orvanel::diff_repeat_text("exp(x) + x^2", "x", 4000), printed("exp(x)")},  // a fixed point
        {orvanel::diff_repeat_text("sin(x)", "x", 1000000002), printed("-sin(x)")},  // a cycle of four
        {orvanel::diff_repeat_text("x^2", "x", 0), printed("x^2")},
        {orvanel::diff_repeat_text("floor(x)", "x", 1), "diff(floor(x), x)"},  // no rule: unevaluated
        {orvanel::diff_repeat_text("x +", "x", 1), "diff(x +, x)"},
        {orvanel::gradient_text("x*y", "x, y"), "[" + printed("y") + ", " + printed("x") + "]"},
        {orvanel::gradient_text("x*y", "x y"), "[y, x]"},
        {orvanel::gradient_text("x*y", ""), "[]"},
        {orvanel::hessian_text("x^2*y", "x, y"), "[" + printed("2*y") + ", " + printed("2*x") + "; " + printed("2*x") + ", 0]"},
        {orvanel::jacobian_text("x*y; x + y", "x, y"), "[y, x; 1, 1]"},
        {orvanel::limit_point_text("sin(x)/x", "x", "0"), "1"},
        {orvanel::limit_point_text("(1+2/x)^x", "x", "inf"), "exp(2)"},
        {orvanel::limit_point_text("exp(x)+exp(-x)", "x", "inf"), "inf"},
        {orvanel::limit_point_text("x^2", "x", "a"), "a^2"},
        {orvanel::limit_point_text("x^3", "x", "-inf"), "-inf"},
        {orvanel::limit_point_text("1/x", "x", "Inf"), "0"},
        {orvanel::limit_point_text("x/(x+1)", "x", "1000001"), "1000001/1000002"},  // a number is finite
        {orvanel::limit_point_text("sin(x)", "x", "inf"), "limit(sin(x), x, inf)"},  // no limit: unevaluated
        {orvanel::limit_point_text("exp(x)", "x", "50"), "exp(50)"},  // values past 2^64 are values
        {orvanel::limit_point_text("x*cosh(x)", "x", "1937"), "1937*cosh(1937)"},
        {orvanel::taylor_series_text("sin(x)", "x", 6), printed("x - 1/6*x^3 + 1/120*x^5 + O(x^7)")},
        {orvanel::taylor_series_text("exp(x)", "x", "0", 3), printed("1 + x + 1/2*x^2 + 1/6*x^3 + O(x^4)")},
        {orvanel::taylor_series_text("log(x)", "x", 3), "taylor(log(x), x, 0, 3)"},
        {orvanel::taylor_series_text("exp(x)", "x", "100", 1), printed("exp(100) + (x - 100)*exp(100) + O((x - 100)^2)")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // A failure is refused with its reason: the input text could pass for a vector or matrix.
    // sign (the derivative of abs) has no derivative rule, so abs(x^3) has a gradient but no
    // Hessian here.
    EXPECT_EQ(orvanel::gradient_text("abs(x^3)", "x, y"), "[" + printed("3*x^2*sign(x^3)") + ", 0]");
    struct Refusal {
        std::string command, f, reason;
    };
    const Refusal refused[] = {
        {"hessian", "abs(x^3)", "derivative rule not implemented for sign"},
        {"gradient", "sign(x)", "derivative rule not implemented for sign"},
        {"jacobian", "atan2(y, x), x*y", "derivative rule not implemented for atan2"},
        {"jacobian", "sin(x, y)", "unknown function or invalid arity: sin"},
        // Past a size bound diff names the bound: the count, a coefficient's bits
        // (10^(2*10^6) in the 20th derivative).
        {"diff 5000", "exp(3*x)", "more than 4096 derivatives"},
        {"diff 20", "exp(10^(10^5)*x)", "product coefficient exceeds 4000000 bits"},
        {"diff x y", "x^2*exp(10^(10^5)*y)", "product coefficient exceeds 4000000 bits"},
    };
    for (const Refusal& r : refused) {
        try {
            const std::string got = r.command == "hessian"    ? orvanel::hessian_text(r.f, "x, y")
                                    : r.command == "gradient" ? orvanel::gradient_text(r.f, "x, y")
                                    : r.command == "diff 5000" ? orvanel::diff_repeat_text(r.f, "x", 5000)
                                    : r.command == "diff 20"   ? orvanel::diff_repeat_text(r.f, "x", 20)
                                    : r.command == "diff x y"  ? orvanel::diff_vars_text(r.f, {"x", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y", "y"})
                                                               : orvanel::jacobian_text(r.f, "x");
            ADD_FAILURE() << r.command << " of " << r.f << " answered " << got;
        } catch (const orvanel::Error& e) {
            EXPECT_EQ(std::string(e.what()), r.command.substr(0, r.command.find(' ')) + ": " + r.reason);
        }
    }
    // An expansion point at infinity has no Taylor series.
    for (const char* point : {"inf", "-inf", "Inf", "-Infinity", "infinity"})
        EXPECT_THROW(orvanel::taylor_series_text("sin(x)", "x", point, 6), orvanel::Error) << point;
    // An order past the largest one is refused with its reason, not answered with the input.
    EXPECT_THROW(orvanel::taylor_series_text("exp(x)", "x", 2000000000), orvanel::Error);
    // About 1, in powers of x - 1.
    const std::string about_one = orvanel::taylor_series_text("exp(x)", "x", "1", 3);
    EXPECT_NE(about_one.find("exp(1)"), std::string::npos) << about_one;
    EXPECT_NE(about_one.find("O((-1 + x)^4)"), std::string::npos) << about_one;
}

// A number is a point whatever its size: where the point or the value is too large to build
// (past the size of exact numbers), the answer is the unevaluated call, never the usage text or
// the size error of a power; below that size the value is given.
TEST(CalculusCommands, LimitAtNumbersTooLargeToBuild) {
    struct Case {
        const char* f;
        const char* point;
        std::string want;
    };
    const Case cases[] = {
        {"(1+2/x)^x", "100000", "limit((1+2/x)^x, x, 100000)"},
        {"(1+2/x)^x", "1000001/2", printed("(1000005/1000001)^(1000001/2)")},
        {"x^2", "10^(10^6)", "limit(x^2, x, 10^(10^6))"},
        {"x^2", "-10^(10^6)", "limit(x^2, x, -10^(10^6))"},
        {"x^3", "2^(500000)", "limit(x^3, x, 2^(500000))"},
        {"x", "1e1000000", "limit(x, x, 1e1000000)"},
        {"x", "Pi*exp(10^(10^6))", "limit(x, x, Pi*exp(10^(10^6)))"},
        {"x^2", "10^1000", printed("10^2000")},
        {"x^2 + 1", "1e100", printed("10^200 + 1")},
    };
    hov::Value x = hov::make_char("x");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " at " + c.point);
        EXPECT_EQ(orvanel::limit_point_text(c.f, "x", c.point), c.want);
        hov::Value f = sym(c.f), a = hov::make_char(c.point);
        EXPECT_EQ(outcome(call(entry("limit"), {f.get(), x.get(), a.get()})), c.want);
    }
    // Points that are no values stay refused: one holding the variable or another symbol.
    for (const char* point : {"2*x^(10^7)", "y^(10^7)", "10^(10^6)*y"}) {
        SCOPED_TRACE(point);
        hov::Value f = sym("x^2"), a = hov::make_char(point);
        EXPECT_EQ(outcome(call(entry("limit"), {f.get(), x.get(), a.get()})), "error: limit: usage: limit(f, x, a)");
    }
}

// taylor and int take such numbers as points and bounds too: a definite integral to a bound too
// large to build answers its unevaluated call, an expansion about such a point the size limit as
// its reason; neither answers the usage text.
TEST(CalculusCommands, TaylorAndIntAtNumbersTooLargeToBuild) {
    hov::Value f = sym("x^2"), x = hov::make_char("x"), zero = hov::make_char("0");
    for (const char* bound : {"10^(10^6)", "-10^(10^6)", "1e1000000"}) {
        SCOPED_TRACE(bound);
        hov::Value b = hov::make_char(bound);
        EXPECT_EQ(outcome(call(entry("int"), {f.get(), x.get(), zero.get(), b.get()})),
                  std::string("Int(x^2, x, 0, ") + bound + ")");
        const std::string expansion = outcome(call(entry("taylor"), {f.get(), x.get(), b.get()}));
        EXPECT_EQ(expansion.rfind("error: taylor: ", 0), 0u) << expansion;
        EXPECT_EQ(expansion.find("usage"), std::string::npos) << expansion;
    }
}

TEST(CalculusCommands, EntriesReadCountsPointsAndInfinities) {
    hov::Value f = sym("x^3"), x = hov::make_char("x"), y = hov::make_char("y"), two = hov::make_scalar(2);
    hov::Value huge = hov::make_scalar(1e9), one = hov::make_scalar(1), order = hov::make_scalar(3);
    hov::Value word = hov::make_char("Order"), inf = hov::make_scalar(HUGE_VAL), minf = hov::make_scalar(-HUGE_VAL);
    hov::Value e = sym("exp(x)"), recip = sym("1/x"), cube = sym("x^3");
    EXPECT_EQ(outcome(call(entry("diff"), {f.get(), x.get(), two.get()})), printed("6*x"));
    EXPECT_EQ(outcome(call(entry("diff"), {f.get(), two.get()})), printed("6*x"));
    EXPECT_EQ(outcome(call(entry("diff"), {f.get(), x.get(), huge.get()})), "0");  // the count handed on whole
    EXPECT_EQ(outcome(call(entry("diff"), {f.get(), y.get()})), "0");
    EXPECT_EQ(outcome(call(entry("limit"), {recip.get(), x.get(), inf.get()})), "0");
    EXPECT_EQ(outcome(call(entry("limit"), {cube.get(), x.get(), minf.get()})), "-inf");
    const std::string about_one = outcome(call(entry("taylor"), {e.get(), x.get(), one.get(), word.get(), order.get()}));
    EXPECT_EQ(about_one, outcome(call(entry("taylor"), {e.get(), x.get(), hov::make_char("1").get(), word.get(), order.get()})));
    EXPECT_NE(about_one.find("O((-1 + x)^4)"), std::string::npos) << about_one;
    EXPECT_EQ(outcome(call(entry("taylor"), {e.get(), x.get(), inf.get(), word.get(), order.get()})),
              "error: taylor: the expansion point must be finite");
    EXPECT_EQ(outcome(call(entry("taylor"), {e.get(), x.get()})), printed("1 + x + 1/2*x^2 + 1/6*x^3 + 1/24*x^4 + 1/120*x^5 + 1/720*x^6 + O(x^7)"));
    // Too few inputs: the usage messages.
    const std::map<std::string, std::vector<HostValue>> few{{"diff", {f.get()}},     {"gradient", {f.get()}},
                                                           {"hessian", {f.get()}},  {"jacobian", {f.get()}},
                                                           {"limit", {f.get(), x.get()}}, {"taylor", {f.get()}}};
    const std::map<std::string, std::string> usage{
        {"diff", "diff: usage: diff(f, x) / diff(f, x, n) / diff(f, x, y, ...)"},
        {"gradient", "gradient: usage: gradient(f, 'x, y, ...')"},
        {"hessian", "hessian: usage: hessian(f, 'x, y, ...')"},
        {"jacobian", "jacobian: usage: jacobian('f, g, ...', 'x, y, ...')"},
        {"limit", "limit: usage: limit(f, x, a)"},
        {"taylor", "taylor: usage: taylor(f, x, a, 'Order', n)"}};
    for (const auto& [name, inputs] : few) EXPECT_EQ(outcome(call(entry(name.c_str()), inputs)), "error: " + usage.at(name));
}

}  // namespace
