#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kernel/span.h"

namespace orvanel {

/// Kinds of token in expression text. The values are fixed: messages and tests refer to them.
enum class TokenKind : std::int32_t {
    End = 0,
    Number = 1,
    Identifier = 2,
    Plus = 3,
    Minus = 4,
    Star = 5,
    StarStar = 6,
    Slash = 7,
    Caret = 8,
    LParen = 9,
    RParen = 10,
    LBracket = 11,
    RBracket = 12,
    Comma = 13,
    EqualEqual = 14,
    BangEqual = 15,
    Less = 16,
    Greater = 17,
    LessEqual = 18,
    GreaterEqual = 19,
    Percent = 20,
    Bang = 21,
    Equal = 22,
    Amp = 23,
    AmpAmp = 24,
    Pipe = 25,
    PipePipe = 26,
};

/// One token: a view into the source text (not a copy; the text must outlive the token).
/// The End token has a null pointer and length 0.
struct Token {
    TokenKind kind = TokenKind::End;
    const char* text = nullptr;
    std::uint64_t length = 0;
    Span span;

    std::string_view lexeme() const noexcept {
        return text ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
    }
};

/// True for the digit bytes "0".."9" (the class the literal reader shares with the tokenizer).
bool is_digit_byte(unsigned char c) noexcept;

/// Splits text[0, length) into tokens in text order, ending with exactly one End token
/// (span {length, length, line, column}). Whitespace is bytes 9..13 and 32; a line feed starts
/// a new line; columns count bytes from 1. Raises Error 101 "unexpected character 'c'" with the
/// byte's span on a byte that starts no token; nothing is returned then. Thread-safe.
std::vector<Token> tokenize(const char* text, std::size_t length);

/// How a token of this kind that was found is named in messages ("number", "'+'", "token", ...).
const char* token_display_name(std::int32_t kind) noexcept;

/// How a required token of this kind is named in messages ("a number", "')'", ...).
/// Unknown kinds give "unknown token".
const char* token_expected_name(std::int32_t kind) noexcept;

}  // namespace orvanel
