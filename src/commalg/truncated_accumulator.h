#pragma once
// A dense vector modulo p over the monomials of total degree below a cap, the
// working space of normal forms in Z/p[x] / m^cap. Monomials are indexed by
// their rank in the local degree order (the order of packed keys), so the
// lowest nonzero entry is the leading term and one scan of the nonzero mask
// visits the terms in order. A reduction step writes only the reducer's terms.
// The memory is taken zeroed from the system, so pages that no division
// touches cost nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "commalg/local_key_packing.h"

namespace orvanel::local_modp {

/// Largest number of monomials of one accumulator.
inline constexpr std::uint64_t kMaxDenseMonomials = std::uint64_t(1) << 23;

class TruncatedAccumulator {
public:
    /// The number of monomials of degree below cap in n variables, or
    /// UINT64_MAX when they are more than kMaxDenseMonomials or their exponent
    /// vectors do not fit one 64-bit word.
    static std::uint64_t monomials_below(std::size_t n, std::uint32_t cap);

    /// Pre: monomials_below(n, cap) <= kMaxDenseMonomials. Throws
    /// std::bad_alloc when the memory is not there.
    TruncatedAccumulator(const Packing& pack, std::size_t n, std::uint32_t cap, std::uint32_t p);

    std::uint32_t cap() const { return cap_; }
    std::size_t variables() const { return n_; }
    /// Entries are taken modulo p from now on. Pre: every entry is zero.
    void set_prime(std::uint32_t p) { p_ = p; }
    /// Every entry zero again (after a division that was cut short).
    void clear();
    std::size_t size() const { return size_; }
    /// The rank of a monomial of degree below the cap.
    std::size_t rank(Key k) const;
    /// The monomial of a rank written since it was last taken.
    Key key(std::size_t r) const {
        const std::uint64_t w = words_[r];
        Key k = 0;
        std::uint32_t d = 0;
        for (std::size_t i = 0; i < n_; ++i) {
            const std::uint64_t e = (w >> (i * bits_)) & field_;
            d += static_cast<std::uint32_t>(e);
            k |= Key(e) << shift_[i];
        }
        return k | pack_->degree_floor(d);
    }

    /// Entry r += v (v < p), r the rank of k.
    void add(std::size_t r, Key k, std::uint32_t v) {
        std::uint32_t s = values_[r] + v;
        if (s >= p_) s -= p_;
        values_[r] = s;
        std::uint64_t& word = mask_[r >> 6];
        if (!(word & (std::uint64_t(1) << (r & 63)))) {
            word |= std::uint64_t(1) << (r & 63);
            summary_[r >> 12] |= std::uint64_t(1) << ((r >> 6) & 63);
            std::uint64_t w = 0;
            for (std::size_t i = 0; i < n_; ++i) w |= std::uint64_t(pack_->exponent(k, i)) << (i * bits_);
            words_[r] = w;
        }
    }
    /// Entry += c * (x^shift t) for every term t of [begin, end) whose product
    /// has degree below `below` (at most the cap; terms in ascending key order).
    void add_multiple(const Term* begin, const Term* end, Key shift, std::uint32_t c, std::uint32_t below);
    /// The number of monomials of degree below d (d at most the cap).
    std::size_t end_of(std::uint32_t d) const { return static_cast<std::size_t>(below_[d]); }
    /// The least rank in [from, end) whose entry may be nonzero (end when
    /// none); its entry is taken out (returned and cleared) by take.
    std::size_t next(std::size_t from, std::size_t end) const;
    std::uint32_t take(std::size_t r) {
        std::uint64_t& word = mask_[r >> 6];
        word &= ~(std::uint64_t(1) << (r & 63));
        if (word == 0) summary_[r >> 12] &= ~(std::uint64_t(1) << ((r >> 6) & 63));
        const std::uint32_t v = values_[r];
        values_[r] = 0;
        return v;
    }

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    template <class T>
    static std::unique_ptr<T[], Free> zeroed(std::size_t count);

    const Packing* pack_;
    std::size_t n_;
    std::uint32_t cap_;
    std::uint32_t p_;
    std::size_t size_ = 0;
    unsigned bits_ = 1;      // bits per exponent in words_
    std::uint64_t field_ = 1;
    std::vector<unsigned> shift_;       // of exponent i in a packed key
    std::vector<std::uint64_t> below_;  // monomials of degree < d
    // prefix_[((k - 3) * cap + r) * cap + e]: monomials of degree r in k >= 3
    // variables whose first exponent is below e.
    std::vector<std::uint32_t> prefix_;
    std::unique_ptr<std::uint32_t[], Free> values_;
    std::unique_ptr<std::uint64_t[], Free> words_;    // exponents of written entries
    std::unique_ptr<std::uint64_t[], Free> mask_;     // bit r: entry r may be nonzero
    std::unique_ptr<std::uint64_t[], Free> summary_;  // bit w: word w of the mask is nonzero
    std::size_t mask_words_ = 0, summary_words_ = 0;
};

}  // namespace orvanel::local_modp
