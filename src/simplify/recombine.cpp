#include "simplify/recombine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/collect.h"
#include "simplify/expand.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kNumeratorTermLimit = 10000;
// A candidate whose numerator is one term may print this many bytes longer than the sum.
constexpr std::size_t kSingleNumeratorSlack = 8;

bool is_reciprocal(const Expr& f) {
    if (f.kind() != ExprKind::Pow) return false;
    const Expr& x = f.children()[1];
    return x.is_number() && x.to_rational() == Rational(-1);
}

// The canonical product 1 * d1^1 * d2^1 * ... of the listed denominators, skipping `except`.
Expr product_of(Context& ctx, const std::vector<Expr>& denominators, const Expr* except) {
    Expr p = ctx.one();
    for (const Expr& d : denominators) {
        if (except && d == *except) continue;
        p = ctx.mul({p, ctx.pow(d, ctx.one())});
    }
    return p;
}

// The terms expand_expression would list for a product before merging any (at most 2^62).
double distributed_terms(const Expr& e) {
    const auto terms_of = [](const Expr& f) -> double {
        if (f.kind() == ExprKind::Add) return static_cast<double>(f.children().size());
        if (f.kind() == ExprKind::Pow && f.children()[0].kind() == ExprKind::Add &&
            f.children()[1].kind() == ExprKind::Integer && f.children()[1].integer_value() > 0 &&
            f.children()[1].integer_value() < 64)
            return std::pow(static_cast<double>(f.children()[0].children().size()),
                            static_cast<double>(f.children()[1].integer_value().get_si()));
        return 1;
    };
    if (e.kind() != ExprKind::Mul) return terms_of(e);
    double n = 1;
    for (const Expr& f : e.children()) n = std::min(n * terms_of(f), 0x1p62);
    return n;
}

// One numerator product expanded. Where distributing it would list more terms than the limit
// (fifteen binomials give 2^14 before merging, 15 after) it is multiplied out as a polynomial
// directly; what is no polynomial goes to expand_merging_polynomials, which merges too.
Expr numerator_term(Context& ctx, const Expr& product) {
    if (distributed_terms(product) > static_cast<double>(kNumeratorTermLimit)) {
        std::optional<PolyQ> p;
        try {
            p = expr_to_poly_auto(ctx, product);
        } catch (const Error& err) {
            if (err.code() != kErrLimit || memory_limit_reached(err)) throw;
        }
        if (p && p->size() <= kNumeratorTermLimit) return poly_to_expr(ctx, *p);
    }
    return expand_merging_polynomials(ctx, product, kNumeratorTermLimit);
}

}  // namespace

std::optional<std::pair<Expr, Expr>> split_reciprocal_factors(Context& ctx, const Expr& term) {
    if (is_reciprocal(term)) return std::pair<Expr, Expr>{ctx.one(), term.children()[0]};
    if (term.kind() != ExprKind::Mul) return std::nullopt;
    Expr numerator = ctx.one();
    Expr denominator;
    for (const Expr& f : term.children()) {
        if (is_reciprocal(f)) {
            if (denominator) return std::nullopt;
            denominator = f.children()[0];
        } else {
            numerator = ctx.mul({numerator, f});
        }
    }
    if (!denominator) return std::nullopt;
    return std::pair<Expr, Expr>{std::move(numerator), std::move(denominator)};
}

Expr recombine_fractions(Context& ctx, const Expr& e) {
    if (e.kind() != ExprKind::Add) return e;
    std::vector<std::pair<Expr, Expr>> fractions;
    std::vector<Expr> others;
    for (const Expr& t : e.children()) {
        if (auto f = split_reciprocal_factors(ctx, t))
            fractions.push_back(std::move(*f));
        else
            others.push_back(t);
    }
    if (fractions.size() < 2) return e;

    std::vector<Expr> denominators;
    for (const auto& [n, d] : fractions) {
        bool seen = false;
        for (const Expr& k : denominators) seen = seen || k == d;
        if (!seen) denominators.push_back(d);
    }
    Expr common = collect_terms(ctx, product_of(ctx, denominators, nullptr));

    Expr numerator = ctx.zero();
    try {
        for (const auto& [n, d] : fractions) {
            Expr multiplier = product_of(ctx, denominators, &d);
            Expr term = numerator_term(ctx, ctx.mul({n, multiplier}));
            numerator = ctx.add({numerator, term});
        }
    } catch (const Error& err) {
        // A numerator past the term limit even collected: the sum stays as it is, which is
        // what the choice below takes over any longer form.
        if (!is_expansion_limit(err)) throw;
        return e;
    }
    numerator = collect_terms(ctx, numerator);

    Expr combined = ctx.mul({numerator, ctx.pow(common, ctx.minus_one())});
    std::vector<Expr> sum;
    sum.reserve(others.size() + 1);
    sum.push_back(std::move(combined));
    for (Expr& o : others) sum.push_back(std::move(o));
    Expr candidate = collect_terms(ctx, ctx.add(std::move(sum)));

    const std::size_t le = to_string(e).size();
    const std::size_t lc = to_string(candidate).size();
    if (lc < le) return candidate;
    if (numerator.kind() == ExprKind::Add || lc > le + kSingleNumeratorSlack) return e;
    return candidate;
}

}  // namespace orvanel
