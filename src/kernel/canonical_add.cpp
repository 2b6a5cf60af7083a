#include <algorithm>
#include <unordered_map>
#include <vector>

#include "kernel/canonical_sort.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// a when m is (-1)*a (a Mul of exactly two children, one of them the number -1), else null.
// Up to this many terms, cancelling negations scans the sum instead of building a lookup table.
constexpr std::size_t kScannedSumLength = 32;

const ExprNode* negated_term(const Expr& m) {
    const ExprNode* n = m.get();
    if (n->kind != ExprKind::Mul || n->children.size() != 2) return nullptr;
    auto is_minus_one = [](const Expr& e) {
        const ExprNode* en = e.get();
        return en->kind == ExprKind::Integer && mpz_cmp_si(en->payload.u.z[0].get_mpz_t(), -1) == 0;
    };
    if (is_minus_one(n->children[0])) return n->children[1].get();
    if (is_minus_one(n->children[1])) return n->children[0].get();
    return nullptr;
}

}  // namespace

Expr Context::add(std::vector<Expr> terms, Span s) { return add_n(std::move(terms), s); }

Expr Context::add_n(std::vector<Expr> terms, Span s) {
    // Every engine builds its sums here: the command's time limit is polled for all of them.
    check_wall_clock();
    for (const Expr& t : terms)
        if (!t) throw Error(kErrInvalidArgument, "invalid argument in add", s);

    std::vector<Expr> out;
    if (terms.size() >= 2) out.reserve(2 * terms.size());
    Rational q;
    // The number term when exactly one took part: the folded constant is then that node.
    Expr lone_number;
    std::uint32_t numbers = 0;
    auto take = [&](Expr&& t) {
        if (t.is_number()) {
            if (++numbers == 1) lone_number = t;
            const ExprNode* n = t.get();
            if (n->kind == ExprKind::Integer) {
                q += Rational::from_integer(n->payload.u.z[0]);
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
    if (!q.is_zero())
        out.insert(out.begin(), numbers == 1 ? number_node(std::move(lone_number), q) : make_number(q, Span{}));
    if (out.empty()) return make_integer(std::int32_t{0}, s);
    sort_canonical(out);

    // Cancel a term against its (-1)*term wherever the two stand in the sorted sum: each
    // negation takes one occurrence of its term. Terms are interned, so equal terms are the
    // same node.
    std::vector<std::size_t> negations;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const ExprNode* n = out[i].get();
        if (n->kind == ExprKind::Mul && n->children.size() == 2 && negated_term(out[i]) != nullptr) {
            negations.push_back(i);
        }
    }
    if (!negations.empty()) {
        // Each negation takes the first remaining occurrence of its term. A short sum is
        // scanned; a long one looks its terms up by node.
        std::vector<char> gone(out.size(), 0);
        if (out.size() <= kScannedSumLength) {
            for (std::size_t i : negations) {
                if (gone[i]) continue;
                const ExprNode* target = negated_term(out[i]);
                for (std::size_t j = 0; j < out.size(); ++j) {
                    if (out[j].get() == target && !gone[j] && j != i) {
                        gone[i] = gone[j] = 1;
                        break;
                    }
                }
            }
        } else {
            std::unordered_map<const ExprNode*, std::vector<std::size_t>> at;
            at.reserve(out.size());
            for (std::size_t i = 0; i < out.size(); ++i) at[out[i].get()].push_back(i);
            for (std::size_t i : negations) {
                if (gone[i]) continue;
                auto it = at.find(negated_term(out[i]));
                if (it == at.end()) continue;
                for (std::size_t j : it->second) {
                    if (!gone[j] && j != i) {
                        gone[i] = gone[j] = 1;
                        break;
                    }
                }
            }
        }
        std::size_t w = 0;
        for (std::size_t r = 0; r < out.size(); ++r) {
            if (gone[r]) {
                out[r].release();
                continue;
            }
            if (w != r) out[w] = std::move(out[r]);
            ++w;
        }
        out.resize(w);
    }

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
