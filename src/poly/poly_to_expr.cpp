#include "poly/poly_to_expr.h"

#include <vector>

#include "kernel/context.h"

namespace orvanel {

namespace {

std::uint64_t coefficient_bits(const Rational& c) {
    return mpz_sizeinbase(c.num().get_mpz_t(), 2) + mpz_sizeinbase(c.den().get_mpz_t(), 2);
}

}  // namespace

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
        // The product constructor gives back a constant term's number, and a lone variable
        // power with coefficient one, unchanged: those are built directly. (A coefficient past
        // the product's size bound takes the general way, which reports it.)
        std::size_t used = 0, last = 0;
        for (std::size_t i = 0; i < vars.size(); ++i)
            if (t.exponents.get(i) != 0) ++used, last = i;
        if (used == 0 && coefficient_bits(t.coefficient) <= kMaxProductCoefficientBits) {
            terms.push_back(ctx.make_number(t.coefficient, none));
            continue;
        }
        if (used == 1 && t.coefficient.is_one()) {
            const int e = t.exponents.get(last);
            terms.push_back(e == 1 ? symbols[last]
                                   : ctx.pow(symbols[last], ctx.make_integer(static_cast<long>(e), none), none));
            continue;
        }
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
