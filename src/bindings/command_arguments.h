#pragma once
// How the commands of both binding units read an argument that names a
// variable or gives a value: a bound of int, a point of limit and taylor, a
// count of diff, an order or a precision.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hov.h"

namespace orvanel {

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

/// Reads one argument: a numeric host value is a Value (its text); a text or
/// class value is a Name when it is a variable name (blanks around it
/// dropped), a Value when it is a number or an expression free of variables
/// (0, 2.5, -inf, Pi, Pi(), pi/2, 2*Pi, exp(1)), else Neither.
CommandArgument read_command_argument(HostValue v);
/// The same for a text.
CommandArgument read_command_argument_text(const std::string& text);

/// A count, order or precision: a numeric host value or a text that is a whole
/// number in [lowest, highest]. Empty for NaN, infinities, fractions, values
/// out of range and anything that is not a number.
std::optional<std::int32_t> read_count(HostValue v, std::int32_t lowest, std::int32_t highest);

}  // namespace orvanel
