#pragma once
// How the entries of the first binding unit read the inputs that are more than
// one text: derivative lists, integration variables and bounds, the Taylor
// order and the conditions of dsolve.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bindings/entry_frame.h"
#include "hov.h"

namespace orvanel {

/// The variables of diff(f, ...), from input 1 on (command_arguments.h reads
/// each): a count k (a whole number >= 0, numeric or as text) repeats the last
/// name (x when there is none yet; an empty list takes the name once even for
/// k <= 1) until it stands k times in a row; a variable name is a name.
struct DerivativeNames {
    enum class Status : std::uint8_t { Ok, Invalid, TooMany };
    Status status = Status::Ok;  // Invalid: an input neither a name nor a count;
                                 // TooMany: more than kMaxDerivativeCount names
    std::vector<std::string> names;
    std::int32_t invalid_input = -1;  // the input that is neither (Invalid)
};
DerivativeNames derivative_names(const EntryInputs& in);

/// The variables and bounds of int(f, ...), from input 1 on: a value (a number
/// or a text of constants such as '0', 'inf', 'Pi') is a bound, a variable name
/// a variable; valid is false for anything else (an empty text among them) and for
/// a numeric bound holding NaN.
struct IntegralArguments {
    std::vector<std::string> names;
    std::vector<std::string> bounds;
    bool valid = true;
};
IntegralArguments integral_arguments(const EntryInputs& in);

/// The order of taylor(f, x, a, 'Order', n): the fifth input, a whole number in
/// 0..2^31-1, numeric or as text; 6 without one; empty when it is not such a
/// number (negative, fractional, NaN, infinite or not a number at all).
std::optional<std::int32_t> taylor_order(const EntryInputs& in);

/// Text of one condition argument of dsolve: cell arrays flattened (the
/// non-empty element texts joined by ", ", nested 32 deep at most), every blank
/// removed and each "==" read as "="; "" for a value that gives no text.
std::string dsolve_condition_text(HostValue value);

/// True when every condition in value (a text, or a cell array of them) reads
/// as a condition on y such as y(0)=1 or y'(1)-2*y(0)=3, and there is one.
bool is_dsolve_condition(HostValue value);

/// The ODE text with the non-empty conditions of inputs 2, 3, ... appended,
/// each after ", ".
std::string dsolve_input_text(const std::string& ode, const EntryInputs& in);

}  // namespace orvanel
