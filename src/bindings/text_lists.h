#pragma once
// Cutting argument texts into pieces: matrix rows and elements, expression
// lists ('f, g, ...') and variable lists ('x, y, ...').
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

/// s without leading and trailing tab, line feed, carriage return and space.
std::string trim_whitespace(std::string_view s);

/// The pieces of text between the delimiters that stand outside every pair of
/// parentheses and square brackets: "(" and "[" open a level, ")" and "]" close
/// one (never below the outermost; braces are ordinary characters). Pieces are
/// not trimmed; the last one is kept even when empty, so "a," gives "a", ""
/// and "" gives one empty piece.
std::vector<std::string> split_top_level(std::string_view text, char delimiter);

/// The expressions of a list text: cut at top-level commas and semicolons,
/// each piece trimmed, empty pieces dropped. "f(x, y), [a, b]; c" gives
/// "f(x, y)", "[a, b]", "c".
std::vector<std::string> split_expression_list(std::string_view text);

/// The names of a variable-list text: every space, comma and semicolon ends a
/// name, empty names are dropped ("x, y", "x y" and "x;y" give x and y; a tab
/// belongs to a name).
std::vector<std::string> split_variable_list(std::string_view text);

}  // namespace orvanel
