#pragma once
// The cached parse-and-simplify driver: expression text to its simplified form
// in a context.
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// The simplified expression of text in context. While the context records no
/// sign assumption, the answer is looked up in (and afterwards stored into) the
/// context's simplify cache keyed by the raw text. On a miss the text is parsed
/// and run through simplify_with_options with the default options; the
/// special-function passes and the assumption rewrite are not part of this
/// build yet. An integer-valued text (2^7) comes back as an Integer node.
/// Parse errors (Error 101) and simplifier errors propagate; nothing is cached
/// then.
Expr parse_simplify_cached(Context& context, const std::string& text);

}  // namespace orvanel
