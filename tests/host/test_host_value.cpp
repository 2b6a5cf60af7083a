// The class payload callbacks and the conversions of host values to text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "host/host_value.h"
#include "host_test_util.h"

namespace {

using orvanel::argument_text;
using orvanel::text_from_host_value;
using orvanel::text_from_numeric_array;

TEST(HostValue, NumbersAsText) {
    struct Case { double x; const char* text; };
    // The expected text is the shortest one that still reads back exactly: 0.1 needs one digit,
    // 1.0 / 3.0 needs sixteen. Large whole numbers stay in plain digits at 9007199254740992 but
    // use an exponent at 1e20.
    const Case cases[] = {
        {0.5, "0.5"},
        {1000003, "1000003"},
        {-42, "-42"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "1e+20"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1, "0.1"},
        {-2.5e-7, "-2.5e-07"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(orvanel::format_double(c.x), c.text);
        // Every finite text reads back to the same double.
        if (std::isfinite(c.x)) {
            EXPECT_EQ(std::strtod(c.text, nullptr), c.x);
        }
        // A 1 by 1 array must give the same text as format_double, without the brackets that
        // larger arrays get.
        hov::Value v = hov::make_scalar(c.x);
        EXPECT_EQ(text_from_numeric_array(v.get()), c.text);
    }
}

TEST(HostValue, MatricesReadRowByRowFromColumnMajorData) {
    // The data lists column after column: (1,4), (2,5), (3,6). Row r, column c is therefore at
    // index c * 2 + r, and the first row takes indexes 0, 2 and 4, which hold 1, 2 and 3.
    hov::Value m23 = hov::make_numeric(2, 3, {1, 4, 2, 5, 3, 6});
    EXPECT_EQ(text_from_numeric_array(m23.get()), "[1,2,3;4,5,6]");
    // The same three numbers as a column and as a row differ only in the separator: a semicolon
    // ends a row, a comma separates columns.
    hov::Value col = hov::make_numeric(3, 1, {1, 2, 3});
    EXPECT_EQ(text_from_numeric_array(col.get()), "[1;2;3]");
    hov::Value row = hov::make_numeric(1, 3, {1, 2, 3});
    EXPECT_EQ(text_from_numeric_array(row.get()), "[1,2,3]");
    hov::Value empty = hov::make_numeric(0, 0, {});
    EXPECT_EQ(text_from_numeric_array(empty.get()), "0");  // no data pointer for an empty array
    EXPECT_EQ(text_from_numeric_array(nullptr), "0");
}

TEST(HostValue, ConversionRulesByKind) {
    orvanel_test::plugin_init_once();
    // The length 6 is passed because a string built from the literal alone would end at the first
    // NUL. An octal escape takes at most three digits, so the bytes are x, +, NUL, 1, NUL, NUL.
    hov::Value chars = hov::make_char_matrix(1, 6, std::string("x+\0001\0\0", 6));
    hov::Value sym = orvanel_test::sym_value("a - b");
    hov::Value num = hov::make_scalar(3);
    hov::Value cell = hov::make_cell(1, 1, {});
    hov::Value handle = hov::make_handle("f");

    EXPECT_EQ(text_from_host_value(chars.get()), "x+1");  // NUL bytes dropped
    EXPECT_EQ(text_from_host_value(sym.get()), "a - b");
    EXPECT_EQ(text_from_host_value(num.get()), "3");
    // A cell and a null value both give empty text, so the text alone cannot tell a refusal from
    // an empty string; argument_text adds the ok flag for that.
    EXPECT_EQ(text_from_host_value(cell.get()), "");
    EXPECT_EQ(text_from_host_value(nullptr), "");

    // The table holds plain host values owned by the variables above, which must stay alive until
    // the loop ends.
    struct Case { HostValue v; const char* text; bool ok; };
    const Case cases[] = {{chars.get(), "x+1", true},  {sym.get(), "a - b", true}, {num.get(), "3", true},
                          {cell.get(), "", false},     {handle.get(), "", false},  {nullptr, "", false}};
    for (const auto& c : cases) {
        orvanel::ArgumentText a = argument_text(c.v);
        EXPECT_EQ(a.text, c.text);
        EXPECT_EQ(a.ok, c.ok);
    }
    EXPECT_EQ(orvanel::handle_payload(num.get()), nullptr);
    EXPECT_EQ(orvanel::handle_payload(nullptr), nullptr);
}

TEST(HostValue, PayloadCallbacksCopyAndOutliveTheValue) {
    orvanel_test::plugin_init_once();
    // Declared outside the block so that the string is read after both values are destroyed.
    char* shown = nullptr;
    {
        hov::Value v = orvanel_test::sym_value("x^2");
        hov::Value copy = hov::copy(v.get());  // through payload_copy
        // Different addresses with equal text show that the copy has a payload of its own, so
        // destroying one value leaves the other's intact.
        EXPECT_NE(orvanel::handle_payload(copy.get()), orvanel::handle_payload(v.get()));
        EXPECT_EQ(*orvanel::handle_payload(copy.get()), "x^2");
        shown = orvanel::payload_to_string(orvanel::handle_payload(v.get()));
        EXPECT_EQ(hov::display(copy.get()), "x^2");
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown, "x^2");
    orvanel::payload_string_free(shown);
    orvanel::payload_free(nullptr);  // ignored

    // A text holding a NUL byte keeps it in the payload; a host string ends there.
    const std::string with_nul("a\0b", 3);
    hov::Value h(orvanel::make_handle(with_nul));
    // The comparison covers all three bytes, so it fails if the payload is cut at the NUL.
    EXPECT_EQ(*orvanel::handle_payload(h.get()), with_nul);
    hov::Value s(orvanel::make_host_string(with_nul));
    EXPECT_EQ(hov::chars_of(s.get()), "a");
}

}  // namespace
