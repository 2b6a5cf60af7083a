#pragma once
// How the commands of both binding units read an argument that names a
// variable or gives a value: a bound of int, a point of limit and taylor, a
// count of diff, an order or a precision.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hov.h"
#include "kernel/bigfloat.h"

namespace orvanel {

class Context;

/// True for the engine's constant names: Pi, pi, PI, E and the infinities
/// inf, Inf, infinity, Infinity, infty.
bool is_constant_name(std::string_view name);

/// True for a variable name: an identifier (letters, digits and underscores,
/// not starting with a digit) that is not a constant name.
bool is_variable_name(std::string_view text);

/// What an argument is.
struct CommandArgument {
    enum class Kind : std::uint8_t { Name, Value, Neither };
    Kind kind = Kind::Neither;
    std::string text;  // the name, or the value's text (a number, or an expression of constants)
};

/// Reads one argument: a numeric host value is a Value (its text), NaN and a
/// matrix are Neither; a text or
/// class value is a Name when it is a variable name (blanks around it
/// dropped), a Value when it is a number or an expression free of variables
/// (0, 2.5, -inf, Pi, Pi(), pi/2, 2*Pi, exp(1)), else Neither.
CommandArgument read_command_argument(HostValue v);
/// The same for a text.
CommandArgument read_command_argument_text(const std::string& text);

/// True for a text that reads as a value (no names but constants and calls)
/// and is refused by the expression reader only for its size: a number past
/// the limits of exact numbers, such as 10^(10^6) or 1e1000000 (Error 300
/// when read). Such a text is neither a Name nor a Value of
/// read_command_argument_text. The limits that end a command pass on.
bool is_oversized_value_text(const std::string& text);
/// read_command_argument for a point or a bound: a number too large to build
/// (is_oversized_value_text) is a Value still, whose answer cannot be built,
/// not an argument of the wrong kind.
CommandArgument read_point_argument(HostValue v);

/// A count, order or precision: a numeric host value or a text that is a whole
/// number in [lowest, highest]: an integer numeral (read_integer_numeral: 010 is
/// 8, "1 000" is 1000) or a decimal one (3.0, 1e2). Empty for NaN, infinities, fractions, values
/// out of range and anything that is not a number.
std::optional<std::int32_t> read_count(HostValue v, std::int32_t lowest, std::int32_t highest);

/// Longest text read as a decimal number (Error 300, a refusal, past it).
inline constexpr std::size_t kMaxDecimalTextLength = 10000;

/// What an argument must be for a command to take it.
enum class ArgumentKind : std::uint8_t {
    Integer,         // a whole number: numeric (finite, whole, at most 2^53 in size) or a
                     // text that evaluates to an integer ('12', '2^70', '0x1f')
    Positive,        // an Integer of at least 1
    NonNegative,     // an Integer of at least 0
    Prime,           // an Integer that is a prime
    Decimal,         // a finite number: numeric, an integer literal ('010' is 8, read as the
                     // Integer kind reads it) or a decimal literal ('2.5', '-1e-3', '1e309', with
                     // any number of digits) of at most kMaxDecimalTextLength characters
    Expression,      // a text that parses
    Equation,        // an Expression or an equation 'f = g' (or '==') whose sides parse
    ExpressionList,  // 'f, g, ...' (maybe empty): each piece parses, an equation 'f = g' on both sides
    IntegerList,     // 'a, b, ...' (maybe empty) of integer literals, brackets allowed, or a numeric vector
    Name,            // a variable name
    Text,            // any text that is not empty
};

/// One argument read for its kind: ok with the text the command reads (an
/// integer in decimal digits, however it was written), or the reason it is
/// refused ("must be an integer").
struct CheckedArgument {
    bool ok = false;
    std::string text;
    std::string reason;
};

/// Reads v as kind, parsing in ctx. A value that is neither a class value, a
/// text nor a numeric array, an empty text, NaN, a host infinity (a text may
/// write inf where the command reads it), a fraction where
/// an integer goes, a numeric matrix where one value goes and a text that does
/// not read are refused. Never throws for bad input (the wall-clock limit and
/// nesting past the parser's limit pass on).
CheckedArgument check_argument(HostValue v, ArgumentKind kind, Context& ctx);

/// The same for a text.
CheckedArgument check_argument_text(const std::string& text, ArgumentKind kind, Context& ctx);

/// The first name in text that is a word for an infinity or NaN in any case
/// (Inf, INFINITY, infty, nan, ...: is_infinity_or_nan_word); empty when there
/// is none or the text does not tokenize.
std::optional<std::string> infinity_or_nan_name(const std::string& text);

/// The value of a decimal argument (a text that check_argument took as
/// ArgumentKind::Decimal: an integer literal in any base or a decimal literal)
/// read so that every digit it holds counts: an integer exactly, a decimal at
/// `precision` bits plus the bits of all its digits, so that its distance to
/// any integer (1 + 10^-400 to the pole at 1) keeps about `precision` bits of
/// its own. A routine evaluating at several precisions reads it at each.
/// Error 300 "<who>: argument <position> lies beyond the exponent range of the
/// arithmetic" when its magnitude passes MPFR's range; Error 100 "<who>:
/// argument <position> must be a finite decimal number" for any other text.
BigFloat decimal_argument(const std::string& text, std::uint64_t precision, const char* who, std::int32_t index);

/// "<command>: argument <position> <reason>" (position counted from 1).
std::string refusal_text(const char* command, std::int32_t index, const std::string& reason);

}  // namespace orvanel
