/*
 * Divides one sparse multivariate polynomial by another when the quotient is expected to be exact.
 * Both operands are first packed into exponent words and sorted in descending order. One templated
 * loop then drains a heap of pending terms, summing those that share a monomial, and turns each
 * nonzero sum into the next quotient term. That term in turn queues its own products with the
 * divisor. The loop leaves coefficient arithmetic to a field class, which holds all three
 * coefficient lists, indexed in the packed order. The integer field runs first, and the rational
 * one only after the integer run meets a non-integral quotient coefficient.
 */
#include "poly/heap_division.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/packed_exponents.h"

namespace orvanel::poly_detail {

namespace {

using i128 = __int128;

// Raised when the remainder's leading monomial is not divisible by the divisor's, and also when
// the step budget runs out.
[[noreturn]] void not_exact() { throw Error(kErrDomain, "exact_divide_multivariate: not an exact division"); }
[[noreturn]] void explosion() { throw Error(kErrCoefficientExplosion, "exact_divide_multivariate: coefficient explosion"); }

// ---------------------------------------------------------------------------
// Exponents: each monomial as two words, one ordered by the division's order,
// one with the exponents themselves (divisibility, unpacking).

struct Words {
    // The division adds words to multiply monomials and subtracts them to divide, so both words of
    // a monomial must be updated together.
    std::uint64_t ord = 0, exp = 0;
};

// Position i in a or d is a rank in descending order. The index vectors map it back to the term in
// the source polynomial, and the fields use them to line up their coefficients.
struct PackedDivision {
    OrderedKeys ord, lex;
    std::vector<Words> a, d;  // descending in the order
    std::vector<std::size_t> a_index, d_index;  // the terms' positions in the polynomials
    Words d_max;  // fieldwise bounds of the divisor's words
};

// Fills p from both operands, or returns false when either packing cannot be set up for this
// order, variable count and degree bound.
bool pack_division(const Poly<Rational>& a, const Poly<Rational>& d, PackedDivision& p) {
    const std::size_t n = a.num_variables();
    std::uint64_t top = 1;
    Monomial dmax;
    dmax.resize(n, 0);
    for (const auto* f : {&a, &d})
        for (const auto& t : f->terms()) {
            // The total degree is at least as large as any single exponent, so one number bounds
            // every field of both packings. With a largest degree of 5 the bound becomes 12.
            top = std::max<std::uint64_t>(top, t.exponents.total_degree());
            if (f == &d)
                for (std::size_t v = 0; v < n; ++v) dmax.set(v, std::max(dmax[v], t.exponents[v]));
        }
    // Room for products of two such monomials (larger ones are caught as overflow).
    const std::uint64_t bound = 2 * top + 2;
    if (!p.ord.assign(a.order(), n, bound) || !p.lex.assign(MonomialOrder{MonomialOrder::lex, 0}, n, bound)) return false;
    // Packs each term once, sorts positions rather than terms, then writes the words out in sorted
    // order. The loop needs strictly descending lists, because it queues a term's successor only
    // after the term itself has been popped.
    const auto words = [&p](const Poly<Rational>& f, std::vector<Words>& out, std::vector<std::size_t>& index) {
        out.resize(f.size());
        index.resize(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) index[i] = i;
        std::vector<Words> w(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) w[i] = {p.ord.pack(f.terms()[i].exponents), p.lex.pack(f.terms()[i].exponents)};
        std::sort(index.begin(), index.end(), [&](std::size_t x, std::size_t y) { return p.ord.less(w[y].ord, w[x].ord); });
        for (std::size_t i = 0; i < f.size(); ++i) out[i] = w[index[i]];
    };
    words(a, p.a, p.a_index);
    words(d, p.d, p.d_index);
    // dmax takes the largest exponent of each variable over all divisor terms, so it need not be a
    // monomial of d. For x^2*y and y^3 it is x^2*y^3.
    p.d_max = {p.ord.pack(dmax), p.lex.pack(dmax)};
    return true;
}

// ---------------------------------------------------------------------------
// Coefficient fields. Each keeps the dividend's, divisor's and quotient's
// coefficients and sums the terms that meet at one monomial.

// Integers with a word-size fast path: the dividend times the lcm of its
// denominators, the divisor's primitive part. The rational quotient is the
// integer one times `scale`.
class IntegerField {
public:
    // For a = x^2/2 - 1/2 and d = 2x - 2 with content 2, the dividend is scaled by la = 2 to x^2 -
    // 1 and the divisor becomes x - 1. The integer quotient is x + 1, scale_ is 1/(2*2), and the
    // result (x + 1)/4 times d gives a back.
    IntegerField(const Poly<Rational>& a, const Poly<Rational>& d, const PackedDivision& p, const ResourceLimits& limits)
        : limits_(limits) {
        mpz_class la = 1;
        for (const auto& t : a.terms())
            if (!t.coefficient.is_integer()) mpz_lcm(la.get_mpz_t(), la.get_mpz_t(), t.coefficient.den().get_mpz_t());
        a_.resize(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const Rational& c = a.terms()[p.a_index[i]].coefficient;
            mpz_class v;
            // la is a multiple of every denominator, which is what mpz_divexact requires.
            mpz_divexact(v.get_mpz_t(), la.get_mpz_t(), c.den().get_mpz_t());
            a_[i].set(v * c.num());
        }
        const Rational content = d.content();
        d_.resize(d.size());
        for (std::size_t j = 0; j < d.size(); ++j) {
            const Rational v = d.terms()[p.d_index[j]].coefficient / content;
            d_[j].set(v.num());
        }
        // q_rational = q_integer / (la * content).
        scale_ = Rational::one() / (Rational(la, mpz_class(1)) * content);
    }

    // The value is small plus, when has_big is set, big. While has_big is false, big may hold
    // leftovers and must be zeroed before use.
    struct Acc {
        i128 small = 0;
        mpz_class big;
        bool has_big = false;
    };
    void reset(Acc& acc) const {
        acc.small = 0;
        if (acc.has_big) mpz_set_ui(acc.big.get_mpz_t(), 0);
        acc.has_big = false;
    }
    void add_dividend(Acc& acc, std::size_t i) const { add(acc, a_[i], nullptr, false); }
    void sub_product(Acc& acc, std::size_t k, std::size_t j) const { add(acc, q_[k], &d_[j], true); }
    // The two parts can cancel, as with small = 5 and big = -5, so they are merged before the sign
    // is read.
    bool is_zero(Acc& acc) const {
        if (!acc.has_big) return acc.small == 0;
        flush(acc);
        return sgn(acc.big) == 0;
    }
    // The next quotient coefficient acc / lc(d); false when it is not an integer.
    bool push_quotient(Acc& acc) {
        // After this the sum lies wholly in small (has_big false) or wholly in big (small zero),
        // so testing has_big is enough to choose the path.
        flush(acc);
        const Value& lc = d_.front();
        Value c;
        // Excluding -1 avoids INT64_MIN / -1, whose result does not fit in 64 bits and which is
        // undefined behaviour.
        if (!acc.has_big && lc.small && acc.small >= INT64_MIN && acc.small <= INT64_MAX && lc.v != -1) {
            const auto v = static_cast<std::int64_t>(acc.small);
            if (v % lc.v != 0) return false;
            c.set_small(v / lc.v);
        } else {
            mpz_class v;
            value_of(acc, v);
            if (!mpz_divisible_p(v.get_mpz_t(), lc.z.get_mpz_t())) return false;
            mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), lc.z.get_mpz_t());
            c.set(std::move(v));
        }
        check_size(c);
        q_.push_back(std::move(c));
        return true;
    }
    // Undoes the scaling of both operands, so callers see coefficients of the original rational
    // quotient.
    Rational quotient(std::size_t k) const { return Rational(q_[k].z, mpz_class(1)) * scale_; }
    std::size_t quotient_size() const { return q_.size(); }

private:
    struct Value {
        std::int64_t v = 0;
        bool small = true;
        mpz_class z;  // always holds the value
        // At most 62 bits of magnitude means |x| < 2^62, the bound on which the overflow argument
        // in add rests. v is zero for wider values and must not be read then.
        void set(mpz_class x) {
            z = std::move(x);
            small = mpz_sizeinbase(z.get_mpz_t(), 2) <= 62;
            v = small ? read_small(z.get_mpz_t()) : 0;
        }
        // x may be any 64-bit value. One outside the 62-bit range still gets its exact value in z,
        // and clearing small sends later sums through z.
        void set_small(std::int64_t x) {
            v = x;
            small = x > -(std::int64_t{1} << 62) && x < (std::int64_t{1} << 62);
            if (x >= 0) {
                mpz_import(z.get_mpz_t(), 1, -1, sizeof x, 0, 0, &x);
            } else {
                // Negating in unsigned arithmetic gives the right magnitude even for INT64_MIN,
                // where -x would overflow; the result there is 2^63.
                const std::uint64_t m = ~static_cast<std::uint64_t>(x) + 1;
                mpz_import(z.get_mpz_t(), 1, -1, sizeof m, 0, 0, &m);
                mpz_neg(z.get_mpz_t(), z.get_mpz_t());
            }
        }
    };
    // Reads only the lowest limb, so the caller must already know that the magnitude fits in 62
    // bits.
    static std::int64_t read_small(mpz_srcptr z) {
        if (z->_mp_size == 0) return 0;
        const auto m = static_cast<std::int64_t>(z->_mp_d[0]);
        return z->_mp_size < 0 ? -m : m;
    }
    // Splits the 128-bit magnitude into two words, least significant first, imports them, restores
    // the sign and then adds big if it is in use.
    static void value_of(const Acc& acc, mpz_class& out) {
        const bool negative = acc.small < 0;
        const unsigned __int128 mag = negative ? -static_cast<unsigned __int128>(acc.small) : static_cast<unsigned __int128>(acc.small);
        const std::uint64_t w[2] = {static_cast<std::uint64_t>(mag), static_cast<std::uint64_t>(mag >> 64)};
        mpz_import(out.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, w);
        if (negative) mpz_neg(out.get_mpz_t(), out.get_mpz_t());
        if (acc.has_big) out += acc.big;
    }
    // Does nothing while big is unused, which keeps short sums on the word-size path.
    static void flush(Acc& acc) {
        if (!acc.has_big) return;
        mpz_class s;
        value_of(Acc{acc.small, mpz_class(), false}, s);
        acc.big += s;
        acc.small = 0;
    }
    // acc += x (times y, negated, when y is given).
    static void add(Acc& acc, const Value& x, const Value* y, bool negate) {
        if (x.small && (!y || y->small)) {
            // |x|, |y| < 2^62: a product is below 2^124 and one addition cannot overflow.
            i128 p = y ? static_cast<i128>(x.v) * y->v : static_cast<i128>(x.v);
            if (negate) p = -p;
            // The spill test comes before the addition: small is then at most 2^125 in size and p
            // below 2^124, so the new sum stays well inside the 2^127 range.
            const i128 limit = static_cast<i128>(1) << 125;
            if (acc.small > limit || acc.small < -limit) {
                if (!acc.has_big) acc.big = 0;
                mpz_class s;
                value_of(Acc{acc.small, mpz_class(), false}, s);
                acc.big += s;
                acc.has_big = true;
                acc.small = 0;
            }
            acc.small += p;
            return;
        }
        // A wide operand goes straight into big, while small keeps what it has gathered so far;
        // the two are only joined later by flush.
        if (!acc.has_big) {
            acc.big = 0;
            acc.has_big = true;
        }
        if (!y)
            negate ? mpz_sub(acc.big.get_mpz_t(), acc.big.get_mpz_t(), x.z.get_mpz_t())
                   : mpz_add(acc.big.get_mpz_t(), acc.big.get_mpz_t(), x.z.get_mpz_t());
        else
            negate ? mpz_submul(acc.big.get_mpz_t(), x.z.get_mpz_t(), y->z.get_mpz_t())
                   : mpz_addmul(acc.big.get_mpz_t(), x.z.get_mpz_t(), y->z.get_mpz_t());
    }
    // Error 303 for a rational quotient coefficient whose numerator is too long;
    // the exact numerator is only formed when its bound could be.
    void check_size(const Value& c) const {
        if (limits_.coefficient_limit_level == 0) return;
        // The bit length of a product is at most the sum of its factors' lengths, and reducing the
        // fraction can only shorten the numerator. A bound no greater than the lowest limit
        // therefore settles the test without forming the rational.
        const std::size_t bound = mpz_sizeinbase(c.z.get_mpz_t(), 2) + mpz_sizeinbase(scale_.num().get_mpz_t(), 2);
        const std::uint64_t least = std::min({limits_.coefficient_warn_bits, limits_.coefficient_strict_bits,
                                              limits_.coefficient_hard_bits});
        if (bound <= least) return;
        const Rational r = Rational(c.z, mpz_class(1)) * scale_;
        if (limits_.coefficient_too_large(r.num().get_mpz_t())) explosion();
    }

    const ResourceLimits& limits_;
    std::vector<Value> a_, d_, q_;
    Rational scale_;
};

// Rationals, exactly as the step-by-step division computes.
class RationalField {
public:
    RationalField(const Poly<Rational>& a, const Poly<Rational>& d, const PackedDivision& p, const ResourceLimits& limits)
        : limits_(limits) {
        for (std::size_t i = 0; i < a.size(); ++i) a_.push_back(a.terms()[p.a_index[i]].coefficient);
        for (std::size_t j = 0; j < d.size(); ++j) d_.push_back(d.terms()[p.d_index[j]].coefficient);
    }
    using Acc = Rational;
    void reset(Acc& acc) const { acc = Rational::zero(); }
    void add_dividend(Acc& acc, std::size_t i) const { acc += a_[i]; }
    // Not const, because tmp_ is scratch space shared by all calls.
    void sub_product(Acc& acc, std::size_t k, std::size_t j) {
        tmp_ = q_[k];
        tmp_ *= d_[j];
        acc -= tmp_;
    }
    bool is_zero(const Acc& acc) const { return acc.is_zero(); }
    // Any nonzero divisor coefficient divides in the rationals, so this never returns false and
    // the loop cannot end as inexact with this field.
    bool push_quotient(Acc& acc) {
        Rational c = acc / d_.front();
        if (limits_.coefficient_too_large(c.num().get_mpz_t())) explosion();
        q_.push_back(std::move(c));
        return true;
    }
    Rational quotient(std::size_t k) const { return q_[k]; }
    std::size_t quotient_size() const { return q_.size(); }

private:
    const ResourceLimits& limits_;
    std::vector<Rational> a_, d_, q_;
    Rational tmp_;
};

// ---------------------------------------------------------------------------
// The heap division itself.

constexpr std::uint32_t kDividend = 0xffffffffu;

// Stands for one pending term: dividend term j, or the product of quotient term k and divisor term
// j. Each source has at most one entry in the heap, and popping it queues the next j.
struct HeapEntry {
    std::uint64_t key;  // order word of the monomial
    std::uint32_t k;    // quotient term, or kDividend
    std::uint32_t j;    // divisor term, or dividend term
};

// inexact means that the field refused a quotient coefficient; overflow means that exponent words
// or term indices ran out of room, which says nothing about divisibility.
enum class Outcome { exact, inexact, overflow };

// Runs the division; on exact, the quotient's exponent words are in q_exp.
template <class Field>
Outcome divide(const PackedDivision& p, Field& field, std::uint64_t max_steps, std::vector<std::uint64_t>& q_exp) {
    std::vector<std::uint64_t> q_ord;
    q_exp.clear();
    const OrderedKeys& ok = p.ord;
    // The standard heap functions keep the greatest element in front, so comparing with less
    // yields the largest pending monomial first.
    const auto below = [&ok](const HeapEntry& x, const HeapEntry& y) { return ok.less(x.key, y.key); };
    std::vector<HeapEntry> heap;
    heap.push_back({p.a[0].ord, kDividend, 0});
    typename Field::Acc acc;
    const Words lm = p.d[0];
    std::uint64_t steps = 0;
    while (!heap.empty()) {
        const std::uint64_t m = heap.front().key;
        std::uint64_t m_exp = 0;
        field.reset(acc);
        // Gathers every term at monomial m. Successors pushed here have smaller keys, so they wait
        // for a later round.
        while (!heap.empty() && heap.front().key == m) {
            std::pop_heap(heap.begin(), heap.end(), below);
            HeapEntry e = heap.back();
            heap.pop_back();
            if (e.k == kDividend) {
                field.add_dividend(acc, e.j);
                // Entries with equal keys are the same monomial, so it does not matter which of
                // them sets m_exp last.
                m_exp = p.a[e.j].exp;
                if (e.j + 1 < p.a.size()) {
                    heap.push_back({p.a[e.j + 1].ord, kDividend, e.j + 1});
                    std::push_heap(heap.begin(), heap.end(), below);
                }
            } else {
                field.sub_product(acc, e.k, e.j);
                m_exp = q_exp[e.k] + p.d[e.j].exp;
                if (e.j + 1 < p.d.size()) {
                    heap.push_back({q_ord[e.k] + p.d[e.j + 1].ord, e.k, e.j + 1});
                    std::push_heap(heap.begin(), heap.end(), below);
                }
            }
        }
        // A zero sum means that the terms at m cancelled; it yields no quotient term and does not
        // count as a step.
        if (field.is_zero(acc)) continue;
        // The remainder's leading term: one more step.
        if (steps == max_steps) not_exact();
        ++steps;
        check_wall_clock();
        if (!p.lex.divides(lm.exp, m_exp)) not_exact();
        const std::uint64_t t_ord = m - lm.ord, t_exp = m_exp - lm.exp;
        // Checked before the term is recorded: adding the divisor's fieldwise maximum covers its
        // product with every divisor term, so the keys formed later need no check. The size test
        // keeps quotient indices distinct from kDividend.
        if (!p.ord.fits(t_ord + p.d_max.ord) || !p.lex.fits(t_exp + p.d_max.exp) || q_ord.size() + 1 >= kDividend)
            return Outcome::overflow;
        if (!field.push_quotient(acc)) return Outcome::inexact;
        q_ord.push_back(t_ord);
        q_exp.push_back(t_exp);
        // Starts at divisor term 1, since the product with the leading term is exactly the sum
        // just consumed. In (x^2 - 1)/(x - 1), the quotient term x queues only its product with
        // -1, which gives the sum 1 at x and so the quotient term 1; at the constant, -1 + 1
        // cancels and the heap is empty.
        if (p.d.size() > 1) {
            heap.push_back({t_ord + p.d[1].ord, static_cast<std::uint32_t>(q_ord.size() - 1), 1});
            std::push_heap(heap.begin(), heap.end(), below);
        }
    }
    return Outcome::exact;
}

// Exponents are recovered from the lex words, whatever order the division ran in; variables, order
// and parameter come from the dividend.
template <class Field>
Poly<Rational> quotient_poly(const Poly<Rational>& a, const PackedDivision& p, const Field& field,
                             const std::vector<std::uint64_t>& q_exp) {
    Poly<Rational>::TermList terms;
    terms.reserve(q_exp.size());
    for (std::size_t k = 0; k < q_exp.size(); ++k) {
        terms.push_back(Term<Rational>{Monomial(), field.quotient(k)});
        p.lex.unpack(q_exp[k], terms.back().exponents);
    }
    return Poly<Rational>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
}

// The division with coefficients in Field: the quotient; empty with
// `inexact` set when a quotient coefficient leaves the field, or on overflow.
template <class Field>
std::optional<Poly<Rational>> divide_in(const Poly<Rational>& a, const Poly<Rational>& d, const PackedDivision& p,
                                        const ResourceLimits& limits, bool& inexact) {
    Field field(a, d, p, limits);
    std::vector<std::uint64_t> q_exp;
    const Outcome outcome = divide(p, field, 1000 * limits.max_reduction_steps, q_exp);
    inexact = outcome == Outcome::inexact;
    if (outcome != Outcome::exact) return std::nullopt;
    return quotient_poly(a, p, field, q_exp);
}

}  // namespace

// An empty result from the first run with inexact unset means overflow, and the rationals would
// overflow at the same exponents, so it is returned at once. Errors thrown in either run pass
// straight through.
std::optional<Poly<Rational>> heap_exact_divide(const Poly<Rational>& a, const Poly<Rational>& d,
                                                const ResourceLimits& limits) {
    // Term positions are stored in 32 bits with the top value reserved as the dividend mark, so
    // longer operands are turned away before any narrowing.
    if (a.size() >= kDividend || d.size() >= kDividend) return std::nullopt;
    PackedDivision p;
    if (!pack_division(a, d, p)) return std::nullopt;
    bool inexact = false;
    if (auto q = divide_in<IntegerField>(a, d, p, limits, inexact)) return q;
    if (!inexact) return std::nullopt;
    // A quotient coefficient is not an integer, so the division is not exact;
    // the rational division decides which error it ends with.
    return divide_in<RationalField>(a, d, p, limits, inexact);
}

}  // namespace orvanel::poly_detail
