// The one reading of integer text: C base prefixes, blanks around only, any length.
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

TEST(IntegerLiteral, WordsForInfinityAndNaN) {
    for (const char* t : {"Inf", "inf", "INF", "-Inf", "+inf", " - INFINITY ", "Infinity", "infty", "NaN", "nan",
                          "NAN", "-nan", "+NaN", "\tnan\n"})
        EXPECT_TRUE(names_infinity_or_nan(t)) << t;
    for (const char* t : {"", "in", "infinite", "nana", "x", "1", "Inf1", "-", "i nf", "2*Inf"})
        EXPECT_FALSE(names_infinity_or_nan(t)) << t;
}

}  // namespace
}  // namespace orvanel
