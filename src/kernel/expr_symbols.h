#pragma once
// The names of the symbols an expression mentions (symbols inside function
// arguments included; function names are not symbols).

#include <set>
#include <string>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

/// Appends to names, once each, the symbols of e not yet in names, in the order a
/// depth-first walk over the stored operands meets them. A subexpression shared
/// inside e is walked once.
void append_symbol_names(const Expr& e, std::vector<std::string>& names);

/// The symbols of e, sorted by name.
std::set<std::string> symbol_names(const Expr& e);

}  // namespace orvanel
