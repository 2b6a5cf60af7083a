#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/expr_fwd.h"

namespace orvanel {

/// Most nesting levels the parser ever allows, whatever ORVANEL_MAX_DEPTH says: 1000 levels,
/// about 500 nested brackets or calls (a bracket or call takes two levels, a sign or an exponent
/// one). The engines walk expressions recursively, once per level; at this depth every walk
/// fits in a 1 MiB thread stack, and a walk that grows its own deeper expressions meets the
/// stack guard (kernel/stack_guard.h) instead of the end of the stack.
inline constexpr std::uint64_t kParserNestingCap = 1000;

/// The nesting limit the parser applies for a configured maximum depth: the value itself,
/// capped at kParserNestingCap.
constexpr std::uint64_t parser_nesting_limit(std::uint64_t configured_max_depth) noexcept {
    return configured_max_depth < kParserNestingCap ? configured_max_depth : kParserNestingCap;
}

/// Most bits (numerators and denominators together) of all the numbers the parser builds from one
/// text: literals, and the numbers its sums, products, powers and signs fold to. Each number
/// costs time in proportion to its length, so a short text of many large powers is refused
/// (Error 300) instead of doing work out of all proportion to its length.
inline constexpr std::uint64_t kMaxParsedNumberBits = std::uint64_t{1} << 23;

/// Parses expression text into a canonical expression of `context` (recursive descent over the
/// tokens, building through the context's constructors).
/// Grammar: sums of terms with + and -; terms of unaries with *, /, % ("mod") and implicit
/// products (the operands of one sum, or of one product between "%"s, are gathered and built
/// with a single constructor call, so parsing time grows linearly with their number); prefix + and -; powers with ^ or ** (right associative, signed exponents); primaries:
/// numbers and symbols (each optionally followed by "!", "factorial"), calls f(...), ( sum ),
/// vectors [...] ("Vector") and prefix "!" ("not").
/// Failures: the tokenizer's Error 101 unchanged; syntax errors collected into one Error 101
/// "<n> parse error(s):" with one "\n  - <message>" line each (all-zero span); Error 300 when
/// nesting exceeds parser_nesting_limit(resource_limits().max_depth) (sums, primaries, prefix
/// signs and exponents each take a level), and Error 300 "numbers in expression text exceed
/// 8388608 bits" past kMaxParsedNumberBits; literal and constructor errors unchanged, at once;
/// std::invalid_argument for an octal integer literal holding 8 or 9.
Expr parse_expression(Context& context, const char* text, std::size_t length);

/// Exact value of a decimal literal lexeme: integer digits, optional "." and fraction digits,
/// optional exponent e/E with sign; anything after is ignored ("1e5.3" is 100000).
/// Error 101 "invalid numeric literal: <lexeme>" without digits; Error 300 for an exponent
/// magnitude above 100000, more than 10000 digits, or a power of ten beyond 10^100000.
Rational parse_decimal_literal(const char* lexeme, std::size_t length);

}  // namespace orvanel
