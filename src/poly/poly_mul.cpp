#include "poly/poly_mul.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <future>
#include <numeric>
#include <optional>
#include <type_traits>
#include <thread>
#include <utility>

#include "kernel/thread_pool.h"
#include "poly/poly_detail.h"

namespace orvanel {

const PolyTuning& poly_tuning() {
    static const PolyTuning tuning{parallel_threshold_for(std::thread::hardware_concurrency())};
    return tuning;
}

std::size_t parallel_threshold_for(unsigned hardware_threads) noexcept {
    if (hardware_threads < 4) return 256;
    if (hardware_threads < 8) return 192;
    return 128;
}

std::vector<ChunkRange> product_chunk_ranges(std::size_t n, unsigned hardware_threads) {
    const std::size_t d = std::max<std::size_t>(hardware_threads, 2);
    const std::size_t chunk = std::max<std::size_t>(n / d, 1);
    std::vector<ChunkRange> ranges;
    for (std::size_t begin = 0; begin < n; begin += chunk) ranges.push_back({begin, std::min(begin + chunk, n)});
    return ranges;
}

template <class C>
Poly<C> poly_mul_schoolbook(const Poly<C>& a, const Poly<C>& b) {
    Poly<C> r(a.variables(), a.order_code(), a.parameter());
    for (const auto& s : a.terms())
        for (const auto& t : b.terms())
            r.add_term(s.exponents * t.exponents, s.coefficient * t.coefficient);
    return r;
}

namespace {

// Up to this many term products, one sort of the collected products beats
// setting up packed keys and a hash table.
constexpr std::size_t kTinyProduct = 16;

// ---------------------------------------------------------------------------
// Coefficient kernels: each turns the factors' coefficients into integer-like
// inputs, accumulates products exactly and turns the sums back.

// Rationals: a = A / La and b = B / Lb with integer A, B; the product is
// (A * B) / (La * Lb), summed with mpz_addmul and reduced once per term.
struct RationalKernel {
    using Coeff = Rational;
    using Acc = mpz_class;
    std::vector<mpz_class> store_a, store_b;
    std::vector<mpz_srcptr> in_a, in_b;
    mpz_class den = 1;

    static void scale(const Poly<Rational>& p, std::vector<mpz_class>& store, std::vector<mpz_srcptr>& in,
                      mpz_class& l) {
        l = 1;
        for (const auto& t : p.terms())
            if (!t.coefficient.is_integer()) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), t.coefficient.den().get_mpz_t());
        in.reserve(p.size());
        if (l == 1) {
            for (const auto& t : p.terms()) in.push_back(t.coefficient.num().get_mpz_t());
            return;
        }
        store.reserve(p.size());
        for (const auto& t : p.terms()) {
            mpz_class v;
            mpz_divexact(v.get_mpz_t(), l.get_mpz_t(), t.coefficient.den().get_mpz_t());
            v *= t.coefficient.num();
            store.push_back(std::move(v));
        }
        for (const auto& v : store) in.push_back(v.get_mpz_t());
    }

    bool prepare(const Poly<Rational>& a, const Poly<Rational>& b) {
        mpz_class la, lb;
        scale(a, store_a, in_a, la);
        scale(b, store_b, in_b, lb);
        den = la * lb;
        return true;
    }
    void addmul(Acc& acc, std::size_t i, std::size_t j) const {
        mpz_addmul(acc.get_mpz_t(), in_a[i], in_b[j]);
    }
    static void add(Acc& acc, const Acc& x) { acc += x; }
    static bool is_zero(const Acc& acc) { return sgn(acc) == 0; }
    Rational finish(Acc&& acc) const { return Rational(std::move(acc), den); }
};

struct IntegerKernel {
    using Coeff = mpz_class;
    using Acc = mpz_class;
    std::vector<mpz_srcptr> in_a, in_b;
    mpz_class den = 1;

    bool prepare(const Poly<mpz_class>& a, const Poly<mpz_class>& b) {
        for (const auto& t : a.terms()) in_a.push_back(t.coefficient.get_mpz_t());
        for (const auto& t : b.terms()) in_b.push_back(t.coefficient.get_mpz_t());
        return true;
    }
    void addmul(Acc& acc, std::size_t i, std::size_t j) const { mpz_addmul(acc.get_mpz_t(), in_a[i], in_b[j]); }
    static void add(Acc& acc, const Acc& x) { acc += x; }
    static bool is_zero(const Acc& acc) { return sgn(acc) == 0; }
    mpz_class finish(Acc&& acc) const { return std::move(acc); }
};

// Integer inputs of at most 62 bits whose sums provably fit in 127 bits: every
// output term receives at most min(|a|, |b|) products, so the bound is
// bits(a) + bits(b) + bit_width(min(|a|, |b|)) <= 125.
template <class C>
struct SmallKernel {
    using Coeff = C;
    using Acc = __int128;
    std::vector<std::int64_t> in_a, in_b;
    mpz_class den = 1;

    template <class Big>
    bool prepare(const Big& big) {
        const auto bits = [](const std::vector<mpz_srcptr>& in) {
            std::size_t b = 0;
            for (auto z : in) {
                if (mpz_size(z) > 1) return std::size_t{64};
                b = std::max(b, mpz_sizeinbase(z, 2));
            }
            return b;
        };
        const std::size_t ba = bits(big.in_a), bb = bits(big.in_b);
        const std::size_t count = std::min(big.in_a.size(), big.in_b.size());
        if (ba > 62 || bb > 62 || ba + bb + std::bit_width(count) > 125) return false;
        in_a.reserve(big.in_a.size());
        in_b.reserve(big.in_b.size());
        for (auto z : big.in_a) in_a.push_back(mpz_get_si(z));
        for (auto z : big.in_b) in_b.push_back(mpz_get_si(z));
        den = big.den;
        return true;
    }
    void addmul(Acc& acc, std::size_t i, std::size_t j) const { acc += static_cast<Acc>(in_a[i]) * in_b[j]; }
    static void add(Acc& acc, const Acc& x) { acc += x; }
    static bool is_zero(const Acc& acc) { return acc == 0; }
    C finish(Acc&& acc) const {
        const bool negative = acc < 0;
        const unsigned __int128 mag = negative ? -static_cast<unsigned __int128>(acc) : static_cast<unsigned __int128>(acc);
        const std::uint64_t words[2] = {static_cast<std::uint64_t>(mag), static_cast<std::uint64_t>(mag >> 64)};
        mpz_class z;
        mpz_import(z.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, words);
        if (negative) z = -z;
        if constexpr (std::is_same_v<C, Rational>)
            return Rational(std::move(z), den);
        else
            return z;
    }
};

// Residues of one common modulus m: products summed in 128 bits (reduced first
// when m exceeds 2^32), one reduction per term.
struct ModularKernel {
    using Coeff = ModularIntRT;
    using Acc = unsigned __int128;
    std::vector<std::uint64_t> in_a, in_b;
    std::uint64_t m = 2;
    bool reduce_products = false;

    bool prepare(const Poly<ModularIntRT>& a, const Poly<ModularIntRT>& b) {
        m = static_cast<std::uint64_t>(a.terms().front().coefficient.modulus);
        for (const auto* p : {&a, &b})
            for (const auto& t : p->terms())
                if (static_cast<std::uint64_t>(t.coefficient.modulus) != m || t.coefficient.value < 0) return false;
        reduce_products = m > (std::uint64_t{1} << 32);
        for (const auto& t : a.terms()) in_a.push_back(static_cast<std::uint64_t>(t.coefficient.value));
        for (const auto& t : b.terms()) in_b.push_back(static_cast<std::uint64_t>(t.coefficient.value));
        return true;
    }
    void addmul(Acc& acc, std::size_t i, std::size_t j) const {
        const Acc p = static_cast<Acc>(in_a[i]) * in_b[j];
        acc += reduce_products ? p % m : p;
    }
    void add(Acc& acc, const Acc& x) const { acc = (acc % m) + (x % m); }
    bool is_zero(const Acc& acc) const { return acc % m == 0; }
    ModularIntRT finish(Acc&& acc) const {
        ModularIntRT c;
        c.modulus = static_cast<std::int64_t>(m);
        c.value = static_cast<std::int64_t>(acc % m);
        return c;
    }
};

template <class C>
struct KernelFor;
template <>
struct KernelFor<Rational> {
    using type = RationalKernel;
};
template <>
struct KernelFor<mpz_class> {
    using type = IntegerKernel;
};
template <>
struct KernelFor<ModularIntRT> {
    using type = ModularKernel;
};

// A partial product: sorted distinct packed keys with their accumulated sums.
template <class Acc>
struct Partial {
    std::vector<std::uint64_t> keys;
    std::vector<Acc> sums;
};

// Open-addressing table from packed key to accumulator index.
class KeyTable {
public:
    explicit KeyTable(std::size_t expected) {
        std::size_t cap = 64;
        while (cap < 2 * expected && cap < (std::size_t{1} << 22)) cap <<= 1;
        reset(cap);
    }
    // Index of key in keys_, inserting it (with index keys.size()) when absent.
    std::uint32_t find_or_insert(std::uint64_t key, std::vector<std::uint64_t>& keys) {
        std::size_t h = hash(key);
        for (;;) {
            const std::uint32_t s = slots_[h];
            if (s == kEmpty) break;
            if (keys[s] == key) return s;
            h = (h + 1) & mask_;
        }
        const auto idx = static_cast<std::uint32_t>(keys.size());
        slots_[h] = idx;
        keys.push_back(key);
        if (2 * keys.size() > slots_.size()) grow(keys);
        return idx;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    std::size_t hash(std::uint64_t key) const noexcept {
        return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> shift_);
    }
    void reset(std::size_t cap) {
        slots_.assign(cap, kEmpty);
        mask_ = cap - 1;
        shift_ = 64 - std::countr_zero(cap);
    }
    void grow(const std::vector<std::uint64_t>& keys) {
        reset(slots_.size() * 2);
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            std::size_t h = hash(keys[i]);
            while (slots_[h] != kEmpty) h = (h + 1) & mask_;
            slots_[h] = i;
        }
    }
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
    int shift_ = 0;
};

// Field widths hold the largest exponent sum of each position, position 0 most
// significant, so lex order is key order and key sums never carry.
struct KeyLayout {
    std::vector<unsigned> shifts;
    std::vector<std::uint64_t> masks;

    template <class C>
    bool build(const Poly<C>& a, const Poly<C>& b) {
        const std::size_t n = a.num_variables();
        std::vector<std::uint64_t> max_a(n, 0), max_b(n, 0);
        // a and b may be the same polynomial.
        const auto widest = [n](const Poly<C>& p, std::vector<std::uint64_t>& mx) {
            for (const auto& t : p.terms()) {
                if (t.exponents.size() != n) return false;
                for (std::size_t v = 0; v < n; ++v)
                    mx[v] = std::max<std::uint64_t>(mx[v], static_cast<std::uint32_t>(t.exponents[v]));
            }
            return true;
        };
        if (!widest(a, max_a) || !widest(b, max_b)) return false;
        shifts.assign(n, 0);
        masks.assign(n, 0);
        unsigned total = 0;
        for (std::size_t v = n; v-- > 0;) {
            const std::uint64_t s = max_a[v] + max_b[v];
            if (s > 0x7fffffffull) return false;
            const auto bits = static_cast<unsigned>(std::bit_width(s));
            shifts[v] = total;
            masks[v] = bits == 0 ? 0 : (std::uint64_t{1} << bits) - 1;
            total += bits;
            if (total > 64) return false;
        }
        return true;
    }
    std::uint64_t pack(const Monomial& m) const noexcept {
        std::uint64_t key = 0;
        for (std::size_t v = 0; v < shifts.size(); ++v)
            key |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(m[v])) << shifts[v];
        return key;
    }
};

// Everything one product needs, shared read-only by its chunk tasks.
template <class C, class Kernel>
class ProductPlan {
public:
    using Acc = typename Kernel::Acc;

    ProductPlan(const Poly<C>& a, const Poly<C>& b, KeyLayout layout, Kernel kernel)
        : a_(a), kernel_(std::move(kernel)), layout_(std::move(layout)) {
        keys_a_.reserve(a.size());
        keys_b_.reserve(b.size());
        for (const auto& t : a.terms()) keys_a_.push_back(layout_.pack(t.exponents));
        for (const auto& t : b.terms()) keys_b_.push_back(layout_.pack(t.exponents));
    }

    // Sum of the products of a's terms [begin, end) with all of b's terms.
    Partial<Acc> run(std::size_t begin, std::size_t end) const {
        std::vector<std::uint64_t> keys;
        std::vector<Acc> sums;
        const std::size_t nb = keys_b_.size();
        KeyTable table(std::min<std::size_t>((end - begin) * nb, std::size_t{1} << 16));
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint64_t ka = keys_a_[i];
            for (std::size_t j = 0; j < nb; ++j) {
                const std::uint32_t idx = table.find_or_insert(ka + keys_b_[j], keys);
                if (idx == sums.size()) sums.emplace_back();
                kernel_.addmul(sums[idx], i, j);
            }
        }
        std::vector<std::uint32_t> order(keys.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return keys[x] < keys[y]; });
        Partial<Acc> out;
        out.keys.reserve(keys.size());
        out.sums.reserve(keys.size());
        for (std::uint32_t k : order) {
            out.keys.push_back(keys[k]);
            out.sums.push_back(std::move(sums[k]));
        }
        return out;
    }

    // into = into + p, both sorted.
    void merge(Partial<Acc>& into, Partial<Acc>&& p) const {
        if (into.keys.empty()) {
            into = std::move(p);
            return;
        }
        Partial<Acc> out;
        out.keys.reserve(into.keys.size() + p.keys.size());
        out.sums.reserve(into.keys.size() + p.keys.size());
        std::size_t i = 0, j = 0;
        while (i < into.keys.size() || j < p.keys.size()) {
            if (j == p.keys.size() || (i < into.keys.size() && into.keys[i] < p.keys[j])) {
                out.keys.push_back(into.keys[i]);
                out.sums.push_back(std::move(into.sums[i++]));
            } else if (i == into.keys.size() || p.keys[j] < into.keys[i]) {
                out.keys.push_back(p.keys[j]);
                out.sums.push_back(std::move(p.sums[j++]));
            } else {
                kernel_.add(into.sums[i], p.sums[j++]);
                out.keys.push_back(into.keys[i]);
                out.sums.push_back(std::move(into.sums[i++]));
            }
        }
        into = std::move(out);
    }

    Poly<C> finish(Partial<Acc>&& p) const {
        typename Poly<C>::TermList terms;
        terms.reserve(p.keys.size());
        const std::size_t n = layout_.shifts.size();
        for (std::size_t k = 0; k < p.keys.size(); ++k) {
            if (kernel_.is_zero(p.sums[k])) continue;
            Monomial m;
            m.resize(n, 0);
            for (std::size_t v = 0; v < n; ++v)
                m.set(v, static_cast<int>((p.keys[k] >> layout_.shifts[v]) & layout_.masks[v]));
            terms.push_back(Term<C>{std::move(m), kernel_.finish(std::move(p.sums[k]))});
        }
        return Poly<C>::from_sorted_terms(a_.variables(), a_.order_code(), a_.parameter(), std::move(terms));
    }

private:
    const Poly<C>& a_;
    Kernel kernel_;
    KeyLayout layout_;
    std::vector<std::uint64_t> keys_a_, keys_b_;
};

// Calls fn(plan) with the packed plan of the fastest kernel that applies; an
// empty result when exponents do not pack into 64 bits or residues mix moduli.
template <class C, class Fn>
std::optional<Poly<C>> with_packed_plan(const Poly<C>& a, const Poly<C>& b, Fn&& fn) {
    KeyLayout layout;
    if (!layout.build(a, b)) return std::nullopt;
    using Big = typename KernelFor<C>::type;
    Big big;
    if (!big.prepare(a, b)) return std::nullopt;
    if constexpr (!std::is_same_v<C, ModularIntRT>) {
        SmallKernel<C> small;
        if (small.prepare(big)) return fn(ProductPlan<C, SmallKernel<C>>(a, b, std::move(layout), std::move(small)));
    }
    return fn(ProductPlan<C, Big>(a, b, std::move(layout), std::move(big)));
}

// Product of a's terms [begin, end) with b without packing: row blocks are
// collected, sorted and merged once each, then added up in order. Equal vectors
// meet in the order of the term-by-term product, so even residues of mixed
// moduli merge exactly as there.
template <class C>
Poly<C> generic_rows(const Poly<C>& a, const Poly<C>& b, std::size_t begin, std::size_t end) {
    constexpr std::size_t kBlockProducts = std::size_t{1} << 15;
    const std::size_t rows = std::max<std::size_t>(1, kBlockProducts / std::max<std::size_t>(b.size(), 1));
    Poly<C> acc(a.variables(), a.order_code(), a.parameter());
    for (std::size_t r0 = begin; r0 < end; r0 += rows) {
        typename Poly<C>::TermList terms;
        const std::size_t r1 = std::min(end, r0 + rows);
        terms.reserve((r1 - r0) * b.size());
        for (std::size_t i = r0; i < r1; ++i)
            for (const auto& t : b.terms())
                terms.push_back(Term<C>{a.terms()[i].exponents * t.exponents, a.terms()[i].coefficient * t.coefficient});
        auto block = Poly<C>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
        acc = acc.is_zero() ? std::move(block) : acc + block;
    }
    return acc;
}

template <class C>
void note_modulus(const Poly<C>&) {}
void note_modulus(const Poly<ModularIntRT>& a) {
    if (!a.is_zero()) ModularIntRT::current_modulus() = a.terms().back().coefficient.modulus;
}

template <class C>
Poly<C> empty_product(const Poly<C>& a) {
    return Poly<C>(a.variables(), a.order_code(), a.parameter());
}

// One factor with a single term: the rows are already sorted.
template <class C>
Poly<C> monomial_times(const Poly<C>& a, const Poly<C>& b) {
    typename Poly<C>::TermList terms;
    const bool a_single = a.size() == 1;
    const auto& single = a_single ? a.terms()[0] : b.terms()[0];
    const auto& many = a_single ? b : a;
    terms.reserve(many.size());
    for (const auto& t : many.terms()) {
        C c = a_single ? single.coefficient * t.coefficient : t.coefficient * single.coefficient;
        if (RingTraits<C>::is_zero(c)) continue;
        terms.push_back(Term<C>{a_single ? single.exponents * t.exponents : t.exponents * single.exponents, std::move(c)});
    }
    // Products keep lex order when every vector has the same length; otherwise sort.
    bool sorted = true;
    for (std::size_t i = 1; i < terms.size() && sorted; ++i)
        sorted = monomial_lex_less(terms[i - 1].exponents, terms[i].exponents);
    if (sorted) return Poly<C>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
    return Poly<C>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
}

}  // namespace

template <class C>
Poly<C> poly_product_chunk(const Poly<C>& a, const Poly<C>& b, std::size_t begin, std::size_t end) {
    if (begin >= end || b.is_zero()) return empty_product(a);
    auto packed = with_packed_plan(a, b, [&](const auto& plan) { return plan.finish(plan.run(begin, end)); });
    Poly<C> r = packed ? std::move(*packed) : generic_rows(a, b, begin, end);
    note_modulus(a);
    return r;
}

template <class C>
Poly<C> poly_mul_serial(const Poly<C>& a, const Poly<C>& b) {
    if (a.is_zero() || b.is_zero()) return empty_product(a);
    Poly<C> r;
    if (a.size() == 1 || b.size() == 1) {
        r = monomial_times(a, b);
    } else if (a.size() * b.size() <= kTinyProduct) {
        r = generic_rows(a, b, 0, a.size());
    } else {
        auto packed = with_packed_plan(a, b, [&](const auto& plan) { return plan.finish(plan.run(0, a.size())); });
        r = packed ? std::move(*packed) : generic_rows(a, b, 0, a.size());
    }
    note_modulus(a);
    return r;
}

template <class C>
Poly<C> poly_mul_parallel(const Poly<C>& a, const Poly<C>& b, unsigned hardware_threads) {
    if (a.is_zero() || b.is_zero()) return empty_product(a);
    const auto ranges = product_chunk_ranges(a.size(), hardware_threads);
    ThreadPool& pool = thread_pool();
    const std::int64_t modulus = ModularIntRT::current_modulus();
    std::exception_ptr failure;
    auto packed = with_packed_plan(a, b, [&](const auto& plan) {
        using Acc = typename std::decay_t<decltype(plan)>::Acc;
        std::vector<std::future<Partial<Acc>>> futures;
        futures.reserve(ranges.size());
        for (const auto& rg : ranges)
            futures.push_back(pool.submit([&plan, rg, modulus] {
                ModularIntRT::current_modulus() = modulus;
                return plan.run(rg.begin, rg.end);
            }));
        Partial<Acc> total;
        // Every future is waited for, so no task outlives a, b or the plan.
        for (auto& f : futures) {
            try {
                Partial<Acc> p = pool.wait(f);
                if (!failure) plan.merge(total, std::move(p));
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
        return plan.finish(std::move(total));
    });
    Poly<C> r;
    if (packed) {
        r = std::move(*packed);
    } else {
        std::vector<std::future<Poly<C>>> futures;
        futures.reserve(ranges.size());
        for (const auto& rg : ranges)
            futures.push_back(pool.submit([&a, &b, rg] { return generic_rows(a, b, rg.begin, rg.end); }));
        Poly<C> total = empty_product(a);
        for (auto& f : futures) {
            try {
                Poly<C> p = pool.wait(f);
                if (!failure) total = total + p;
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
        r = std::move(total);
    }
    note_modulus(a);
    return r;
}

template <class C>
Poly<C> operator*(const Poly<C>& a, const Poly<C>& b) {
    if (a.variables() != b.variables()) {
        const auto u = union_variables(a, b);
        return a.with_variables(u) * b.with_variables(u);
    }
    const std::size_t t = poly_tuning().parallel_threshold;
    if (a.size() < t || b.size() < t) return poly_mul_serial(a, b);
    return poly_mul_parallel(a, b, std::thread::hardware_concurrency());
}

#define ORVANEL_POLY_MUL_INSTANTIATE(C)                                          \
    template Poly<C> poly_mul_schoolbook(const Poly<C>&, const Poly<C>&);        \
    template Poly<C> poly_product_chunk(const Poly<C>&, const Poly<C>&, std::size_t, std::size_t); \
    template Poly<C> poly_mul_serial(const Poly<C>&, const Poly<C>&);            \
    template Poly<C> poly_mul_parallel(const Poly<C>&, const Poly<C>&, unsigned); \
    template Poly<C> operator*(const Poly<C>&, const Poly<C>&);

ORVANEL_POLY_MUL_INSTANTIATE(Rational)
ORVANEL_POLY_MUL_INSTANTIATE(mpz_class)
ORVANEL_POLY_MUL_INSTANTIATE(ModularIntRT)

#undef ORVANEL_POLY_MUL_INSTANTIATE

}  // namespace orvanel
