#include "simplify/simplify_options.h"

#include "kernel/context.h"
#include "simplify/simplifier.h"

namespace orvanel {

Expr simplify_with_options(Context& ctx, const Expr& e, const SimplifyOptions& options) {
    Expr r = e;
    if (options.simplify) r = auto_simplify(ctx, r);
    return r;
}

}  // namespace orvanel
