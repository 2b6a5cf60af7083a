#include "kernel/tokenizer.h"

#include <array>
#include <string>

#include "kernel/error.h"

namespace orvanel {

namespace {

enum CharClass : std::uint8_t { kNone = 0, kSpace = 1, kDigit = 2, kLetter = 3 };

constexpr std::array<std::uint8_t, 256> make_char_table() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 9; c <= 13; ++c) table[c] = kSpace;
    table[' '] = kSpace;
    for (int c = '0'; c <= '9'; ++c) table[c] = kDigit;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kLetter;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kLetter;
    table['_'] = kLetter;
    return table;
}

// Fixed at build time, so concurrent first calls need no initialisation.
constexpr std::array<std::uint8_t, 256> kCharTable = make_char_table();

inline std::uint8_t char_class(char c) noexcept { return kCharTable[static_cast<unsigned char>(c)]; }

struct KindNames {
    const char* display;
    const char* expected;
};

constexpr KindNames kKindNames[] = {
    {"end of input", "end of input"},
    {"number", "a number"},
    {"identifier", "an identifier"},
    {"'+'", "'+'"},
    {"'-'", "'-'"},
    {"'*'", "'*'"},
    {"'**'", "'**'"},
    {"'/'", "'/'"},
    {"'^'", "'^'"},
    {"'('", "'('"},
    {"')'", "')'"},
    {"'['", "'['"},
    {"']'", "']'"},
    {"','", "','"},
    {"'=='", "'=='"},
    {"'!='", "'!='"},
    {"'<'", "'<'"},
    {"'>'", "'>'"},
    {"'<='", "'<='"},
    {"'>='", "'>='"},
    {"'%'", "'%'"},
    {"'!'", "'!'"},
    {"token", "'='"},
    {"token", "'&'"},
    {"token", "'&&'"},
    {"token", "'|'"},
    {"token", "'||'"},
};

constexpr std::int32_t kKindCount = static_cast<std::int32_t>(sizeof(kKindNames) / sizeof(kKindNames[0]));

// True for a digit of the base that the prefix letter p ("x" or "b", either case) selects.
bool prefixed_digit(char p, char c) {
    if (p == 'b' || p == 'B') return c == '0' || c == '1';
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the number lexeme starting at text[pos] (a digit, or "." followed by a digit).
// "0x" or "0b" with a digit of its base behind it starts an integer literal in that base,
// which takes every letter and digit that follows ("0x1F" is one lexeme; "0x1G" too, and
// it does not read); any other "0x" is the number 0 and a name ("0*x" written "0x").
std::size_t scan_number(const char* text, std::size_t length, std::size_t pos) {
    std::size_t i = pos;
    if (text[i] == '0' && i + 2 < length && (text[i + 1] == 'x' || text[i + 1] == 'X' || text[i + 1] == 'b' ||
                                             text[i + 1] == 'B') &&
        prefixed_digit(text[i + 1], text[i + 2])) {
        i += 3;
        while (i < length && (char_class(text[i]) == kDigit || char_class(text[i]) == kLetter)) ++i;
        return i - pos;
    }
    bool point = text[i] == '.';
    ++i;
    while (i < length) {
        const char c = text[i];
        if (char_class(c) == kDigit) {
            ++i;
        } else if (c == '.') {
            if (point || i + 1 >= length || char_class(text[i + 1]) != kDigit) break;
            point = true;
            ++i;
        } else if (c == 'e' || c == 'E') {
            if (i + 1 >= length) break;
            ++i;
            if (text[i] == '+' || text[i] == '-') ++i;
        } else {
            break;
        }
    }
    return i - pos;
}

// Kind and length of the operator starting at text[pos], or length 0 for a byte that starts no token.
std::size_t scan_operator(const char* text, std::size_t length, std::size_t pos, TokenKind& kind) {
    const char c = text[pos];
    const char next = pos + 1 < length ? text[pos + 1] : '\0';
    auto pair = [&](char second, TokenKind both, TokenKind single) -> std::size_t {
        if (next == second && pos + 1 < length) {
            kind = both;
            return 2;
        }
        kind = single;
        return 1;
    };
    switch (c) {
        case '*': return pair('*', TokenKind::StarStar, TokenKind::Star);
        case '=': return pair('=', TokenKind::EqualEqual, TokenKind::Equal);
        case '!': return pair('=', TokenKind::BangEqual, TokenKind::Bang);
        case '<': return pair('=', TokenKind::LessEqual, TokenKind::Less);
        case '>': return pair('=', TokenKind::GreaterEqual, TokenKind::Greater);
        case '&': return pair('&', TokenKind::AmpAmp, TokenKind::Amp);
        case '|': return pair('|', TokenKind::PipePipe, TokenKind::Pipe);
        case '+': kind = TokenKind::Plus; return 1;
        case '-': kind = TokenKind::Minus; return 1;
        case '/': kind = TokenKind::Slash; return 1;
        case '^': kind = TokenKind::Caret; return 1;
        case '%': kind = TokenKind::Percent; return 1;
        case '(': kind = TokenKind::LParen; return 1;
        case ')': kind = TokenKind::RParen; return 1;
        case '[': kind = TokenKind::LBracket; return 1;
        case ']': kind = TokenKind::RBracket; return 1;
        case ',': kind = TokenKind::Comma; return 1;
        default: return 0;
    }
}

// Line and column numbers stop at the largest i32 instead of overflowing on gigabyte texts.
inline std::int32_t saturating_add(std::int32_t a, std::size_t b) noexcept {
    constexpr std::int32_t kMax = 0x7fffffff;
    return b >= static_cast<std::size_t>(kMax - a) ? kMax : a + static_cast<std::int32_t>(b);
}

}  // namespace

bool is_digit_byte(unsigned char c) noexcept { return kCharTable[c] == kDigit; }

std::vector<Token> tokenize(const char* text, std::size_t length) {
    std::vector<Token> tokens;
    // A short text (every command argument) gets room for a token per byte and the end token,
    // so that the list is allocated once: texts like ((x)^(2))+(1) hold nearly that many. A
    // long text starts at half that and grows.
    constexpr std::size_t kShortText = 256;
    tokens.reserve(length <= kShortText ? length + 1 : length / 2 + 4);
    std::size_t pos = 0;
    std::int32_t line = 1;
    std::int32_t column = 1;
    while (pos < length) {
        const char c = text[pos];
        const std::uint8_t cls = char_class(c);
        if (cls == kSpace) {
            if (c == '\n') {
                line = saturating_add(line, 1);
                column = 1;
            } else {
                column = saturating_add(column, 1);
            }
            ++pos;
            continue;
        }
        TokenKind kind = TokenKind::End;
        std::size_t taken = 0;
        if (cls == kDigit || (c == '.' && pos + 1 < length && char_class(text[pos + 1]) == kDigit)) {
            kind = TokenKind::Number;
            taken = scan_number(text, length, pos);
        } else if (cls == kLetter) {
            kind = TokenKind::Identifier;
            taken = 1;
            while (pos + taken < length) {
                const std::uint8_t k = char_class(text[pos + taken]);
                if (k != kLetter && k != kDigit) break;
                ++taken;
            }
        } else {
            taken = scan_operator(text, length, pos, kind);
            if (taken == 0) {
                throw Error(kErrParse, std::string("unexpected character '") + c + "'",
                            Span{pos, pos + 1, line, column});
            }
        }
        tokens.push_back(Token{kind, text + pos, taken, Span{pos, pos + taken, line, column}});
        pos += taken;
        column = saturating_add(column, taken);
    }
    tokens.push_back(Token{TokenKind::End, nullptr, 0, Span{length, length, line, column}});
    return tokens;
}

const char* token_display_name(std::int32_t kind) noexcept {
    if (kind < 0 || kind >= kKindCount) return "token";
    return kKindNames[kind].display;
}

const char* token_expected_name(std::int32_t kind) noexcept {
    if (kind < 0 || kind >= kKindCount) return "unknown token";
    return kKindNames[kind].expected;
}

}  // namespace orvanel
