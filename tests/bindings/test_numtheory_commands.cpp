// The number-theory entries: how they read integers (host numbers, texts that
// simplify to integers, lists) and what they refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bindings/numtheory_arguments.h"
#include "bindings_test_util.h"
#include "kernel/error.h"

extern "C" const hvCommandRecord* hvPluginFunctions();

namespace {

using bindings_test::call;
using bindings_test::outcome;

hvEntryFunc entry(const char* name) {
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r)
        if (std::strcmp(r->name + 9, name) == 0) return r->entry;
    return nullptr;
}

int error_code(const std::function<void()>& f) {
    try {
        f();
    } catch (const orvanel::Error& e) {
        return e.code();
    }
    return 0;
}

TEST(NumtheoryArguments, IntegersAndLists) {
    bindings_test::init_plugin();
    EXPECT_EQ(orvanel::nt_integer(" 2^70 ", "t"), mpz_class(1) << 70);
    EXPECT_EQ(orvanel::nt_integer("-12", "t"), -12);
    for (const char* bad : {"7/2", "3.5", "x", ""})
        EXPECT_EQ(error_code([bad] { orvanel::nt_integer(bad, "t"); }), orvanel::kErrInvalidArgument) << bad;
    EXPECT_EQ(error_code([] { orvanel::nt_bounded("101", 0, 100, "t", "n"); }), orvanel::kErrLimit);
    EXPECT_EQ(error_code([] { orvanel::nt_bounded("-1", 0, 100, "t", "n"); }), orvanel::kErrInvalidArgument);
    struct Case {
        const char* text;
        const char* list;
    };
    const Case cases[] = {{"[1,0,-1,0]", "[1, 0, -1, 0]"}, {" 1, 0, -1, 0 ", "[1, 0, -1, 0]"},
                          {"[]", "[]"}, {"", "[]"}, {"2,,3", "[2, 3]"}, {"+5", "[5]"}};
    for (const auto& c : cases) EXPECT_EQ(orvanel::nt_list_text(orvanel::nt_integer_list(c.text, "t")), c.list) << c.text;
    for (const char* bad : {"1,x", "1.5", "1 2", "--1"})
        EXPECT_EQ(error_code([bad] { orvanel::nt_integer_list(bad, "t"); }), orvanel::kErrInvalidArgument) << bad;
}

TEST(NumtheoryCommands, RiemannZetaPrintsSeventyNineSignificantDigits) {
    // Against PARI/GP's zeta rounded to 79 significant digits (data/riemann_zeta.txt,
    // written by data/make_riemann_zeta.gp as "s|d.ddd...ddd eX"): the same digits,
    // written out positionally with the decimal point where the exponent puts it.
    bindings_test::init_plugin();
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/bindings/data/riemann_zeta.txt");
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t bar = line.find('|'), e = line.find(" e");
        if (bar == std::string::npos || e == std::string::npos) continue;
        const std::string s = line.substr(0, bar);
        std::string mantissa = line.substr(bar + 1, e - bar - 1);
        const long exponent = std::stol(line.substr(e + 2));
        const bool negative = mantissa[0] == '-';
        if (negative) mantissa.erase(0, 1);
        mantissa.erase(1, 1);  // the 79 digits
        ASSERT_EQ(mantissa.size(), 79u) << line;
        std::string want = negative ? "-" : "";
        if (exponent < 0) want += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
        else if (exponent >= 78) want += mantissa + std::string(static_cast<std::size_t>(exponent - 78), '0');
        else want += mantissa.substr(0, exponent + 1) + "." + mantissa.substr(exponent + 1);
        hov::Value v = hov::make_char(s);
        EXPECT_EQ(outcome(call(entry("RiemannZeta"), {v.get()})), want) << "s = " << s;
        ++rows;
    }
    EXPECT_GT(rows, 10) << "reference data missing";
    // Exact values: zero at a trivial zero, -1/2 with its zeros kept.
    hov::Value trivial = hov::make_char("-2"), origin = hov::make_char("0");
    EXPECT_EQ(outcome(call(entry("RiemannZeta"), {trivial.get()})), "0");
    EXPECT_EQ(outcome(call(entry("RiemannZeta"), {origin.get()})), "-0." + std::string("5") + std::string(78, '0'));
}

TEST(NumtheoryCommands, HostNumbersAndRefusals) {
    bindings_test::init_plugin();
    hov::Value big = hov::make_char("4294967297"), num = hov::make_scalar(1000003), half = hov::make_char("7/2");
    // Arguments past 32 bits reach the engine whole.
    EXPECT_EQ(outcome(call(entry("EulerPhi"), {big.get()})), "4288266240");
    EXPECT_EQ(outcome(call(entry("IsPrime"), {num.get()})), "1");
    EXPECT_EQ(outcome(call(entry("KroneckerSymbol"), {big.get(), num.get()})),
              std::to_string(mpz_kronecker(mpz_class("4294967297").get_mpz_t(), mpz_class(1000003).get_mpz_t())));
    // A non-integer is refused, never read as its integer part.
    EXPECT_EQ(outcome(call(entry("MobiusMu"), {half.get()})).rfind("error: ", 0), 0u);
    EXPECT_EQ(outcome(call(entry("IsPrime"), {half.get()})), "error: IsPrime: argument 1 must be an integer");
    EXPECT_EQ(outcome(call(entry("RayClassNumber"), {half.get(), num.get()})).rfind("error: ", 0), 0u);
}

// Integers too long to factor are refused by their size at once, with the reason, by the
// commands that factor them (20000 nines once ran for 81 s under a 10 s limit); a number
// that trial division splits completely is factored however long it is.
TEST(NumtheoryCommands, LongIntegersAreRefusedByTheirSize) {
    using bindings_test::call_named;
    const std::string nines(20000, '9');
    const std::string part = "a part of more than 10000 digits has no prime factor below 4096";
    struct Case {
        std::vector<std::string> call;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {{"Factorization", nines}, "error: Factorization: " + part},
        {{"EulerPhi", nines}, "error: EulerPhi: " + part},
        {{"MobiusMu", "10^20001 + 1"}, "error: MobiusMu: " + part},
        {{"Factorization", "1" + std::string(310000, '0')}, "error: Factorization: more than 310000 digits"},
        {{"Factorization", "10^100001"}, "2^100001 * 5^100001"},
        {{"MobiusMu", "2^999999"}, "0"},  // 1,000,000 bits, past the old 100000 digits
        {{"Factorization", "2^100000*3"}, "2^100000 * 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(call_named(c.call[0], {c.call.begin() + 1, c.call.end()})), c.answer) << c.call[0];
}

// An index, order, count or coefficient is read whole by every command: a value
// past the machine word is refused with the command's reason (Error 300), or
// reaches a routine that takes it whole, and is never reduced modulo 2^32 or
// 2^64 (Ext at 2^32 once answered Ext at 0).
TEST(NumtheoryCommands, IndicesAndCountsAreReadWhole) {
    using bindings_test::call_named;
    const std::string two32 = "4294967296", two64 = "18446744073709551616";
    // Pairs of calls that must agree: an index past the resolution gives the zero module.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> same = {
        {{"Ext", "x, y", two32}, {"Ext", "x, y", "5"}},
        {{"Tor", "x", "x, y", two32}, {"Tor", "x", "x, y", "5"}},
        {{"ext", "x*y", "2^40"}, {"ext", "x*y", "3"}},
    };
    for (const auto& [a, b] : same) {
        const std::string left = outcome(call_named(a[0], {a.begin() + 1, a.end()}));
        EXPECT_EQ(left, outcome(call_named(b[0], {b.begin() + 1, b.end()}))) << a[0] << "(" << a.back() << ")";
        EXPECT_NE(left, outcome(call_named(a[0], {a[1], "0"})));
    }
    struct Case {
        std::vector<std::string> call;
        std::string answer;
    };
    const std::vector<Case> cases = {
        // |Sp(2, q)| = q (q^2 - 1) and |U(1, q)| = q + 1 at q = 2^32.
        {{"SpOrder", "1", two32}, "79228162514264337589248983040"},
        {{"UnitaryOrder", "1", two32}, "4294967297"},
        {{"Binomial", "4294967301", "2"}, "9223372056182128650"},
        {{"Ext", "x, y", two64}, "error: Ext: i above 9223372036854775807"},
        {{"Tor", "x", "y", "-1"}, "error: Tor: argument 3 must be a whole number of at least 0"},
        {{"SpOrder", two64, "2"}, "error: SpOrder: m above 9223372036854775807"},
        {{"OrthogonalOrder", "-1", "3"}, "error: OrthogonalOrder: n must be at least 0"},
        {{"LineBundleCohomology", two32, "0"}, "error: LineBundleCohomology: n above 4096"},
        {{"LineBundleCohomology", "2", two64}, "error: LineBundleCohomology: d above 9223372036854775807"},
        {{"LocalCohomology", "x*y", two32 + ", 0"}, "error: LocalCohomology: a multidegree entry above 2147483647"},
        {{"LieRepresentationDimension", "A1", two64}, "error: LieRepresentationDimension: a label above 9223372036854775807"},
        {{"TwoIsogeny", "0,-1,0", two64}, "error: TwoIsogeny: x2 above 9223372036854775807"},
        {{"IsogenyClass", "0,-1," + two64}, "error: IsogenyClass: a coefficient above 9223372036854775807"},
        {{"ModularSymbolsT2", two32}, "error: ModularSymbolsT2: modular symbols are computed for levels up to 1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(call_named(c.call[0], {c.call.begin() + 1, c.call.end()})), c.answer) << c.call[0];
    }
}

// Fields given by monic polynomials with rational coefficients are taken
// through their integral generator: the regulator and the residue of the class
// number formula agree with PARI/GP's (data/rational_field_invariants.txt,
// written by data/make_rational_field_invariants.gp), digit for digit.
TEST(NumtheoryCommands, RationalDefiningPolynomialsMatchPari) {
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/bindings/data/rational_field_invariants.txt");
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        for (std::size_t start = 0;;) {
            const std::size_t bar = line.find(" | ", start);
            cells.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 3;
        }
        ASSERT_EQ(cells.size(), 4u) << line;
        SCOPED_TRACE(cells[0]);
        EXPECT_EQ(outcome(bindings_test::call_named("NumberFieldRegulator", {cells[0]})), cells[2]);
        EXPECT_EQ(outcome(bindings_test::call_named("DedekindZetaResidue", {cells[0]})), cells[3]);
        ++rows;
    }
    EXPECT_GT(rows, 0) << "no reference rows read";
}

}  // namespace
