// Counts and orders written as text read as every integer argument reads
// (a numeral, or a text whose value is a whole number), in every call form;
// gcd and lcm read a numeral operand as the number-theory commands do; an exact
// power is refused only past 1 million bits, measured exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings_test_util.h"

namespace {

using bindings_test::call_named;
using bindings_test::outcome;

std::string answer(const std::vector<std::string>& call) {
    bindings_test::init_plugin();
    return outcome(call_named(call[0], std::vector<std::string>(call.begin() + 1, call.end())));
}

/// The call with "@" (one input) replaced by text.
std::vector<std::string> with(std::vector<std::string> call, const std::string& text) {
    for (std::string& in : call)
        if (in == "@") in = text;
    return call;
}

// Each text has the value on its right; the call with it answers as with the plain
// number. These were refused with the usage message (diff, taylor) before.
TEST(CountTexts, EveryCallFormReadsTheValue) {
    const std::vector<std::vector<std::string>> forms = {
        {"diff", "x^9 + exp(2*x)", "x", "@"},          // diff(f, x, n)
        {"diff", "x^9 + exp(2*x)", "@"},               // diff(f, n)
        {"diff", "x^9*y^3 + exp(2*x)", "y", "x", "@"},  // a count after a list of names
        {"diff", "x^9*y^3", "@", "y"},                  // a count, then a name
        {"taylor", "exp(2*x)", "x", "0", "Order", "@"},
        {"taylor", "1/(1 - x)", "x", "1/2", "Order", "@"},
        {"vpa", "pi", "@"},
    };
    const std::pair<const char*, const char*> texts[] = {
        {"3-1", "2"}, {"2+2", "4"}, {"1e1+1e1", "20"}, {"08", "8"}, {"4+4", "8"}, {"1+1", "2"},
        {"2^3", "8"}, {"3!", "6"},  {" 0 ", "0"},      {"010", "8"}, {"1 0", "10"}, {"5-5", "0"},
    };
    for (const std::vector<std::string>& form : forms) {
        for (const auto& [text, value] : texts) {
            if (form[0] == "vpa" && std::string(value) == "0") continue;  // vpa takes 1 digit at least
            SCOPED_TRACE(form[0] + " with '" + text + "' in form of " + std::to_string(form.size()) + " inputs");
            const std::string plain = answer(with(form, value));
            ASSERT_EQ(plain.rfind("error", 0), std::string::npos) << plain;
            EXPECT_EQ(answer(with(form, text)), plain);
        }
    }
    // Known derivatives: the second of x^9 + exp(2x), the eighth of x^9.
    EXPECT_EQ(answer({"diff", "x^9 + exp(2*x)", "x", "3-1"}), "72*x^7 + 4*exp(2*x)");
    EXPECT_EQ(answer({"diff", "x^9", "4+4"}), "362880*x");
    EXPECT_EQ(answer({"diff", "x^9", "08"}), "362880*x");
    // A name stays a name: diff(f, y) and diff(f, x, y).
    EXPECT_EQ(answer({"diff", "x^9*y^2", "y"}), "2*y*x^9");
    EXPECT_EQ(answer({"diff", "x^9*y^2", "x", "y"}), "18*y*x^8");
}

// A text that is no whole number of at least 0 is refused, naming the argument.
TEST(CountTexts, NoWholeNumberIsRefusedByItsPlace) {
    struct Case {
        std::vector<std::string> call;
        const char* begins;
    };
    const Case cases[] = {
        {{"diff", "x^3", "x", "5/2"}, "error: diff: argument 3 must be a variable name or a count"},
        {{"diff", "x^3", "x", "1-2"}, "error: diff: argument 3 must be a variable name or a count"},
        {{"diff", "x^3", "x", "2.5"}, "error: diff: argument 3 must be a variable name or a count"},
        {{"diff", "x^3", "2*x"}, "error: diff: argument 2 must be a variable name or a count"},
        {{"diff", "x^3", "08+1"}, "error: diff: argument 2 must be a variable name or a count"},
        {{"diff", "x^3*y", "y", "x", "sin(1)"}, "error: diff: argument 4 must be a variable name or a count"},
        {{"taylor", "exp(x)", "x", "0", "Order", "3/2"}, "error: taylor: argument 5 must be the order"},
        {{"taylor", "exp(x)", "x", "0", "Order", "x"}, "error: taylor: argument 5 must be the order"},
        {{"taylor", "exp(x)", "x", "0", "Order", "0-1"}, "error: taylor: argument 5 must be the order"},
    };
    for (const Case& c : cases) {
        const std::string a = answer(c.call);
        EXPECT_EQ(a.rfind(c.begins, 0), 0u) << c.call[0] << "(..., " << c.call.back() << ") gave " << a;
    }
    // A whole number past the bound is a count, only too large, as a numeric one is.
    const std::string too_many = "error: diff: Error 300: more than 4096 derivatives in one call";
    EXPECT_EQ(answer({"diff", "x^3", "x", "y", "2^40"}), too_many);
    EXPECT_EQ(answer({"diff", "x^3", "x", "y", "5000"}), too_many);
}

// A numeral operand reads as in Factorization (blanks between digit groups, a base prefix,
// a leading 0, digits 8 and 9 behind it decimal); an operand with symbols is an expression,
// where a blank multiplies. Values as PARI/GP's gcd and lcm give them.
TEST(CountTexts, GcdAndLcmReadNumeralsAsNumbers) {
    struct Case {
        std::vector<std::string> call;
        const char* value;
    };
    const Case cases[] = {
        {{"gcd", "12 345", "0"}, "12345"},       // was 4140 (12*345)
        {{"lcm", "2 3", "1"}, "23"},             // was 6
        {{"gcd", "1 000 003", "6000018"}, "1000003"},  // was 6000018 (1*000*003 = 0)
        {{"lcm", "08", "1"}, "8"},               // was refused as an invalid octal number
        {{"Gcd", "-09", "12"}, "3"},
        {{"Lcm", "0x1F", "2"}, "62"},
        {{"gcd", "0b 1 0 1 0", "15"}, "5"},
        {{"lcm", "010", "12"}, "24"},
        {{"gcd", "1 000 000 000 000 000 000 000", "0x 3B9A CA00"}, "1000000000"},
        {{"gcd", "2 x", "4"}, "2"},             // an expression: 2*x
        {{"gcd", "x^2 - 1", "12 345"}, "1"},
        {{"lcm", "2 3", "x"}, "23*x"},
    };
    for (const Case& c : cases) EXPECT_EQ(answer(c.call), c.value) << c.call[0] << "('" << c.call[1] << "', '" << c.call[2] << "')";
}

// The size of an exact power is its true length, floor(e * log2 |b|) + 1 bits: up to
// 1,000,000 bits it is computed, past it refused. The lengths, from exact integers
// outside (Python's bit_length): 2^999999 has 1000000 bits, 2^1000000 1000001;
// 3^630929 999999, 3^630930 1000001; 10^301029 999997, 10^301030 1000001; 7^356207
// 1000000, 7^356208 1000003. The old estimate (bits of the base times the exponent)
// refused 2^600000 and 3^600000.
TEST(CountTexts, ExactPowerBoundIsTheTrueLength) {
    const std::string refused = "error: IsPrime: an exact power would exceed the limit of 1 million bits";
    const std::pair<const char*, bool> powers[] = {
        {"2^600000", true},  {"3^600000", true},   {"2^999999", true},    {"2^1000000", false},
        {"3^630929", true},  {"3^630930", false},  {"10^301029", true},   {"10^301030", false},
        {"(-2)^999999", true}, {"7^356207", true}, {"7^356208", false},  {"2^499999*2^100001", true},
    };
    for (const auto& [text, answers] : powers) {
        const std::string a = answer({"IsPrime", text});
        if (answers)
            EXPECT_EQ(a, "0") << text;
        else
            EXPECT_EQ(a, refused) << text;
    }
    // The same bound in the expression reader of every other command.
    EXPECT_EQ(answer({"expand", "2^999999 - 2^999999"}), "0");
    EXPECT_NE(answer({"expand", "2^1000000 - 1"}).find("1 million bits"), std::string::npos);
}

}  // namespace
