#include "poly/monomial.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <utility>

#include "kernel/memory_budget.h"

namespace orvanel {

namespace {

// A monomial of more variables than fit in place holds a vector of its own:
// with the term lists, these blocks are most of what a polynomial of many
// variables holds, so they go to the command's memory budget too. Each spilled
// monomial counts a fixed estimate (the vector and a dozen or so exponents,
// with the allocator's headers), gathered per thread and passed on a quarter
// of a megabyte at a time.
constexpr std::int64_t kSpilledMonomialBytes = 112;
constexpr std::int64_t kSpilledMonomialBatch = std::int64_t{1} << 18;

void count_spilled_monomial(std::int64_t sign) noexcept {
    thread_local std::int64_t pending = 0;
    pending += sign * kSpilledMonomialBytes;
    if (pending >= kSpilledMonomialBatch || pending <= -kSpilledMonomialBatch) {
        detail::charge_list_bytes(pending);
        pending = 0;
    }
}

}  // namespace

Monomial::Monomial(const std::vector<int>& exponents) : inline_{} {
    for (int e : exponents) push_back(e);
}

Monomial::Monomial(std::initializer_list<int> exponents) : inline_{} {
    for (int e : exponents) push_back(e);
}

Monomial::Monomial(const Monomial& other) : inline_{} {
    const int* d = other.data();
    const std::size_t n = other.size();
    if (n <= kInline) {  // the common case, copied in place without appending one by one
        for (std::size_t i = 0; i < n; ++i) inline_[i] = d[i];
        length_ = n;
        return;
    }
    // One block of the usual spill size, or of exactly n past it, rather than growth by
    // appending: a monomial of many variables is copied for every term of a product.
    spill_to_heap_reserve(std::max<std::size_t>(n, 12));
    heap_->assign(d, d + n);
    length_ = heap_->size();
}

// The inline exponents are copied whole, a fixed size the compiler copies without a call.
Monomial::Monomial(Monomial&& other) noexcept : length_(other.length_), heap_(other.heap_), inline_{} {
    if (!heap_) std::memcpy(inline_, other.inline_, sizeof inline_);
    other.heap_ = nullptr;
    other.length_ = 0;
}

Monomial& Monomial::operator=(const Monomial& other) {
    if (this == &other) return *this;
    if (heap_) {
        // Keep the heap vector: once spilled, a vector stays on the heap.
        heap_->assign(other.data(), other.data() + other.size());
        length_ = heap_->size();
        return *this;
    }
    length_ = 0;
    const int* d = other.data();
    for (std::size_t i = 0; i < other.size(); ++i) push_back(d[i]);
    return *this;
}

Monomial& Monomial::operator=(Monomial&& other) noexcept {
    if (this == &other) return *this;
    if (heap_) {
        delete heap_;
        count_spilled_monomial(-1);
    }
    heap_ = other.heap_;
    length_ = other.length_;
    if (!heap_) std::memcpy(inline_, other.inline_, sizeof inline_);
    other.heap_ = nullptr;
    other.length_ = 0;
    return *this;
}

Monomial::~Monomial() {
    if (heap_) {
        delete heap_;
        count_spilled_monomial(-1);
    }
}

void Monomial::push_back(int e) {
    if (heap_) {
        heap_->push_back(e);
        length_ = heap_->size();
        return;
    }
    if (length_ < kInline) {
        inline_[length_++] = e;
        return;
    }
    spill_to_heap();
    heap_->push_back(e);
    length_ = heap_->size();
}

void Monomial::spill_to_heap() { spill_to_heap_reserve(12); }

void Monomial::spill_to_heap_reserve(std::size_t k) {
    if (heap_) {
        heap_->reserve(k);
        return;
    }
    auto* v = new std::vector<int>();
    v->reserve(std::max<std::size_t>(k, static_cast<std::size_t>(length_)));
    v->assign(inline_, inline_ + length_);
    heap_ = v;
    count_spilled_monomial(1);
    length_ = heap_->size();
}

void Monomial::resize(std::size_t k, int fill) {
    if (!heap_ && k <= kInline) {
        for (std::size_t i = static_cast<std::size_t>(length_); i < k; ++i) inline_[i] = fill;
        length_ = k;
        return;
    }
    if (!heap_) spill_to_heap_reserve(k);
    heap_->resize(k, fill);
    length_ = heap_->size();
}

uint32_t Monomial::total_degree() const noexcept {
    uint32_t s = 0;
    const int* d = data();
    for (std::size_t i = 0; i < size(); ++i) s += static_cast<uint32_t>(d[i]);
    return s;
}

bool Monomial::is_divisor_of(const Monomial& n) const noexcept {
    const std::size_t m = std::max(size(), n.size());
    for (std::size_t i = 0; i < m; ++i)
        if (static_cast<uint32_t>(get(i)) > static_cast<uint32_t>(n.get(i))) return false;
    return true;
}

bool operator==(const Monomial& a, const Monomial& b) noexcept {
    if (a.size() != b.size()) return false;
    return std::equal(a.data(), a.data() + a.size(), b.data());
}

Monomial operator*(const Monomial& m, const Monomial& n) {
    Monomial r(m);
    if (n.size() > r.size()) r.resize(n.size(), 0);
    int* d = r.data();
    const int* e = n.data();
    for (std::size_t i = 0; i < n.size(); ++i)
        d[i] = static_cast<int>(static_cast<uint32_t>(d[i]) + static_cast<uint32_t>(e[i]));
    return r;
}

Monomial operator/(const Monomial& m, const Monomial& n) {
    Monomial r(m);
    if (n.size() > r.size()) r.resize(n.size(), 0);
    int* d = r.data();
    const int* e = n.data();
    for (std::size_t i = 0; i < n.size(); ++i)
        d[i] = static_cast<int>(static_cast<uint32_t>(d[i]) - static_cast<uint32_t>(e[i]));
    return r;
}

namespace {

inline uint32_t at(const int* d, std::size_t len, std::size_t i) noexcept {
    return i < len ? static_cast<uint32_t>(d[i]) : 0u;
}

inline uint32_t sum_range(const int* d, std::size_t len, std::size_t from, std::size_t to) noexcept {
    uint32_t s = 0;
    for (std::size_t i = from; i < to && i < len; ++i) s += static_cast<uint32_t>(d[i]);
    return s;
}

// -1 when a is lex-smaller, 1 when larger, 0 when equal (zero-extended).
inline int lex_cmp(const int* a, std::size_t la, const int* b, std::size_t lb, std::size_t m) noexcept {
    for (std::size_t i = 0; i < m; ++i) {
        const uint32_t x = at(a, la, i), y = at(b, lb, i);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool monomial_lex_less(const Monomial& a, const Monomial& b) noexcept {
    return lex_cmp(a.data(), a.size(), b.data(), b.size(), std::max(a.size(), b.size())) < 0;
}

bool monomial_less(const MonomialOrder& order, const Monomial& a, const Monomial& b) noexcept {
    const int* da = a.data();
    const int* db = b.data();
    const std::size_t la = a.size(), lb = b.size();
    const std::size_t m = std::max(la, lb);
    switch (order.code) {
    case MonomialOrder::graded_lex: {
        const uint32_t ga = sum_range(da, la, 0, m), gb = sum_range(db, lb, 0, m);
        if (ga != gb) return ga < gb;
        return lex_cmp(da, la, db, lb, m) < 0;
    }
    case MonomialOrder::graded_reverse_lex: {
        const uint32_t ga = sum_range(da, la, 0, m), gb = sum_range(db, lb, 0, m);
        if (ga != gb) return ga < gb;
        for (std::size_t i = m; i-- > 0;) {
            const uint32_t x = at(da, la, i), y = at(db, lb, i);
            if (x != y) return x > y;
        }
        return false;
    }
    case MonomialOrder::reversed_lex:
        return lex_cmp(da, la, db, lb, m) > 0;
    case MonomialOrder::reversed_graded_lex: {
        const uint32_t ga = sum_range(da, la, 0, m), gb = sum_range(db, lb, 0, m);
        if (ga != gb) return ga > gb;
        return lex_cmp(da, la, db, lb, m) > 0;
    }
    case MonomialOrder::block: {
        const std::size_t k = std::min<std::size_t>(static_cast<uint32_t>(order.block_size), m);
        const uint32_t sa = sum_range(da, la, 0, k), sb = sum_range(db, lb, 0, k);
        if (sa != sb) return sa < sb;
        for (std::size_t i = k; i-- > 0;) {
            const uint32_t x = at(da, la, i), y = at(db, lb, i);
            if (x != y) return x > y;
        }
        if (k < m) {
            const uint32_t ta = sum_range(da, la, k, m), tb = sum_range(db, lb, k, m);
            if (ta != tb) return ta > tb;
            for (std::size_t i = k; i < m; ++i) {
                const uint32_t x = at(da, la, i), y = at(db, lb, i);
                if (x != y) return x > y;
            }
        }
        return false;
    }
    default:
        return lex_cmp(da, la, db, lb, m) < 0;
    }
}

}  // namespace orvanel
