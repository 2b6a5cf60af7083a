#include "simplify/parse_simplify_cached.h"

#include <mutex>
#include <shared_mutex>

#include "kernel/context.h"
#include "simplify/simplify_options.h"

namespace orvanel {

Expr parse_simplify_cached(Context& context, const std::string& text) {
    const bool caching = context.assumptions().by_symbol.empty();
    if (caching) {
        std::shared_lock<std::shared_mutex> lock(context.cache_lock());
        if (std::optional<Expr> hit = context.simplify_cache().find(text)) return *hit;
    }
    Expr result = simplify_with_options(context, context.parse(text), SimplifyOptions{});
    if (caching) {
        std::unique_lock<std::shared_mutex> lock(context.cache_lock());
        context.simplify_cache().insert(text, result);
    }
    return result;
}

}  // namespace orvanel
