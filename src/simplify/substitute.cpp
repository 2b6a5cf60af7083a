#include "simplify/substitute.h"

#include <vector>

#include "kernel/context.h"

namespace orvanel {

Expr substitute_symbol(Context& ctx, const Expr& e, const std::string& name, const Expr& value) {
    // No symbol has an empty name.
    if (name.empty()) return e;
    return ctx.substitute(e, ctx.make_symbol(name), value);
}

Expr substitute_map(Context& ctx, const Expr& e, const std::unordered_map<std::string, Expr>& values) {
    if (e.is_symbol()) {
        auto it = values.find(e.name());
        if (it != values.end()) return it->second;
    }
    std::vector<Expr> kids;
    const ExprChildren& ch = e.children();
    kids.reserve(ch.size());
    for (const Expr& c : ch) kids.push_back(substitute_map(ctx, c, values));
    return ctx.rebuild(e, std::move(kids));
}

}  // namespace orvanel
