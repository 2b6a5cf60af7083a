#pragma once
// A dense vector modulo p over the monomials of total degree below a cap, the
// working space of normal forms in Z/p[x] / m^cap. Monomials are indexed by
// their rank in the local degree order (the order of packed keys), so the
// lowest nonzero entry is the leading term and one scan of the nonzero mask
// visits the terms in order. A reduction step writes only the reducer's terms.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "commalg/local_key_packing.h"

namespace orvanel::local_modp {

/// Largest number of monomials of one accumulator.
inline constexpr std::uint64_t kMaxDenseMonomials = std::uint64_t(1) << 23;

class TruncatedAccumulator {
public:
    /// The number of monomials of degree below cap in n variables, or
    /// UINT64_MAX past kMaxDenseMonomials.
    static std::uint64_t monomials_below(std::size_t n, std::uint32_t cap);

    /// Pre: monomials_below(n, cap) <= kMaxDenseMonomials.
    TruncatedAccumulator(const Packing& pack, std::size_t n, std::uint32_t cap, std::uint32_t p);

    std::uint32_t cap() const { return cap_; }
    std::size_t variables() const { return n_; }
    /// Entries are taken modulo p from now on. Pre: every entry is zero.
    void set_prime(std::uint32_t p) { p_ = p; }
    /// Every entry zero again (after a division that was cut short).
    void clear();
    std::size_t size() const { return values_.size(); }
    /// The rank of a monomial of degree below the cap.
    std::size_t rank(Key k) const;
    /// The monomial of rank r.
    Key key(std::size_t r) const;

    /// Entry r += v (v < p).
    void add(std::size_t r, std::uint32_t v) {
        std::uint32_t s = values_[r] + v;
        if (s >= p_) s -= p_;
        values_[r] = s;
        mask_[r >> 6] |= std::uint64_t(1) << (r & 63);
        summary_[r >> 12] |= std::uint64_t(1) << ((r >> 6) & 63);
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
    const Packing* pack_;
    std::size_t n_;
    std::uint32_t cap_;
    std::uint32_t p_;
    std::vector<Key> unit_;  // the variables
    std::vector<std::uint64_t> below_;  // monomials of degree < d
    // prefix_[((k - 3) * cap + r) * cap + e]: monomials of degree r in k >= 3
    // variables whose first exponent is below e.
    std::vector<std::uint32_t> prefix_;
    std::vector<std::uint32_t> values_;
    std::vector<std::uint64_t> mask_;     // bit r: entry r may be nonzero
    std::vector<std::uint64_t> summary_;  // bit w: word w of the mask is nonzero
};

}  // namespace orvanel::local_modp
