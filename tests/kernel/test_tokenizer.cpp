/*
 * Feeds short source texts to tokenize and compares what comes back: the order and kind of the
 * tokens, the error raised at a character no token can start with, and the source span of each
 * token. Most token streams go through render, which flattens them to one string so that a table
 * row can hold the input and the expected result side by side. Errors are caught and checked for
 * code, message and span. The last test looks up token names by numeric kind, using the same
 * numbering that render relies on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/error.h"
#include "kernel/tokenizer.h"

namespace orvanel {
namespace {

// Renders the token stream as "Kind:lexeme" items, End included, for table comparison.
std::string render(const std::string& text) {
    // Indexed by the numeric value of the token kind, so the order here must follow the enum: 0 is
    // End, 10 is the closing parenthesis, 22 is = and 26, the last entry, is ||. A kind added in
    // the middle of the enum would shift the names after it.
    static const char* const names[] = {"End",    "Num",    "Id",   "+",  "-",  "*",  "**", "/",  "^",
                                        "(",      ")",      "[",    "]",  ",",  "==", "!=", "<",  ">",
                                        "<=",     ">=",     "%",    "!",  "=",  "&",  "&&", "|",  "||"};
    std::string out;
    for (const Token& t : tokenize(text.data(), text.size())) {
        if (!out.empty()) out += ' ';
        out += names[static_cast<int>(t.kind)];
        // Numbers and identifiers vary in spelling, so their text is shown. For the other kinds
        // the name already fixes the lexeme, and the End token has a null text pointer.
        if (t.kind == TokenKind::Number || t.kind == TokenKind::Identifier) {
            out += ':';
            out += t.lexeme();
        }
    }
    return out;
}

// The rows pin down where one lexeme stops and the next begins. A second dot ends a number, so
// 1.5.3 is 1.5 and .3. An e at the very end of the input is left out of the number (1e gives 1 and
// e), but in 2ex it is taken in and x becomes a name. Forms such as 1e2e3 still come out as one
// number token.
TEST(Tokenizer, TokenStreams) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", "End"},
        {" \t\r\n\v\f", "End"},
        {"2x", "Num:2 Id:x End"},
        {"x2_y _a", "Id:x2_y Id:_a End"},
        {"1.5.3", "Num:1.5 Num:.3 End"},
        {".5.3", "Num:.5 Num:.3 End"},
        {"1e", "Num:1 Id:e End"},
        {"1e5 1E-5 1e+5", "Num:1e5 Num:1E-5 Num:1e+5 End"},
        {"2ex", "Num:2e Id:x End"},
        {"1e5.3", "Num:1e5.3 End"},
        {"2e+", "Num:2e+ End"},
        {"1e2e3", "Num:1e2e3 End"},
        {"x**2", "Id:x ** Num:2 End"},
        {"x* *2", "Id:x * * Num:2 End"},
        {"a==b a=b a<=b a>=b a<b a>b", "Id:a == Id:b Id:a = Id:b Id:a <= Id:b Id:a >= Id:b Id:a < Id:b Id:a > Id:b End"},
        {"a!b a!=b", "Id:a ! Id:b Id:a != Id:b End"},
        {"a&&b&c", "Id:a && Id:b & Id:c End"},
        {"a||b|c", "Id:a || Id:b | Id:c End"},
        {"f(x,[y])%2^-z/w", "Id:f ( Id:x , [ Id:y ] ) % Num:2 ^ - Id:z / Id:w End"},
        {"*", "* End"},
        {"!", "! End"},
        // A base prefix with a digit of its base behind it starts one integer lexeme,
        // which takes the letters and digits after it; any other 0x is 0 and a name.
        {"0x1F+0X1e5", "Num:0x1F + Num:0X1e5 End"},
        {"0b101 0B1", "Num:0b101 Num:0B1 End"},
        {"0x1G 0b12", "Num:0x1G Num:0b12 End"},
        {"0x 0xy 0b2 0b", "Num:0 Id:x Num:0 Id:xy Num:0 Id:b2 Num:0 Id:b End"},
        {"10x1 00x1", "Num:10 Id:x1 Num:00 Id:x1 End"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(render(c.in), c.out);
    }
}

TEST(Tokenizer, UnexpectedCharacters) {
    struct Case {
        std::string in;
        // Zero-based byte offset of the offending character. The inputs have one line, so the
        // one-based column below is this value plus one.
        std::uint64_t offset;
        std::int32_t column;
        std::string message;
    };
    // A dot needs a digit after it to belong to a number, so 5. fails at offset 1 and not at the
    // 5. A multi-byte character is reported by its first byte alone, which is why the message
    // holds just \xC2.
    const Case cases[] = {
        {"5.", 1, 2, "unexpected character '.'"},
        {"a..b", 1, 2, "unexpected character '.'"},
        {"a~b", 1, 2, "unexpected character '~'"},
        {"a;b", 1, 2, "unexpected character ';'"},
        {"a:b", 1, 2, "unexpected character ':'"},
        {"a'b", 1, 2, "unexpected character '''"},
        {"a#b", 1, 2, "unexpected character '#'"},
        {"x + \xC2\xB2", 4, 5, std::string("unexpected character '\xC2'")},
        // what() is a C string, so the message of a NUL byte ends at the byte itself.
        {std::string("a\0b", 3), 1, 2, "unexpected character '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        try {
            tokenize(c.in.data(), c.in.size());
            // Reached when tokenize returns normally. ADD_FAILURE records the failure without
            // throwing, so the loop goes on to the next case.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrParse);
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.span(), (Span{c.offset, c.offset + 1, 1, c.column}));
        }
    }
}

TEST(Tokenizer, SpansCountLinesAndByteColumns) {
    const std::string text = "a\n  bb\t**\n";
    const auto tokens = tokenize(text.data(), text.size());
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].span, (Span{0, 1, 1, 1}));
    EXPECT_EQ(tokens[1].span, (Span{4, 6, 2, 3}));
    EXPECT_EQ(tokens[2].span, (Span{7, 9, 2, 6}));
    EXPECT_EQ(tokens[3].span, (Span{10, 10, 3, 1}));
    EXPECT_EQ(tokens[3].text, nullptr);
    EXPECT_EQ(tokens[3].length, 0u);

    const std::string tab = "a\tb";
    // A tab advances the column by one, like any other byte; there are no tab stops.
    EXPECT_EQ(tokenize(tab.data(), tab.size())[1].span, (Span{2, 3, 1, 3}));

    // Lexemes are views into the source, not copies.
    EXPECT_EQ(tokens[1].text, text.data() + 4);
}

// The two lookups differ on purpose in the rows below: for kinds 22 and 26 the display name is the
// general word token, while the expected name spells out the symbol. 27 is one past the last kind
// and -1 is below the first, so both take the fallback.
TEST(Tokenizer, KindNames) {
    EXPECT_STREQ(token_display_name(0), "end of input");
    EXPECT_STREQ(token_expected_name(1), "a number");
    EXPECT_STREQ(token_expected_name(2), "an identifier");
    EXPECT_STREQ(token_display_name(10), "')'");
    EXPECT_STREQ(token_display_name(22), "token");
    EXPECT_STREQ(token_expected_name(22), "'='");
    EXPECT_STREQ(token_display_name(26), "token");
    EXPECT_STREQ(token_expected_name(26), "'||'");
    EXPECT_STREQ(token_display_name(27), "token");
    EXPECT_STREQ(token_expected_name(27), "unknown token");
    EXPECT_STREQ(token_expected_name(-1), "unknown token");
}

}  // namespace
}  // namespace orvanel
