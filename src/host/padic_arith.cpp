// p-adic arithmetic on texts: the operators, padic, and exp, log, sqrt and
// valuation of literals.
#include <cctype>
#include <exception>

#include "host/integer_text.h"
#include "host/padic_text.h"
#include "host/unit_context.h"
#include "kernel/integer_literal.h"
#include "kernel/printer_infix.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace {

/// The number a literal text stands for; false when it is none or cannot be built.
bool padic_from_literal(const std::string& text, PAdicNumber& out) {
    // A text of the wrong shape gives false, while digits that make no literal, such as 08, make
    // the parser throw; padic_argument folds both outcomes into one error.
    ParsedPAdic parsed = parse_padic_text(text);
    if (!parsed.valid) return false;
    out = PAdicNumber(parsed.prime, parsed.precision, parsed.value);
    return true;
}

/// The number of a literal; std::invalid_argument for any other text.
PAdicNumber padic_argument(const std::string& text) {
    // Placeholder 0 mod 2^1, since x has to exist before the try block; it is returned only after
    // padic_from_literal has overwritten it.
    PAdicNumber x(2, 1, 0);
    bool ok = false;
    try {
        ok = padic_from_literal(text, x);
    } catch (const std::exception&) {
        ok = false;
    }
    // padic_unary in padic_commands.cpp puts the command's name and a colon in front of this
    // message.
    if (!ok) throw std::invalid_argument("'" + text + "' is not a p-adic number such as 7 mod 5^3");
    return x;
}

template <class Op>
std::string padic_unary_text(const std::string& text, Op op) {
    // op runs after padic_argument has returned, outside its try block, so an error from exp, log
    // or sqrt keeps its own message instead of turning into "is not a p-adic number".
    return op(padic_argument(text)).to_string();
}

}  // namespace

std::string padic_binary_op(const std::string& a, const std::string& b,
                            PAdicNumber (*op)(const PAdicNumber&, const PAdicNumber&)) {
    try {
        ParsedPAdic x = parse_padic_text(a);
        ParsedPAdic y = parse_padic_text(b);
        // Primes and precisions are compared as numbers, not as text: 1 mod 013^2 and 3 mod 11^2
        // match, because 013 is octal for 11.
        if (!x.valid || !y.valid || x.prime != y.prime || x.precision != y.precision) return "";
        return op(PAdicNumber(x.prime, x.precision, x.value), PAdicNumber(y.prime, y.precision, y.value))
            .to_string();
    } catch (const std::exception&) {
        // A failed operation gives the same empty text as operands that do not match, so a caller
        // cannot tell the two apart.
        return "";
    }
}

std::string padic_add_text(const std::string& a, const std::string& b) {
    // The lambdas handed to padic_binary_op must stay without captures, or they no longer convert
    // to its function pointer parameter.
    return padic_binary_op(a, b, [](const PAdicNumber& x, const PAdicNumber& y) { return x + y; });
}
std::string padic_sub_text(const std::string& a, const std::string& b) {
    return padic_binary_op(a, b, [](const PAdicNumber& x, const PAdicNumber& y) { return x - y; });
}
std::string padic_mul_text(const std::string& a, const std::string& b) {
    return padic_binary_op(a, b, [](const PAdicNumber& x, const PAdicNumber& y) { return x * y; });
}
std::string padic_div_text(const std::string& a, const std::string& b) {
    return padic_binary_op(a, b, [](const PAdicNumber& x, const PAdicNumber& y) { return x / y; });
}

bool read_padic_integer(const std::string& text, mpz_class& out) {
    // The numeral reading goes first; only a text it refuses, such as 2^10, is evaluated as an
    // expression.
    if (read_integer_numeral(text, out)) return true;
    try {
        return integer_from_text(text, out);
    } catch (const std::exception&) {
        return false;
    }
}

PrecisionReading read_padic_precision(const std::string& text, uint64_t& out) {
    mpz_class v;
    if (!read_padic_integer(text, v)) {
        // Digits, or a sign with a digit behind it, that do not make a literal are refused.
        std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
        if (i != std::string::npos && (text[i] == '+' || text[i] == '-')) ++i;
        const bool digit = i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
        return digit ? PrecisionReading::Refused : PrecisionReading::NoDigits;
    }
    // The range is checked before get_ui, which ignores the sign and keeps only the low bits: -3
    // would otherwise come out as 3. out is written only on Ok.
    if (v < 1 || v > kMaxPAdicPrecision) return PrecisionReading::Refused;
    out = v.get_ui();
    return PrecisionReading::Ok;
}

std::string padic_from_parts(const std::string& prime_text, const std::string& precision_text,
                             const std::string& value_text) {
    mpz_class prime;
    // The prime must be a numeral here, not an expression such as 2^5-1; cmd_padic therefore
    // passes the decimal digits it got from prime_digits.
    if (!read_integer_numeral(prime_text, prime)) return value_text;
    uint64_t precision = 0;
    if (read_padic_precision(precision_text, precision) != PrecisionReading::Ok) return value_text;
    // The value is an integer argument like any other: "1 000", "08" and "10!" read.
    mpz_class value;
    try {
        (void)integer_from_text(value_text, value);
    } catch (const std::exception&) {
        return value_text;
    }
    try {
        return make_padic(prime, precision, value).to_string();
    } catch (const std::exception&) {
        // The unchanged value text is the failure signal: cmd_padic compares the result with what
        // it passed in and reports an error when they are equal.
        return value_text;
    }
}

std::string padic_exp_text(const std::string& text) {
    return padic_unary_text(text, [](const PAdicNumber& x) { return x.exp(); });
}

std::string padic_log_text(const std::string& text) {
    return padic_unary_text(text, [](const PAdicNumber& x) { return x.log(); });
}

std::string padic_sqrt_text(const std::string& text) {
    return padic_unary_text(text, [](const PAdicNumber& x) { return x.sqrt(); });
}

std::string padic_valuation_text(const std::string& text) {
    // The number travels as text so that padic_unary can wrap this function like the others;
    // cmd_Valuation turns the digits back into a double.
    return std::to_string(padic_argument(text).valuation());
}

}  // namespace orvanel
