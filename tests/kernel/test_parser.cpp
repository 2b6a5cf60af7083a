/*
 * Tests the expression parser largely by building the same expression along two routes and
 * comparing them: one text against another, or a text against direct constructor calls. Both
 * routes share one Context through ctx(). Failures are mostly compared by code and full message,
 * with parse_failure turning the exception into a pair. The rest covers source spans, the reader
 * for decimal literals, long flat sums and products, and the nesting limit, which is checked
 * exactly at its edge and well beyond.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"
#include "kernel/resource_limits.h"

namespace orvanel {
namespace {

Context& ctx() {
    // One context, built on first use, serves the whole file, so a parsed expression and the
    // expected one belong to the same context.
    static Context context;
    return context;
}

Expr parse(const std::string& text) { return parse_expression(ctx(), text.data(), text.size()); }

// Code and full text of the error a parse raises; code 0 when it succeeds.
std::pair<int, std::string> parse_failure(const std::string& text) {
    try {
        parse(text);
    } catch (const Error& e) {
        return {e.code(), e.what()};
    }
    return {0, ""};
}

TEST(Parser, EquivalentTexts) {
    struct Case {
        const char* text;
        const char* same_as;
    };
    // Some rows fix less obvious readings. Implicit multiplication ranks with division, so 1/2x is
    // (1/2)*x, while a power binds tighter. A leading zero means octal for an integer (010 is 8)
    // but not for a decimal (010.5 is 21/2). 0X1e5 is hexadecimal, 256 + 224 + 5 = 485, not an
    // exponent form. A dangling exponent is dropped in 2e+, whereas 1e is 1 times e.
    const Case cases[] = {
        {"2x", "2*x"},           {"2 x", "2*x"},          {"2(x+1)", "2*(x+1)"},
        {"(a)(b)", "a*b"},       {"x[1]", "x*[1]"},       {"1/2x", "(1/2)*x"},
        {"x y", "x*y"},          {"2 3", "6"},            {"2pi", "2*pi"},
        {"a^b^c", "a^(b^c)"},    {"-x^2", "-(x^2)"},      {"2^-x", "2^(-x)"},
        {"--x", "x"},            {"+-+x", "-x"},          {"x**2", "x^2"},
        {"a/b/c", "a*b^-1*c^-1"}, {"a-b-c", "a+(-1)*b+(-1)*c"}, {"a*b/c%d", "mod(a*b/c, d)"},
        {"x^2 y", "(x^2)*y"},    {"2^3^2", "512"},        {"-2^2", "-4"},
        {"010", "8"},            {"00", "0"},             {"010.5", "21/2"},
        {"0.5e1", "5"},          {".5", "1/2"},           {"0.50", "1/2"},
        {"2.5e-3", "1/400"},     {"1.5e2", "150"},        {"1E+2", "100"},
        {"1e5.3", "100000"},     {"2e+", "2"},            {"1e", "1*e"},
        {"2.0", "2"},            {"1e-0", "1"},           {"1e00000000000000000000002", "100"},
        {"1e100000", "10^100000"}, {"1.5e-99999", "15*10^(-100000)"},
        {"ln(x)", "log(x)"},     {"arctan(x)", "atan(x)"},
        {"3!", "factorial(3)"},  {"n!", "factorial(n)"},  {"7 % 3", "mod(7, 3)"},
        {"[]", "Vector()"},      {"[1, 2, x]", "Vector(1, 2, x)"},
        {"1 + \n 2*x", "2x+1"},
        // Integer literals read with the base of their prefix, as every command reads them.
        {"0x1F + 1", "32"},      {"0X1e5", "485"},        {"0b101*x", "5*x"},
        {"-0x10", "-16"},        {"0x", "0"},             {"0xy", "0*xy"},
        {"0x10!", "factorial(16)"}, {"2^0b11", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both texts go through the parser, so this shows only that they agree; the next test ties
        // the grammar to the constructors.
        EXPECT_EQ(parse(c.text), parse(c.same_as));
    }
}

TEST(Parser, BuildsThroughTheConstructors) {
    Context& c = ctx();
    EXPECT_EQ(parse("7 % 3"), c.make_function("mod", {c.make_integer(7), c.make_integer(3)}));
    EXPECT_EQ(parse("5!"), c.make_function("factorial", {c.make_integer(5)}));
    EXPECT_EQ(parse("x - y"), c.add({c.make_symbol("x"), c.mul({c.make_integer(-1), c.make_symbol("y")})}));
    EXPECT_EQ(parse("x / y"), c.mul({c.make_symbol("x"), c.pow(c.make_symbol("y"), c.make_integer(-1))}));
    EXPECT_EQ(parse("1.25"), c.make_number(Rational(mpz_class(5), mpz_class(4))));
    EXPECT_EQ(parse("Pi").kind(), ExprKind::Symbol);
    EXPECT_EQ(parse("sin").kind(), ExprKind::Symbol);
    EXPECT_EQ(parse("Pi()").kind(), ExprKind::Function);
    EXPECT_EQ(parse("12345678901234567890123456789").integer_value(),
              mpz_class("12345678901234567890123456789"));
    // 20000 digits pass here because the cap of 10000 digits applies to decimal literals, not to
    // integers.
    EXPECT_EQ(parse(std::string(20000, '7')).integer_value(), mpz_class(std::string(20000, '7')));
}

// A flat run of operands is one constructor call over all of them, whatever its length (folding
// them pairwise made a long sum quadratic): the result is the node the constructor gives for the
// whole list, so it does not depend on the order the terms were written in.
TEST(Parser, FlatSumsAndProductsAreBuiltOnce) {
    Context& c = ctx();
    const Expr x = c.make_symbol("x"), y = c.make_symbol("y"), a = c.make_symbol("a"), b = c.make_symbol("b");
    const Expr minus_one = c.make_integer(-1);
    const auto neg = [&](const Expr& e) { return c.mul({minus_one, e}); };
    EXPECT_EQ(parse("x - x + y"), c.add({x, neg(x), y}));
    EXPECT_EQ(parse("x - x + y"), parse("y + x - x"));
    // % takes the whole product to its left, a*b/x, as its first argument, and the resulting mod
    // node then starts a new run of factors with the last b.
    EXPECT_EQ(parse("a*b/x%y*b"), c.mul({c.make_function("mod", {c.mul({a, b, c.pow(x, minus_one)}), y}), b}));
    EXPECT_EQ(parse("2 a x/a"), c.mul({c.make_integer(2), x}));

    constexpr int kTerms = 20000;
    std::string sum, product;
    std::vector<Expr> terms, factors;
    for (int i = 0; i < kTerms; ++i) {
        const std::string name = "t" + std::to_string(i);
        sum += (i == 0 ? "" : i % 3 == 0 ? " - " : " + ") + name;
        product += (i == 0 ? "" : i % 3 == 0 ? "/" : "*") + name;
        const Expr t = c.make_symbol(name);
        terms.push_back(i % 3 == 0 && i > 0 ? neg(t) : t);
        factors.push_back(i % 3 == 0 && i > 0 ? c.pow(t, minus_one) : t);
    }
    const Expr parsed_sum = parse(sum);
    // The names are distinct, so no terms combine and each operand remains one child.
    EXPECT_EQ(parsed_sum.children().size(), static_cast<std::size_t>(kTerms));
    EXPECT_EQ(parsed_sum, c.add(terms));
    EXPECT_EQ(parse(product), c.mul(factors));
}

TEST(Parser, SymbolsAndCallsCarryTheirTokenSpan) {
    const Expr sym = parse("1 +  parser_span_probe");
    // The number comes first among the children, so the symbol is at index 1. The second space
    // puts it at offset 5, and its 17 characters end at 22, which is exclusive.
    const ExprNode* n = sym.children()[1].get();
    EXPECT_EQ(n->span_begin, 5);
    EXPECT_EQ(n->span_end, 22);
    try {
        parse("1 + foo(x)");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrInvalidArgument);
        EXPECT_EQ(std::string(e.what()), "unknown function or invalid arity: foo");
        // Offsets 4 to 7 cover the name foo alone, without its argument list.
        EXPECT_EQ(e.span(), (Span{4, 7, 1, 5}));
    }
}

TEST(Parser, Failures) {
    const std::string start = "expected a number, identifier, '(', '[' or '!' at start of expression";
    std::string vector65 = "[";
    for (int i = 0; i < 65; ++i) vector65 += i ? ",1" : "1";
    vector65 += "]";
    struct Case {
        std::string text;
        int code;
        std::string message;
    };
    // Code 101 collects syntax messages, 100 is an unknown function or a wrong argument count, and
    // 300 a limit. 1.55e-99999 is 155 / 10^100001, one power of ten past 1.5e-99999, which parses
    // above; 0.1e-100000 crosses the same edge although its exponent alone is allowed. ln(x, 2) is
    // reported as log because the alias is resolved first. The 2600000 sevens need about 8.6
    // million bits.
    const Case cases[] = {
        {"", 101, "1 parse error(s):\n  - " + start},
        {"   ", 101, "1 parse error(s):\n  - " + start},
        {"x+1)", 101,
         "2 parse error(s):\n  - expected end of input (while parsing expression), but got ')' ')'\n  - " + start},
        {"1 + ) + x", 101, "1 parse error(s):\n  - " + start},
        {"x == y", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got '==' '=='"},
        {"a = b", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got token '='"},
        {"x y)", 101,
         "2 parse error(s):\n  - expected end of input (while parsing expression), but got ')' ')'\n  - " + start},
        {"(n+1)!", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got '!' '!'"},
        {"n!!", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got '!' '!'"},
        {"(x", 101, "1 parse error(s):\n  - expected ')' (while parsing parenthesized expression), but got end of input"},
        {"f(x", 101, "1 parse error(s):\n  - expected ')' (while parsing function call arguments), but got end of input"},
        {"[1, 2", 101, "1 parse error(s):\n  - expected ']' (while parsing vector literal), but got end of input"},
        {"x y z)", 101,
         "2 parse error(s):\n  - expected end of input (while parsing expression), but got ')' ')'\n  - " + start},
        {"a~b", 101, "unexpected character '~'"},
        {"!x", 100, "unknown function or invalid arity: not"},
        {"x (y)", 100, "unknown function or invalid arity: x"},
        {"log10(x, 2)", 100, "unknown function or invalid arity: log10"},
        {"ln(x, 2)", 100, "unknown function or invalid arity: log"},
        {vector65, 100, "unknown function or invalid arity: Vector"},
        // A later failure of another code drops the syntax messages collected before it.
        {") + foo(1)", 100, "unknown function or invalid arity: foo"},
        {"1e100001", 300, "exponent magnitude exceeds 100000 in literal: 1e100001"},
        {"1e-999999999999999999999999", 300, "exponent magnitude exceeds 100000 in literal: 1e-999999999999999999999999"},
        {"1.55e-99999", 300, "decimal literal denominator exceeds limits"},
        {"0.1e-100000", 300, "decimal literal denominator exceeds limits"},
        {"1." + std::string(10000, '1'), 300, "decimal literal exceeds maximum 10000 digits"},
        // Short texts that would build huge numbers are refused before the work is done.
        {"(1/4294967295)^1000000", 300, "rational_pow would produce result exceeding 1 million bits"},
        {"8e-3**838888-1", 300, "rational_pow would produce result exceeding 1 million bits"},
        {std::string(2600000, '7'), 300, "numbers in expression text exceed 8388608 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto [code, message] = parse_failure(c.text);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(message, c.message);
    }
    // 9999 digits still parse, against the 10001 refused above.
    EXPECT_EQ(parse_failure("1." + std::string(9998, '1')).first, 0);
    // Digits outside the base of their prefix make no literal, never a product (0x1G is not 0*x1G).
    for (const char* text : {"08", "0x1G", "0b12", "0xay"}) EXPECT_THROW(parse(text), std::invalid_argument) << text;
}

TEST(Parser, DecimalLiteralReader) {
    struct Case {
        const char* lexeme;
        const char* value;
    };
    // These lexemes go straight to the reader. It stops at the first part it cannot use: 1e5.3 is
    // read as 1e5, and 2e as 2. Leading zeros do not mean octal: 00012.5e-1 is 12.5 / 10 = 5/4.
    const Case cases[] = {
        {"0.50", "1/2"}, {"2.5e-3", "1/400"}, {"1.5e2", "150"}, {"1e5.3", "100000"}, {"2e", "2"},
        {"2e+", "2"},    {".5", "1/2"},       {"0.000", "0"},   {"00012.5e-1", "5/4"}, {"1e-5", "1/100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lexeme);
        EXPECT_EQ(parse_decimal_literal(c.lexeme, std::strlen(c.lexeme)).to_string(), c.value);
    }
    try {
        // Without a digit before the exponent there is no value to scale, so this is a parse error
        // rather than 0.
        parse_decimal_literal("e5", 2);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrParse);
        EXPECT_EQ(std::string(e.what()), "invalid numeric literal: e5");
    }
}

// Nesting is limited, whatever shape the nesting has, before the stack can run out.
TEST(Parser, NestingLimit) {
    const std::uint64_t limit = parser_nesting_limit(resource_limits().max_depth);
    const std::string too_deep = "expression nesting depth exceeds maximum (" + std::to_string(limit) +
                                 ") \xE2\x80\x94 possible stack overflow";
    auto nested = [](std::size_t pairs) { return std::string(pairs, '(') + "x" + std::string(pairs, ')'); };
    // The outer sum and the primary of x take two levels, each pair of parentheses two more.
    const std::size_t pairs = static_cast<std::size_t>((limit - 2) / 2);
    // 499 is the count for the default limit: with 1000 levels, 2 + 2 * 499 = 1000 just fits and
    // one more pair needs 1002. The environment variable can change the limit, so the check is
    // skipped when it is set.
    if (std::getenv("ORVANEL_MAX_DEPTH") == nullptr) {
        EXPECT_EQ(pairs, 499u);
    }
    EXPECT_EQ(parse(nested(pairs)), parse("x"));
    EXPECT_EQ(parse_failure(nested(pairs + 1)), std::make_pair(300, too_deep));

    // Each repeated piece costs at least one level, so 16 more than the limit is too deep whatever
    // the fixed cost of the grammar.
    const std::size_t run = static_cast<std::size_t>(limit) + 16;
    auto repeat = [](const char* piece, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += piece;
        return s;
    };
    // Some of these texts are also unfinished, such as the run of open brackets, but the depth
    // error is raised before their missing ends are reached.
    const std::string hostile[] = {
        repeat("-", run) + "x", repeat("+", run) + "x", repeat("!", run) + "x",
        "x" + repeat("^x", run), repeat("[", run),      repeat("sin(", run),
    };
    for (const auto& text : hostile) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_EQ(parse_failure(text), std::make_pair(300, too_deep));
    }
    // Signs take one level each besides the sum and the primary; an even run of them cancels.
    const std::size_t signs = static_cast<std::size_t>(limit - 2) & ~std::size_t{1};
    // With a limit of 1000 this is 998 signs, the deepest run that fits; rounding down to an even
    // count makes the minus signs cancel to x.
    EXPECT_EQ(parse(std::string(signs, '-') + "x"), parse("x"));
}

TEST(Parser, NestingLimitFromTheEnvironmentIsCapped) {
    // Small limits such as 100 and 1000 pass unchanged; 4096 and the largest 32-bit int both come
    // back as the cap.
    EXPECT_EQ(parser_nesting_limit(4096), kParserNestingCap);
    EXPECT_EQ(parser_nesting_limit(1000), 1000u);
    EXPECT_EQ(parser_nesting_limit(100), 100u);
    EXPECT_EQ(parser_nesting_limit(2147483647), kParserNestingCap);
}

}  // namespace
}  // namespace orvanel
