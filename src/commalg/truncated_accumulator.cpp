#include "commalg/truncated_accumulator.h"

#include <algorithm>
#include <new>

#include "groebner/modp_poly.h"

namespace orvanel::local_modp {

namespace {

/// Monomials of degree r in k variables, C(r + k - 1, k - 1), saturating at
/// UINT64_MAX.
std::uint64_t monomials_of_degree(std::size_t k, std::uint64_t r) {
    if (k == 0) return r == 0 ? 1 : 0;
    unsigned __int128 c = 1;
    for (std::uint64_t i = 1; i < k; ++i) {
        c = c * (r + i) / i;
        if (c > UINT64_MAX) return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(c);
}

/// Bits of an exponent below cap.
unsigned exponent_bits(std::uint32_t cap) {
    unsigned b = 1;
    while (b < 32 && (std::uint64_t(1) << b) < cap) ++b;
    return b;
}

}  // namespace

template <class T>
std::unique_ptr<T[], TruncatedAccumulator::Free> TruncatedAccumulator::zeroed(std::size_t count) {
    void* p = std::calloc(count ? count : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return std::unique_ptr<T[], Free>(static_cast<T*>(p));
}

std::uint64_t TruncatedAccumulator::monomials_below(std::size_t n, std::uint32_t cap) {
    // Degree below cap in n variables: degree exactly cap - 1 in n + 1.
    if (cap == 0) return 0;
    if (n * exponent_bits(cap) > 64) return UINT64_MAX;
    const std::uint64_t c = monomials_of_degree(n + 1, cap - 1);
    return c > kMaxDenseMonomials ? UINT64_MAX : c;
}

TruncatedAccumulator::TruncatedAccumulator(const Packing& pack, std::size_t n, std::uint32_t cap, std::uint32_t p)
    : pack_(&pack), n_(n), cap_(cap), p_(p) {
    below_.assign(cap + 1, 0);
    for (std::uint32_t d = 0; d < cap; ++d) below_[d + 1] = below_[d] + monomials_of_degree(n, d);
    // Two variables need no table: the first exponent is the rank in the degree.
    prefix_.assign(n > 2 ? (n - 2) * static_cast<std::size_t>(cap) * cap : 0, 0);
    for (std::size_t k = 3; k <= n; ++k)
        for (std::uint32_t r = 0; r < cap; ++r) {
            std::uint64_t sum = 0;
            for (std::uint32_t e = 0; e < cap; ++e) {
                prefix_[((k - 3) * cap + r) * cap + e] = static_cast<std::uint32_t>(sum);
                if (e <= r) sum += monomials_of_degree(k - 1, r - e);
            }
        }
    size_ = static_cast<std::size_t>(below_[cap]);
    bits_ = exponent_bits(cap);
    field_ = (std::uint64_t(1) << bits_) - 1;
    std::vector<std::uint32_t> unit(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        unit.assign(n, 0);
        unit[i] = 1;
        const Key k = pack.pack(unit) - pack.degree_floor(1);
        unsigned s = 0;
        while ((k >> s) != 1) ++s;
        shift_.push_back(s);
    }
    mask_words_ = (size_ + 63) / 64;
    summary_words_ = (mask_words_ + 63) / 64;
    values_ = zeroed<std::uint32_t>(size_);
    words_ = zeroed<std::uint64_t>(size_);
    mask_ = zeroed<std::uint64_t>(mask_words_);
    summary_ = zeroed<std::uint64_t>(summary_words_);
}

void TruncatedAccumulator::clear() {
    for (std::size_t w = 0; w < mask_words_; ++w) {
        for (std::uint64_t bits = mask_[w]; bits; bits &= bits - 1)
            values_[(w << 6) + static_cast<std::size_t>(__builtin_ctzll(bits))] = 0;
        mask_[w] = 0;
    }
    std::fill(summary_.get(), summary_.get() + summary_words_, 0);
}

std::size_t TruncatedAccumulator::rank(Key k) const {
    const std::uint32_t d = pack_->degree(k);
    std::uint64_t r = below_[d];
    std::uint32_t rest = d;
    for (std::size_t i = 0; i + 1 < n_; ++i) {
        const std::uint32_t e = pack_->exponent(k, i);
        const std::size_t k = n_ - i;
        r += k == 2 ? e : prefix_[((k - 3) * cap_ + rest) * cap_ + e];
        rest -= e;
    }
    return static_cast<std::size_t>(r);
}

void TruncatedAccumulator::add_multiple(const Term* begin, const Term* end, Key shift, std::uint32_t c,
                                        std::uint32_t below) {
    const Key limit = pack_->degree_floor(below);
    for (const Term* t = begin; t != end; ++t) {
        const Key k = t->key + shift;
        if (k >= limit) break;
        add(rank(k), k, gb::mulmod(c, t->c, p_));
    }
}

std::size_t TruncatedAccumulator::next(std::size_t from, std::size_t end) const {
    if (from >= end) return end;
    std::size_t w = from >> 6;
    std::uint64_t bits = mask_[w] & (~std::uint64_t(0) << (from & 63));
    if (bits == 0) {
        // The next nonzero word, by the summary.
        std::size_t s = (w + 1) >> 6;
        std::uint64_t words = s < summary_words_ ? summary_[s] & (~std::uint64_t(0) << ((w + 1) & 63)) : 0;
        while (words == 0) {
            if (++s >= summary_words_ || (s << 12) >= end) return end;
            words = summary_[s];
        }
        w = (s << 6) + static_cast<std::size_t>(__builtin_ctzll(words));
        bits = mask_[w];
    }
    const std::size_t r = (w << 6) + static_cast<std::size_t>(__builtin_ctzll(bits));
    return r < end ? r : end;
}

}  // namespace orvanel::local_modp
