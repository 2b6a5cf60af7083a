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
