#pragma once
// Polynomials of the word-size engines: terms as monomial ids of one
// MonomialTable with residues modulo a prime, in descending order of the
// table's monomial order (the leading term first). Residues are 32-bit words
// for primes below 2^31 and 64-bit words (128-bit products) for primes from
// 2^31 up to 2^62.

#include <cstdint>
#include <vector>

#include "groebner/monomial_table.h"

namespace orvanel::gb {

template <class W>
struct ModpPolyOf {
    std::vector<MonId> mons;
    std::vector<W> coefs;  // residues in [1, p)

    std::size_t size() const noexcept { return mons.size(); }
    bool empty() const noexcept { return mons.empty(); }
};

using ModpPoly = ModpPolyOf<std::uint32_t>;
using ModpPolyWide = ModpPolyOf<std::uint64_t>;

/// Residue words and their double-width products: p^2 and sums of a few
/// products fit the double width (p < 2^31, resp. p < 2^62).
template <class W>
struct ResidueWord;
template <>
struct ResidueWord<std::uint32_t> {
    using Double = std::uint64_t;
};
template <>
struct ResidueWord<std::uint64_t> {
    using Double = unsigned __int128;
};

/// a*b mod p.
inline std::uint32_t mulmod(std::uint32_t a, std::uint32_t b, std::uint32_t p) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(a) * b % p);
}
inline std::uint64_t mulmod(std::uint64_t a, std::uint64_t b, std::uint64_t p) noexcept {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % p);
}

/// Inverse of a modulo p (extended Euclid). Pre: 0 < a < p, p prime.
std::uint32_t invmod(std::uint32_t a, std::uint32_t p) noexcept;
std::uint64_t invmod(std::uint64_t a, std::uint64_t p) noexcept;

/// Sorts terms into descending order, merges equal monomials, drops zeros.
void normalize(ModpPoly& f, const MonomialTable& table, std::uint32_t p);
void normalize(ModpPolyWide& f, const MonomialTable& table, std::uint64_t p);
/// Multiplies by the inverse of the leading coefficient. Pre: not empty.
void make_monic(ModpPoly& f, std::uint32_t p);
void make_monic(ModpPolyWide& f, std::uint64_t p);

/// True when p is a prime with 2 <= p < 2^31: the primes the word-size engines accept.
bool is_word_prime(std::int64_t p) noexcept;
/// True when p is a prime with 2^31 <= p < 2^62: the primes of the 64-bit residues.
bool is_wide_prime(std::int64_t p) noexcept;

}  // namespace orvanel::gb
