#pragma once
// Replacement of symbols, matched by name, throughout an expression.
#include <string>
#include <unordered_map>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// e with every Symbol named `name` replaced by value (function names are not symbols). Changed
/// nodes are rebuilt through the canonical constructors, nothing is simplified; subtrees without
/// the symbol come back as the very same nodes, e itself when the name does not occur. The value
/// is inserted as it is, never searched again.
Expr substitute_symbol(Context& ctx, const Expr& e, const std::string& name, const Expr& value);

/// e with every Symbol whose name is a key of `values` replaced by the mapped expression (not
/// searched again). Every other node, leaves included, is rebuilt through Context::rebuild, so
/// an empty map gives a canonical rebuild of the whole tree.
Expr substitute_map(Context& ctx, const Expr& e, const std::unordered_map<std::string, Expr>& values);

}  // namespace orvanel
