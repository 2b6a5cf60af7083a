#pragma once
// The cached parse-and-simplify driver: expression text to its simplified form
// in a context.
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// The simplified expression of text in context. Parse errors (Error 101) and
/// failures of the simplifier propagate. Until the simplifier is in the tree
/// this parses only: an integer-valued text made of numbers (2^7, 2*3) still
/// comes back as an Integer node because the constructors fold numbers.
Expr parse_simplify_cached(Context& context, const std::string& text);

}  // namespace orvanel
