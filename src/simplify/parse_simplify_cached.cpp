#include "simplify/parse_simplify_cached.h"

#include "kernel/context.h"
#include "kernel/parser.h"

namespace orvanel {

Expr parse_simplify_cached(Context& context, const std::string& text) {
    return parse_expression(context, text.data(), text.size());
}

}  // namespace orvanel
