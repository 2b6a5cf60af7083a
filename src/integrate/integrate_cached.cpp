// The cached front end of the int command.
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "integrate/integrate.h"
#include "kernel/context.h"
#include "kernel/parser.h"
#include "simplify/assumptions.h"

namespace orvanel {

Expr integrate_cached(Context& ctx, const std::string& text, const std::string& var) {
    const bool use_cache = assumptions_empty(ctx.assumptions());
    std::string key;
    if (use_cache) {
        key.reserve(text.size() + var.size() + 11);
        key.append("integrate:").append(text).append("@").append(var);
        // A hit makes the entry the most recent, a change of the cache: exclusive lock.
        std::unique_lock lock(ctx.cache_lock());
        if (std::optional<Expr> hit = ctx.integration_cache().find(key)) return std::move(*hit);
    }

    Expr f = parse_expression(ctx, text.data(), text.size());
    if (!use_cache) f = apply_assumptions(ctx, f, ctx.assumptions());

    IntegrationOutcome o = integrate(ctx, f, var);
    Expr result;
    if (o.ok) {
        result = std::move(o.antiderivative);
    } else if (o.antiderivative && verify_antiderivative(ctx, o.antiderivative, f, var)) {
        result = std::move(o.antiderivative);  // a special-function form that checks out
    } else {
        result = ctx.make_function("Int", {f, ctx.make_symbol(var)});
    }

    if (use_cache) {
        std::unique_lock lock(ctx.cache_lock());
        ctx.integration_cache().insert(key, result);
    }
    return result;
}

}  // namespace orvanel
