#include "poly/chunked_product.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "kernel/thread_pool.h"
#include "kernel/wall_clock.h"
#include "poly/kronecker.h"
#include "poly/packed_exponents.h"
#include "poly/term_emplace.h"

namespace orvanel::poly_detail {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// The output is treated as dense when its key range is at most this many
// times the number of term products.
constexpr std::uint64_t kDenseRatio = 4;
// Dense products with at most this many possible terms reserve them all first.
constexpr std::uint64_t kReserveFirst = 4096;
// Term products of words between two polls of the clock (tens of microseconds).
constexpr std::size_t kProductsPerPoll = std::size_t{1} << 16;

// ---------------------------------------------------------------------------
// Memory.

// Asks the system to back the whole 2 MiB pages inside [p, p + bytes) with
// huge pages: a large output is then faulted in by a few faults instead of one
// per 4 KiB page, which dominates a first product in a fresh process. Only a
// hint; blocks under 8 MiB are left alone.
void prefer_huge_pages(void* p, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    if (bytes < 4 * kHuge) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// ---------------------------------------------------------------------------
// Integer helpers.

void set_i128(mpz_ptr z, i128 v) {
    const bool negative = v < 0;
    const u128 mag = negative ? -static_cast<u128>(v) : static_cast<u128>(v);
    const auto lo = static_cast<std::uint64_t>(mag), hi = static_cast<std::uint64_t>(mag >> 64);
    const mp_size_t n = hi != 0 ? 2 : lo != 0 ? 1 : 0;
    mp_ptr d = mpz_limbs_write(z, 2);
    d[0] = lo;
    d[1] = hi;
    mpz_limbs_finish(z, negative ? -n : n);
}

// Two's-complement 192-bit accumulator.
struct Acc192 {
    std::uint64_t w[3] = {0, 0, 0};
};

void set_acc192(mpz_ptr z, const Acc192& a) {
    std::uint64_t w[3] = {a.w[0], a.w[1], a.w[2]};
    const bool negative = (w[2] >> 63) != 0;
    if (negative) {  // magnitude = ~w + 1
        std::uint64_t carry = 1;
        for (auto& x : w) {
            x = ~x + carry;
            carry = carry && x == 0;
        }
    }
    mp_size_t n = 3;
    while (n > 0 && w[n - 1] == 0) --n;
    mp_ptr d = mpz_limbs_write(z, 3);
    d[0] = w[0];
    d[1] = w[1];
    d[2] = w[2];
    mpz_limbs_finish(z, negative ? -n : n);
}

bool word_value(mpz_srcptr z, std::int64_t& out) {
    const int size = z->_mp_size;
    if (size == 0) {
        out = 0;
        return true;
    }
    if (size > 1 || size < -1 || (z->_mp_d[0] >> 63) != 0) return false;
    const auto m = static_cast<std::int64_t>(z->_mp_d[0]);
    out = size < 0 ? -m : m;
    return true;
}

// ---------------------------------------------------------------------------
// Coefficients as integers: fractions scaled to a common denominator.

struct IntegerInputs {
    std::vector<mpz_srcptr> a, b;
    std::vector<mpz_class> store_a, store_b;  // scaled values when needed
    mpz_class den = 1;                         // product of the two scalings
};

void scale_rationals(const Poly<Rational>& p, std::vector<mpz_srcptr>& in, std::vector<mpz_class>& store,
                     mpz_class& l) {
    l = 1;
    for (const auto& t : p.terms())
        if (!t.coefficient.is_integer()) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), t.coefficient.den().get_mpz_t());
    in.reserve(p.size());
    if (l == 1) {
        for (const auto& t : p.terms()) in.push_back(t.coefficient.num().get_mpz_t());
        return;
    }
    store.resize(p.size());
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Rational& c = p.terms()[k].coefficient;
        mpz_divexact(store[k].get_mpz_t(), l.get_mpz_t(), c.den().get_mpz_t());
        store[k] *= c.num();
        in.push_back(store[k].get_mpz_t());
    }
}

void integer_inputs(const Poly<Rational>& a, const Poly<Rational>& b, IntegerInputs& in) {
    mpz_class la, lb;
    scale_rationals(a, in.a, in.store_a, la);
    scale_rationals(b, in.b, in.store_b, lb);
    in.den = la * lb;
}

void integer_inputs(const Poly<mpz_class>& a, const Poly<mpz_class>& b, IntegerInputs& in) {
    for (const auto& t : a.terms()) in.a.push_back(t.coefficient.get_mpz_t());
    for (const auto& t : b.terms()) in.b.push_back(t.coefficient.get_mpz_t());
}

template <class C>
C integer_result(mpz_class&& z, const mpz_class& den) {
    if constexpr (std::is_same_v<C, Rational>)
        return den == 1 ? Rational::from_integer(std::move(z)) : Rational(std::move(z), den);
    else
        return std::move(z);
}

// ---------------------------------------------------------------------------
// Kernels: how one term product is accumulated and how a sum becomes a
// coefficient. Each has Acc (zero-initialised means no product yet), row(i)
// (the outer factor's part, hoisted out of the inner loop), addmul, is_zero,
// clear and finish.

// Coefficients that fit in words, over a common denominator.
struct WordInputs {
    std::vector<std::int64_t> a, b;
    mpz_class den;
    struct Row {
        std::int64_t x;
        const std::int64_t* b;
    };
    Row row(std::size_t i) const { return {a[i], b.data()}; }
    static constexpr bool kCostlyProducts = false;
};

// Sums that provably fit in 63 bits: one multiply-add of words per product.
template <class C>
struct Word64Kernel : WordInputs {
    using Acc = std::int64_t;
    static void addmul(Acc& acc, const Row& r, std::size_t j) { acc += r.x * r.b[j]; }
    static bool is_zero(const Acc& acc) { return acc == 0; }
    static void clear(Acc& acc) { acc = 0; }
    C finish(const Acc& acc) const {
        if constexpr (std::is_same_v<C, Rational>)
            if (den == 1) return Rational::from_int64(acc);
        mpz_class z;
        set_i128(z.get_mpz_t(), acc);
        return integer_result<C>(std::move(z), den);
    }
};

template <class C>
struct Word128Kernel : WordInputs {
    using Acc = i128;
    static void addmul(Acc& acc, const Row& r, std::size_t j) { acc += static_cast<i128>(r.x) * r.b[j]; }
    static bool is_zero(const Acc& acc) { return acc == 0; }
    static void clear(Acc& acc) { acc = 0; }
    C finish(const Acc& acc) const {
        // An integer coefficient of one word needs no GMP integer (Rational
        // keeps it in place).
        if constexpr (std::is_same_v<C, Rational>)
            if (acc >= std::numeric_limits<std::int64_t>::min() && acc <= std::numeric_limits<std::int64_t>::max() &&
                den == 1)
                return Rational::from_int64(static_cast<std::int64_t>(acc));
        mpz_class z;
        set_i128(z.get_mpz_t(), acc);
        return integer_result<C>(std::move(z), den);
    }
};

template <class C>
struct Word192Kernel : WordInputs {
    using Acc = Acc192;
    static void addmul(Acc& acc, const Row& r, std::size_t j) {
        const i128 p = static_cast<i128>(r.x) * r.b[j];
        const auto lo = static_cast<std::uint64_t>(p), hi = static_cast<std::uint64_t>(static_cast<u128>(p) >> 64);
        const u128 s = static_cast<u128>(acc.w[0]) + lo;
        acc.w[0] = static_cast<std::uint64_t>(s);
        const u128 t = static_cast<u128>(acc.w[1]) + hi + static_cast<std::uint64_t>(s >> 64);
        acc.w[1] = static_cast<std::uint64_t>(t);
        acc.w[2] += static_cast<std::uint64_t>(t >> 64) + (p < 0 ? ~std::uint64_t{0} : 0);
    }
    static bool is_zero(const Acc& acc) { return (acc.w[0] | acc.w[1] | acc.w[2]) == 0; }
    static void clear(Acc& acc) { acc = Acc192{}; }
    C finish(const Acc& acc) const {
        mpz_class z;
        set_acc192(z.get_mpz_t(), acc);
        return integer_result<C>(std::move(z), den);
    }
};

template <class C>
struct BigKernel {
    using Acc = mpz_class;
    std::vector<mpz_srcptr> a, b;
    mpz_class den;
    // A product of integers of la and lb limbs costs about la * lb limb
    // products (less in GMP's subquadratic ranges): as many of those between
    // two polls of the clock as there are word products.
    std::size_t per_poll = 1;
    BigKernel(std::vector<mpz_srcptr> a_in, std::vector<mpz_srcptr> b_in, mpz_class den_in, std::size_t bits_a,
              std::size_t bits_b)
        : a(std::move(a_in)), b(std::move(b_in)), den(std::move(den_in)) {
        const double limbs = (static_cast<double>(bits_a) / 64.0 + 1.0) * (static_cast<double>(bits_b) / 64.0 + 1.0);
        per_poll = static_cast<std::size_t>(std::max(1.0, static_cast<double>(kProductsPerPoll) / limbs));
    }
    struct Row {
        mpz_srcptr x;
        const mpz_srcptr* b;
    };
    Row row(std::size_t i) const { return {a[i], b.data()}; }
    static constexpr bool kCostlyProducts = true;
    static void addmul(Acc& acc, const Row& r, std::size_t j) { mpz_addmul(acc.get_mpz_t(), r.x, r.b[j]); }
    static bool is_zero(const Acc& acc) { return sgn(acc) == 0; }
    static void clear(Acc& acc) { mpz_set_ui(acc.get_mpz_t(), 0); }
    C finish(const Acc& acc) const { return integer_result<C>(mpz_class(acc), den); }
};

// Residues of one modulus m: products summed in 128 bits, each reduced first
// when m exceeds 2^32 (every key receives fewer than 2^64 products).
struct ModularKernel {
    using Acc = u128;
    std::vector<std::uint64_t> a, b;
    std::uint64_t m = 2;
    bool reduce_products = false;
    struct Row {
        std::uint64_t x;
        const std::uint64_t* b;
        std::uint64_t m;
        bool reduce_products;
    };
    Row row(std::size_t i) const { return {a[i], b.data(), m, reduce_products}; }
    static constexpr bool kCostlyProducts = false;
    static void addmul(Acc& acc, const Row& r, std::size_t j) {
        const u128 p = static_cast<u128>(r.x) * r.b[j];
        acc += r.reduce_products ? p % r.m : p;
    }
    // Sums are reduced when a chunk is emitted , so a touched
    // accumulator that vanishes modulo m reads as zero there.
    static bool is_zero(const Acc& acc) { return acc == 0; }
    void reduce(Acc& acc) const { acc %= m; }
    static void clear(Acc& acc) { acc = 0; }
    ModularIntRT finish(const Acc& acc) const {
        ModularIntRT c;
        c.modulus = static_cast<std::int64_t>(m);
        c.value = static_cast<std::int64_t>(acc % m);
        return c;
    }
};

// ---------------------------------------------------------------------------
// Keys and chunks.

struct KeyedFactors {
    RadixKeys codec;
    // Ascending keys of the factors; kb carries four more entries, sentinels
    // ~0, which end every row's run (four, so that a loop taking four terms at
    // a time may look three past the first).
    std::vector<std::uint64_t> ka, kb;
    std::size_t nb = 0;
};

template <class C>
bool pack_factors(const Poly<C>& a, const Poly<C>& b, KeyedFactors& k) {
    const std::size_t n = a.num_variables();
    std::vector<std::uint64_t> max_a(n, 0), max_b(n, 0);
    const auto widest = [n](const Poly<C>& p, std::vector<std::uint64_t>& mx) {
        for (const auto& t : p.terms()) {
            if (t.exponents.size() != n) return false;
            const int* e = t.exponents.data();
            for (std::size_t v = 0; v < n; ++v) mx[v] = std::max<std::uint64_t>(mx[v], static_cast<std::uint32_t>(e[v]));
        }
        return true;
    };
    if (!widest(a, max_a) || !widest(b, max_b)) return false;
    // Row cursors are 32-bit.
    if (a.size() >= (std::size_t{1} << 32) || b.size() >= (std::size_t{1} << 32)) return false;
    std::vector<std::uint64_t> radices(n);
    for (std::size_t v = 0; v < n; ++v) radices[v] = max_a[v] + max_b[v] + 1;
    if (!k.codec.assign(radices)) return false;
    const auto keys = [&k](const Poly<C>& p, std::vector<std::uint64_t>& out) {
        out.reserve(p.size());
        for (const auto& t : p.terms()) {
            const std::uint64_t key = k.codec.pack(t.exponents);
            if (!out.empty() && out.back() >= key) return false;  // not in canonical order
            out.push_back(key);
        }
        return true;
    };
    if (!keys(a, k.ka) || !keys(b, k.kb)) return false;
    k.nb = k.kb.size();
    k.kb.insert(k.kb.end(), 4, ~std::uint64_t{0});
    return true;
}

// Open-addressing table from key to the index of its accumulator.
class KeyTable {
public:
    void reset(std::size_t expected) {
        std::size_t cap = 64;
        while (cap < 2 * expected) cap <<= 1;
        if (slots_.size() != cap) {
            slots_.assign(cap, kEmpty);
            shift_ = 64 - std::countr_zero(cap);
        } else {
            std::fill(slots_.begin(), slots_.end(), kEmpty);
        }
        mask_ = cap - 1;
    }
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
    void grow(const std::vector<std::uint64_t>& keys) {
        const std::size_t cap = slots_.size() * 2;
        slots_.assign(cap, kEmpty);
        mask_ = cap - 1;
        shift_ = 64 - std::countr_zero(cap);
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

// The chunk bounds: chunk c holds the output keys [bounds[c], bounds[c + 1]).
struct ChunkPlan {
    bool dense = true;
    std::uint64_t width = 0;  // of a dense chunk
    std::vector<std::uint64_t> bounds;
    std::uint64_t products_per_chunk = 0;
};

ChunkPlan plan_chunks(const KeyedFactors& k, const ProductTuning& tuning) {
    ChunkPlan plan;
    const std::uint64_t chunk = std::max<std::uint64_t>(1, tuning.dense_chunk);
    const std::uint64_t kmin = k.ka.front() + k.kb.front();
    const std::uint64_t kmax = k.ka.back() + k.kb[k.nb - 1];
    const std::uint64_t width = kmax - kmin + 1;
    const std::uint64_t products = static_cast<std::uint64_t>(k.ka.size()) * k.nb;
    plan.dense = width / kDenseRatio <= products;
    // A small product gets an array of its own size, not a whole chunk's.
    plan.width = std::min(chunk, width);
    if (plan.dense) {
        for (std::uint64_t lo = kmin; lo <= kmax; lo += std::min(chunk, kmax - lo + 1)) {
            plan.bounds.push_back(lo);
            if (kmax - lo < chunk) break;
        }
        plan.bounds.push_back(kmax + 1);
        plan.products_per_chunk = products / (plan.bounds.size() - 1) + 1;
        return plan;
    }
    // Sparse: bounds at quantiles of a sample of product keys, so that chunks
    // hold about the same number of products.
    const std::uint64_t target = std::max<std::uint64_t>(tuning.sparse_chunk_products, 4 * k.ka.size());
    const std::uint64_t chunks = std::max<std::uint64_t>(1, products / target);
    plan.products_per_chunk = products / chunks + 1;
    plan.bounds.push_back(kmin);
    if (chunks > 1) {
        constexpr std::uint64_t kPerChunk = 16;
        const std::uint64_t samples = std::min(products, chunks * kPerChunk);
        std::vector<std::uint64_t> keys;
        keys.reserve(samples);
        std::uint64_t state = 0x9e3779b97f4a7c15ull;  // fixed seed: the same chunks every time
        for (std::uint64_t s = 0; s < samples; ++s) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const std::size_t i = static_cast<std::size_t>((state >> 33) % k.ka.size());
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const std::size_t j = static_cast<std::size_t>((state >> 33) % k.nb);
            keys.push_back(k.ka[i] + k.kb[j]);
        }
        std::sort(keys.begin(), keys.end());
        for (std::uint64_t c = 1; c < chunks; ++c) {
            const std::uint64_t key = keys[c * samples / chunks];
            if (key > plan.bounds.back()) plan.bounds.push_back(key);
        }
    }
    plan.bounds.push_back(kmax + 1);
    return plan;
}

// ---------------------------------------------------------------------------
// The engine: one run of consecutive chunks.

// Output of a run: ascending keys with their non-zero sums, kept in segments
// of bounded size so that growing never copies the whole output (and the
// memory comes from the heap rather than fresh pages). Word-size sums give
// their segments back to the thread's spares when the run's terms are made
// (up to kSpares of them, at most four and a half megabytes: the staging of a
// product of about 200000 terms, such as Fateman's with n = 20), so that a
// sequence of products does not allocate them again, nor make the allocator
// return that memory to the system and fault it in anew.
template <class Acc>
class PackedTerms {
public:
    struct Segment {
        std::vector<std::uint64_t> keys;
        std::vector<Acc> sums;
    };
    PackedTerms() = default;
    PackedTerms(const PackedTerms&) = delete;
    PackedTerms& operator=(const PackedTerms&) = delete;
    PackedTerms(PackedTerms&& o) noexcept : segments_(std::move(o.segments_)), size_(std::exchange(o.size_, 0)) {}
    PackedTerms& operator=(PackedTerms&& o) noexcept {
        if (this != &o) {
            release();
            segments_ = std::move(o.segments_);
            size_ = std::exchange(o.size_, 0);
        }
        return *this;
    }
    ~PackedTerms() { release(); }

    void push(std::uint64_t key, Acc&& sum) {
        if (segments_.empty() || segments_.back().keys.size() == segments_.back().keys.capacity()) add_segment();
        segments_.back().keys.push_back(key);
        segments_.back().sums.push_back(std::move(sum));
        ++size_;
    }
    std::size_t size() const noexcept { return size_; }
    const std::vector<Segment>& segments() const noexcept { return segments_; }

private:
    static constexpr std::size_t kSegment = 2048;
    static constexpr std::size_t kSpares = 96;
    static constexpr bool kKeepSpares = std::is_trivially_destructible_v<Acc>;

    // The thread's spares. Room for kSpares is reserved when the thread first
    // adds a segment; giving segments back never allocates (a thread that has
    // not reserved keeps nothing).
    static std::vector<Segment>& spares() {
        thread_local std::vector<Segment> kept;
        return kept;
    }

    void add_segment() {
        // Segments grow from 64 entries to kSegment, so that a small product
        // takes little memory.
        const std::size_t capacity = segments_.empty() ? 64 : std::min(kSegment, 2 * segments_.back().keys.capacity());
        if constexpr (kKeepSpares) {
            auto& kept = spares();
            if (kept.capacity() < kSpares) kept.reserve(kSpares);
            if (!kept.empty()) {
                segments_.push_back(std::move(kept.back()));
                kept.pop_back();
                segments_.back().keys.reserve(capacity);
                segments_.back().sums.reserve(capacity);
                return;
            }
        }
        segments_.emplace_back();
        segments_.back().keys.reserve(capacity);
        segments_.back().sums.reserve(capacity);
    }

    void release() noexcept {
        if constexpr (kKeepSpares) {
            if (!segments_.empty()) {
                auto& kept = spares();
                for (auto& seg : segments_) {
                    if (kept.size() == kept.capacity()) break;
                    seg.keys.clear();
                    seg.sums.clear();
                    kept.push_back(std::move(seg));
                }
            }
        }
        segments_.clear();
        size_ = 0;
    }

    std::vector<Segment> segments_;
    std::size_t size_ = 0;
};

// Builds a coefficient where a term is constructed, so that no Rational is
// moved.
template <class C, class Kernel>
struct FinishedSum {
    const Kernel& kernel;
    const typename Kernel::Acc& sum;
    operator C() const { return kernel.finish(sum); }
};

// Scratch of one run. Sequences of small products would otherwise allocate
// and free these for every product, and the allocator then gives its top
// memory back to the system and takes it again each time (two system calls
// and a flush of every thread's address translations). Word-size sums keep
// theirs per thread between products; GMP sums get fresh ones.
template <class Acc>
struct RunBuffers {
    std::vector<std::uint32_t> cursor;
    std::vector<Acc> acc;  // all zero between chunks
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> order;  // of a sparse chunk's keys
    KeyTable table;
    bool in_use = false;
    bool clean = true;  // false while a run that may leave sums behind is under way
};

template <class Acc>
class BufferLease {
public:
    BufferLease() {
        if constexpr (std::is_trivially_destructible_v<Acc>) {
            thread_local RunBuffers<Acc> kept;
            if (!kept.in_use) {
                kept.in_use = true;
                if (!kept.clean) std::fill(kept.acc.begin(), kept.acc.end(), Acc{});
                kept.clean = false;
                buf_ = &kept;
                return;
            }
        }
        own_ = std::make_unique<RunBuffers<Acc>>();
        buf_ = own_.get();
    }
    ~BufferLease() {
        if (own_) return;
        // Kept buffers stay below a few megabytes per thread.
        constexpr std::size_t kKeep = std::size_t{1} << 17;
        if (buf_->acc.capacity() > kKeep) std::vector<Acc>().swap(buf_->acc);
        if (buf_->keys.capacity() > kKeep) std::vector<std::uint64_t>().swap(buf_->keys);
        if (buf_->order.capacity() > kKeep) std::vector<std::uint32_t>().swap(buf_->order);
        if (buf_->cursor.capacity() > 4 * kKeep) std::vector<std::uint32_t>().swap(buf_->cursor);
        buf_->in_use = false;
    }
    BufferLease(const BufferLease&) = delete;
    BufferLease& operator=(const BufferLease&) = delete;
    RunBuffers<Acc>& get() noexcept { return *buf_; }
    // The run ended normally: every sum it touched is zero again.
    void finished() noexcept { buf_->clean = true; }

private:
    RunBuffers<Acc>* buf_ = nullptr;
    std::unique_ptr<RunBuffers<Acc>> own_;
};

template <class C, class Kernel>
class ChunkRunner {
public:
    using Acc = typename Kernel::Acc;

    ChunkRunner(const KeyedFactors& keys, const Kernel& kernel, const ChunkPlan& plan)
        : k_(keys), kernel_(kernel), plan_(plan) {}

    // The sums of chunks [c0, c1), appended to out in key order.
    void run(std::size_t c0, std::size_t c1, PackedTerms<Acc>& out) const {
        const auto& ka = k_.ka;
        const std::uint64_t* kb = k_.kb.data();
        const std::size_t na = ka.size(), nb = k_.nb;
        const std::uint64_t b_first = kb[0], b_last = kb[nb - 1];
        BufferLease<Acc> lease;
        RunBuffers<Acc>& buf = lease.get();
        // cursor[i]: the first term of b whose product with a_i is not below
        // the current chunk. The bound start - ka[i] falls as i grows, so the
        // cursors only step down: one binary search, then a walk over b.
        std::vector<std::uint32_t>& cursor = buf.cursor;
        cursor.resize(na);
        const std::uint64_t start = plan_.bounds[c0];
        std::size_t first = 0;
        for (; first < na && start > ka[first] + b_first; ++first) {
            const std::uint64_t bound = start - ka[first];
            std::size_t j = first == 0 ? static_cast<std::size_t>(std::lower_bound(kb, kb + nb, bound) - kb) : cursor[first - 1];
            while (j > 0 && kb[j - 1] >= bound) --j;
            cursor[first] = static_cast<std::uint32_t>(j);
        }
        std::fill(cursor.begin() + static_cast<std::ptrdiff_t>(first), cursor.end(), 0u);
        std::size_t i_lo = 0, i_hi = 0;
        // The clock is polled often enough that a run, a task of a parallel
        // product included, ends soon after the limit: for word products once
        // per block of rows of a dense chunk (a row holds at most its width of
        // them) and once per sparse chunk (which holds a bounded number of
        // them); for GMP products, whose cost grows with their sizes, after
        // every per_poll of them, a longer row stopping for the poll.
        const std::size_t rows_per_poll =
            static_cast<std::size_t>(std::max<std::uint64_t>(1, kProductsPerPoll / std::max<std::uint64_t>(plan_.width, 1)));
        std::size_t since_poll = 0;
        // The end of a row's next stretch of products: the chunk's limit for
        // word products, at most per_poll products on for GMP ones.
        const auto stretch_end = [&](std::size_t j, std::uint64_t limit) {
            if constexpr (Kernel::kCostlyProducts) return std::min(limit, kb[std::min(j + kernel_.per_poll, nb)]);
            else return limit;
        };
        // After a stretch of `products`: whether the row goes on (GMP products
        // only, polling the clock after every per_poll of them).
        const auto costly_stretch_done = [&](std::size_t products, bool row_done) {
            if constexpr (Kernel::kCostlyProducts) {
                since_poll += products;
                if (since_poll >= kernel_.per_poll) {
                    since_poll = 0;
                    check_wall_clock();
                }
                return !row_done;
            } else {
                (void)products;
                (void)row_done;
                return false;
            }
        };
        std::vector<Acc>& acc = buf.acc;
        std::vector<std::uint64_t>& keys = buf.keys;
        KeyTable& table = buf.table;
        if (plan_.dense && acc.size() < plan_.width) acc.resize(static_cast<std::size_t>(plan_.width));
        for (std::size_t c = c0; c < c1; ++c) {
            const std::uint64_t lo = plan_.bounds[c], hi = plan_.bounds[c + 1];
            while (i_hi < na && ka[i_hi] + b_first < hi) ++i_hi;
            while (i_lo < i_hi && ka[i_lo] + b_last < lo) ++i_lo;
            if (plan_.dense) {
                std::uint64_t touched_lo = ~std::uint64_t{0}, touched_hi = 0;
                Acc* slab = acc.data();
                for (std::size_t block = i_lo; block < i_hi; block += rows_per_poll) {
                    check_wall_clock();
                    const std::size_t block_end = std::min(i_hi, block + rows_per_poll);
                    for (std::size_t i = block; i < block_end; ++i) {
                        std::size_t j = cursor[i];
                        const std::uint64_t limit = hi - ka[i];
                        if (kb[j] >= limit) continue;  // the sentinel stops at nb
                        const std::uint64_t off = ka[i] - lo;  // wraps; off + kb[j] lies in [0, hi - lo)
                        const auto x = kernel_.row(i);
                        touched_lo = std::min(touched_lo, off + kb[j]);
                        for (;;) {
                            const std::uint64_t stop = stretch_end(j, limit);
                            const std::size_t j0 = j;
                            for (; kb[j + 3] < stop; j += 4) {
                                Kernel::addmul(slab[off + kb[j]], x, j);
                                Kernel::addmul(slab[off + kb[j + 1]], x, j + 1);
                                Kernel::addmul(slab[off + kb[j + 2]], x, j + 2);
                                Kernel::addmul(slab[off + kb[j + 3]], x, j + 3);
                            }
                            for (; kb[j] < stop; ++j) Kernel::addmul(slab[off + kb[j]], x, j);
                            if (!costly_stretch_done(j - j0, kb[j] >= limit)) break;
                        }
                        touched_hi = std::max(touched_hi, off + kb[j - 1]);
                        cursor[i] = static_cast<std::uint32_t>(j);
                    }
                }
                for (std::uint64_t s = touched_lo; s <= touched_hi && touched_lo != ~std::uint64_t{0}; ++s) {
                    reduce(acc[s]);
                    if (Kernel::is_zero(acc[s])) continue;
                    out.push(lo + s, std::move(acc[s]));
                    Kernel::clear(acc[s]);
                }
            } else {
                check_wall_clock();
                keys.clear();
                table.reset(static_cast<std::size_t>(plan_.products_per_chunk));
                std::size_t used = 0;
                for (std::size_t i = i_lo; i < i_hi; ++i) {
                    std::size_t j = cursor[i];
                    const std::uint64_t limit = hi - ka[i];
                    const auto x = kernel_.row(i);
                    for (;;) {
                        const std::uint64_t stop = stretch_end(j, limit);
                        const std::size_t j0 = j;
                        for (; kb[j] < stop; ++j) {
                            const std::uint32_t idx = table.find_or_insert(ka[i] + kb[j], keys);
                            if (idx == used) {
                                if (acc.size() <= idx) acc.resize(idx + 1);
                                ++used;
                            }
                            Kernel::addmul(acc[idx], x, j);
                        }
                        if (!costly_stretch_done(j - j0, kb[j] >= limit)) break;
                    }
                    cursor[i] = static_cast<std::uint32_t>(j);
                }
                std::vector<std::uint32_t>& order = buf.order;
                order.resize(used);
                std::iota(order.begin(), order.end(), 0u);
                std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return keys[x] < keys[y]; });
                for (std::uint32_t s : order) {
                    reduce(acc[s]);
                    if (!Kernel::is_zero(acc[s])) {
                        out.push(keys[s], std::move(acc[s]));
                    }
                    Kernel::clear(acc[s]);
                }
            }
        }
        lease.finished();
    }

    // Appends the terms of a run to out (capacity reserved by the caller).
    void convert(const PackedTerms<Acc>& p, typename Poly<C>::TermList& out) const {
        for (const auto& seg : p.segments())
            for (std::size_t t = 0; t < seg.keys.size(); ++t) {
                emplace_term(out, Monomial(), FinishedSum<C, Kernel>{kernel_, seg.sums[t]});
                k_.codec.unpack(seg.keys[t], out.back().exponents);
            }
    }
    // Writes the terms of a run over default-made terms starting at out.
    void convert_into(const PackedTerms<Acc>& p, Term<C>* out) const {
        for (const auto& seg : p.segments())
            for (std::size_t t = 0; t < seg.keys.size(); ++t, ++out) {
                k_.codec.unpack(seg.keys[t], out->exponents);
                out->coefficient = kernel_.finish(seg.sums[t]);
            }
    }

private:
    // Residue sums are brought into [0, m) before the zero test.
    void reduce(Acc& acc) const {
        if constexpr (requires { kernel_.reduce(acc); })
            if (!Kernel::is_zero(acc)) kernel_.reduce(acc);
    }

    const KeyedFactors& k_;
    const Kernel& kernel_;
    const ChunkPlan& plan_;
};

// Splits the chunks into runs with about the same number of products, judged
// from a sample of rows of the outer factor.
std::vector<std::size_t> run_bounds(const KeyedFactors& k, const ChunkPlan& plan, std::size_t runs) {
    const std::size_t chunks = plan.bounds.size() - 1;
    runs = std::min(runs, chunks);
    std::vector<std::size_t> cuts{0};
    if (runs <= 1) {
        cuts.push_back(chunks);
        return cuts;
    }
    std::vector<double> weight(chunks, 0.0);
    const std::size_t na = k.ka.size();
    const std::size_t step = std::max<std::size_t>(1, na / 256);
    for (std::size_t i = 0; i < na; i += step) {
        const std::uint64_t first = k.ka[i] + k.kb[0];
        std::size_t c = static_cast<std::size_t>(std::upper_bound(plan.bounds.begin(), plan.bounds.end(), first) - plan.bounds.begin()) - 1;
        const auto kb_end = k.kb.begin() + static_cast<std::ptrdiff_t>(k.nb);
        auto j = k.kb.begin();
        for (; c < chunks && j != kb_end; ++c) {
            const std::uint64_t hi = plan.bounds[c + 1];
            auto end = hi <= k.ka[i] ? j : std::lower_bound(j, kb_end, hi - k.ka[i]);
            weight[c] += static_cast<double>(end - j);
            j = end;
        }
    }
    double total = 0;
    for (double w : weight) total += w;
    double acc = 0;
    std::size_t next = 1;
    for (std::size_t c = 0; c < chunks && next < runs; ++c) {
        acc += weight[c];
        if (acc * static_cast<double>(runs) >= total * static_cast<double>(next)) {
            if (c + 1 > cuts.back()) cuts.push_back(c + 1);
            ++next;
        }
    }
    if (cuts.back() != chunks) cuts.push_back(chunks);
    return cuts;
}

// Runs job(0), ..., job(count - 1) as tasks on the worker pool and waits for
// all of them; the first exception is rethrown after every task has finished.
template <class Job>
void on_pool(std::size_t count, const Job& job) {
    ThreadPool& pool = thread_pool();
    std::vector<std::future<void>> futures;
    futures.reserve(count);
    for (std::size_t r = 0; r < count; ++r) futures.push_back(pool.submit([&job, r] { job(r); }));
    std::exception_ptr failure;
    for (auto& f : futures) {
        try {
            pool.wait(f);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

template <class C, class Kernel>
Poly<C> run_product(const Poly<C>& a, const KeyedFactors& keys, const Kernel& kernel, unsigned tasks,
                    const ProductTuning& tuning) {
    using Acc = typename Kernel::Acc;
    const ChunkPlan plan = plan_chunks(keys, tuning);
    const ChunkRunner<C, Kernel> runner(keys, kernel, plan);
    typename Poly<C>::TermList terms;
    const std::size_t chunks = plan.bounds.size() - 1;
    if (tasks <= 1 || chunks <= 1) {
        // A small dense product reserves its largest possible term list first,
        // below the staging memory; a sequence of such products then reuses the
        // same memory instead of the allocator returning it to the system after
        // each one (measured: two to five times faster at a thousand terms).
        const std::uint64_t bound = plan.bounds.back() - plan.bounds.front();
        if (plan.dense && bound <= kReserveFirst) terms.reserve(static_cast<std::size_t>(bound));
        PackedTerms<Acc> packed;
        runner.run(0, chunks, packed);
        terms.reserve(packed.size());
        prefer_huge_pages(terms.data(), terms.capacity() * sizeof(Term<C>));
        runner.convert(packed, terms);
    } else {
        // Several runs per worker, so that the pool can balance uneven ones.
        // The runs first compute their sums; the terms are then made in place
        // in the final list, in parallel too, so nothing is moved afterwards.
        const auto cuts = run_bounds(keys, plan, std::size_t{4} * tasks);
        const std::size_t runs = cuts.size() - 1;
        std::vector<PackedTerms<Acc>> packed(runs);
        const std::int64_t modulus = ModularIntRT::current_modulus();
        on_pool(runs, [&](std::size_t r) {
            ModularIntRT::current_modulus() = modulus;
            runner.run(cuts[r], cuts[r + 1], packed[r]);
        });
        std::vector<std::size_t> offset(runs + 1, 0);
        for (std::size_t r = 0; r < runs; ++r) offset[r + 1] = offset[r] + packed[r].size();
        terms.reserve(offset[runs]);
        prefer_huge_pages(terms.data(), terms.capacity() * sizeof(Term<C>));
        terms.resize(offset[runs]);
        on_pool(runs, [&](std::size_t r) {
            ModularIntRT::current_modulus() = modulus;
            runner.convert_into(packed[r], terms.data() + offset[r]);
            packed[r] = PackedTerms<Acc>{};
        });
    }
    return Poly<C>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
}

// The product by Kronecker substitution: keys (less the factors' smallest)
// are slots, so one GMP product of two integers yields every coefficient.
template <class C>
Poly<C> kronecker_product(const Poly<C>& a, const KeyedFactors& keys, const IntegerInputs& in) {
    const std::uint64_t base_a = keys.ka.front(), base_b = keys.kb.front();
    std::vector<std::uint64_t> sa(keys.ka.size()), sb(keys.nb);
    for (std::size_t i = 0; i < sa.size(); ++i) sa[i] = keys.ka[i] - base_a;
    for (std::size_t j = 0; j < sb.size(); ++j) sb[j] = keys.kb[j] - base_b;
    std::vector<mpz_class> digits = kronecker::multiply({sa.data(), in.a.data(), sa.size()}, {sb.data(), in.b.data(), sb.size()});
    std::size_t count = 0;
    for (const auto& d : digits) count += sgn(d) != 0;
    typename Poly<C>::TermList terms;
    terms.reserve(count);
    prefer_huge_pages(terms.data(), terms.capacity() * sizeof(Term<C>));
    for (std::size_t s = 0; s < digits.size(); ++s) {
        if (sgn(digits[s]) == 0) continue;
        emplace_term(terms, Monomial(), integer_result<C>(std::move(digits[s]), in.den));
        keys.codec.unpack(base_a + base_b + s, terms.back().exponents);
    }
    return Poly<C>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
}

// Estimated nanoseconds of the two methods: the chunked product pays per term
// product (a word multiply-add, or a GMP one), Kronecker substitution per limb
// of the packed integers (packing, reading back and GMP's product).
bool kronecker_is_cheaper(const KeyedFactors& keys, std::size_t bits_a, std::size_t bits_b, std::size_t sum_bits,
                          bool words) {
    const double slots = static_cast<double>(keys.ka.back() - keys.ka.front()) +
                         static_cast<double>(keys.kb[keys.nb - 1] - keys.kb.front()) + 1;
    const double limbs = std::ceil(static_cast<double>(sum_bits + 1) / 64.0);
    const double kron = 1000.0 + 40.0 * slots * limbs;
    const double products = static_cast<double>(keys.ka.size()) * static_cast<double>(keys.nb);
    const double per_product = words ? (sum_bits <= 126 ? 1.0 : 1.5)
                                     : 6.0 + 2.0 * std::ceil(static_cast<double>(bits_a) / 64.0) *
                                                 std::ceil(static_cast<double>(bits_b) / 64.0);
    return kron < products * per_product;
}

// Bits of a bound on every partial sum of a product of word coefficients. A
// coefficient of the product sums a_i * b_j over pairs whose keys add up to its
// key, so each j (and each i) appears at most once: every partial sum is at
// most max|a| * sum|b| in magnitude, and at most max|b| * sum|a|.
std::size_t word_sum_bits(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    const auto norms = [](const std::vector<std::int64_t>& v, std::uint64_t& max, u128& sum) {
        max = 0;
        sum = 0;
        for (const std::int64_t x : v) {
            const std::uint64_t m = x < 0 ? ~static_cast<std::uint64_t>(x) + 1 : static_cast<std::uint64_t>(x);
            max = std::max(max, m);
            sum += m;  // fewer than 2^32 terms of less than 2^63: no overflow
        }
    };
    const auto product_bits = [](std::uint64_t max, u128 sum) -> std::size_t {
        const auto hi = static_cast<std::uint64_t>(sum >> 64), lo = static_cast<std::uint64_t>(sum);
        if (hi != 0) return static_cast<std::size_t>(std::bit_width(max) + 64 + std::bit_width(hi));
        const u128 p = static_cast<u128>(max) * lo;
        const auto p_hi = static_cast<std::uint64_t>(p >> 64);
        return static_cast<std::size_t>(p_hi != 0 ? 64 + std::bit_width(p_hi) : std::bit_width(static_cast<std::uint64_t>(p)));
    };
    std::uint64_t max_a = 0, max_b = 0;
    u128 sum_a = 0, sum_b = 0;
    norms(a, max_a, sum_a);
    norms(b, max_b, sum_b);
    return std::min(product_bits(max_a, sum_b), product_bits(max_b, sum_a));
}

// The integer kernel the coefficient sizes allow: word inputs whose sums fit
// 64, 128 or 192 bits, GMP integers otherwise; or Kronecker substitution when the
// output is dense and that is cheaper.
template <class C>
Poly<C> integer_product(const Poly<C>& a, const KeyedFactors& keys, IntegerInputs& in, unsigned tasks,
                        const ProductTuning& tuning) {
    std::vector<std::int64_t> wa(in.a.size()), wb(in.b.size());
    bool words = true;
    std::size_t bits_a = 0, bits_b = 0;
    for (std::size_t i = 0; i < in.a.size(); ++i) {
        words = word_value(in.a[i], wa[i]) && words;
        bits_a = std::max(bits_a, mpz_sizeinbase(in.a[i], 2));
    }
    for (std::size_t j = 0; j < in.b.size(); ++j) {
        words = word_value(in.b[j], wb[j]) && words;
        bits_b = std::max(bits_b, mpz_sizeinbase(in.b[j], 2));
    }
    const std::size_t count = std::min(in.a.size(), in.b.size());
    const std::size_t bound = bits_a + bits_b + static_cast<std::size_t>(std::bit_width(count));
    using Method = ProductTuning::Method;
    if (tuning.method == Method::kronecker ||
        (tuning.method == Method::automatic && kronecker_is_cheaper(keys, bits_a, bits_b, bound, words)))
        return kronecker_product<C>(a, keys, in);
    const std::size_t sum_bits = words ? std::min(bound, word_sum_bits(wa, wb)) : bound;
    if (words && sum_bits <= 63) {
        Word64Kernel<C> kernel{{std::move(wa), std::move(wb), in.den}};
        return run_product<C>(a, keys, kernel, tasks, tuning);
    }
    if (words && sum_bits <= 126) {
        Word128Kernel<C> kernel{{std::move(wa), std::move(wb), in.den}};
        return run_product<C>(a, keys, kernel, tasks, tuning);
    }
    if (words && sum_bits <= 190) {
        Word192Kernel<C> kernel{{std::move(wa), std::move(wb), in.den}};
        return run_product<C>(a, keys, kernel, tasks, tuning);
    }
    BigKernel<C> kernel(in.a, in.b, in.den, bits_a, bits_b);
    return run_product<C>(a, keys, kernel, tasks, tuning);
}

// The factor with fewer terms drives the outer loop; the sum is symmetric, so
// swapping changes nothing but the cost.
template <class C>
bool outer_is_b(const Poly<C>& a, const Poly<C>& b) {
    return b.size() < a.size();
}

}  // namespace

template <class C>
std::optional<Poly<C>> chunked_product(const Poly<C>& a, const Poly<C>& b, unsigned tasks, const ProductTuning& tuning) {
    const bool swap = outer_is_b(a, b);
    const Poly<C>& x = swap ? b : a;
    const Poly<C>& y = swap ? a : b;
    KeyedFactors keys;
    if (!pack_factors(x, y, keys)) return std::nullopt;
    if constexpr (std::is_same_v<C, ModularIntRT>) {
        ModularKernel kernel;
        kernel.m = static_cast<std::uint64_t>(a.terms().front().coefficient.modulus);
        for (const auto* p : {&x, &y})
            for (const auto& t : p->terms())
                if (static_cast<std::uint64_t>(t.coefficient.modulus) != kernel.m || t.coefficient.value < 0 ||
                    static_cast<std::uint64_t>(t.coefficient.value) >= kernel.m)
                    return std::nullopt;
        kernel.reduce_products = kernel.m > (std::uint64_t{1} << 32);
        for (const auto& t : x.terms()) kernel.a.push_back(static_cast<std::uint64_t>(t.coefficient.value));
        for (const auto& t : y.terms()) kernel.b.push_back(static_cast<std::uint64_t>(t.coefficient.value));
        return run_product<C>(a, keys, kernel, tasks, tuning);
    } else {
        IntegerInputs in;
        integer_inputs(x, y, in);
        return integer_product<C>(a, keys, in, tasks, tuning);
    }
}

template std::optional<Poly<Rational>> chunked_product(const Poly<Rational>&, const Poly<Rational>&, unsigned,
                                                       const ProductTuning&);
template std::optional<Poly<mpz_class>> chunked_product(const Poly<mpz_class>&, const Poly<mpz_class>&, unsigned,
                                                        const ProductTuning&);
template std::optional<Poly<ModularIntRT>> chunked_product(const Poly<ModularIntRT>&, const Poly<ModularIntRT>&,
                                                           unsigned, const ProductTuning&);

}  // namespace orvanel::poly_detail
