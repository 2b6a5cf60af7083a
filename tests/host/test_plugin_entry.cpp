// The exported entry points, the command table and the registration sequence.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/command_list.h"
#include "host/entry_guard.h"
#include "host/overloads.h"
#include "host_test_util.h"
#include "kernel/wall_clock.h"

extern "C" {
const hvCommandRecord* hvPluginFunctions();
int32_t hvPluginFini();
int32_t hvPluginInitLib();
}

namespace {

using hov::Registration;

std::map<std::string, hvEntryFunc> table_by_bare_name() {
    std::map<std::string, hvEntryFunc> out;
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r) {
        out[std::string(r->name).substr(9)] = r->entry;
    }
    return out;
}

TEST(PluginEntry, TableShapeNamesAndHelpTexts) {
    EXPECT_EQ(hvPluginFini(), 0);  // before and after initialisation alike
    EXPECT_EQ(hvPluginInitLib(), 0);
    ASSERT_EQ(orvanel_test::plugin_init_once(), 0);
    EXPECT_EQ(hvPluginFini(), 0);

    const hvCommandRecord* first = hvPluginFunctions();
    EXPECT_EQ(first, hvPluginFunctions());
    std::size_t records = 0;
    std::set<hvEntryFunc> entries;
    std::set<std::string> names;
    const hvCommandRecord* r = first;
    for (; r->entry != nullptr; ++r, ++records) {
        SCOPED_TRACE(r->name);
        ASSERT_EQ(std::strncmp(r->name, "orvanel::", 9), 0);
        const std::string bare = r->name + 9;
        ASSERT_NE(r->help, nullptr);
        EXPECT_EQ(std::string(r->help).rfind(bare, 0), 0u);
        EXPECT_NE(std::string(r->help).find(" — "), std::string::npos);
        EXPECT_TRUE(names.insert(bare).second);
        entries.insert(r->entry);
    }
    EXPECT_EQ(records, 215u);
    // Every record has an entry function of its own, which names the command as typed; the
    // names that share a command entry reach it through theirs (SharedAndDistinctEntries).
    EXPECT_EQ(entries.size(), 215u);
    ASSERT_NE(r->name, nullptr);
    EXPECT_STREQ(r->name, "");
    EXPECT_EQ(r->help, nullptr);
    EXPECT_STREQ(first[0].name, "orvanel::sym");
    EXPECT_STREQ(first[214].name, "orvanel::macaulay22m");

    const std::map<std::string, std::string> own_help = {
        {"sym", "sym('name') — 创建符号变量"},
        {"latex", "latex(f) — 表达式转 LaTeX 字符串"},
        {"latex_png", "latex_png(f, path[, dpi]) — 表达式渲染为 PNG 图片"},
        {"pAdicField", "pAdicField(p, r) — 构造 p-adic 域"},
        {"padic", "padic(p, r, x) 或 padic(K, x) — 构造 p-adic 数"},
        {"Log", "Log(x) — p-adic 对数（x ≡ 1 mod p）"},
        {"Exp", "Exp(x) — p-adic 指数（x ≡ 0 mod p）"},
        {"Sqrt", "Sqrt(x) — p-adic 平方根"},
        {"Valuation", "Valuation(x) — p-adic 赋值"},
        {"int", "int(f, x) or int(f, x, a, b) — 符号积分"},
        {"roots", "roots(poly, var) — 数值复根（Aberth）"},
        {"gb", "gb('g1,g2') — Gröbner 基（Macaulay2 风格）"},
        {"magma2m", "magma2m(script) — Magma 脚本转凌川算台脚本"},
    };
    for (const hvCommandRecord* q = first; q->entry != nullptr; ++q) {
        auto it = own_help.find(q->name + 9);
        if (it != own_help.end()) {
            EXPECT_EQ(q->help, it->second);
        }
    }
}

/// The answer of the named record for character inputs: its output text, or "error: " and the
/// message.
std::string answer_of(const std::map<std::string, hvEntryFunc>& table, const std::string& name,
                      const std::vector<std::string>& texts) {
    std::vector<hov::Value> values;
    std::vector<HostValue> inputs;
    for (const std::string& t : texts) values.push_back(hov::make_char(t));
    for (const hov::Value& v : values) inputs.push_back(v.get());
    const hov::CallResult r = hov::call(table.at(name), 1, inputs);
    if (r.outcome == hov::Outcome::Error) return "error: " + r.message;
    return r.outcome == hov::Outcome::Ok ? orvanel_test::output_text(r) : "declined";
}

// Names that share an entry run the same command: the same answer for the same inputs. Each
// failure names the command as the caller typed it; the usage message after the name is the
// entry's, whichever name was called.
TEST(PluginEntry, SharedAndDistinctEntries) {
    orvanel_test::plugin_init_once();
    auto t = table_by_bare_name();
    struct Group {
        std::vector<std::string> names;
        std::vector<std::string> inputs;  // a call that answers
        const char* usage;                // the entry's usage message, after "<name>: "
    };
    const Group groups[] = {
        {{"groebner", "gb", "std"}, {"x^2 - 1, x*y"}, "usage: groebner(expr1, expr2, ...)"},
        {{"IdealDimension", "dim", "Dimension"}, {"x^2, x*y"}, "usage: IdealDimension('g1, g2, ...')"},
        {{"betti", "Betti"}, {"x^2, x*y"}, "usage: betti('g1, g2, ...')"},
        {{"pdim", "ProjectiveDimension"}, {"x^2, x*y"}, "usage: pdim('g1, g2, ...')"},
        {{"regularity", "Regularity"}, {"x^2, x*y"}, "usage: regularity('g1, g2, ...')"},
        {{"depth", "Depth"}, {"x^2, x*y"}, "usage: depth('g1, g2, ...')"},
        {{"degree", "mult", "Degree"}, {"x^2, x*y"}, "usage: degree('g1, g2, ...')"},
        {{"codim", "Codimension"}, {"x^2, x*y"}, "usage: codim('g1, g2, ...')"},
        {{"radical", "Radical"}, {"x^2, x*y"}, "usage: radical('g1, g2, ...')"},
        {{"primaryDecomposition", "primdecGTZ", "PrimaryDecomposition"}, {"x^2, x*y"},
         "usage: primaryDecomposition('g1, g2, ...')"},
        {{"equidimensionalDecomposition", "equidim"}, {"x^2, x*y"}, "usage: equidimensionalDecomposition('g1, g2, ...')"},
        {{"singularLocus", "slocus", "SingularLocus"}, {"x^2 - y^3"}, "usage: singularLocus('g1, g2, ...')"},
        {{"tangentCone", "tangentcone", "TangentCone"}, {"x^2 - y^3"}, "usage: tangentCone('g1, g2, ...')"},
        {{"hilbertSeries", "hilb"}, {"x^2, x*y"}, "usage: hilbertSeries('g1, g2, ...')"},
        {{"Ext", "ext"}, {"x, y", "1"}, "usage: Ext('g1, g2, ...', i)"},
        {{"Tor", "tor"}, {"x, y", "x, y", "1"}, "usage: Tor('f1, f2', 'g1, g2', i)"},
        {{"res", "mres", "Resolution"}, {"x^2, x*y"}, "usage: res('g1, g2, ...')"},
    };
    for (const Group& g : groups) {
        const std::string answer = answer_of(t, g.names[0], g.inputs);
        EXPECT_EQ(answer.rfind("error: ", 0), std::string::npos) << g.names[0] << ": " << answer;
        std::vector<std::string> empty_first = g.inputs;
        empty_first[0] = "";
        for (const std::string& name : g.names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(answer_of(t, name, g.inputs), answer);
            EXPECT_EQ(answer_of(t, name, empty_first), "error: " + name + ": argument 1 must not be empty");
            EXPECT_EQ(answer_of(t, name, {}), "error: " + name + ": " + g.usage);
        }
    }
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {"gcd", "Gcd"}, {"lcm", "Lcm"}, {"solve", "Solve"}, {"hilbertSeries", "HilbertSeries"},
             {"associatedPrimes", "AssociatedPrimes"}, {"minimalPrimes", "MinimalPrimes"}}) {
        EXPECT_NE(t.at(a), t.at(b)) << a << " / " << b;
    }
    EXPECT_EQ(t.count("isprime"), 0u);
    EXPECT_EQ(t.count("nchoosek"), 0u);
}

TEST(PluginEntry, RegistrationSequence) {
    ASSERT_EQ(orvanel_test::plugin_init_once(), 0);
    const std::vector<Registration> log = hov::registrations();
    std::size_t i = 0;
    while (i < log.size() && !(log[i].what == Registration::What::Class && log[i].class_name == "orvanel")) ++i;
    ASSERT_LT(i + 3 + 10 + 4 + 95, log.size() + 1);
    const int32_t id = log[i].class_id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(log[i + 1].what, Registration::What::ClassName);
    EXPECT_EQ(log[i + 1].class_name, "sym");
    EXPECT_EQ(log[i + 2].what, Registration::What::ToString);
    i += 3;

    struct Op { const char* token; hvEntryFunc handler; };
    const Op ops[] = {{"+", orvanel::op_plus},    {"-", orvanel::op_minus},   {"*", orvanel::op_times},
                      {"/", orvanel::op_divide},  {"^", orvanel::op_power},   {".*", orvanel::op_times},
                      {"./", orvanel::op_divide}, {".^", orvanel::op_power},  {"==", orvanel::op_equal},
                      {"~=", orvanel::op_not_equal}};
    for (const Op& op : ops) {
        const Registration& r = log[i++];
        EXPECT_EQ(r.what, Registration::What::Operator);
        EXPECT_EQ(r.class_name, "orvanel");
        EXPECT_EQ(r.token, op.token);
        EXPECT_EQ(r.class_id, id);
        EXPECT_EQ(r.handler, op.handler) << op.token;
    }
    struct IdOp { Registration::What what; int32_t opid; hvEntryFunc handler; };
    const IdOp idops[] = {{Registration::What::OperatorId, 19, orvanel::op_concat_horizontal},
                          {Registration::What::OperatorId, 20, orvanel::op_concat_vertical},
                          {Registration::What::UnaryOperatorId, 21, orvanel::op_unary_minus},
                          {Registration::What::UnaryOperatorId, 22, orvanel::op_unary_plus}};
    for (const IdOp& op : idops) {
        const Registration& r = log[i++];
        EXPECT_EQ(r.what, op.what);
        EXPECT_EQ(r.operator_id, op.opid);
        EXPECT_EQ(r.class_id, id);
        EXPECT_EQ(r.handler, op.handler);
    }

    const char* const names[] = {
        "simplify", "diff", "int", "gradient", "jacobian", "hessian", "limit", "taylor", "factor",
        "expand", "gcd", "lcm", "isprime", "nchoosek", "resultant", "solve", "subs", "det", "inv",
        "rref", "eig", "rank", "trace", "laplace", "ilaplace", "fourier", "ifourier", "dsolve",
        "ode_ivp", "ode_bvp", "groebner", "poly_det", "latex", "GaloisGroup", "pAdicField", "padic",
        "Log", "Exp", "Sqrt", "Valuation", "dim", "degree", "depth", "codim", "regularity", "pdim",
        "betti", "radical", "associatedPrimes", "minimalPrimes", "primaryDecomposition",
        "equidimensionalDecomposition", "singularLocus", "tangentCone", "hilbertSeries", "koszul",
        "Ext", "Tor", "res", "gb", "gbz", "gbp", "singular2m", "macaulay22m", "sin", "cos", "tan",
        "cot", "sec", "csc", "asin", "acos", "atan", "acot", "asec", "acsc", "sinh", "cosh", "tanh",
        "coth", "sech", "csch", "asinh", "acosh", "atanh", "acoth", "asech", "acsch", "exp", "log",
        "log2", "log10", "sqrt", "abs", "sign"};
    static_assert(sizeof names / sizeof names[0] == 95);
    auto table = table_by_bare_name();
    std::set<hvEntryFunc> elementary;
    for (std::size_t k = 0; k < 95; ++k) {
        const Registration& r = log[i++];
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(r.what, Registration::What::Overload);
        EXPECT_EQ(r.class_name, "orvanel");
        EXPECT_EQ(r.token, names[k]);
        if (k < 64) {
            const std::string name = names[k];
            const hvEntryFunc expected = name == "isprime"    ? orvanel::overload_isprime
                                         : name == "nchoosek" ? orvanel::overload_nchoosek
                                                              : table.at(name);
            EXPECT_EQ(r.handler, expected);
        } else {
            EXPECT_TRUE(elementary.insert(r.handler).second);
        }
    }
}

// Every failure of every command has one form, "<command>: <reason>", with the name the caller
// typed: for no input, empty texts and text nested past the parser's limit in each position.
TEST(PluginEntry, EveryFailureNamesTheCommandAsTyped) {
    orvanel_test::plugin_init_once();
    const std::string deep = std::string(1200, '(') + "x" + std::string(1200, ')');
    std::vector<std::vector<std::string>> calls = {{}};
    for (std::size_t n = 1; n <= 4; ++n) {
        calls.push_back(std::vector<std::string>(n, ""));
        calls.push_back(std::vector<std::string>(n, deep));
        std::vector<std::string> deep_last(n, "x");
        deep_last.back() = deep;
        calls.push_back(deep_last);
    }
    int failures = 0;
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r) {
        const std::string name = r->name + 9;
        for (const auto& texts : calls) {
            std::vector<hov::Value> values;
            std::vector<HostValue> inputs;
            for (const std::string& t : texts) values.push_back(hov::make_char(t));
            for (const hov::Value& v : values) inputs.push_back(v.get());
            const hov::CallResult c = hov::call(r->entry, 1, inputs);
            if (c.outcome != hov::Outcome::Error) continue;
            ++failures;
            EXPECT_EQ(c.message.rfind(name + ": ", 0), 0u)
                << name << " with " << texts.size() << " inputs: " << c.message.substr(0, 120);
            EXPECT_EQ(c.message.find("error: "), std::string::npos) << name << ": " << c.message.substr(0, 120);
        }
    }
    EXPECT_GT(failures, 1000);
}

// A second initialisation finds the class name taken. It runs in a child process
// because a refused registration also replaces the stored class id; the child is a
// fresh run of this test, since earlier tests of the process may have started the
// engine's worker threads, which a forked copy would not have.
TEST(PluginEntry, RefusedClassRegistersNothingElse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(orvanel_test::plugin_init_once(), 0);
    EXPECT_EXIT(
        {
            const std::size_t before = hov::registrations().size();
            const bool refused = hvPluginInit() == -1;
            const std::vector<Registration> log = hov::registrations();
            const bool only_class_calls = log.size() == before + 3 && log[before].class_id < 0 &&
                                          log[before + 1].what == Registration::What::ClassName &&
                                          log[before + 2].what == Registration::What::ToString;
            std::exit(refused && only_class_calls ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The time limit's error names the command as typed (gb, though it runs the groebner entry) and
// the code, whichever frame the entry runs in (a binding unit's, or the host's own for latex); the
// thread's command name is gone after the call.
TEST(PluginEntry, TimeLimitErrorNamesTheCommand) {
    orvanel_test::plugin_init_once();
    const auto table = table_by_bare_name();
    const hov::Value f = orvanel_test::sym_value("x^2 + y");
    const hov::Value x = orvanel_test::sym_value("x");
    struct Case {
        const char* name;
        std::vector<HostValue> inputs;
        const char* command;
    };
    const Case cases[] = {
        {"diff", {f.get(), x.get()}, "diff"},
        {"gb", {f.get()}, "gb"},
        {"Codimension", {f.get()}, "Codimension"},
        {"latex", {f.get()}, "latex"},
        {"GroupCohomologyH1", {f.get(), x.get()}, "GroupCohomologyH1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvanel::detail::wall_clock_budget() = orvanel::WallClockBudget{0, 1};  // passed before the call
        const hov::CallResult r = hov::call(table.at(c.name), 1, c.inputs);
        orvanel::detail::wall_clock_budget() = orvanel::WallClockBudget{};
        EXPECT_EQ(r.outcome, hov::Outcome::Error);
        EXPECT_EQ(r.message, std::string(c.command) + ": Error 304: computation exceeded wall-clock limit of 1 seconds");
        EXPECT_STREQ(orvanel::current_command_name(), "");
    }
}

}  // namespace

namespace {

// A quoted argument of more than 256 bytes is cut to its first 240 and "…", so
// that the words around it, the reason above all, always reach the caller; short
// quotes, apostrophes and blanks pass unchanged.
TEST(PluginEntry, LongQuotedArgumentsAreCutBeforeTheirReason) {
    const std::string digits = "1" + std::string(9999, '7');
    const std::string sum = [] {
        std::string s = "x";
        for (int i = 2; i < 1500; ++i) s += " + x^" + std::to_string(i);
        return s;
    }();
    // 100 three-byte characters: a cut at 240 bytes falls on a character's end.
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "…";
    struct Case {
        std::string message;
        std::string shown;  // the message as the caller gets it, after "ClassNumber: "
    };
    const std::string kept = digits.substr(0, 240) + "…";
    const Case cases[] = {
        {"class_number: " + digits + " is not a negative discriminant",
         "class_number: " + kept + " is not a negative discriminant"},
        {"'" + digits + "' is not a p-adic number", "'" + kept + "' is not a p-adic number"},
        {"'" + sum + "' is not a p-adic number", "'" + sum.substr(0, 240) + "…' is not a p-adic number"},
        {"n " + digits + ", q " + digits + " too large", "n " + kept + ", q " + kept + " too large"},
        {wide + "x is too long", wide.substr(0, 240) + "… is too long"},
        {"the field's degree can't be 0: '" + std::string(256, '7') + "'",
         "the field's degree can't be 0: '" + std::string(256, '7') + "'"},
        {"usage: ClassNumber(D)", "usage: ClassNumber(D)"},
    };
    const orvanel::CommandNameScope scope("ClassNumber");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.substr(0, 60));
        EXPECT_EQ(std::string(orvanel::command_failure_text(c.message.c_str())), "ClassNumber: " + c.shown);
    }
}

// The commands whose refusals quote a 10,000-digit argument: the reason follows
// the cut argument.
TEST(PluginEntry, RefusalsOfLongArgumentsKeepTheirReason) {
    orvanel_test::plugin_init_once();
    const auto table = table_by_bare_name();
    const std::string n = "1" + std::string(9999, '7');
    const std::string big_discriminant = "-4" + std::string(9998, '0') + "3";
    struct Case {
        const char* command;
        std::vector<std::string> texts;
        const char* reason;
    };
    const Case cases[] = {
        {"ClassNumber", {n}, " is not a negative discriminant"},
        {"ClassNumber", {"-" + n}, " is not a negative discriminant"},
        {"HilbertClassPolynomial", {"-" + n}, " is not a negative discriminant"},
        {"QuadraticL1", {"-" + n}, " is not a discriminant"},
        {"AnalyticClassNumber", {"-" + n}, " is not a discriminant"},
        // Refused by its sign and size before the discriminant is factored.
        {"AnalyticClassNumber", {n}, "AnalyticClassNumber: negative discriminant required"},
        {"AnalyticClassNumber", {big_discriminant}, "AnalyticClassNumber: |D| above 10000000000"},
        {"SUnits", {"2", n}, " is not a prime"},
        {"GLOrder", {n, "2"}, " is too large"},
        {"Log", {n}, "' is not a p-adic number such as 7 mod 5^3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::vector<hov::Value> values;
        std::vector<HostValue> inputs;
        for (const std::string& t : c.texts) values.push_back(hov::make_char(t));
        for (const hov::Value& v : values) inputs.push_back(v.get());
        const hov::CallResult r = hov::call(table.at(c.command), 1, inputs);
        ASSERT_EQ(r.outcome, hov::Outcome::Error);
        EXPECT_LT(r.message.size(), 400u) << r.message.substr(0, 200);
        const std::string reason = c.reason;
        EXPECT_TRUE(r.message.ends_with(reason)) << r.message.substr(r.message.size() - std::min<std::size_t>(200, r.message.size()));
    }
}

}  // namespace
