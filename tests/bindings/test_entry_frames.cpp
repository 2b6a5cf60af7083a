// The entry frames of both binding units: what reaches the host for each kind
// of answer, the usage messages and declined inputs of every command, and how
// the first unit reads its multi-part arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bindings/entry_frame.h"
#include "bindings/unit1_arguments.h"
#include "bindings/unit1_commands.h"
#include "bindings/unit2_commands.h"
#include "bindings_test_util.h"
#include "host/command_list.h"
#include "host/integer_text.h"
#include "kernel/error.h"

extern "C" const hvCommandRecord* hvPluginFunctions();

namespace {

using bindings_test::call;
using bindings_test::outcome;
using bindings_test::sym;
using orvanel::EntryAnswer;
using orvanel::EntryInputs;

// 10,000 bytes of short words: no argument to cut, only the length.
std::string long_message() {
    std::string m;
    while (m.size() < 10000) m += "mmm ";
    return m;
}

// An entry that answers whatever the test put in g_answer (or throws).
int g_mode = 0;
EntryAnswer g_answer;

void scripted_entry(int32_t, HostValue* outputs, int32_t, const HostValue*) {
    orvanel::run_entry(outputs, []() -> EntryAnswer {
        switch (g_mode) {
            case 1: orvanel::not_available("frobnicate");
            case 2: throw std::runtime_error("boom");
            case 3: throw 42;
            case 4: throw std::runtime_error(long_message());
            case 5: throw std::bad_alloc();
            default: return g_answer;
        }
    });
}

TEST(EntryFrame, AnswersReachTheHostAfterTheEntryReleasedItsValues) {
    struct Case { int mode; EntryAnswer answer; const char* shown; };
    const Case cases[] = {
        {0, EntryAnswer::sym("x + 1"), "x + 1"},
        {0, EntryAnswer::host_string("S3"), "S3"},
        {0, EntryAnswer::scalar(1), "1"},
        {0, EntryAnswer::matrix(2, 2, {1, 2, 3, 4}), "[1, 3; 2, 4]"},
        {0, EntryAnswer::usage("f: usage: f(x)"), "error: f: usage: f(x)"},
        {0, EntryAnswer::error("f: built message"), "error: f: built message"},
        {0, EntryAnswer::decline(), "declined"},
        {1, {}, "error: frobnicate: not available in this build"},
        {2, {}, "error: boom"},
        {3, {}, "error: unknown exception"},
        // An allocation that failed is the memory limit's error, in the command's own form.
        {5, {}, "error: Error 300: out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        g_mode = c.mode;
        g_answer = c.answer;
        EXPECT_EQ(outcome(call(scripted_entry, {})), c.shown);
    }
    g_mode = 4;  // a long message is cut, never overruns
    hov::CallResult r = call(scripted_entry, {});
    EXPECT_EQ(r.message.size(), 4095u);
    EXPECT_EQ(r.message, long_message().substr(0, 4095));
    g_mode = 0;
}

// ---- first unit ---------------------------------------------------------------------

struct Unit1Row {
    const char* entry;
    hvEntryFunc function;
    int32_t fewest;
    const char* usage;
};
const Unit1Row kUnit1[] = {
#define ORVANEL_UNIT1_ROW(entry, min, usage) {#entry, orvanel::cmd_##entry, min, usage},
    ORVANEL_UNIT1_COMMANDS(ORVANEL_UNIT1_ROW)
#undef ORVANEL_UNIT1_ROW
};

TEST(Unit1Frame, TooFewInputsGiveTheUsageMessage) {
    hov::Value x = sym("x");
    for (const Unit1Row& row : kUnit1) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(std::string(row.usage).rfind(std::string(row.entry) + ": usage: ", 0), 0u);
        std::vector<HostValue> inputs(row.fewest > 0 ? row.fewest - 1 : 0, x.get());
        hov::CallResult r = call(row.function, inputs);
        EXPECT_EQ(r.outcome, hov::Outcome::Error);
        EXPECT_EQ(r.message, row.usage);
        EXPECT_TRUE(r.outputs.empty() || !r.outputs[0]);
    }
}

TEST(Unit1Frame, UnreadableMainArgumentsAreDeclined) {
    hov::Value cell = hov::make_cell(1, 1, {});
    hov::Value handle = hov::make_handle("f");
    hov::Value x = sym("x");
    for (const Unit1Row& row : kUnit1) {
        const std::string entry = row.entry;
        if (entry == "macaulay22m" || entry == "magma2m" || entry == "singular2m") continue;
        SCOPED_TRACE(entry);
        for (HostValue bad : {cell.get(), handle.get()}) {
            std::vector<HostValue> inputs = {bad};
            while (static_cast<int32_t>(inputs.size()) < row.fewest) inputs.push_back(x.get());
            EXPECT_EQ(outcome(call(row.function, inputs)), "declined");
        }
    }
    // Both operands of gcd, lcm and resultant, and every generator, must read.
    for (hvEntryFunc f : {orvanel::cmd_gcd, orvanel::cmd_Gcd, orvanel::cmd_lcm, orvanel::cmd_Lcm}) {
        EXPECT_EQ(outcome(call(f, {x.get(), cell.get()})), "declined");
    }
    for (hvEntryFunc f : {orvanel::cmd_resultant, orvanel::cmd_groebner}) {
        EXPECT_EQ(outcome(call(f, {x.get(), cell.get(), x.get()})), "declined");
    }
}

TEST(Unit1Frame, OutputCountAndScriptArguments) {
    hov::Value x = sym("x");
    EXPECT_EQ(outcome(call(orvanel::cmd_simplify, {x.get()}, 2)), "error: simplify: too many output arguments");
    hov::Value three = hov::make_scalar(3);
    EXPECT_EQ(outcome(call(orvanel::cmd_magma2m, {three.get()})), "error: magma2m: first argument must be a string");
    EXPECT_EQ(outcome(call(orvanel::cmd_singular2m, {x.get()})),
              "error: singular2m: first argument must be a string");
    EXPECT_EQ(outcome(call(orvanel::cmd_macaulay22m, {})), "error: macaulay22m: usage: macaulay22m(script)");
}

TEST(Unit1Frame, CoeffsOnlyWritesTheCall) {
    hov::Value p = sym("x^2 + 1");
    hov::Value empty = hov::make_char("");
    hov::Value t = hov::make_char("t");
    EXPECT_EQ(outcome(call(orvanel::cmd_coeffs, {p.get()})), "coeffs(x^2 + 1, x)");
    EXPECT_EQ(outcome(call(orvanel::cmd_coeffs, {p.get(), t.get()})), "coeffs(x^2 + 1, t)");
    EXPECT_EQ(outcome(call(orvanel::cmd_coeffs, {p.get(), empty.get()})), "error: coeffs: usage: coeffs(p, x)");
}

std::vector<HostValue> raw(const std::vector<hov::Value>& values) {
    std::vector<HostValue> out;
    for (const auto& v : values) out.push_back(v.get());
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += n + ";";
    return out;
}

TEST(Unit1Arguments, DerivativeNames) {
    bindings_test::init_plugin();
    // "#k": the number k; "<invalid>": neither a variable name nor a whole count >= 0.
    struct Case { std::vector<std::string> inputs; const char* names; };
    const Case cases[] = {
        {{"f", "x"}, "x;"},
        {{"f", "x", "#3"}, "x;x;x;"},
        {{"f", "#3"}, "x;x;x;"},
        {{"f", "#0"}, "x;"},
        {{"f", "y", "#1"}, "y;"},
        {{"f", "y", "#0"}, "y;"},
        {{"f", "x", "y"}, "x;y;"},
        {{"f", ""}, "<invalid>"},
        {{"f", "y", "#2", "z", "#2"}, "y;y;z;z;"},
        // A count given as text counts exactly as the number does.
        {{"f", "2"}, "x;x;"},
        {{"f", "y", " 3 "}, "y;y;y;"},
        {{"f", "y", "#2", "z", "#2.9"}, "<invalid>"},
        {{"f", "#-5"}, "<invalid>"},
        {{"f", "#nan"}, "<invalid>"},
        {{"f", "#inf"}, "<invalid>"},
        {{"f", "x", "-1"}, "<invalid>"},
        {{"f", "x", "2.5"}, "<invalid>"},
        {{"f", "x", "Pi"}, "<invalid>"},
        {{"f", "2*y"}, "<invalid>"},
        {{"f", "x y"}, "<invalid>"},
        {{"f", "#1e300"}, "<too many>"},
        {{"f", "x", "#4096"}, "<too many>"},
    };
    for (const Case& c : cases) {
        std::vector<hov::Value> values;
        for (const std::string& s : c.inputs) {
            if (s.rfind("#", 0) == 0) {
                values.push_back(hov::make_scalar(std::stod(s.substr(1))));
            } else {
                values.push_back(hov::make_char(s));
            }
        }
        std::vector<HostValue> in = raw(values);
        const auto d = orvanel::derivative_names(EntryInputs(static_cast<int32_t>(in.size()), in.data()));
        const std::string got = d.status == orvanel::DerivativeNames::Status::Ok        ? joined(d.names)
                                : d.status == orvanel::DerivativeNames::Status::Invalid ? "<invalid>"
                                                                               : "<too many>";
        EXPECT_EQ(got, c.names) << c.inputs[1];
    }
    hov::Value f = hov::make_char("f");
    hov::Value n = hov::make_scalar(4095);
    std::vector<HostValue> in = {f.get(), n.get()};
    const auto d = orvanel::derivative_names(EntryInputs(2, in.data()));
    ASSERT_EQ(d.status, orvanel::DerivativeNames::Status::Ok);
    EXPECT_EQ(d.names.size(), 4095u);
}

TEST(Unit1Arguments, IntegralArgumentsAndTaylorOrder) {
    bindings_test::init_plugin();
    hov::Value f = sym("f"), x = hov::make_char("x"), y = sym("y"), empty = hov::make_char("");
    hov::Value zero = hov::make_scalar(0), inf = hov::make_scalar(HUGE_VAL), pi = hov::make_scalar(3.14159265);
    hov::Value big = hov::make_scalar(12345678), order = hov::make_scalar(4), word = hov::make_char("Order");
    std::vector<HostValue> in = {f.get(), x.get(), zero.get(), y.get(), inf.get(), pi.get(), big.get(), empty.get()};
    orvanel::IntegralArguments a = orvanel::integral_arguments(EntryInputs(7, in.data()));
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(joined(a.names), "x;y;");
    EXPECT_EQ(joined(a.bounds), "0;inf;3.14159265;12345678;");
    // An empty text names no variable.
    EXPECT_FALSE(orvanel::integral_arguments(EntryInputs(8, in.data())).valid);

    // Bounds written as text are bounds, never variables named 0 or inf.
    hov::Value t0 = hov::make_char("0"), tinf = hov::make_char("inf"), tpi = hov::make_char("Pi()");
    hov::Value half = hov::make_char("pi/2"), e1 = hov::make_char("exp(1)"), bad = hov::make_char("x+");
    std::vector<HostValue> texts = {f.get(), x.get(), t0.get(), tinf.get(), tpi.get(), half.get(), e1.get()};
    a = orvanel::integral_arguments(EntryInputs(7, texts.data()));
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(joined(a.names), "x;");
    EXPECT_EQ(joined(a.bounds), "0;inf;Pi();pi/2;exp(1);");
    texts[2] = bad.get();
    EXPECT_FALSE(orvanel::integral_arguments(EntryInputs(3, texts.data())).valid);

    std::vector<HostValue> t = {f.get(), x.get(), zero.get(), word.get(), order.get()};
    EXPECT_EQ(orvanel::taylor_order(EntryInputs(5, t.data())), 4);
    EXPECT_EQ(orvanel::taylor_order(EntryInputs(4, t.data())), 6);
    // Orders that are not whole numbers >= 0 are refused, not read as something else.
    for (double refused : {4.7, -3.0, double(HUGE_VAL), double(NAN)}) {
        hov::Value v = hov::make_scalar(refused);
        t[4] = v.get();
        EXPECT_FALSE(orvanel::taylor_order(EntryInputs(5, t.data()))) << refused;
    }
    t[4] = word.get();
    EXPECT_FALSE(orvanel::taylor_order(EntryInputs(5, t.data())));
}

TEST(Unit1Arguments, DsolveConditions) {
    bindings_test::init_plugin();
    std::vector<hov::Value> inner;
    inner.push_back(hov::make_char("y'(0)==0"));
    inner.push_back(hov::make_char(""));
    std::vector<hov::Value> outer;
    outer.push_back(hov::make_cell(1, 2, std::move(inner)));
    outer.push_back(hov::make_scalar(1));
    hov::Value cell = hov::make_cell(1, 2, std::move(outer));
    hov::Value c1 = hov::make_char("y(0) == 1");
    hov::Value triple = hov::make_char("a===b");
    hov::Value tab = hov::make_char("a\t= b");
    hov::Value empty_cell = hov::make_cell(0, 0, {});
    hov::Value one = hov::make_char("=");
    EXPECT_EQ(orvanel::dsolve_condition_text(c1.get()), "y(0)=1");
    EXPECT_EQ(orvanel::dsolve_condition_text(cell.get()), "y'(0)=0, 1");
    EXPECT_EQ(orvanel::dsolve_condition_text(triple.get()), "a==b");
    EXPECT_EQ(orvanel::dsolve_condition_text(tab.get()), "a\t=b");
    EXPECT_EQ(orvanel::dsolve_condition_text(empty_cell.get()), "");
    EXPECT_EQ(orvanel::dsolve_condition_text(one.get()), "=");
    EXPECT_EQ(orvanel::dsolve_condition_text(nullptr), "");

    hov::Value ode = hov::make_char("y''+y=0"), x = hov::make_char("x");
    std::vector<HostValue> in = {ode.get(), x.get(), c1.get(), empty_cell.get(), cell.get()};
    EXPECT_EQ(orvanel::dsolve_input_text("y''+y=0", EntryInputs(5, in.data())), "y''+y=0, y(0)=1, y'(0)=0, 1");
    EXPECT_EQ(orvanel::dsolve_input_text("y''+y=0", EntryInputs(4, in.data())), "y''+y=0, y(0)=1");
    EXPECT_EQ(orvanel::dsolve_input_text("y'=y", EntryInputs(2, in.data())), "y'=y");

    // Cells nested deeper than the reader goes give nothing rather than a deep recursion.
    hov::Value deep = hov::make_char("y(0)=2");
    for (int i = 0; i < 40; ++i) {
        std::vector<hov::Value> one_element;
        one_element.push_back(std::move(deep));
        deep = hov::make_cell(1, 1, std::move(one_element));
    }
    EXPECT_EQ(orvanel::dsolve_condition_text(deep.get()), "");
}

// ---- second unit --------------------------------------------------------------------

/// Entry of each row: the table's cmd_<entry>, or the overload-only handlers.
hvEntryFunc unit2_entry(const orvanel::Unit2Command& c) {
    if (std::strcmp(c.entry, "isprime") == 0) return orvanel::overload_isprime;
    if (std::strcmp(c.entry, "nchoosek") == 0) return orvanel::overload_nchoosek;
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r) {
        if (std::strcmp(r->name + 9, c.entry) == 0) return r->entry;
    }
    return nullptr;
}

TEST(Unit2Frame, UsageTableCoversEveryEntry) {
    ASSERT_EQ(orvanel::unit2_command_count(), 146u);
    std::map<std::string, int> units;
    for (std::size_t i = 0; i < orvanel::unit2_command_count(); ++i) {
        const auto& c = orvanel::unit2_command(static_cast<orvanel::Unit2>(i));
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(std::string(c.usage).rfind(std::string(c.entry) + ": usage: " + c.entry + "(", 0), 0u);
        EXPECT_GE(c.fewest_inputs, 1);
        EXPECT_NE(unit2_entry(c), nullptr);
        ++units[std::to_string(static_cast<int>(c.unit))];
    }
    EXPECT_EQ(units.size(), 9u);
    EXPECT_STREQ(orvanel::unit2_command(orvanel::Unit2::Order).entry, "Order");
    EXPECT_EQ(orvanel::unit2_command(orvanel::Unit2::ode_bvp).fewest_inputs, 8);
}

TEST(Unit2Frame, TooFewInputsAndUnreadableInputs) {
    hov::Value seven = hov::make_scalar(7);
    hov::Value cell = hov::make_cell(1, 1, {});
    for (std::size_t i = 0; i < orvanel::unit2_command_count(); ++i) {
        const auto& c = orvanel::unit2_command(static_cast<orvanel::Unit2>(i));
        SCOPED_TRACE(c.entry);
        hvEntryFunc entry = unit2_entry(c);
        ASSERT_NE(entry, nullptr);
        std::vector<HostValue> inputs(static_cast<std::size_t>(c.fewest_inputs - 1), seven.get());
        hov::CallResult r = call(entry, inputs);
        EXPECT_EQ(r.outcome, hov::Outcome::Error);
        EXPECT_EQ(r.message, c.usage);
        // A cell in the first required position is declined (the numeric ODE
        // commands read their second input leniently, not their first).
        inputs.assign(static_cast<std::size_t>(c.fewest_inputs), seven.get());
        inputs[0] = cell.get();
        EXPECT_EQ(outcome(call(entry, inputs)), "declined");
    }
    // An alias answers under its own name with its entry's usage message.
    std::map<std::string, hvEntryFunc> table;
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r) table[r->name + 9] = r->entry;
    EXPECT_EQ(outcome(call(table.at("dim"), {})), "error: dim: usage: IdealDimension('g1, g2, ...')");
    EXPECT_EQ(outcome(call(table.at("mult"), {})), "error: mult: usage: degree('g1, g2, ...')");
}

using orvanel::Unit2;
using orvanel::Unit2Call;

std::string echo_texts(const Unit2Call& call) {
    std::string out;
    for (const auto& t : call.texts()) out += "<" + t + ">";
    return out + "[" + call.optional_text(call.command().fewest_inputs, "default") + "]";
}
std::string throws_error(const Unit2Call&) { throw orvanel::Error(orvanel::kErrDomain, "no such curve"); }
std::string says_one(const Unit2Call&) { return "1"; }
std::string throws_invalid(const Unit2Call&) { throw orvanel::Error(orvanel::kErrInvalidArgument, "b is 0"); }
std::string throws_routine_named(const Unit2Call&) {
    throw orvanel::Error(orvanel::kErrInvalidArgument, "error: euler_phi: b is 0\n  at step 1");
}
std::vector<std::pair<double, double>> two_points(const Unit2Call& call) {
    return {{0, 1}, {0.5, static_cast<double>(call.text(1).size())}};
}
std::vector<std::pair<double, double>> points_fail(const Unit2Call&) { throw std::runtime_error("step failed"); }

template <Unit2 id, orvanel::Unit2Routine routine>
void entry_of(int32_t, HostValue* out, int32_t n, const HostValue* in) {
    orvanel::run_unit2_entry(id, routine, out, n, in);
}
template <Unit2 id, orvanel::Unit2PointsRoutine routine>
void points_entry_of(int32_t, HostValue* out, int32_t n, const HostValue* in) {
    orvanel::run_unit2_points_entry(id, routine, out, n, in);
}

TEST(Unit2Frame, ResultKindsAndFailureAnswers) {
    hov::Value a = sym("x^2 - 2"), b = hov::make_char("5"), n = hov::make_scalar(12), cell = hov::make_cell(1, 1, {});
    hov::Value x = hov::make_char("x"), z = hov::make_char("2.5");
    // Required texts (integers in decimal digits), optional inputs present and absent.
    EXPECT_EQ(outcome(call(entry_of<Unit2::Binomial, echo_texts>, {b.get(), n.get()})), "<5><12>[default]");
    EXPECT_EQ(outcome(call(entry_of<Unit2::vpa, echo_texts>, {a.get(), n.get()})), "<x^2 - 2>[12]");
    EXPECT_EQ(outcome(call(entry_of<Unit2::vpa, echo_texts>, {a.get()})), "<x^2 - 2>[default]");
    // Inputs that are not of their kind never reach the routine.
    EXPECT_EQ(outcome(call(entry_of<Unit2::Binomial, echo_texts>, {a.get(), n.get()})),
              "error: Binomial: argument 1 must be an integer");
    EXPECT_EQ(outcome(call(entry_of<Unit2::vpa, echo_texts>, {a.get(), cell.get()})),
              "error: vpa: argument 2 cannot be read (not a text, a number or a sym value)");
    EXPECT_EQ(outcome(call(entry_of<Unit2::Factorization, echo_texts>, {b.get()})), "<5>[default]");
    EXPECT_EQ(hov::class_of(call(entry_of<Unit2::Factorization, echo_texts>, {b.get()}).outputs[0].get()),
              hov::class_of(a.get()));
    EXPECT_EQ(outcome(call(entry_of<Unit2::IsPrime, says_one>, {b.get()})), "1");
    EXPECT_EQ(hov::kind(call(entry_of<Unit2::IsPrime, says_one>, {b.get()}).outputs[0].get()), hov::Kind::Numeric);

    // Failure answers by command: the reason, named by the command, in the channel
    // of a refused input, the host's error, whatever the command's result kind.
    const std::pair<hov::CallResult, std::string> reasons[] = {
        {call(entry_of<Unit2::IsPrime, throws_error>, {b.get()}), "error: IsPrime: no such curve"},
        {call(entry_of<Unit2::CyclotomicPolynomial, throws_error>, {b.get()}), "error: CyclotomicPolynomial: no such curve"},
        {call(entry_of<Unit2::EllipticRank, throws_error>, {b.get(), b.get()}), "error: EllipticRank: no such curve"},
        {call(entry_of<Unit2::EllipticRank, throws_invalid>, {b.get(), b.get()}), "error: EllipticRank: b is 0"},
        {call(entry_of<Unit2::IsPrime, throws_invalid>, {b.get()}), "error: IsPrime: b is 0"},
        {call(entry_of<Unit2::Ext, throws_error>, {a.get(), b.get()}), "error: Ext: no such curve"},
        {call(entry_of<Unit2::FundamentalUnit, throws_error>, {b.get()}), "error: FundamentalUnit: no such curve"},
        {call(entry_of<Unit2::codim, throws_error>, {a.get()}), "error: codim: no such curve"},
    };
    for (const auto& [r, text] : reasons) {
        EXPECT_EQ(outcome(r), text);
        EXPECT_EQ(r.outcome, hov::Outcome::Error) << text;
    }

    // Code of a text that does not read is refused, never the text passed off as code.
    EXPECT_EQ(outcome(call(entry_of<Unit2::ccode, throws_error>, {a.get()})), "error: ccode: no such curve");
    // Every other failure is named by the command too, never by the routine that raised it.
    EXPECT_EQ(outcome(call(entry_of<Unit2::RiemannZeta, throws_error>, {z.get()})), "error: RiemannZeta: no such curve");
    EXPECT_EQ(outcome(call(entry_of<Unit2::EllipticCurve, throws_error>, {b.get(), b.get()})),
              "error: EllipticCurve: no such curve");
    EXPECT_EQ(outcome(call(entry_of<Unit2::DirichletL, throws_error>, {b.get(), b.get(), b.get()})),
              "error: DirichletL: no such curve");
    EXPECT_EQ(outcome(call(entry_of<Unit2::EulerPhi, throws_error>, {b.get()})), "error: EulerPhi: no such curve");
    EXPECT_EQ(outcome(call(entry_of<Unit2::EulerPhi, throws_routine_named>, {b.get()})), "error: EulerPhi: b is 0");

    // Two-row point matrices; the second input of the ODE commands names the variable.
    std::vector<HostValue> ivp = {a.get(), cell.get(), n.get(), n.get(), n.get()};
    EXPECT_EQ(outcome(call(points_entry_of<Unit2::ode_ivp, two_points>, ivp)),
              "error: ode_ivp: argument 2 cannot be read (not a text, a number or a sym value)");
    ivp[1] = x.get();
    EXPECT_EQ(outcome(call(points_entry_of<Unit2::ode_ivp, two_points>, ivp)), "[0, 0.5; 1, 1]");
    EXPECT_EQ(outcome(call(points_entry_of<Unit2::ode_ivp, points_fail>, ivp)), "error: step failed");
}

TEST(Unit2Frame, OneContextPerUnit) {
    using orvanel::BindingUnit;
    EXPECT_EQ(&orvanel::unit_context(BindingUnit::NumberTheory), &orvanel::numtheory::unit_context());
    EXPECT_THROW(orvanel::unit_context(BindingUnit::Group), orvanel::Error);
    const BindingUnit owned[] = {BindingUnit::NumberTheory, BindingUnit::FieldIdeal, BindingUnit::CommutativeAlgebra,
                                 BindingUnit::ArithmeticGeometry, BindingUnit::Geometry, BindingUnit::Numerics,
                                 BindingUnit::NumericOde, BindingUnit::ArithmeticII};
    std::map<const void*, int> seen;
    for (BindingUnit u : owned) ++seen[&orvanel::unit_context(u)];
    EXPECT_EQ(seen.size(), 8u);
    // Two threads asking first get the same context.
    const void* first = nullptr;
    const void* second = nullptr;
    std::thread t1([&] { first = &orvanel::unit_context(BindingUnit::Geometry); });
    std::thread t2([&] { second = &orvanel::unit_context(BindingUnit::Geometry); });
    t1.join();
    t2.join();
    EXPECT_EQ(first, second);
}

}  // namespace
