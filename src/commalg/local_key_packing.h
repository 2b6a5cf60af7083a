#pragma once
// Exponent vectors of a local computation modulo p packed into one 128-bit
// word, so that comparing, multiplying and testing divisibility are single
// integer operations.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvanel::local_modp {

using Key = unsigned __int128;

/// Exponent vectors packed into one 128-bit word: the total degree in the top
/// field, then e_0, e_1, ... downwards, each field with a guard bit on top.
/// Comparing keys as integers is the local degree order (smaller key leads:
/// lower degree, then lexicographically smaller), the product of monomials is
/// the sum of keys, and a divides b exactly when (b | guards) - a keeps every
/// guard bit.
class Packing {
public:
    explicit Packing(std::size_t n)
        : n_(n), width_(static_cast<unsigned>(std::min<std::size_t>(16, 128 / (n + 1)))) {
        max_value_ = (1u << (width_ - 1)) - 1;
        for (std::size_t f = 0; f <= n_; ++f) guards_ |= Key(1) << (f * width_ + width_ - 1);
    }
    std::uint32_t max_value() const { return max_value_; }
    std::uint32_t degree(Key k) const { return static_cast<std::uint32_t>(k >> (n_ * width_)); }
    Key degree_floor(std::uint32_t d) const { return Key(d) << (n_ * width_); }
    bool divides(Key a, Key b) const { return (((b | guards_) - a) & guards_) == guards_; }
    std::uint32_t exponent(Key k, std::size_t i) const {
        return static_cast<std::uint32_t>(k >> ((n_ - 1 - i) * width_)) & ((1u << width_) - 1);
    }
    Key pack(const std::vector<std::uint32_t>& e) const {
        std::uint32_t d = 0;
        Key k = 0;
        for (std::size_t i = 0; i < n_; ++i) {
            d += e[i];
            k |= Key(e[i]) << ((n_ - 1 - i) * width_);
        }
        return k | degree_floor(d);
    }
    std::vector<std::uint32_t> unpack(Key k) const {
        std::vector<std::uint32_t> e(n_);
        for (std::size_t i = 0; i < n_; ++i) e[i] = exponent(k, i);
        return e;
    }
    Key lcm(Key a, Key b) const {
        const Key field = (Key(1) << width_) - 1;
        Key k = 0;
        std::uint32_t d = 0;
        for (std::size_t i = 0; i < n_; ++i) {
            const unsigned shift = static_cast<unsigned>((n_ - 1 - i) * width_);
            const Key e = std::max((a >> shift) & field, (b >> shift) & field);
            d += static_cast<std::uint32_t>(e);
            k |= e << shift;
        }
        return k | degree_floor(d);
    }
    bool coprime(Key a, Key b) const {
        for (std::size_t i = 0; i < n_; ++i)
            if (exponent(a, i) && exponent(b, i)) return false;
        return true;
    }

private:
    std::size_t n_;
    unsigned width_;
    std::uint32_t max_value_ = 0;
    Key guards_ = 0;
};

/// One term modulo p.
struct Term {
    Key key;
    std::uint32_t c;
};

}  // namespace orvanel::local_modp
