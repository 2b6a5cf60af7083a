#include "ode/ode_support.h"

#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"

namespace orvanel {

Expr full_simplify(Context& ctx, const Expr& e) {
    SimplifyOptions options;
    options.max_expand_terms = 10000;
    return simplify_with_options(ctx, e, options);
}

}  // namespace orvanel
