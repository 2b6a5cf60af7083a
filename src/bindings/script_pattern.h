#pragma once
// A small pattern matcher for the script translators, in place of a general
// regular-expression engine: sequences of character sets with greedy
// repetition, capture groups (not repeated), the word boundary \b and the
// line anchors ^ and $. Its recursion is bounded by the pattern's length, not
// the text's, and a repetition that cannot give characters back to what
// follows it is matched without backtracking, so long scripts cost linear
// time on the translators' patterns.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

class ScriptPattern {
public:
    /// Syntax: literal characters; "\w" (ASCII letter, digit, underscore),
    /// "\d", "\s" (space, \t \n \v \f \r), "\b", and "\" before any other
    /// character for that character; "[...]" and "[^...]" with ranges and the
    /// escapes above; "(" ")" groups (numbered from 1, up to 9); "*", "+" and
    /// "?" after a character or set; "^" and "$" (start and end of a line).
    /// Error 100 for anything else (the patterns are the program's own).
    explicit ScriptPattern(std::string_view pattern);

    /// Every non-overlapping match, leftmost first, replaced by `format`, in
    /// which "$1" to "$9" insert a group's text (empty when it took no part).
    std::string replace_all(std::string_view text, std::string_view format) const;

private:
    enum class Kind : std::uint8_t { Set, Open, Close, WordBoundary, LineStart, LineEnd };
    struct Node {
        Kind kind = Kind::Set;
        std::bitset<256> set;
        std::uint32_t min = 1;
        std::uint32_t max = 1;  // kUnbounded for * and +
        std::uint32_t group = 0;
        bool possessive = false;  // what follows can never take a character of `set`
    };
    static constexpr std::uint32_t kUnbounded = 0xFFFFFFFFu;

    struct Captures {
        std::size_t start[10];
        std::size_t end[10];
    };

    bool match(std::size_t node, std::string_view text, std::size_t pos, Captures& caps, std::size_t& end) const;
    void mark_possessive();

    std::vector<Node> nodes_;
    std::uint32_t groups_ = 0;
};

}  // namespace orvanel
