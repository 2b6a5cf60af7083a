/*
 * Turns exponent vectors into 64-bit words and back, in two layouts. In each class assign() fixes
 * the layout once, and pack() and unpack() then only read it, so they may be used only after
 * assign() has returned true. RadixKeys treats the exponents as digits of one mixed-radix number
 * and peels them off again with precomputed reciprocals in place of divisions. OrderedKeys uses
 * equal-width bit fields whose content depends on the monomial order.
 */
#include "poly/packed_exponents.h"

#include <bit>

namespace orvanel {

namespace {

using u128 = unsigned __int128;

}  // namespace

// Strides grow from the last variable towards the first: radices {3, 4, 5} give strides {20, 5, 1}
// and range 60. On failure the members are already partly overwritten, so the previous layout is
// lost too.
bool RadixKeys::assign(const std::vector<std::uint64_t>& radices) {
    const std::size_t n = radices.size();
    radix_ = radices;
    stride_.assign(n, 1);
    reciprocal_.assign(n, 0);
    range_ = 1;
    for (std::size_t v = n; v-- > 0;) {
        const std::uint64_t r = radices[v];
        if (r == 0) return false;
        stride_[v] = range_;
        // Tested in 128 bits before the multiplication, since a wrapped range_ would make
        // different exponent vectors share a key.
        if (static_cast<u128>(range_) * r > ~std::uint64_t{0}) return false;
        range_ *= r;
        // floor(2^64 / r): the quotient estimate below is low by at most one.
        reciprocal_[v] = r <= 1 ? 0 : static_cast<std::uint64_t>((u128{1} << 64) / r);
    }
    return true;
}

// Inverse of pack() for keys below range(). With radices {3, 4, 5}, key 33 yields 3 (leaving 6),
// then 2 (leaving 1), then 1: exponents {1, 2, 3}.
void RadixKeys::unpack(std::uint64_t key, Monomial& out) const {
    const std::size_t n = radix_.size();
    out.resize(n, 0);
    int* e = out.data();
    for (std::size_t v = n; v-- > 0;) {
        const std::uint64_t r = radix_[v];
        // Such a digit is always 0 and leaves key unchanged; it has no reciprocal, because 2^64 /
        // 1 does not fit in a word.
        if (r <= 1) {
            e[v] = 0;
            continue;
        }
        std::uint64_t q = static_cast<std::uint64_t>((static_cast<u128>(key) * reciprocal_[v]) >> 64);
        std::uint64_t rem = key - q * r;
        // For r = 5 and key = 5 the estimate is q = 0 and rem = 5; this step corrects them to 1
        // and 0.
        if (rem >= r) {
            rem -= r;
            ++q;
        }
        e[v] = static_cast<int>(rem);
        key = q;
    }
}

bool OrderedKeys::assign(const MonomialOrder& order, std::size_t n, std::uint64_t max_value) {
    switch (order.code) {
    case MonomialOrder::graded_lex:
        kind_ = Kind::graded;
        reversed_ = false;
        break;
    case MonomialOrder::reversed_graded_lex:
        kind_ = Kind::graded;
        reversed_ = true;
        break;
    case MonomialOrder::graded_reverse_lex:
        kind_ = Kind::grevlex;
        reversed_ = false;
        break;
    case MonomialOrder::reversed_lex:
        kind_ = Kind::lex;
        reversed_ = true;
        break;
    case MonomialOrder::block:
        return false;
    default:
        kind_ = Kind::lex;
        reversed_ = false;
        break;
    }
    n_ = n;
    // The last partial sum equals the degree, so grevlex needs one field fewer than graded.
    fields_ = kind_ == Kind::lex ? n : kind_ == Kind::graded ? n + 1 : (n == 0 ? 1 : n);
    bits_ = static_cast<unsigned>(std::bit_width(max_value)) + 1;
    if (fields_ == 0) fields_ = 1;
    // Also keeps the shifts below within the word: bits_ is 65 when max_value uses all 64 bits.
    if (static_cast<std::uint64_t>(bits_) * fields_ > 64) return false;
    mask_ = (std::uint64_t{1} << (bits_ - 1)) - 1;
    guards_ = 0;
    // With three 5-bit fields the guards are bits 4, 9 and 14.
    for (std::size_t f = 0; f < fields_; ++f) guards_ |= std::uint64_t{1} << (f * bits_ + bits_ - 1);
    return true;
}

// Field f (0 = most significant) sits at bit (fields - 1 - f) * bits.
std::uint64_t OrderedKeys::pack(const Monomial& m) const noexcept {
    const int* e = m.data();
    std::uint64_t key = 0;
    // Fields are only OR-ed in, so a value wider than its field would corrupt the next one up.
    const auto put = [&](std::size_t f, std::uint64_t value) { key |= value << ((fields_ - 1 - f) * bits_); };
    switch (kind_) {
    case Kind::lex:
        for (std::size_t v = 0; v < n_; ++v) put(v, static_cast<std::uint32_t>(e[v]));
        break;
    case Kind::graded: {
        std::uint64_t deg = 0;
        for (std::size_t v = 0; v < n_; ++v) {
            put(v + 1, static_cast<std::uint32_t>(e[v]));
            deg += static_cast<std::uint32_t>(e[v]);
        }
        put(0, deg);
        break;
    }
    // Exponents {2, 1, 3} give the fields 6, 3, 2.
    case Kind::grevlex: {
        // Fields: degree, then s_(n-2), ..., s_0 with s_k = e_0 + ... + e_k.
        std::uint64_t s = 0;
        for (std::size_t k = 0; k + 1 < n_; ++k) {
            s += static_cast<std::uint32_t>(e[k]);
            put(n_ - 1 - k, s);
        }
        if (n_ > 0) s += static_cast<std::uint32_t>(e[n_ - 1]);
        put(0, s);
        break;
    }
    }
    return key;
}

void OrderedKeys::unpack(std::uint64_t key, Monomial& out) const {
    out.resize(n_, 0);
    int* e = out.data();
    const auto get = [&](std::size_t f) { return (key >> ((fields_ - 1 - f) * bits_)) & mask_; };
    switch (kind_) {
    case Kind::lex:
        for (std::size_t v = 0; v < n_; ++v) e[v] = static_cast<int>(get(v));
        break;
    case Kind::graded:
        for (std::size_t v = 0; v < n_; ++v) e[v] = static_cast<int>(get(v + 1));
        break;
    // Differences of successive partial sums restore the exponents: fields 6, 3, 2 give 2, 3 - 2 =
    // 1 and 6 - 3 = 3.
    case Kind::grevlex: {
        std::uint64_t prev = 0;
        for (std::size_t k = 0; k + 1 < n_; ++k) {
            const std::uint64_t s = get(n_ - 1 - k);
            e[k] = static_cast<int>(s - prev);
            prev = s;
        }
        if (n_ > 0) e[n_ - 1] = static_cast<int>(get(0) - prev);
        break;
    }
    }
}

}  // namespace orvanel
