#include "kernel/parser.h"

#include <algorithm>

#include <gmpxx.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/integer_literal.h"
#include "kernel/rational.h"
#include "kernel/resource_limits.h"
#include "kernel/tokenizer.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kMaxExponentMagnitude = 100000;
constexpr std::size_t kMaxDecimalDigits = 10000;

/// What is wrong with an integer lexeme that no base reads, in a user's words.
std::string unreadable_integer_reason(std::string_view lexeme) {
    const std::string text(lexeme);
    if (lexeme.size() > 1 && (lexeme[1] == 'x' || lexeme[1] == 'X'))
        return "invalid hexadecimal number " + text + ": after 0x the digits must be 0 to 9 and a to f";
    if (lexeme.size() > 1 && (lexeme[1] == 'b' || lexeme[1] == 'B'))
        return "invalid binary number " + text + ": after 0b the digits must be 0 or 1";
    return "invalid octal number " + text + ": a leading 0 means base 8, whose digits are 0 to 7";
}
constexpr std::int64_t kMaxDecimalShift = 100000;

mpz_class power_of_ten(std::uint64_t e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(e));
    return p;
}

[[noreturn, gnu::noinline]] void throw_expected(TokenKind kind, const char* what, const Token& got) {
    std::string message = "expected ";
    message += token_expected_name(static_cast<std::int32_t>(kind));
    message += " (while parsing ";
    message += what;
    message += "), but got ";
    if (got.kind == TokenKind::End) {
        message += "end of input";
    } else {
        message += token_display_name(static_cast<std::int32_t>(got.kind));
        message += " '";
        message += got.lexeme();
        message += "'";
    }
    throw Error(kErrParse, message, got.span);
}

[[noreturn, gnu::noinline]] void throw_too_deep(std::uint64_t max_depth) {
    throw Error(kErrLimit, "expression nesting depth exceeds maximum (" + std::to_string(max_depth) +
                               ") \xE2\x80\x94 possible stack overflow");
}

// Kept out of line so that the vector's growth path does not enlarge the recursive caller's frame.
[[gnu::noinline]] void append_item(std::vector<Expr>& items, Expr& item) { items.push_back(std::move(item)); }

[[noreturn, gnu::noinline]] void throw_no_primary(const Token& got) {
    throw Error(kErrParse, "expected a number, identifier, '(', '[' or '!' at start of expression", got.span);
}

// Recursive-descent parser over one token sequence; one per parse_expression call.
class ExpressionParser {
public:
    ExpressionParser(Context& context, std::vector<Token> tokens, std::uint64_t max_depth)
        : context_(context), tokens_(std::move(tokens)), max_depth_(max_depth) {}

    // Lowers the depth again when the rule that entered a level returns or unwinds.
    class NestingGuard {
    public:
        explicit NestingGuard(ExpressionParser& p) : parser_(p) {}
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;
        ~NestingGuard() { parser_.leave_nesting(); }

    private:
        ExpressionParser& parser_;
    };

    const Token& current() const noexcept { return tokens_[position_]; }

    bool accept(TokenKind kind) noexcept {
        if (current().kind != kind) return false;
        advance();
        return true;
    }

    const Token& expect(TokenKind kind, const char* what) {
        const Token& t = current();
        if (t.kind != kind) throw_expected(kind, what, t);
        advance();
        return t;
    }

    // Moves to the next token at which parsing can resume (the current one may qualify).
    void synchronize() noexcept {
        for (;;) {
            switch (current().kind) {
                case TokenKind::End:
                case TokenKind::Plus:
                case TokenKind::Minus:
                case TokenKind::RParen:
                case TokenKind::RBracket:
                case TokenKind::Comma:
                case TokenKind::EqualEqual:
                    return;
                default:
                    advance();
            }
        }
    }

    [[nodiscard]] NestingGuard enter_nesting() {
        if (depth_ + 1 > max_depth_) throw_too_deep(max_depth_);
        ++depth_;
        return NestingGuard(*this);
    }
    void leave_nesting() noexcept { --depth_; }

    Expr parse_sum();

private:
    void advance() noexcept {
        if (tokens_[position_].kind != TokenKind::End) ++position_;
    }
    bool at(TokenKind kind) const noexcept { return current().kind == kind; }

    Expr parse_term();
    TokenKind term_operator() noexcept;
    Expr parse_unary();
    Expr parse_power();
    Expr parse_primary();
    [[gnu::noinline]] Expr parse_number();
    [[gnu::noinline]] Expr parse_symbol(const Token& name);
    Expr factorial_if_bang(Expr operand);
    // After an opening "(" or "[": nothing, or sums separated by commas, then the closing token.
    [[gnu::noinline]] void parse_items(std::vector<Expr>& items, TokenKind close, const char* what);

    // The constructor calls live outside the recursive rules so that their temporaries do not
    // enlarge the frames of the recursion (which bound how deep the stack can go).
    // Adds the bits of e to the numbers built so far when e is a number; Error 300 past the bound.
    [[gnu::noinline]] Expr counted(Expr e);
    void charge_number_bits(std::uint64_t bits);
    [[gnu::noinline]] Expr negate(Expr e);
    [[gnu::noinline]] Expr reciprocal(Expr e);
    // The sum (Plus) or product (Star) of the gathered operands; a single operand is itself.
    [[gnu::noinline]] Expr build(TokenKind op, std::vector<Expr>& operands);
    // "%" (a call of "mod") or "^".
    [[gnu::noinline]] Expr combine(TokenKind op, Expr left, Expr right);
    [[gnu::noinline]] Expr make_call(const Token& name, std::vector<Expr>& args);
    [[gnu::noinline]] Expr make_call(const char* name, std::vector<Expr>& args);
    [[gnu::noinline]] Expr make_call(const char* name, Expr& operand);

    Context& context_;
    std::vector<Token> tokens_;
    std::size_t position_ = 0;
    std::uint64_t depth_ = 0;
    std::uint64_t max_depth_;
    std::uint64_t number_bits_ = 0;
};

// Every number node costs work in proportion to its length (its hash is taken over its decimal
// text), so the numbers one text builds are bounded together, not only one by one.
void ExpressionParser::charge_number_bits(std::uint64_t bits) {
    number_bits_ += bits;
    if (number_bits_ > kMaxParsedNumberBits)
        throw Error(kErrLimit, "numbers in expression text exceed " + std::to_string(kMaxParsedNumberBits) + " bits");
}

Expr ExpressionParser::counted(Expr e) {
    const ExprNode* n = e.get();
    if (n->kind == ExprKind::Integer) {
        charge_number_bits(mpz_sizeinbase(n->payload.u.z[0].get_mpz_t(), 2));
    } else if (n->kind == ExprKind::Rational) {
        charge_number_bits(mpz_sizeinbase(n->payload.u.z[0].get_mpz_t(), 2) +
                           mpz_sizeinbase(n->payload.u.z[1].get_mpz_t(), 2));
    }
    return e;
}

Expr ExpressionParser::negate(Expr e) {
    return counted(context_.mul({context_.make_integer(std::int32_t{-1}), std::move(e)}));
}

Expr ExpressionParser::reciprocal(Expr e) {
    return counted(context_.pow(std::move(e), context_.make_integer(std::int32_t{-1})));
}

Expr ExpressionParser::build(TokenKind op, std::vector<Expr>& operands) {
    if (operands.size() == 1) return std::move(operands[0]);
    return counted(op == TokenKind::Plus ? context_.add(std::move(operands)) : context_.mul(std::move(operands)));
}

Expr ExpressionParser::combine(TokenKind op, Expr left, Expr right) {
    if (op == TokenKind::Caret) return counted(context_.pow(std::move(left), std::move(right)));
    std::vector<Expr> args;  // "%"
    args.reserve(2);
    args.push_back(std::move(left));
    args.push_back(std::move(right));
    return context_.make_function("mod", std::move(args));
}

Expr ExpressionParser::make_call(const Token& name, std::vector<Expr>& args) {
    return context_.make_function(std::string(name.lexeme()), std::move(args), name.span);
}

Expr ExpressionParser::make_call(const char* name, std::vector<Expr>& args) {
    return context_.make_function(name, std::move(args));
}

Expr ExpressionParser::make_call(const char* name, Expr& operand) {
    std::vector<Expr> args;
    args.push_back(std::move(operand));
    return context_.make_function(name, std::move(args));
}

// A flat run of terms is gathered and built with one call of the sum constructor (and likewise
// the factors of a term with the product constructor): folding them one at a time would rebuild
// the whole sum for every operand, quadratic in its length.
Expr ExpressionParser::parse_sum() {
    NestingGuard level = enter_nesting();
    Expr first = parse_term();
    if (!at(TokenKind::Plus) && !at(TokenKind::Minus)) return first;
    std::vector<Expr> terms;
    append_item(terms, first);
    for (;;) {
        const TokenKind op = current().kind;
        if (op != TokenKind::Plus && op != TokenKind::Minus) return build(TokenKind::Plus, terms);
        advance();
        Expr term = parse_term();
        if (op == TokenKind::Minus) term = negate(std::move(term));
        append_item(terms, term);
    }
}

// The operator that continues a term at the current token: Star (also for an implicit product),
// Slash or Percent, stepping past an explicit one; End when the term ends here.
TokenKind ExpressionParser::term_operator() noexcept {
    const TokenKind op = current().kind;
    switch (op) {
        case TokenKind::Star:
        case TokenKind::Slash:
        case TokenKind::Percent:
            advance();
            return op;
        case TokenKind::Number:
        case TokenKind::Identifier:
        case TokenKind::LParen:
        case TokenKind::LBracket:
            return TokenKind::Star;  // implicit product
        default:
            return TokenKind::End;
    }
}

Expr ExpressionParser::parse_term() {
    Expr first = parse_unary();
    TokenKind op = term_operator();
    if (op == TokenKind::End) return first;
    std::vector<Expr> factors;
    append_item(factors, first);
    for (; op != TokenKind::End; op = term_operator()) {
        Expr right = parse_unary();
        if (op == TokenKind::Percent) {
            // "mod" takes the whole product to its left; the product goes on after it.
            Expr left = build(TokenKind::Star, factors);
            factors.clear();
            right = combine(TokenKind::Percent, std::move(left), std::move(right));
        } else if (op == TokenKind::Slash) {
            right = reciprocal(std::move(right));
        }
        append_item(factors, right);
    }
    return build(TokenKind::Star, factors);
}

// A run of prefix signs recurses once per sign, so each sign takes a nesting level.
Expr ExpressionParser::parse_unary() {
    if (at(TokenKind::Plus) || at(TokenKind::Minus)) {
        const bool minus = at(TokenKind::Minus);
        advance();
        NestingGuard level = enter_nesting();
        Expr operand = parse_unary();
        return minus ? negate(std::move(operand)) : operand;
    }
    return parse_power();
}

// The exponent is a unary that may itself be a power ("a^b^c"), so a chain of powers recurses
// once per "^"; each exponent takes a nesting level.
Expr ExpressionParser::parse_power() {
    Expr base = parse_primary();
    if (at(TokenKind::Caret) || at(TokenKind::StarStar)) {
        advance();
        NestingGuard level = enter_nesting();
        Expr exponent = parse_unary();
        return combine(TokenKind::Caret, std::move(base), std::move(exponent));
    }
    return base;
}

Expr ExpressionParser::parse_primary() {
    NestingGuard level = enter_nesting();
    const Token& t = current();
    switch (t.kind) {
        case TokenKind::Bang: {
            advance();
            Expr operand = parse_primary();
            return make_call("not", operand);
        }
        case TokenKind::Number:
            return parse_number();
        case TokenKind::Identifier: {
            advance();
            if (at(TokenKind::LParen)) {
                std::vector<Expr> args;
                parse_items(args, TokenKind::RParen, "function call arguments");
                return make_call(t, args);
            }
            return parse_symbol(t);
        }
        case TokenKind::LParen: {
            advance();
            Expr inner = parse_sum();
            expect(TokenKind::RParen, "parenthesized expression");
            return inner;
        }
        case TokenKind::LBracket: {
            std::vector<Expr> elements;
            parse_items(elements, TokenKind::RBracket, "vector literal");
            return make_call("Vector", elements);
        }
        default:
            throw_no_primary(t);
    }
}

Expr ExpressionParser::parse_number() {
    const Token& t = expect(TokenKind::Number, "primary expression");
    const std::string_view lexeme = t.lexeme();
    Expr value;
    // A lexeme with a base prefix ("0x1E") is an integer even when its digits hold an "e".
    const bool prefixed = lexeme.size() > 2 && lexeme[0] == '0' &&
                          (lexeme[1] == 'x' || lexeme[1] == 'X' || lexeme[1] == 'b' || lexeme[1] == 'B');
    const bool integer = prefixed || std::none_of(lexeme.begin(), lexeme.end(),
                                                  [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    if (integer) {
        // Charged before the conversion: at most 4 bits per hexadecimal digit, about
        // log2(10) < 10/3 per decimal one.
        charge_number_bits(prefixed ? lexeme.size() * 4 : lexeme.size() * 10 / 3);
        // Up to 9 decimal digits without a leading 0 fit 32 bits and are read without a
        // copy; every other literal is read by the one integer reading of the engine
        // (a leading 0 octal, 0x hexadecimal, 0b binary).
        if (lexeme.size() <= 9 && lexeme[0] != '0' &&
            std::all_of(lexeme.begin(), lexeme.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            std::int32_t v = 0;
            for (const char c : lexeme) v = v * 10 + (c - '0');
            value = context_.make_integer(mpz_class(static_cast<long>(v)), t.span);
        } else {
            mpz_class v;
            if (!read_integer_literal(lexeme, v)) throw std::invalid_argument(unreadable_integer_reason(lexeme));
            value = context_.make_integer(std::move(v), t.span);
        }
    } else {
        value = counted(context_.make_number(parse_decimal_literal(lexeme.data(), lexeme.size()), t.span));
    }
    return factorial_if_bang(std::move(value));
}

Expr ExpressionParser::parse_symbol(const Token& name) {
    return factorial_if_bang(context_.make_symbol(std::string(name.lexeme()), name.span));
}

Expr ExpressionParser::factorial_if_bang(Expr operand) {
    if (!accept(TokenKind::Bang)) return operand;
    return make_call("factorial", operand);
}

void ExpressionParser::parse_items(std::vector<Expr>& items, TokenKind close, const char* what) {
    advance();  // the opening token
    if (accept(close)) return;
    do {
        Expr item = parse_sum();
        append_item(items, item);
    } while (accept(TokenKind::Comma));
    expect(close, what);
}

[[noreturn]] void throw_syntax_report(const std::vector<std::string>& messages) {
    std::string text = std::to_string(messages.size()) + " parse error(s):";
    for (const std::string& m : messages) {
        text += "\n  - ";
        text += m;
    }
    throw Error(kErrParse, text);
}

}  // namespace

Rational parse_decimal_literal(const char* lexeme, std::size_t length) {
    const char* p = lexeme;
    const std::size_t n = length;
    std::size_t i = 0;
    while (i < n && is_digit_byte(static_cast<unsigned char>(p[i]))) ++i;
    const std::size_t int_digits = i;
    std::size_t frac_begin = i;
    std::size_t frac_digits = 0;
    if (i + 1 < n && p[i] == '.' && is_digit_byte(static_cast<unsigned char>(p[i + 1]))) {
        frac_begin = ++i;
        while (i < n && is_digit_byte(static_cast<unsigned char>(p[i]))) ++i;
        frac_digits = i - frac_begin;
    }
    std::int64_t exponent = 0;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
        // Compared exactly however many digits there are: leading zeros are skipped and the
        // value stops growing once it is past the bound.
        std::uint64_t magnitude = 0;
        while (i < n && is_digit_byte(static_cast<unsigned char>(p[i]))) {
            if (magnitude <= kMaxExponentMagnitude) magnitude = magnitude * 10 + static_cast<std::uint64_t>(p[i] - '0');
            ++i;
        }
        if (magnitude > kMaxExponentMagnitude) {
            throw Error(kErrLimit, "exponent magnitude exceeds 100000 in literal: " + std::string(lexeme, length));
        }
        exponent = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    }
    if (int_digits == 0 && frac_digits == 0) {
        throw Error(kErrParse, "invalid numeric literal: " + std::string(lexeme, length));
    }
    if (int_digits + frac_digits > kMaxDecimalDigits) {
        throw Error(kErrLimit, "decimal literal exceeds maximum 10000 digits");
    }
    std::string digits;
    digits.reserve(int_digits + frac_digits);
    digits.append(p, int_digits);
    digits.append(p + frac_begin, frac_digits);
    const std::size_t first = digits.find_first_not_of('0');
    mpz_class numerator;
    if (first != std::string::npos) mpz_set_str(numerator.get_mpz_t(), digits.c_str() + first, 10);

    const std::int64_t shift = static_cast<std::int64_t>(frac_digits) - exponent;
    if (shift < -kMaxDecimalShift || shift > kMaxDecimalShift) {
        throw Error(kErrLimit, "decimal literal denominator exceeds limits");
    }
    if (shift <= 0) {
        numerator *= power_of_ten(static_cast<std::uint64_t>(-shift));
        return Rational::from_integer(std::move(numerator));
    }
    return Rational(std::move(numerator), power_of_ten(static_cast<std::uint64_t>(shift)));
}

Expr parse_expression(Context& context, const char* text, std::size_t length) {
    ExpressionParser parser(context, tokenize(text, length), parser_nesting_limit(resource_limits().max_depth));
    std::vector<std::string> messages;
    for (;;) {
        try {
            Expr result = parser.parse_sum();
            parser.expect(TokenKind::End, "expression");
            if (messages.empty()) return result;
            break;
        } catch (const Error& e) {
            if (e.code() != kErrParse) throw;
            messages.emplace_back(e.what());
        }
        parser.synchronize();
        if (parser.current().kind == TokenKind::End) break;
        parser.accept(parser.current().kind);
    }
    throw_syntax_report(messages);
}

}  // namespace orvanel
