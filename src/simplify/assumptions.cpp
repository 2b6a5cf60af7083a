/*
 * Looks up recorded sign facts and uses them to simplify an expression tree. apply_assumptions
 * rewrites the children first, then tests the node against a few fixed patterns, and rebuilds it
 * if none applies. The patterns get their answers from query_sign, directly or through
 * absolute_value_of. The facts are only read, never extended.
 */
#include "simplify/assumptions.h"

#include <vector>

#include "kernel/rational.h"

namespace orvanel {

namespace {

bool has_fact(const std::set<std::int32_t>& facts, SignFact f) {
    return facts.count(static_cast<std::int32_t>(f)) != 0;
}

bool exponent_is(const Expr& power, std::int32_t k) {
    if (power.kind() != ExprKind::Pow || power.children().size() != 2) return false;
    const Expr& x = power.children()[1];
    return x.is_number() && x.to_rational() == Rational(k);
}

// x, -x or nothing for a symbol x whose absolute value the facts decide.
Expr absolute_value_of(Context& ctx, const Expr& x, const Assumptions& a) {
    // Positive and nonnegative are tested before negative, so x wins over -x if contradictory
    // facts are recorded. The empty Expr tells the caller that nothing was decided.
    const std::string& name = x.name();
    if (query_sign(a, name, SignFact::positive) == Truth::yes) return x;
    auto it = a.by_symbol.find(name);
    if (it != a.by_symbol.end() && has_fact(it->second, SignFact::nonnegative)) return x;
    if (query_sign(a, name, SignFact::negative) == Truth::yes) return ctx.mul({ctx.minus_one(), x});
    return Expr();
}

}  // namespace

bool assumptions_empty(const Assumptions& a) noexcept { return a.by_symbol.empty(); }

Truth query_sign(const Assumptions& a, const std::string& symbol, SignFact fact) {
    auto it = a.by_symbol.find(symbol);
    if (it == a.by_symbol.end()) return Truth::undecided;
    const std::set<std::int32_t>& s = it->second;
    // A recorded fact answers yes before any opposite fact is looked at.
    if (has_fact(s, fact)) return Truth::yes;
    switch (fact) {
        case SignFact::positive: return has_fact(s, SignFact::negative) ? Truth::no : Truth::undecided;
        case SignFact::negative:
            // Nonnegative rules out negative, but for a query of positive it decides nothing,
            // since the symbol may be 0.
            return has_fact(s, SignFact::positive) || has_fact(s, SignFact::nonnegative) ? Truth::no
                                                                                          : Truth::undecided;
        case SignFact::nonnegative:
        case SignFact::nonzero: return Truth::undecided;
    }
    return Truth::undecided;
}

Expr apply_assumptions(Context& ctx, const Expr& e, const Assumptions& a) {
    std::vector<Expr> kids;
    const ExprChildren& ch = e.children();
    kids.reserve(ch.size());
    for (const Expr& c : ch) kids.push_back(apply_assumptions(ctx, c, a));

    const ExprKind kind = e.kind();
    if (kind == ExprKind::Function && kids.size() == 1) {
        const std::string& f = e.name();
        const Expr& arg = kids[0];
        Expr x;
        // The patterns look at the rewritten child, so a simplification further down can make this
        // node match.
        if (f == "sqrt" && exponent_is(arg, 2) && arg.children()[0].is_symbol())
            x = arg.children()[0];
        else if (f == "abs" && arg.is_symbol())
            x = arg;
        if (x) {
            if (Expr r = absolute_value_of(ctx, x, a)) return r;
        }
    }
    // Matches only x followed by x^(-1), in that order. The fact nonzero must itself be recorded:
    // positive alone leaves the product as it is.
    if (kind == ExprKind::Mul && kids.size() == 2 && kids[0].is_symbol() && exponent_is(kids[1], -1) &&
        kids[1].children()[0] == kids[0] && query_sign(a, kids[0].name(), SignFact::nonzero) == Truth::yes)
        return ctx.one();

    // The children are moved out here, so this has to come after the pattern tests that read them.
    switch (kind) {
        case ExprKind::Integer: return ctx.make_integer(e.integer_value(), Span{});
        case ExprKind::Rational: return ctx.make_number(e.to_rational(), Span{});
        case ExprKind::Symbol: return ctx.make_symbol(e.name(), Span{});
        case ExprKind::Add: return ctx.add(std::move(kids), Span{});
        case ExprKind::Mul: return ctx.mul(std::move(kids), Span{});
        case ExprKind::Pow: return ctx.pow(std::move(kids[0]), std::move(kids[1]), Span{});
        case ExprKind::Function: return ctx.make_function(e.name(), std::move(kids), Span{});
    }
    return e;
}

}  // namespace orvanel
