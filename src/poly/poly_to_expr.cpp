#include "poly/poly_to_expr.h"

#include <vector>

#include "kernel/context.h"

namespace orvanel {

Expr poly_to_expr(Context& ctx, const PolyQ& p) {
    const Span none{};
    if (p.is_zero()) return ctx.make_integer(std::int32_t{0}, none);
    const auto& vars = p.variables();
    std::vector<Expr> symbols;
    symbols.reserve(vars.size());
    for (const auto& v : vars) symbols.push_back(ctx.make_symbol(v, none));
    std::vector<Expr> terms;
    terms.reserve(p.size());
    for (const auto& t : p.terms()) {
        std::vector<Expr> factors;
        factors.reserve(vars.size() + 1);
        factors.push_back(ctx.make_number(t.coefficient, none));
        for (std::size_t i = 0; i < vars.size(); ++i) {
            const int e = t.exponents.get(i);
            if (e == 0) continue;
            if (e == 1)
                factors.push_back(symbols[i]);
            else
                factors.push_back(ctx.pow(symbols[i], ctx.make_integer(static_cast<long>(e), none), none));
        }
        terms.push_back(ctx.mul(std::move(factors), none));
    }
    return ctx.add(std::move(terms), none);
}

}  // namespace orvanel
