#pragma once
// The cached parse-and-simplify driver: expression text to its simplified form in a context.
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// The simplified expression of text in context. While the context records no sign fact, the
/// answer is looked up in (and afterwards stored into) the context's simplify cache keyed by the
/// raw text (no trimming), so asking again returns the identical node without parsing. On a
/// miss: parse, simplify_with_options with the default record, then up to three cycles of the
/// fourteen special-function passes followed by simplification with collection and without
/// expansion (stopping when a cycle gives back an equal expression), the sign-assumption
/// rewrite, and recombine_fractions. Every Error propagates (101 from the parser, 300 from
/// expansion limits or nesting depth); a failed call stores nothing and holds no lock.
Expr parse_simplify_cached(Context& context, const std::string& text);

/// The part of the driver after parsing, without the cache: simplify_with_options, the pass
/// cycles, the assumption rewrite and the final recombination.
Expr simplify_with_passes(Context& context, const Expr& parsed);
/// The same, and with expand false the first simplification leaves products and powers of
/// sums as they are (as the cycles do).
Expr simplify_with_passes(Context& context, const Expr& parsed, bool expand);

}  // namespace orvanel
