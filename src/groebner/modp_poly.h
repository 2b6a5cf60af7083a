#pragma once
// Polynomials of the word-size engines: terms as monomial ids of one
// MonomialTable with residues modulo a prime below 2^31, in descending order
// of the table's monomial order (the leading term first).

#include <cstdint>
#include <vector>

#include "groebner/monomial_table.h"

namespace orvanel::gb {

struct ModpPoly {
    std::vector<MonId> mons;
    std::vector<std::uint32_t> coefs;  // residues in [1, p)

    std::size_t size() const noexcept { return mons.size(); }
    bool empty() const noexcept { return mons.empty(); }
};

/// a*b mod p.
inline std::uint32_t mulmod(std::uint32_t a, std::uint32_t b, std::uint32_t p) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(a) * b % p);
}

/// Inverse of a modulo p (extended Euclid). Pre: 0 < a < p, p prime.
std::uint32_t invmod(std::uint32_t a, std::uint32_t p) noexcept;

/// Sorts terms into descending order, merges equal monomials, drops zeros.
void normalize(ModpPoly& f, const MonomialTable& table, std::uint32_t p);
/// Multiplies by the inverse of the leading coefficient. Pre: not empty.
void make_monic(ModpPoly& f, std::uint32_t p);

/// True when p is a prime with 2 <= p < 2^31: the primes the word-size engines accept.
bool is_word_prime(std::int64_t p) noexcept;

}  // namespace orvanel::gb
