#include <algorithm>
#include <string>

#include "kernel/canonical_sort.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

Rational number_value(const ExprNode* n) {
    if (n->kind == ExprKind::Integer) return Rational::from_integer(n->payload.u.z[0]);
    return n->rational_value();
}

void multiply_by_number(Rational& c, const ExprNode* n) {
    if (n->kind == ExprKind::Integer) {
        if (mpz_cmp_ui(n->payload.u.z[0].get_mpz_t(), 1) == 0) return;
        c *= Rational::from_integer(n->payload.u.z[0]);
    } else {
        c *= n->rational_value();
    }
}

// Per-thread table from a base's hash to the first group with that hash (open addressing with
// generation stamps, so starting a product costs nothing however large the last one was).
struct GroupTable {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> values;
    std::vector<std::uint32_t> stamps;
    std::uint32_t generation = 0;
    std::uint64_t mask = 0;

    void begin(std::size_t n) {
        std::size_t cap = 16;
        while (cap < 2 * n) cap <<= 1;
        if (keys.size() < cap) {
            keys.assign(cap, 0);
            values.assign(cap, 0);
            stamps.assign(cap, 0);
            generation = 0;
        }
        if (++generation == 0) {
            std::fill(stamps.begin(), stamps.end(), 0);
            generation = 1;
        }
        mask = cap - 1;
    }
    // Slot of key: *found tells whether it was present; a new slot is claimed.
    std::uint32_t& slot(std::uint64_t key, bool* found) {
        std::uint64_t p = fmix64(key) & mask;
        for (;;) {
            if (stamps[p] != generation) {
                stamps[p] = generation;
                keys[p] = key;
                *found = false;
                return values[p];
            }
            if (keys[p] == key) {
                *found = true;
                return values[p];
            }
            p = (p + 1) & mask;
        }
    }
};
thread_local GroupTable t_groups;

// Exponent of a factor as a machine integer when it is an Integer node of at most 32 bits.
bool small_exponent(const ExprNode* e, std::int64_t* out) {
    if (e->kind != ExprKind::Integer || !mpz_fits_sint_p(e->payload.u.z[0].get_mpz_t())) return false;
    *out = mpz_get_si(e->payload.u.z[0].get_mpz_t());
    return true;
}

// Running sum of the exponents of one base: a machine integer while every exponent is a small
// integer and the sum fits, a Rational otherwise.
struct ExponentSum {
    bool small = true;
    std::int64_t small_total = 0;
    Rational total;

    void add(const ExprNode* e) {
        std::int64_t v;
        if (small && small_exponent(e, &v) && !__builtin_add_overflow(small_total, v, &small_total)) return;
        if (small) {
            total = Rational::from_int64(small_total);
            small = false;
        }
        total += number_value(e);
    }
    void add_one() {
        if (small && !__builtin_add_overflow(small_total, std::int64_t{1}, &small_total)) return;
        if (small) {
            total = Rational::from_int64(small_total);
            small = false;
        }
        total += Rational(1);
    }
    bool is_zero() const { return small ? small_total == 0 : total.is_zero(); }
    bool is_one() const { return small ? small_total == 1 : total.is_one(); }
    // Equal to the exponent node e (null: the implicit exponent 1)?
    bool equals(const ExprNode* e) const {
        if (!e) return is_one();
        std::int64_t v;
        if (small) return small_exponent(e, &v) ? v == small_total : false;
        return total == number_value(e);
    }
    Rational value() const { return small ? Rational::from_int64(small_total) : total; }
};

void check_coefficient_size(const Rational& c) {
    const std::uint64_t bits = mpz_sizeinbase(c.num().get_mpz_t(), 2) + mpz_sizeinbase(c.den().get_mpz_t(), 2);
    if (bits > kMaxProductCoefficientBits)
        throw Error(kErrLimit, "product coefficient exceeds " + std::to_string(kMaxProductCoefficientBits) + " bits");
}

struct Group {
    std::size_t position;           // index in the factor list
    ExponentSum sum;                // running sum of the exponents
    std::uint32_t next_same = ~0u;  // next group whose base has the same hash
};

}  // namespace

Expr Context::mul(std::vector<Expr> factors, Span s) { return mul_n(std::move(factors), s); }

Expr Context::mul_n(std::vector<Expr> factors, Span s) {
    check_wall_clock();
    for (const Expr& f : factors)
        if (!f) throw Error(kErrInvalidArgument, "invalid argument in mul", s);

    std::vector<Expr> out;
    if (factors.size() >= 2) out.reserve(2 * factors.size());
    Rational c(1);
    // The number factor when exactly one took part: the coefficient is then that node.
    Expr lone_number;
    std::uint32_t numbers = 0;
    for (Expr& f : factors) {
        const ExprNode* n = f.get();
        if (n->kind == ExprKind::Mul) {
            for (const Expr& ch : n->children) {
                if (ch.is_number()) {
                    if (++numbers == 1) lone_number = ch;
                    multiply_by_number(c, ch.get());
                    check_coefficient_size(c);
                } else {
                    out.push_back(ch);
                }
            }
        } else if (n->numeric_flags & 1u) {
            if (++numbers == 1) lone_number = f;
            multiply_by_number(c, n);
            check_coefficient_size(c);
        } else if (n->kind == ExprKind::Pow && n->children.size() == 2 && n->children[0].is_number() &&
                   n->children[1].get()->kind == ExprKind::Integer) {
            numbers += 2;
            multiply_by_numeric_power(c, number_value(n->children[0].get()), n->children[1].get()->payload.u.z[0]);
            check_coefficient_size(c);
        } else {
            out.push_back(std::move(f));
        }
    }
    factors.clear();
    if (c.is_zero()) return make_integer(std::int32_t{0}, s);

    if (out.size() >= 2) {
        // Combine equal bases with numeric exponents. A factor that is not a Pow counts as
        // factor^1 without building that node.
        const std::size_t n = out.size();
        std::vector<Group> groups;
        std::vector<std::uint32_t> group_of(n, ~0u);  // group started at this position
        std::vector<bool> removed(n, false);
        GroupTable& table = t_groups;
        table.begin(n);
        for (std::size_t i = 0; i < n; ++i) {
            const ExprNode* f = out[i].get();
            const bool is_pow = f->kind == ExprKind::Pow && f->children.size() == 2;
            if (is_pow && !f->children[1].is_number()) continue;
            const Expr& base = is_pow ? f->children[0] : out[i];
            bool found = false;
            std::uint32_t& head = table.slot(base.hash(), &found);
            std::uint32_t g = found ? head : ~0u;
            std::uint32_t last = ~0u;
            for (; g != ~0u; g = groups[g].next_same) {
                const ExprNode* gf = out[groups[g].position].get();
                const bool g_pow = gf->kind == ExprKind::Pow && gf->children.size() == 2;
                const Expr& gbase = g_pow ? gf->children[0] : out[groups[g].position];
                if (gbase == base) break;
                last = g;
            }
            if (g != ~0u) {
                if (is_pow)
                    groups[g].sum.add(f->children[1].get());
                else
                    groups[g].sum.add_one();
                removed[i] = true;
                continue;
            }
            auto idx = static_cast<std::uint32_t>(groups.size());
            groups.push_back(Group{i, ExponentSum{}});
            if (is_pow)
                groups.back().sum.add(f->children[1].get());
            else
                groups.back().sum.add_one();
            if (!found)
                head = idx;
            else
                groups[last].next_same = idx;
            group_of[i] = idx;
        }
        for (const Group& g : groups) {
            Expr& f = out[g.position];
            const ExprNode* fn = f.get();
            const bool is_pow = fn->kind == ExprKind::Pow && fn->children.size() == 2;
            if (g.sum.is_zero()) {
                removed[g.position] = true;
                continue;
            }
            if (g.sum.equals(is_pow ? fn->children[1].get() : nullptr)) continue;
            Expr base = is_pow ? fn->children[0] : f;
            if (g.sum.is_one())
                f = std::move(base);
            else
                f = canonical_pow(std::move(base), make_number(g.sum.value(), Span{}), Span{});
        }
        // A power with exponent 1 stands for its base.
        std::size_t w = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (removed[i]) continue;
            const ExprNode* fn = out[i].get();
            if (fn->kind == ExprKind::Pow && fn->children.size() == 2 && fn->children[1].get()->kind == ExprKind::Integer &&
                mpz_cmp_ui(fn->children[1].get()->payload.u.z[0].get_mpz_t(), 1) == 0) {
                Expr base = fn->children[0];
                out[i] = std::move(base);
            }
            if (w != i) out[w] = std::move(out[i]);
            ++w;
        }
        out.resize(w);
    }

    // The numeric coefficient ranks first in the canonical order, so it goes in front.
    if (!(c.is_one() && !out.empty()))
        out.insert(out.begin(), numbers == 1 ? number_node(std::move(lone_number), c) : make_number(c, Span{}));
    if (out.size() == 1) return std::move(out[0]);
    sort_canonical(out);
    ExprNode proto;
    proto.kind = ExprKind::Mul;
    proto.span_begin = clip_span_offset(s.begin);
    proto.span_end = clip_span_offset(s.end);
    proto.children.assign(std::move(out));
    return intern(proto);
}

}  // namespace orvanel
