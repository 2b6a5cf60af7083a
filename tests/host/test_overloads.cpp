// Operator, concatenation, unary and elementary overloads build expression text.
#include <gtest/gtest.h>

#include "host/overloads.h"
#include "host_test_util.h"

namespace {

using orvanel_test::call1;
using orvanel_test::output_text;
using orvanel_test::sym_value;

TEST(Overloads, BinaryOperatorsAndComparisons) {
    hov::Value x = sym_value("x"), y = sym_value("y");
    hov::Value one = hov::make_scalar(1), two = hov::make_scalar(2);
    hov::Value m = hov::make_numeric(2, 2, {1, 3, 2, 4});
    hov::Value chars = hov::make_char("abc");
    hov::Value cell = hov::make_cell(1, 1, {});
    hov::Value a = sym_value("7 mod 5^3"), b = sym_value("124 mod 5^3");
    hov::Value other_precision = sym_value("1 mod 5^4"), zero = sym_value("0 mod 5^3");

    struct Case { hvEntryFunc op; HostValue lhs; HostValue rhs; const char* text; };
    const Case cases[] = {
        {orvanel::op_plus, x.get(), one.get(), "(x)+(1)"},
        {orvanel::op_times, two.get(), x.get(), "(2)*(x)"},
        {orvanel::op_times, x.get(), m.get(), "(x)*([1,2;3,4])"},
        {orvanel::op_minus, x.get(), chars.get(), "(x)-(0)"},
        {orvanel::op_divide, cell.get(), x.get(), "(0)/(x)"},
        {orvanel::op_power, x.get(), two.get(), "(x)^(2)"},
        {orvanel::op_equal, x.get(), y.get(), "(x)==(y)"},
        {orvanel::op_not_equal, x.get(), y.get(), "(x)~=(y)"},
        {orvanel::op_plus, a.get(), b.get(), "6 mod 5^3"},
        {orvanel::op_times, a.get(), b.get(), "118 mod 5^3"},
        {orvanel::op_power, a.get(), b.get(), "(7 mod 5^3)^(124 mod 5^3)"},
        {orvanel::op_equal, a.get(), b.get(), "(7 mod 5^3)==(124 mod 5^3)"},
        {orvanel::op_plus, a.get(), other_precision.get(), "(7 mod 5^3)+(1 mod 5^4)"},
        {orvanel::op_divide, a.get(), zero.get(), "(7 mod 5^3)/(0 mod 5^3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        hov::CallResult r = call1(c.op, {c.lhs, c.rhs});
        ASSERT_EQ(r.outcome, hov::Outcome::Ok) << r.message;
        EXPECT_EQ(hov::class_of(r.outputs[0].get()), hov::class_of(x.get()));
        EXPECT_EQ(output_text(r), c.text);
    }
}

TEST(Overloads, ConcatenationUnaryAndElementary) {
    hov::Value row1 = sym_value("[1, 2]"), row2 = sym_value("[3, 4]");
    hov::Value padded = sym_value(" \t[ 1, 2 ]  "), x = sym_value("x"), y = sym_value("y");
    hov::Value diff = sym_value("a - b"), num = hov::make_scalar(5);
    struct Case { hvEntryFunc op; std::vector<HostValue> in; const char* text; };
    const Case cases[] = {
        {orvanel::op_concat_horizontal, {row1.get(), row2.get()}, "[1, 2, 3, 4]"},
        {orvanel::op_concat_vertical, {row1.get(), row2.get()}, "[1, 2; 3, 4]"},
        {orvanel::op_concat_horizontal, {padded.get()}, "[ 1, 2 ]"},
        {orvanel::op_concat_vertical, {x.get(), y.get(), num.get()}, "[x; y; 5]"},
        {orvanel::op_unary_minus, {diff.get()}, "-(a - b)"},
        {orvanel::op_unary_plus, {diff.get()}, "a - b"},
        {orvanel::overload_acot, {x.get()}, "acot(x)"},
        {orvanel::overload_log10, {x.get(), num.get()}, "log10(x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        orvanel_test::plugin_init_once();
        hov::CallResult r = hov::call(c.op, 1, c.in);
        ASSERT_EQ(r.outcome, hov::Outcome::Ok) << r.message;
        EXPECT_EQ(output_text(r), c.text);
    }
}

// Concatenation keeps the shape of a matrix: operands side by side need as many rows, operands one
// above the other as many columns, as the host demands of its own arrays.
TEST(Overloads, ConcatenationChecksShapes) {
    hov::Value x = sym_value("x"), y = sym_value("y"), row = sym_value("[1, 2]"), square = sym_value("[1, 2; 3, 4]");
    hov::Value column = sym_value("[5; 6]"), ragged = sym_value("[1, 2; 3]"), empty = sym_value("[]");
    hov::Value products = sym_value("[a] * [b]"), numeric_row = hov::make_numeric(1, 2, {7, 8});
    hov::Value text = hov::make_char("z"), cell = hov::make_cell(1, 1, {});
    const char* horizontal = "horizontal dimensions do not agree";
    const char* vertical = "vertical dimensions do not agree";
    const char* kinds = "concat: only sym values, numbers and character strings can be concatenated";
    struct Case { hvEntryFunc op; std::vector<HostValue> in; hov::Outcome outcome; const char* text; };
    const Case cases[] = {
        {orvanel::op_concat_horizontal, {square.get(), column.get()}, hov::Outcome::Ok, "[1, 2, 5; 3, 4, 6]"},
        {orvanel::op_concat_vertical, {square.get(), row.get(), numeric_row.get()}, hov::Outcome::Ok,
         "[1, 2; 3, 4; 1, 2; 7,8]"},
        {orvanel::op_concat_horizontal, {x.get(), empty.get(), text.get()}, hov::Outcome::Ok, "[x, z]"},
        {orvanel::op_concat_horizontal, {products.get(), y.get()}, hov::Outcome::Ok, "[[a] * [b], y]"},
        {orvanel::op_concat_vertical, {x.get(), row.get()}, hov::Outcome::Error, vertical},
        {orvanel::op_concat_vertical, {numeric_row.get(), x.get()}, hov::Outcome::Error, vertical},
        {orvanel::op_concat_horizontal, {square.get(), x.get()}, hov::Outcome::Error, horizontal},
        {orvanel::op_concat_horizontal, {ragged.get()}, hov::Outcome::Error, horizontal},
        {orvanel::op_concat_horizontal, {x.get(), cell.get()}, hov::Outcome::Error, kinds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        orvanel_test::plugin_init_once();
        hov::CallResult r = hov::call(c.op, 1, c.in);
        ASSERT_EQ(r.outcome, c.outcome) << r.message;
        if (c.outcome == hov::Outcome::Ok) {
            EXPECT_EQ(output_text(r), c.text);
        } else {
            EXPECT_EQ(r.message, c.text);
            EXPECT_FALSE(r.outputs[0]);
        }
    }
}

// Repeated squaring doubles a text each time: results past 16 MiB are refused with an error.
TEST(Overloads, ResultTextIsBounded) {
    hov::Value half = sym_value(std::string(orvanel::kMaxOverloadTextBytes / 2, 'x'));
    hov::Value small = sym_value("y");
    struct Case { hvEntryFunc op; std::vector<HostValue> in; const char* message; };
    const Case cases[] = {
        {orvanel::op_times, {half.get(), half.get()}, "operator: result text would exceed 16777216 bytes"},
        {orvanel::op_equal, {half.get(), half.get()}, "operator: result text would exceed 16777216 bytes"},
        {orvanel::op_concat_vertical, {half.get(), half.get()}, "concat: result text would exceed 16777216 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        orvanel_test::plugin_init_once();
        hov::CallResult r = hov::call(c.op, 1, c.in);
        EXPECT_EQ(r.outcome, hov::Outcome::Error);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(r.outputs[0]);
    }
    hov::CallResult within = hov::call(orvanel::op_times, 1, {half.get(), small.get()});
    ASSERT_EQ(within.outcome, hov::Outcome::Ok);
    EXPECT_EQ(output_text(within).size(), orvanel::kMaxOverloadTextBytes / 2 + 6);
}

TEST(Overloads, CountErrorsAndDeclinedKinds) {
    hov::Value x = sym_value("x"), num = hov::make_scalar(5);
    struct Case { hvEntryFunc op; std::vector<HostValue> in; hov::Outcome outcome; const char* message; };
    const Case cases[] = {
        {orvanel::op_plus, {x.get()}, hov::Outcome::Error, "operator: expected two arguments"},
        {orvanel::op_equal, {}, hov::Outcome::Error, "operator: expected two arguments"},
        {orvanel::op_concat_horizontal, {}, hov::Outcome::Error, "concat: expected at least one argument"},
        {orvanel::op_unary_minus, {}, hov::Outcome::Error, "unary minus: expected one argument"},
        {orvanel::op_unary_plus, {}, hov::Outcome::Error, "unary plus: expected one argument"},
        {orvanel::overload_sin, {}, hov::Outcome::Error, "elementary function: expected one argument"},
        {orvanel::op_unary_minus, {num.get()}, hov::Outcome::Declined, ""},
        {orvanel::op_unary_plus, {num.get()}, hov::Outcome::Declined, ""},
        {orvanel::overload_sqrt, {num.get(), x.get()}, hov::Outcome::Declined, ""},
    };
    for (const auto& c : cases) {
        orvanel_test::plugin_init_once();
        hov::CallResult r = hov::call(c.op, 1, c.in);
        EXPECT_EQ(r.outcome, c.outcome) << c.message;
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(r.outputs[0]);
    }
}

}  // namespace
