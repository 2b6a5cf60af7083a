#include <algorithm>

#include "kernel/canonical_sort.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"

namespace orvanel {

namespace {

// True when m is (-1)*a: a Mul of exactly two children, one of them the number -1 (the first
// child tested first) and the other equal to a.
bool is_negation_of(const Expr& m, const Expr& a) {
    const ExprNode* n = m.get();
    if (n->kind != ExprKind::Mul || n->children.size() != 2) return false;
    const Expr& c0 = n->children[0];
    const Expr& c1 = n->children[1];
    auto is_minus_one = [](const Expr& e) {
        const ExprNode* en = e.get();
        return en->kind == ExprKind::Integer && mpz_cmp_si(en->payload.u.z[0].get_mpz_t(), -1) == 0;
    };
    if (is_minus_one(c0) && c1 == a) return true;
    if (is_minus_one(c1) && c0 == a) return true;
    return false;
}

}  // namespace

Expr Context::add(std::vector<Expr> terms, Span s) { return add_n(std::move(terms), s); }

Expr Context::add_n(std::vector<Expr> terms, Span s) {
    for (const Expr& t : terms)
        if (!t) throw Error(kErrInvalidArgument, "invalid argument in add", s);

    std::vector<Expr> out;
    if (terms.size() >= 2) out.reserve(2 * terms.size());
    Rational q;
    auto take = [&](Expr&& t) {
        if (t.is_number()) {
            const ExprNode* n = t.get();
            if (n->kind == ExprKind::Integer) {
                q += Rational(n->payload.u.z[0], mpz_class(1));
            } else {
                q += n->rational_value();
            }
        } else {
            out.push_back(std::move(t));
        }
    };
    for (Expr& t : terms) {
        if (t.get()->kind == ExprKind::Add) {
            for (const Expr& c : t.get()->children) take(Expr(c));
        } else {
            take(std::move(t));
        }
    }
    terms.clear();
    // Numbers rank first in the canonical order: the folded constant goes in front, so a sum whose
    // other terms arrive in order needs no sorting.
    if (!q.is_zero()) out.insert(out.begin(), make_number(q, Span{}));
    if (out.empty()) return make_integer(std::int32_t{0}, s);
    sort_canonical(out);

    // Cancel a term against its (-1)*term right after it; after a cancelling pair the walk goes
    // on with the pair that follows it.
    std::size_t w = 0;
    std::size_t r = 0;
    while (r < out.size()) {
        if (r + 1 < out.size() && (is_negation_of(out[r + 1], out[r]) || is_negation_of(out[r], out[r + 1]))) {
            out[r].release();
            out[r + 1].release();
            r += 2;
            continue;
        }
        if (w != r) out[w] = std::move(out[r]);
        ++w;
        ++r;
    }
    out.resize(w);

    if (out.empty()) return make_integer(std::int32_t{0}, s);
    if (out.size() == 1) return std::move(out[0]);
    ExprNode proto;
    proto.kind = ExprKind::Add;
    proto.span_begin = clip_span_offset(s.begin);
    proto.span_end = clip_span_offset(s.end);
    proto.children.assign(std::move(out));
    return intern(proto);
}

}  // namespace orvanel
