// Reading p-adic literals and fields, and the p-adic commands.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/command_list.h"
#include "host/padic_text.h"
#include "kernel/error.h"
#include "host_test_util.h"

namespace {

using orvanel::is_padic_literal;
using orvanel::parse_padic_text;

TEST(PAdicText, Literals) {
    struct Case { const char* text; bool literal; long value; long prime; unsigned long precision; };
    const Case cases[] = {
        {"7 mod 5^3", true, 7, 5, 3},
        {"  7 mod 5^3  ", true, 7, 5, 3},
        {"010 mod 5^3", true, 8, 5, 3},  // a leading 0 reads as octal
        {"-7 mod 5^3", false, 0, 0, 0},
        {"7  mod 5^3", false, 0, 0, 0},
        {"7 mod 5", false, 0, 0, 0},
        {"7 mod ^3", false, 0, 0, 0},
        {"7 mod 5^", false, 0, 0, 0},
        {"7 mod 5^3 ", true, 7, 5, 3},
        {"7\tmod 5^3", false, 0, 0, 0},
        {"x mod 5^3", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_padic_literal(c.text), c.literal);
        orvanel::ParsedPAdic p = parse_padic_text(c.text);
        EXPECT_EQ(p.valid, c.literal);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.prime, c.prime);
        EXPECT_EQ(p.precision, c.precision);
    }
    // Digits that the readers reject raise, and are no literal.
    EXPECT_THROW(parse_padic_text("08 mod 5^3"), std::invalid_argument);
    EXPECT_THROW(parse_padic_text("1 mod 5^99999999999999999999"), std::out_of_range);
    EXPECT_FALSE(is_padic_literal("08 mod 5^3"));
    EXPECT_FALSE(is_padic_literal("1 mod 5^99999999999999999999"));
}

TEST(PAdicText, FieldsAndPrecisions) {
    struct Case { const char* text; bool ok; const char* prime; const char* precision; };
    const Case cases[] = {
        {"pAdicField(5, 3)", true, "5", "3"},
        {"pAdicField(5,3)", true, "5", "3"},
        {"pAdicField(5,   3)", true, "5", "3"},
        {"pAdicField( 5 , 3)", true, " 5 ", "3"},
        {"pAdicField(5)", false, "", ""},
        {"pAdicField(,3)", false, "", ""},
        {" pAdicField(5, 3)", false, "", ""},
        {"pAdicField(5, 3", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string p, r;
        EXPECT_EQ(orvanel::parse_padic_field(c.text, p, r), c.ok);
        if (c.ok) {
            EXPECT_EQ(p, c.prime);
            EXPECT_EQ(r, c.precision);
        }
    }
    using orvanel::PrecisionReading;
    struct Prec { const char* text; PrecisionReading reading; uint64_t value; };
    const Prec precs[] = {{"3", PrecisionReading::Ok, 3},
                          {"  12 ", PrecisionReading::Ok, 12},
                          {"3abc", PrecisionReading::Refused, 0},
                          {"2.5", PrecisionReading::Refused, 0},
                          {"1e+20", PrecisionReading::Refused, 0},
                          {"1e+308", PrecisionReading::Refused, 0},
                          {"1048576", PrecisionReading::Ok, 1048576},
                          {"1048577", PrecisionReading::Refused, 0},
                          {"99999999999999999999999", PrecisionReading::Refused, 0},
                          {"0", PrecisionReading::Refused, 0},
                          {"-2", PrecisionReading::Refused, 0},
                          {"+2", PrecisionReading::Ok, 2},
                          {"010", PrecisionReading::Ok, 8},  // one integer reading: a leading 0 is octal
                          {"0x10", PrecisionReading::Ok, 16},
                          {"08", PrecisionReading::Ok, 8},  // no octal digits: read in decimal, as everywhere
                          {"", PrecisionReading::NoDigits, 0},
                          {"x", PrecisionReading::NoDigits, 0},
                          {"-", PrecisionReading::NoDigits, 0}};
    for (const auto& c : precs) {
        SCOPED_TRACE(c.text);
        uint64_t v = 0;
        EXPECT_EQ(orvanel::read_padic_precision(c.text, v), c.reading);
        if (c.reading == PrecisionReading::Ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(PAdicText, Arithmetic) {
    struct Case { std::string got; const char* want; };
    const Case cases[] = {
        {orvanel::padic_add_text("7 mod 5^3", "124 mod 5^3"), "6 mod 5^3"},
        {orvanel::padic_sub_text("3 mod 5^3", "4 mod 5^3"), "124 mod 5^3"},
        {orvanel::padic_div_text("1 mod 5^3", "5 mod 5^3"), ""},
        {orvanel::padic_add_text("1 mod 5^3", "1 mod 7^3"), ""},
        {orvanel::padic_add_text("1 mod 1^3", "1 mod 1^3"), ""},
        {orvanel::padic_add_text("1 mod 5^0", "1 mod 5^0"), ""},
        {orvanel::padic_add_text("1 mod 5^100000000", "1 mod 5^100000000"), ""},  // modulus too large
        {orvanel::padic_exp_text("5 mod 5^3"), "81 mod 5^3"},
        {orvanel::padic_log_text("6 mod 5^3"), "55 mod 5^3"},
        {orvanel::padic_sqrt_text("4 mod 5^3"), "2 mod 5^3"},
        {orvanel::padic_valuation_text("50 mod 5^3"), "2"},
        {orvanel::padic_valuation_text("0 mod 5^3"), "3"},
        {orvanel::padic_valuation_text("7 mod 5^3"), "0"},
        {orvanel::padic_from_parts("5", "3", "-1"), "124 mod 5^3"},
        {orvanel::padic_from_parts("5", "3", "2^7"), "3 mod 5^3"},
        {orvanel::padic_from_parts("5", "3", "1/2"), "1/2"},
        {orvanel::padic_from_parts("1e+06", "2", "5"), "5"},
        {orvanel::padic_from_parts("1", "3", "7"), "7"},
        {orvanel::padic_from_parts("5", "0", "7"), "7"},
        {orvanel::padic_from_parts("5", "-3", "7"), "7"},
        {orvanel::padic_field_text("5", "3"), "pAdicField(5, 3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // Outside the domain, or no literal at all: no answer, never the input back.
    EXPECT_THROW(orvanel::padic_exp_text("1 mod 5^3"), orvanel::Error);   // exp needs x = 0 mod 5
    EXPECT_THROW(orvanel::padic_sqrt_text("2 mod 5^3"), orvanel::Error);  // 2 is no square mod 5
    EXPECT_THROW(orvanel::padic_log_text("x"), std::invalid_argument);
    EXPECT_THROW(orvanel::padic_valuation_text("x"), std::invalid_argument);
}

TEST(PAdicCommands, EntriesCheckTheirInputs) {
    orvanel_test::plugin_init_once();
    hov::Value cell = hov::make_cell(1, 1, {});
    hov::Value five = hov::make_scalar(5);
    struct Case { hvEntryFunc entry; std::vector<HostValue> in; hov::Outcome outcome; const char* message; };
    const Case cases[] = {
        {orvanel::cmd_Exp, {}, hov::Outcome::Error, "Exp: usage: Exp(x)"},
        {orvanel::cmd_Log, {}, hov::Outcome::Error, "Log: usage: Log(x)"},
        {orvanel::cmd_Sqrt, {}, hov::Outcome::Error, "Sqrt: usage: Sqrt(x)"},
        {orvanel::cmd_Valuation, {}, hov::Outcome::Error, "Valuation: usage: Valuation(x)"},
        {orvanel::cmd_Exp, {cell.get()}, hov::Outcome::Declined, ""},
        {orvanel::cmd_Valuation, {cell.get()}, hov::Outcome::Declined, ""},
        {orvanel::cmd_padic, {five.get(), five.get(), cell.get()}, hov::Outcome::Declined, ""},
        {orvanel::cmd_pAdicField, {five.get(), cell.get()}, hov::Outcome::Declined, ""},
        {orvanel::cmd_padic, {cell.get(), five.get()}, hov::Outcome::Error,
         "padic: usage: padic(p, r, x) or padic(K, x)"},
        {orvanel::cmd_padic, {five.get(), five.get(), five.get(), five.get()}, hov::Outcome::Error,
         "padic: usage: padic(p, r, x) or padic(K, x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        hov::CallResult r = hov::call(c.entry, 1, c.in);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
    }
    hov::Value lit = orvanel_test::sym_value("50 mod 5^3");
    hov::CallResult v = orvanel_test::call1(orvanel::cmd_Valuation, {lit.get()});
    ASSERT_EQ(v.outcome, hov::Outcome::Ok);
    EXPECT_EQ(hov::numbers_of(v.outputs[0].get()), std::vector<double>{2.0});
}

}  // namespace
