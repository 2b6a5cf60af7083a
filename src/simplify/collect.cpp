/*
 * Rewrites products and sums so that equal bases and equal terms appear once. Both jobs gather
 * numbers in an OrderedTable keyed by interned node and then rebuild the list in sorted key order,
 * so the order of the input does not matter. The two expanding entry points expand first, then
 * merge factors through the whole tree, then merge terms at the top. Factors have to come before
 * terms, because x*x and x^2 can share a table key only once they have become the same node.
 */
#include "simplify/collect.h"

#include <gmpxx.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "kernel/context.h"
#include "simplify/expand.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

// Entries of a collection table: a key node and its accumulated value. Keys are interned, so
// node identity is expression equality; the entries are handed out in expr_less order of keys.
template <class Value>
class OrderedTable {
public:
    // A new key starts from Value{}, which the callers' += relies on being zero. The returned
    // reference holds only until the next insertion, since growing entries_ may move its elements.
    Value& operator[](const Expr& key) {
        auto [it, fresh] = index_.emplace(key.get(), entries_.size());
        if (fresh) entries_.emplace_back(key, Value{});
        return entries_[it->second].second;
    }
    // Sorting moves the entries but leaves the positions in index_ as they were, so operator[]
    // must not be used after this call.
    std::vector<std::pair<Expr, Value>>& sorted() {
        std::sort(entries_.begin(), entries_.end(),
                  [](const auto& a, const auto& b) { return expr_less(a.first, b.first); });
        return entries_;
    }

private:
    std::unordered_map<const ExprNode*, std::size_t> index_;
    std::vector<std::pair<Expr, Value>> entries_;
};

class FactorCollector {
public:
    explicit FactorCollector(Context& ctx) : ctx_(ctx) {}

    // Works from the leaves up, so merge_factors meets factors that are already collected. The
    // result is filed under the input node rather than the rebuilt one, because later lookups come
    // with input nodes.
    Expr collect(const Expr& e) {
        auto hit = done_.find(e.get());
        if (hit != done_.end()) return hit->second;
        std::vector<Expr> kids;
        const ExprChildren& ch = e.children();
        kids.reserve(ch.size());
        for (const Expr& c : ch) kids.push_back(collect(c));
        Expr p = ctx_.rebuild(e, std::move(kids));
        if (p.kind() == ExprKind::Mul) p = merge_factors(p);
        done_.emplace(e.get(), p);
        keep_.push_back(e);
        return p;
    }

private:
    // For 2 * x * x^3 * (1/2) the coefficient ends at 1 and x gathers 1 + 3 = 4, which leaves x^4.
    Expr merge_factors(const Expr& p) {
        Rational coefficient(1);
        OrderedTable<mpz_class> table;
        for (const Expr& f : p.children()) {
            if (f.is_number()) {
                coefficient *= f.to_rational();
            } else if (f.kind() == ExprKind::Pow && f.children()[1].kind() == ExprKind::Integer) {
                table[f.children()[0]] += f.children()[1].integer_value();
            } else {
                table[f] += 1;
            }
        }
        std::vector<Expr> list;
        if (!coefficient.is_one()) list.push_back(ctx_.make_number(coefficient));
        for (auto& [base, k] : table.sorted()) {
            // A base whose exponents cancel is dropped, as in x * x^-1; if nothing else remains,
            // the empty list below becomes 1.
            if (k == 0) continue;
            if (k == 1)
                list.push_back(base);
            else
                list.push_back(ctx_.pow(base, ctx_.make_integer(k)));
        }
        if (list.empty()) return ctx_.one();
        return ctx_.mul(std::move(list));
    }

    Context& ctx_;
    // Results per input node within one call (expanded sums repeat their terms); the inputs are
    // held so that no node is freed and its address reused while the table lives.
    std::unordered_map<const ExprNode*, Expr> done_;
    std::vector<Expr> keep_;
};

// Looks at direct children only: a sum inside a product term does not count as nested.
bool has_nested_sum(const Expr& e) {
    for (const Expr& t : e.children())
        if (t.kind() == ExprKind::Add) return true;
    return false;
}

}  // namespace

Expr collect_factors(Context& ctx, const Expr& e) { return FactorCollector(ctx).collect(e); }

std::pair<Rational, Expr> split_coefficient(Context& ctx, const Expr& term) {
    // A pure number gets the rest 1, so that all constants of a sum meet under one key in
    // collect_terms.
    if (term.is_number()) return {term.to_rational(), ctx.one()};
    if (term.kind() != ExprKind::Mul) return {Rational(1), term};
    Rational c(1);
    std::vector<Expr> rest;
    for (const Expr& f : term.children()) {
        if (f.is_number())
            c *= f.to_rational();
        else
            rest.push_back(f);
    }
    if (rest.empty()) return {std::move(c), ctx.one()};
    return {std::move(c), ctx.mul(std::move(rest))};
}

Expr collect_terms(Context& ctx, const Expr& e) {
    Expr c = (e.kind() == ExprKind::Add && !has_nested_sum(e)) ? e : auto_simplify(ctx, e);
    if (c.kind() != ExprKind::Add) return c;
    OrderedTable<Rational> table;
    // Expanded sums repeat their terms: split each distinct term once.
    std::unordered_map<const ExprNode*, std::pair<Rational, Expr>> split;
    for (const Expr& t : c.children()) {
        // Raw pointers are enough as keys here, because c holds its terms for the whole loop.
        auto it = split.find(t.get());
        if (it == split.end()) it = split.emplace(t.get(), split_coefficient(ctx, t)).first;
        table[it->second.second] += it->second.first;
    }
    std::vector<Expr> list;
    for (auto& [rest, k] : table.sorted()) {
        // In 2*x + 3*x - 5*x the entry for x reaches 0 and disappears.
        if (k.is_zero()) continue;
        // The key 1 stands for the constant part, which is emitted as a plain number instead of a
        // product k * 1.
        if (rest.is_number() && rest.to_rational().is_one())
            list.push_back(ctx.make_number(k));
        else if (k.is_one())
            list.push_back(rest);
        else
            list.push_back(ctx.mul({ctx.make_number(k), rest}));
    }
    if (list.empty()) return ctx.zero();
    return ctx.add(std::move(list));
}

Expr expand_and_collect(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    return collect_terms(ctx, collect_factors(ctx, expand_expression(ctx, e, max_terms)));
}

Expr expand_merging_and_collect(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    return collect_terms(ctx, collect_factors(ctx, expand_merging_polynomials(ctx, e, max_terms)));
}

}  // namespace orvanel
