#include "simplify/expand.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/opaque_parts.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"

namespace orvanel {

namespace {

// Exponents from 6 to 100 of a two-term sum are expanded by the binomial theorem.
constexpr std::uint64_t kBinomialMinExponent = 6;
constexpr std::uint64_t kBinomialMaxExponent = 100;
// Term ids are 32-bit: no list may pass this length whatever the caller's limit.
constexpr std::uint64_t kMaxListLength = std::numeric_limits<std::uint32_t>::max();

constexpr char kExpansionLimitMessage[] = "expansion term limit exceeded";

[[noreturn]] void term_limit_exceeded() { throw Error(kErrLimit, kExpansionLimitMessage, Span{}); }

// A term list held as its distinct nodes and, in list order, the index of each term among them.
// Expanded products repeat the same monomial many times; the nodes are interned, so each
// distinct product is formed once and the list itself is a vector of indices.
struct TermList {
    std::vector<Expr> distinct;
    std::vector<std::uint32_t> ids;
};

// Index of a node in a distinct table, appending it when new.
class DistinctIndex {
public:
    explicit DistinctIndex(std::vector<Expr>& table) : table_(table) {
        index_.reserve(table.size());
        for (std::uint32_t i = 0; i < table.size(); ++i) index_.emplace(table[i].get(), i);
    }
    std::uint32_t id_of(Expr&& e) {
        auto [it, fresh] = index_.emplace(e.get(), static_cast<std::uint32_t>(table_.size()));
        if (fresh) table_.push_back(std::move(e));
        return it->second;
    }

private:
    std::vector<Expr>& table_;
    std::unordered_map<const ExprNode*, std::uint32_t> index_;
};

class Expander {
public:
    Expander(Context& ctx, std::uint64_t max_terms)
        : ctx_(ctx), limit_(max_terms < kMaxListLength ? max_terms : kMaxListLength) {}

    TermList terms(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Add: return sum_terms(e);
            case ExprKind::Mul: return product_terms(e);
            case ExprKind::Pow:
                if (auto r = power_of_sum_terms(e)) return std::move(*r);
                return single(rebuilt(e));
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol:
            case ExprKind::Function: return single(rebuilt(e));
        }
        return single(rebuilt(e));
    }

    // The canonical sum of the list. The sum's order does not depend on the order of its terms,
    // so they are handed over already in canonical order: the distinct terms sorted, each
    // repeated as often as it occurs.
    Expr sum_of(const TermList& list) {
        const std::size_t d = list.distinct.size();
        std::vector<std::uint32_t> count(d, 0);
        for (std::uint32_t id : list.ids) ++count[id];
        std::vector<std::uint32_t> order(d);
        for (std::uint32_t i = 0; i < d; ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return expr_less(list.distinct[a], list.distinct[b]); });
        std::vector<Expr> v;
        v.reserve(list.ids.size());
        for (std::uint32_t i : order)
            for (std::uint32_t k = count[i]; k > 0; --k) v.push_back(list.distinct[i]);
        return ctx_.add(std::move(v));
    }

private:
    static TermList single(Expr e) {
        TermList t;
        t.distinct.push_back(std::move(e));
        t.ids.push_back(0);
        return t;
    }

    // Any node that is not multiplied out: its children expanded and summed, the node rebuilt.
    Expr rebuilt(const Expr& e) {
        std::vector<Expr> kids;
        const ExprChildren& ch = e.children();
        kids.reserve(ch.size());
        for (const Expr& c : ch) kids.push_back(sum_of(terms(c)));
        return ctx_.rebuild(e, std::move(kids));
    }

    TermList sum_terms(const Expr& e) {
        TermList out;
        DistinctIndex index(out.distinct);
        for (const Expr& t : e.children()) {
            TermList part = terms(t);
            if (out.ids.size() + part.ids.size() > limit_) term_limit_exceeded();
            std::vector<std::uint32_t> remap(part.distinct.size());
            for (std::size_t i = 0; i < part.distinct.size(); ++i) remap[i] = index.id_of(std::move(part.distinct[i]));
            for (std::uint32_t id : part.ids) out.ids.push_back(remap[id]);
        }
        return out;
    }

    // The running list times the list f: for each r of running in order, for each s of f in
    // order, r*s. The limit is checked before anything is built.
    TermList distribute(const TermList& running, const TermList& f) {
        const std::uint64_t n = running.ids.size();
        const std::uint64_t m = f.ids.size();
        if (m != 0 && n > limit_ / m) term_limit_exceeded();
        TermList out;
        DistinctIndex index(out.distinct);
        const std::size_t dr = running.distinct.size();
        const std::size_t df = f.distinct.size();
        std::vector<std::uint32_t> product_id(dr * df);
        for (std::size_t i = 0; i < dr; ++i)
            for (std::size_t j = 0; j < df; ++j)
                product_id[i * df + j] = index.id_of(ctx_.mul({running.distinct[i], f.distinct[j]}));
        out.ids.reserve(static_cast<std::size_t>(n * m));
        for (std::uint32_t r : running.ids) {
            const std::uint32_t* row = &product_id[static_cast<std::size_t>(r) * df];
            for (std::uint32_t s : f.ids) out.ids.push_back(row[s]);
        }
        return out;
    }

    TermList product_terms(const Expr& e) {
        TermList running = single(ctx_.one());
        for (const Expr& factor : e.children()) running = distribute(running, terms(factor));
        return running;
    }

    // A power of a sum to a non-negative integer exponent; nothing for any other power.
    std::optional<TermList> power_of_sum_terms(const Expr& e) {
        const ExprChildren& ch = e.children();
        if (ch.size() != 2 || ch[0].kind() != ExprKind::Add || ch[1].kind() != ExprKind::Integer) return std::nullopt;
        const mpz_class& n = ch[1].integer_value();
        if (sgn(n) < 0) return std::nullopt;
        const Expr& base = ch[0];
        const ExprChildren& addends = base.children();
        if (addends.size() == 2 && n >= kBinomialMinExponent && n <= kBinomialMaxExponent)
            return single(binomial(addends[0], addends[1], n.get_ui()));
        TermList b = terms(base);
        // b has two terms or more, so the list length is at least 2^n: beyond 63 doublings no
        // limit can be met.
        if (!mpz_fits_ulong_p(n.get_mpz_t()) || n.get_ui() >= 64) term_limit_exceeded();
        TermList running = single(ctx_.one());
        for (unsigned long k = n.get_ui(); k > 0; --k) running = distribute(running, b);
        return running;
    }

    // The canonical sum of C(n,j) a^(n-j) b^j for j = 0..n.
    Expr binomial(const Expr& a, const Expr& b, unsigned long n) {
        std::vector<Expr> pa{ctx_.one()};
        std::vector<Expr> pb{ctx_.one()};
        pa.reserve(n + 1);
        pb.reserve(n + 1);
        for (unsigned long k = 1; k <= n; ++k) {
            pa.push_back(ctx_.mul({pa.back(), a}));
            pb.push_back(ctx_.mul({pb.back(), b}));
        }
        std::vector<Expr> sum;
        sum.reserve(n + 1);
        mpz_class c = 1;
        for (unsigned long j = 0; j <= n; ++j) {
            if (j == 0)
                sum.push_back(pa[n]);
            else if (j == n)
                sum.push_back(pb[n]);
            else
                sum.push_back(ctx_.mul({ctx_.make_integer(c), pa[n - j], pb[j]}));
            c *= n - j;
            mpz_divexact_ui(c.get_mpz_t(), c.get_mpz_t(), j + 1);
        }
        return ctx_.add(std::move(sum));
    }

    Context& ctx_;
    std::uint64_t limit_;
};

}  // namespace

std::vector<Expr> expand_terms(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    Expander x(ctx, max_terms);
    TermList list = x.terms(e);
    std::vector<Expr> out;
    out.reserve(list.ids.size());
    for (std::uint32_t id : list.ids) out.push_back(list.distinct[id]);
    return out;
}

Expr expand_expression(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    Expander x(ctx, max_terms);
    return x.sum_of(x.terms(e));
}

Expr expand_merging_polynomials(Context& ctx, const Expr& e, std::uint64_t max_terms) {
    try {
        return expand_expression(ctx, e, max_terms);
    } catch (const Error& err) {
        if (err.code() != kErrLimit || std::strcmp(err.what(), kExpansionLimitMessage) != 0) throw;
        OpaqueParts opaque(ctx, "opaque",
                           [&](const Expr& c) { return expand_merging_polynomials(ctx, c, max_terms); });
        const Expr frozen = opaque.frozen(e);
        std::optional<PolyQ> p;
        try {
            p = expr_to_poly_auto(ctx, frozen);
        } catch (const Error& inner) {
            if (inner.code() != kErrLimit) throw;
        }
        if (!p || p->size() > max_terms) throw;
        return opaque.thawed(poly_to_expr(ctx, *p));
    }
}

bool is_expansion_limit(const std::exception& e) noexcept {
    const auto* error = dynamic_cast<const Error*>(&e);
    if (error == nullptr || error->code() != kErrLimit) return false;
    const std::size_t n = sizeof(kExpansionLimitMessage) - 1;
    const char* what = error->what();
    return std::strncmp(what, kExpansionLimitMessage, n) == 0 && (what[n] == '\0' || what[n] == '\n');
}

}  // namespace orvanel
