#include <gtest/gtest.h>

#include "factor/factor_sqrt.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"

namespace orvanel {
namespace {

Context& ctx() {
    static Context c;
    return c;
}

Expr parse(const std::string& text) { return parse_expression(ctx(), text.data(), text.size()); }

std::vector<std::string> texts(const std::vector<Expr>& es) {
    std::vector<std::string> out;
    for (const Expr& e : es) out.push_back(to_string(e));
    return out;
}

TEST(FactorOverSqrt, SplitsQuadraticsWhoseDiscriminantFits) {
    struct Case {
        const char* in;
        int d;
        std::vector<const char*> out;  // as the same factors parse and print
    };
    const Case cases[] = {
        {"x^2 - 2", 2, {"x - sqrt(2)", "x + sqrt(2)"}},
        {"2*x^2 - 4", 2, {"x - sqrt(2)", "x + sqrt(2)"}},
        {"(x^2 - 2)^2", 2, {"x - sqrt(2)", "x + sqrt(2)", "x - sqrt(2)", "x + sqrt(2)"}},
        {"x^2 + 1", -1, {"x - sqrt(-1)", "x + sqrt(-1)"}},
        {"x^2 - 8", 2, {"x - 2*sqrt(2)", "x + 2*sqrt(2)"}},
        {"4*x^2 - 3", 3, {"x - 1/2*sqrt(3)", "x + 1/2*sqrt(3)"}},
        {"x^2 + x - 1", 5, {"x - 1/2*(-1 + sqrt(5))", "x - 1/2*(-1 - sqrt(5))"}},
        {"x^2 - 2", 3, {"x^2 - 2"}},
        {"x^2 - 1", 7, {"x - 1", "x + 1"}},
        {"x^4 - 10*x^2 + 1", 2, {"x^4 - 10*x^2 + 1"}},
        {"sin(x)", 2, {"sin(x)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<std::string> expected;
        for (const char* t : c.out) expected.push_back(to_string(parse(t)));
        EXPECT_EQ(texts(factor_over_sqrt(ctx(), parse(c.in), "x", Rational(c.d))), expected);
    }
}

TEST(FactorOverSqrt, ZeroFieldParameter) {
    EXPECT_THROW(factor_over_sqrt(ctx(), parse("x^2 - 2"), "x", Rational(0)), Error);
    EXPECT_EQ(factor_over_sqrt(ctx(), parse("x^3 - 2"), "x", Rational(0)).size(), 1u);
}

}  // namespace
}  // namespace orvanel
