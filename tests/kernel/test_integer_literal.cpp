// The one reading of integer text: C base prefixes, blanks around only, any length;
// argument numerals as GMP reads them, blanks inside skipped.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <random>
#include <string>

#include "kernel/integer_literal.h"
#include "test_seed.h"

namespace orvanel {
namespace {

TEST(IntegerLiteral, ReadsWithTheBaseOfItsPrefix) {
    struct Case {
        const char* text;
        const char* value;  // decimal; null: not a literal
    };
    const Case cases[] = {
        {"42", "42"},        {" 42\t", "42"},   {"\n\v\f\r42 ", "42"}, {"010", "8"},        {"0", "0"},
        {"00", "0"},         {"-0", "0"},       {"0x1F", "31"},        {"0X1f", "31"},      {"0b101", "5"},
        {"0B11", "3"},       {"-010", "-8"},    {"+010", "8"},         {"- 0x10", "-16"},   {"+ 7", "7"},
        {"0777777777777777777", "18014398509481983"},  // 8^18 - 1
        {"08", nullptr},     {"09", nullptr},   {"0x", nullptr},       {"0b", nullptr},     {"0b102", nullptr},
        {"0x1G", nullptr},   {"1 1", nullptr},  {"0x 1F", nullptr},    {"1e3", nullptr},    {"1.0", nullptr},
        {"", nullptr},       {" ", nullptr},    {"-", nullptr},        {"--5", nullptr},    {"+-5", nullptr},
        {"5-", nullptr},     {"x", nullptr},    {"Inf", nullptr},      {"nan", nullptr},    {"0x-1", nullptr},
        {"2^10", nullptr},   {"1,000", nullptr}, {"\xef\xbc\x91", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mpz_class v = 12345;
        const bool ok = read_integer_literal(c.text, v);
        EXPECT_EQ(ok, c.value != nullptr);
        if (c.value != nullptr) EXPECT_EQ(v, mpz_class(c.value));
        if (c.value == nullptr) EXPECT_EQ(v, 12345);  // unchanged
    }
}

// Numbers of 1 to 20000 digits written in each base with its prefix read back as themselves.
TEST(IntegerLiteral, EveryBaseAtEveryLength) {
    std::mt19937_64 rng(test::fixed_seed());
    gmp_randclass gmp(gmp_randinit_default);
    gmp.seed(static_cast<unsigned long>(rng() & 0xffffffffu));
    for (const std::size_t digits : {1u, 2u, 18u, 19u, 20u, 300u, 5000u, 20000u}) {
        // A number of exactly `digits` decimal digits.
        const mpz_class low = [&] {
            mpz_class p;
            mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
            return digits == 1 ? mpz_class(0) : p;
        }();
        const mpz_class n = low + gmp.get_z_range(low * 9 + (digits == 1 ? 10 : 0));
        ASSERT_EQ(n.get_str().size(), digits);
        for (const mpz_class& v : {n, mpz_class(-n)}) {
            const std::string sign = v < 0 ? "-" : "";
            const mpz_class a = abs(v);
            const std::string forms[] = {sign + a.get_str(10), sign + "0" + a.get_str(8), sign + "0x" + a.get_str(16),
                                         sign + "0X" + a.get_str(16), sign + "0b" + a.get_str(2),
                                         " " + sign + a.get_str(10) + "\t"};
            for (const std::string& f : forms) {
                SCOPED_TRACE(f.substr(0, 24) + " (" + std::to_string(f.size()) + " characters)");
                mpz_class read;
                ASSERT_TRUE(read_integer_literal(f, read));
                EXPECT_EQ(read, v);
            }
        }
    }
}

// Argument numerals read as GMP's base-detecting conversion reads them, blanks inside
// included: GMP itself is the oracle for every text it takes or refuses alike.
TEST(IntegerNumeral, AgreesWithGmpBaseDetection) {
    const char* const texts[] = {
        "1 000 003", " 12 345 ", "1\t2", "-1 000",     "0x 1F",   "0x1 f",  "0b 1 0 1", "0 10",  "0 7 7",
        "010",       "0x1F",     "42",   "-0x10",      "0 x1F",   "1 e3",   "1.0",      "1,000", "x",
        "0x1G",      "0b12",     "2^10", "10!",        "",        "1 0x5",  "07 7",     "0b",    "- 5",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("'") + text + "'");
        mpz_class gmp;
        std::string trimmed(text);
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        const bool gmp_ok = !trimmed.empty() && mpz_set_str(gmp.get_mpz_t(), trimmed.c_str(), 0) == 0;
        mpz_class ours = 777;
        const bool ours_ok = read_integer_numeral(text, ours);
        // GMP reads a bare prefix "0b" as 0, and no blank between a sign and the digits:
        // both are refused, resp. read, on purpose (no digits; "- 5" is -5 in every reader).
        if (std::string(text) == "0b" || std::string(text) == "- 5") continue;
        EXPECT_EQ(ours_ok, gmp_ok);
        if (gmp_ok && ours_ok) EXPECT_EQ(ours, gmp);
        if (!ours_ok) EXPECT_EQ(ours, 777);  // unchanged
    }
}

// Where the reading departs from GMP's: decimal digits behind a leading 0 that are no
// octal numeral read in decimal, as every decimal reader of the engine reads them; a
// list's numbers keep their blanks as separators.
TEST(IntegerNumeral, LeadingZeroDecimalsAndListNumbers) {
    struct Case {
        const char* text;
        const char* numeral;  // decimal; null: refused
        const char* list_number;
    };
    const Case cases[] = {
        {"08", "8", "8"},          {"-09", "-9", "-9"},       {"+0 8", "8", nullptr},   {"0129", "129", "129"},
        {"0 8", "8", nullptr},     {"08.5", nullptr, nullptr}, {"0x", nullptr, nullptr}, {"0b", nullptr, nullptr},
        {"- 5", "-5", "-5"},       {"1 2", "12", nullptr},     {"010", "8", "8"},        {"0x 1F", "31", nullptr},
        {"08x", nullptr, nullptr}, {"0 x1F", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mpz_class v = 777;
        EXPECT_EQ(read_integer_numeral(c.text, v), c.numeral != nullptr);
        EXPECT_EQ(v, mpz_class(c.numeral ? c.numeral : "777"));
        mpz_class w = 777;
        EXPECT_EQ(read_list_integer(c.text, w), c.list_number != nullptr);
        EXPECT_EQ(w, mpz_class(c.list_number ? c.list_number : "777"));
    }
}

TEST(IntegerLiteral, WordsForInfinityAndNaN) {
    for (const char* t : {"Inf", "inf", "INF", "-Inf", "+inf", " - INFINITY ", "Infinity", "infty", "NaN", "nan",
                          "NAN", "-nan", "+NaN", "\tnan\n"})
        EXPECT_TRUE(names_infinity_or_nan(t)) << t;
    for (const char* t : {"", "in", "infinite", "nana", "x", "1", "Inf1", "-", "i nf", "2*Inf"})
        EXPECT_FALSE(names_infinity_or_nan(t)) << t;
}

}  // namespace
}  // namespace orvanel
