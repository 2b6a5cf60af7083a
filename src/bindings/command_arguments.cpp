#include "bindings/command_arguments.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bindings/entry_frame.h"
#include "bindings/text_lists.h"
#include "host/host_value.h"
#include "host/integer_text.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/integer_literal.h"
#include "kernel/tokenizer.h"

namespace orvanel {

namespace {

constexpr std::string_view kConstantNames[] = {"Pi", "pi", "PI", "E", "inf", "Inf", "infinity", "Infinity", "infty"};

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

bool is_identifier(std::string_view t) {
    if (t.empty() || (t[0] >= '0' && t[0] <= '9')) return false;
    for (char c : t) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

/// True when text parses to an expression whose symbols are all constant names.
bool is_constant_expression(const std::string& text) {
    try {
        const Expr e = unit_context().parse(text);
        for (const std::string& name : symbol_names(e)) {
            if (!is_constant_name(name)) return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        return false;
    }
}

/// True when the names of text are constant names or the names of calls (a name
/// followed by an opening bracket); numbers, their exponents included, are
/// passed over. A look at the text alone, for texts that do not parse.
bool names_only_constants_and_calls(std::string_view t) {
    std::size_t i = 0;
    auto is_digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    auto is_name_char = [&](std::size_t k) {
        return k < t.size() && ((t[k] >= 'a' && t[k] <= 'z') || (t[k] >= 'A' && t[k] <= 'Z') || t[k] == '_' ||
                                (t[k] >= '0' && t[k] <= '9'));
    };
    while (i < t.size()) {
        if (is_digit(i) || (t[i] == '.' && is_digit(i + 1))) {
            while (is_digit(i) || (i < t.size() && t[i] == '.')) ++i;
            if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
                std::size_t k = i + 1;
                if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
                if (is_digit(k)) {
                    i = k;
                    while (is_digit(i)) ++i;
                }
            }
            continue;
        }
        if (!is_name_char(i)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (is_name_char(i)) ++i;
        const std::string_view name = t.substr(start, i - start);
        std::size_t k = i;
        while (k < t.size() && (t[k] == ' ' || t[k] == '\t')) ++k;
        const bool call = k < t.size() && t[k] == '(';
        if (!call && !is_constant_name(name)) return false;
    }
    return true;
}

/// Largest whole number a double holds exactly with all smaller ones: 2^53.
constexpr double kExactDoubleIntegers = 9007199254740992.0;

bool is_numeric_value(HostValue v) { return v != nullptr && !hvIsChar(v) && hvGetDoublesRO(v) != nullptr; }

/// Runs parse(text) in ctx: empty when the text reads, else the parser's
/// message (the exceptions that end a command pass on).
std::optional<std::string> parse_failure(Context& ctx, const std::string& text) {
    try {
        (void)ctx.parse(text);
        return std::nullopt;
    } catch (const std::exception& e) {
        // A size limit met while reading (a power past its bits) is the reason, not the text.
        if (keeps_its_reason(e)) throw;
        return std::string(e.what());
    }
}

/// The integer value of a text as every integer argument reads it
/// (integer_from_text: "08", "2^3", "3-1", "1e1+1e1"); empty when it has none.
/// A size limit met on the way is the reason and passes on.
std::optional<mpz_class> whole_value_of_text(const std::string& text) {
    mpz_class z;
    try {
        (void)integer_from_text(text, z);
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
        return std::nullopt;
    }
    return z;
}

/// The same for an equation: both sides of its first "=" (or "==") must read.
std::optional<std::string> equation_failure(Context& ctx, const std::string& text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return parse_failure(ctx, text);
    const std::size_t rhs = eq + 1 < text.size() && text[eq + 1] == '=' ? eq + 2 : eq + 1;
    if (auto failure = parse_failure(ctx, text.substr(0, eq))) return failure;
    return parse_failure(ctx, text.substr(rhs));
}

bool is_integer_literal(std::string_view t) {
    mpz_class ignored;
    return read_list_integer(t, ignored);
}

/// The parts of a decimal literal: an optional sign, digits with at most one
/// point among them (at least one digit), and an optional exponent "e" or "E"
/// with an optional sign and at least one digit. Any size: 1e309 is a number.
struct DecimalParts {
    bool ok = false;
    std::size_t mantissa_digits = 0;
};

DecimalParts decimal_parts(std::string_view t) {
    DecimalParts d;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            ++d.mantissa_digits;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (d.mantissa_digits == 0) return d;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t exponent_start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == exponent_start) return d;
    }
    d.ok = i == t.size();
    return d;
}

/// A decimal argument in the form the commands read: an integer literal in any
/// base as its decimal digits (010 as 8, 0x1F as 31), a decimal literal as
/// written without blanks (a sign may stand apart from its digits); empty when
/// the text is neither.
std::optional<std::string> canonical_decimal(std::string_view t) {
    mpz_class z;
    if (read_integer_numeral(t, z)) return z.get_str();
    std::string joined;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        joined.push_back(t.front());
        t.remove_prefix(1);
        t = trimmed(t);
    }
    joined.append(t);
    if (!decimal_parts(joined).ok) return std::nullopt;
    return joined;
}

bool is_integer_kind(ArgumentKind kind) {
    return kind == ArgumentKind::Integer || kind == ArgumentKind::Positive || kind == ArgumentKind::NonNegative ||
           kind == ArgumentKind::Prime;
}

CheckedArgument refused(std::string reason) { return {false, std::string(), std::move(reason)}; }

/// The range of an integer kind; the integer's decimal digits when it is in range.
CheckedArgument integer_in_range(const mpz_class& z, ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::Positive:
            if (z < 1) return refused("must be a whole number of at least 1");
            break;
        case ArgumentKind::NonNegative:
            if (z < 0) return refused("must be a whole number of at least 0");
            break;
        case ArgumentKind::Prime:
            if (z < 2 || mpz_probab_prime_p(z.get_mpz_t(), 30) == 0) return refused("must be a prime");
            break;
        default:
            break;
    }
    return {true, z.get_str(), std::string()};
}

CheckedArgument check_number(HostValue v, ArgumentKind kind) {
    const std::size_t n = hvGetNumberOfElements(v);
    if (n == 0) return refused("must not be empty");
    if (n > 1) {
        const bool vector = hvGetM(v) == 1 || hvGetN(v) == 1;
        if (kind == ArgumentKind::Text) return {true, text_from_numeric_array(v), std::string()};
        if (kind != ArgumentKind::IntegerList || !vector) return refused("must be one value, not a matrix");
        std::string joined;
        const double* x = hvGetDoublesRO(v);
        for (std::size_t i = 0; i < n; ++i) {
            if (!std::isfinite(x[i]) || x[i] != std::floor(x[i]) || std::fabs(x[i]) > kExactDoubleIntegers) {
                return refused("must hold whole numbers only");
            }
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.0f", x[i]);
            joined.append(i ? "," : "").append(buffer);
        }
        return {true, joined, std::string()};
    }
    const double x = hvGetDoublesRO(v)[0];
    if (kind == ArgumentKind::Name) return refused("must be a variable name");
    if (std::isnan(x)) return refused("must be a number, not NaN");
    // A host infinity would read as a variable named inf in an expression.
    if (!std::isfinite(x) && kind != ArgumentKind::Text) return refused("must be a finite number");
    if (is_integer_kind(kind) || kind == ArgumentKind::IntegerList) {
        if (x != std::floor(x)) return refused("must be a whole number");
        // Past 2^53 a double no longer tells neighbouring integers apart.
        if (std::fabs(x) > kExactDoubleIntegers) return refused("is too large for a number: give it as text");
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", x);
        if (kind == ArgumentKind::IntegerList) return {true, buffer, std::string()};
        return integer_in_range(mpz_class(buffer), kind);
    }
    return {true, text_from_numeric_array(v), std::string()};
}

CheckedArgument check_text(const std::string& raw, ArgumentKind kind, Context& ctx) {
    const std::string text(trimmed(raw));
    // An empty list is a list (the zero ideal, no primes); nothing else is empty.
    if (text.empty() && kind != ArgumentKind::ExpressionList && kind != ArgumentKind::IntegerList) {
        return refused("must not be empty");
    }
    if (is_integer_kind(kind)) {
        mpz_class z;
        bool ok = false;
        try {
            ok = integer_from_text(text, z);
        } catch (const std::exception& e) {
            if (keeps_its_reason(e)) throw;
            ok = false;
        }
        if (!ok) return refused("must be an integer");
        return integer_in_range(z, kind);
    }
    switch (kind) {
        case ArgumentKind::Decimal: {
            if (text.size() > kMaxDecimalTextLength) {
                return refused("has more than " + std::to_string(kMaxDecimalTextLength) + " characters");
            }
            std::optional<std::string> decimal = canonical_decimal(text);
            if (!decimal) return refused("must be a finite decimal number");
            return {true, std::move(*decimal), std::string()};
        }
        case ArgumentKind::Expression:
            if (auto failure = parse_failure(ctx, text)) return refused("does not read as an expression: " + *failure);
            break;
        case ArgumentKind::Equation:
            if (auto failure = equation_failure(ctx, text)) return refused("does not read as an equation: " + *failure);
            break;
        case ArgumentKind::ExpressionList:
            for (const std::string& piece : split_expression_list(text)) {
                if (auto failure = equation_failure(ctx, piece)) {
                    return refused("does not read as a list of expressions: " + *failure);
                }
            }
            break;
        case ArgumentKind::IntegerList: {
            std::string_view body = text;
            if (!body.empty() && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
            for (const std::string& piece : split_top_level(body, ',')) {
                const std::string_view p = trimmed(piece);
                if (p.empty()) continue;
                if (!is_integer_literal(p)) return refused("must be a list of integers");
            }
            break;
        }
        case ArgumentKind::Name:
            if (!is_variable_name(text)) return refused("must be a variable name");
            break;
        default:
            break;
    }
    return {true, raw, std::string()};
}

}  // namespace

CheckedArgument check_argument(HostValue v, ArgumentKind kind, Context& ctx) {
    if (is_numeric_value(v)) return check_number(v, kind);
    const ArgumentText a = argument_text(v);
    if (!a.ok) return refused("cannot be read (not a text, a number or a sym value)");
    return check_text(a.text, kind, ctx);
}

CheckedArgument check_argument_text(const std::string& text, ArgumentKind kind, Context& ctx) {
    return check_text(text, kind, ctx);
}

std::optional<std::string> infinity_or_nan_name(const std::string& text) {
    try {
        for (const Token& t : tokenize(text.data(), text.size())) {
            if (t.kind == TokenKind::Identifier && is_infinity_or_nan_word(t.lexeme())) return std::string(t.lexeme());
        }
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
    }
    return std::nullopt;
}

BigFloat decimal_argument(const std::string& text, std::uint64_t precision, const char* who, std::int32_t index) {
    const std::string_view t = trimmed(text);
    mpz_class z;
    if (read_integer_numeral(t, z)) {
        // Exact: an integer takes the bits it has.
        const std::size_t bits = mpz_sizeinbase(z.get_mpz_t(), 2);
        BigFloat v(static_cast<std::size_t>(std::max<std::uint64_t>(precision, bits)));
        mpfr_set_z(v.mpfr_value(), z.get_mpz_t(), MPFR_RNDN);
        return v;
    }
    const DecimalParts d = decimal_parts(t);
    if (!d.ok) throw Error(kErrInvalidArgument, refusal_text(who, index, "must be a finite decimal number"));
    // n significant digits span at most n log2(10) bits: read with that many more than
    // asked for, the value's distance to the nearest integer (a pole, a zero) keeps
    // about `precision` bits of its own, however small it is (1 + 10^-400).
    const auto digit_bits = static_cast<std::uint64_t>(std::ceil(static_cast<double>(d.mantissa_digits) * 3.3219280948873623));
    BigFloat v(static_cast<std::size_t>(precision + digit_bits + 64));
    const std::string s(t);
    mpfr_clear_flags();
    mpfr_strtofr(v.mpfr_value(), s.c_str(), nullptr, 10, MPFR_RNDN);
    if (mpfr_overflow_p() || mpfr_underflow_p() || !mpfr_number_p(v.mpfr_value()))
        throw Error(kErrLimit, refusal_text(who, index, "lies beyond the exponent range of the arithmetic"));
    return v;
}

std::string refusal_text(const char* command, std::int32_t index, const std::string& reason) {
    return std::string(command) + ": argument " + std::to_string(index + 1) + " " + reason;
}

bool is_constant_name(std::string_view name) {
    for (std::string_view c : kConstantNames) {
        if (name == c) return true;
    }
    return false;
}

bool is_variable_name(std::string_view text) { return is_identifier(text) && !is_constant_name(text); }

CommandArgument read_command_argument_text(const std::string& text) {
    const std::string_view t = trimmed(text);
    if (is_variable_name(t)) return {CommandArgument::Kind::Name, std::string(t)};
    std::string value(t);
    if (!value.empty() && is_constant_expression(value)) return {CommandArgument::Kind::Value, std::move(value)};
    return {CommandArgument::Kind::Neither, std::move(value)};
}

bool is_oversized_value_text(const std::string& text) {
    const std::string_view t = trimmed(text);
    if (t.empty() || !names_only_constants_and_calls(t)) return false;
    try {
        (void)unit_context().parse(std::string(t));
        return false;
    } catch (const Error& e) {
        if (ends_command(e)) throw;
        return e.code() == kErrLimit;
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        return false;
    }
}

CommandArgument read_command_argument(HostValue v) {
    if (is_numeric_value(v)) {
        // NaN and matrices are no point, bound or count.
        const bool one_number = hvGetNumberOfElements(v) == 1 && !std::isnan(hvGetDoublesRO(v)[0]);
        return {one_number ? CommandArgument::Kind::Value : CommandArgument::Kind::Neither,
                text_from_numeric_array(v)};
    }
    return read_command_argument_text(text_from_host_value(v));
}

CommandArgument read_point_argument(HostValue v) {
    CommandArgument a = read_command_argument(v);
    if (a.kind == CommandArgument::Kind::Neither && is_oversized_value_text(a.text)) a.kind = CommandArgument::Kind::Value;
    return a;
}

std::optional<std::int32_t> read_count(HostValue v, std::int32_t lowest, std::int32_t highest) {
    double x = 0;
    if (v != nullptr && !hvIsChar(v) && hvGetDoublesRO(v) != nullptr) {
        if (hvGetNumberOfElements(v) != 1) return std::nullopt;
        x = hvGetDoublesRO(v)[0];
    } else {
        const std::string text(trimmed(text_from_host_value(v)));
        // An integer literal as every command reads one (010 is 8, 0x1F is 31).
        if (mpz_class z; read_integer_numeral(text, z)) {
            if (z < lowest || z > highest) return std::nullopt;
            return static_cast<std::int32_t>(z.get_si());
        }
        // Else a whole number in decimal notation (3.0, 1e2): no words such as inf or nan.
        if (text.empty()) return std::nullopt;
        bool decimal = text.size() <= 32;
        for (char c : text) {
            decimal = decimal && ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+');
        }
        char* end = nullptr;
        if (decimal) x = std::strtod(text.c_str(), &end);
        if (!decimal || end != text.c_str() + text.size()) {
            // Or a text whose value is a whole number, as every integer argument reads
            // (2^3, 3!, 3-1, 1e1+1e1).
            const std::optional<mpz_class> z = whole_value_of_text(text);
            if (!z || *z < lowest || *z > highest) return std::nullopt;
            return static_cast<std::int32_t>(z->get_si());
        }
    }
    if (!std::isfinite(x) || x != std::floor(x) || x < lowest || x > highest) return std::nullopt;
    return static_cast<std::int32_t>(x);
}

}  // namespace orvanel
