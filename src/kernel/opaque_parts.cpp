/*
 * Lets polynomial code work on an expression with non-polynomial pieces: frozen walks down through
 * sums, products and natural powers and puts symbols for what it does not enter, and thawed
 * substitutes the pieces back. The tables last as long as the object, so the same object must do
 * both, and a piece met again in a later call gets its earlier symbol.
 */
#include "kernel/opaque_parts.h"

#include <gmpxx.h>

#include "kernel/printer_infix.h"

namespace orvanel {
namespace {

bool natural_exponent(const Expr& e) {
    const ExprChildren& ch = e.children();
    return ch.size() == 2 && ch[1].kind() == ExprKind::Integer && sgn(ch[1].integer_value()) >= 0 &&
           mpz_fits_sint_p(ch[1].integer_value().get_mpz_t());
}

}  // namespace

OpaqueParts::OpaqueParts(Context& ctx, std::string prefix, Prepare prepare)
    : ctx_(ctx), prefix_(std::move(prefix)), prepare_(std::move(prepare)) {}

Expr OpaqueParts::frozen(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol: return e;
        case ExprKind::Add:
        case ExprKind::Mul: break;
        case ExprKind::Pow:
            // Below a natural power the base is still searched: with prefix p, f(x)^2 becomes
            // p#0^2, whereas f(x)^(1/2) becomes p#0 as a whole.
            if (natural_exponent(e)) break;
            return symbol_for(e);
        case ExprKind::Function: return symbol_for(e);
    }
    std::vector<Expr> kids;
    kids.reserve(e.children().size());
    for (const Expr& c : e.children()) kids.push_back(frozen(c));
    return ctx_.rebuild(e, std::move(kids));
}

Expr OpaqueParts::symbol_for(const Expr& e) {
    if (const auto seen = by_node_.find(e.get()); seen != by_node_.end()) return seen->second;
    Expr part = e;
    if (prepare_) {
        std::vector<Expr> kids;
        for (const Expr& c : e.children()) kids.push_back(prepare_(c));
        part = ctx_.rebuild(e, std::move(kids));
    }
    // The text is taken after prepare has run, so different nodes that agree once prepared share a
    // symbol.
    std::string key = to_string(part);
    if (const auto same = by_text_.find(key); same != by_text_.end()) {
        by_node_.emplace(e.get(), same->second);
        return same->second;
    }
    Expr symbol = ctx_.make_symbol(prefix_ + "#" + std::to_string(parts_.size()));
    parts_.emplace_back(symbol, std::move(part));
    by_node_.emplace(e.get(), symbol);
    by_text_.emplace(std::move(key), symbol);
    return symbol;
}

Expr OpaqueParts::thawed(Expr r) const {
    for (const auto& [symbol, part] : parts_) r = ctx_.substitute(r, symbol, part);
    return r;
}

}  // namespace orvanel
