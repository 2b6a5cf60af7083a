// vpa: the digits it prints are those of the value rounded to nearest.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bindings_test_util.h"

extern "C" const hvCommandRecord* hvPluginFunctions();

namespace {

using bindings_test::call;
using bindings_test::outcome;

std::string vpa(const std::string& expr, const std::string& digits) {
    bindings_test::init_plugin();
    hvEntryFunc entry = nullptr;
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r)
        if (std::strcmp(r->name + 9, "vpa") == 0) entry = r->entry;
    const hov::Value e = bindings_test::sym(expr), d = hov::make_char(digits);
    return outcome(call(entry, {e.get(), d.get()}));
}

TEST(Vpa, ZetaValuesToTenThousandDigits) {
    // The last 40 of 10000 significant digits, from PARI/GP's zeta at 10100
    // digits rounded to 10000.
    struct Case {
        const char* expr;
        const char* head;
        const char* tail;
    };
    const Case cases[] = {
        {"Zeta(3)", "1.2020569031", "9267719635293025148023562729223189504235"},
        {"Zeta(5)", "1.0369277551", "6206906223136630879200345069692771036251"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const std::string got = vpa(c.expr, "10000");
        ASSERT_EQ(got.size(), 10001u);
        EXPECT_EQ(got.substr(0, 12), c.head);
        EXPECT_EQ(got.substr(got.size() - 40), c.tail);
    }
}

TEST(Vpa, ValuesOnARoundingBoundary) {
    // Exact ties and values a few units past one: the digits are the value's,
    // rounded to nearest (ties to even), not those of a neighbour.
    struct Case {
        const char* expr;
        const char* digits;
        const char* want;
    };
    const Case cases[] = {
        {"1/8", "2", "0.12"},
        {"3/8", "2", "0.38"},
        {"1/8 + 10^-40", "2", "0.13"},
        {"1/8 - 10^-40", "2", "0.12"},
        {"-5/2", "1", "-2"},
        {"1/3", "5", "0.33333"},
        {"999999/1000000", "3", "1.00"},
        {"-10^-7/3", "2", "-3.3e-08"},
        {"123456789/1000", "4", "1.235e+05"},
        {"Zeta(-2)", "5", "0"},
        {"Zeta(-1)", "4", "-0.08333"},
        {"Zeta(2)", "20", "1.6449340668482264365"},
        {"log(1)", "5", "0"},
        {"exp(-3)", "12", "0.0497870683679"},
    };
    for (const Case& c : cases) EXPECT_EQ(vpa(c.expr, c.digits), c.want) << c.expr;
}

}  // namespace
