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

/// The variables of diff(f, ...), from input 1 on: a numeric input k (its first
/// number, truncated) repeats the last name (x when there is none yet; an empty
/// list takes the name once even for k <= 1) until it stands k times in a row;
/// any other input is a name, an empty text reading x. Empty when the list
/// would exceed kMaxDerivativeCount names.
std::optional<std::vector<std::string>> derivative_names(const EntryInputs& in);

/// The variables and bounds of int(f, ...), from input 1 on: a numeric input is
/// a bound (its text), anything else a variable (an empty text reading x).
struct IntegralArguments {
    std::vector<std::string> names;
    std::vector<std::string> bounds;
};
IntegralArguments integral_arguments(const EntryInputs& in);

/// The order of taylor(f, x, a, 'Order', n): the fifth input's first number,
/// truncated and saturated to 32 bits, when it is numeric; else 6.
std::int32_t taylor_order(const EntryInputs& in);

/// Text of one condition argument of dsolve: cell arrays flattened (the
/// non-empty element texts joined by ", ", nested 32 deep at most), every blank
/// removed and each "==" read as "="; "" for a value that gives no text.
std::string dsolve_condition_text(HostValue value);

/// The ODE text with the non-empty conditions of inputs 2, 3, ... appended,
/// each after ", ".
std::string dsolve_input_text(const std::string& ode, const EntryInputs& in);

}  // namespace orvanel
