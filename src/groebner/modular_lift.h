#pragma once
// Chinese remaindering of the images of one basis modulo several primes and
// rational reconstruction of its coefficients.

#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "groebner/gb_ring.h"
#include "groebner/modp_poly.h"
#include "kernel/memory_budget.h"

namespace orvanel::gb {

/// r mod p (in [0, p)), for 0 < p < 2^64.
std::uint64_t residue_of(const mpz_t r, std::uint64_t p);

/// a/b with |a| <= N, 0 < b <= N, gcd(a, b) = 1 and a = b r (mod m), where
/// N = floor(sqrt(m / 2)); empty when there is none (Wang's bounds, by the
/// half-extended Euclidean algorithm). Pre: 0 <= r < m.
std::optional<mpq_class> rational_reconstruct(const mpz_class& r, const mpz_class& m);

/// Residues of the coefficients of a list of polynomials modulo a growing
/// product of primes (below 2^62, on 64-bit residues; images modulo word
/// primes are widened with widen()). Every image must have the same number of polynomials;
/// a monomial missing from an image counts as the residue 0 there.
class BasisCrt {
public:
    explicit BasisCrt(std::size_t positions) : polys_(positions) {}

    /// Combines the image modulo p (a prime not used before).
    void add(const std::vector<ModpPolyWide>& image, std::uint64_t p);
    /// The product of the primes added.
    const mpz_class& modulus() const noexcept { return modulus_; }
    std::size_t primes() const noexcept { return primes_; }

    /// Rational reconstruction of every coefficient; empty when one fails.
    /// Terms in descending order of `table`, zero coefficients left out.
    std::optional<std::vector<QPoly>> reconstruct(const MonomialTable& table) const;
    /// Reconstruction of a few coefficients (the last of each polynomial), as a
    /// cheap sign that the modulus is large enough.
    bool sample_reconstructs() const;

private:
    struct Position {
        std::vector<MonId> mons;
        std::vector<mpz_class> residues;  // in [0, modulus)
        std::unordered_map<MonId, std::size_t> index;
    };
    std::vector<Position> polys_;
    mpz_class modulus_ = 1;
    std::size_t primes_ = 0;
    MemoryCharge charge_;  // the residues at their allocated size, and the terms
};

/// True when the lift reduces modulo p to the image (term for term, in any order).
bool lift_matches_image(const std::vector<QPoly>& lift, const std::vector<ModpPolyWide>& image, std::uint64_t p);

/// The same polynomials on 64-bit residues.
std::vector<ModpPolyWide> widen(const std::vector<ModpPoly>& polys);

/// Images of one basis modulo several primes, grouped by their list of leading
/// monomials; the largest group is lifted. The newest image of a group is held
/// out of its remainders, to check a lift against.
class ImageGroups {
public:
    /// Adds the image modulo p; `key` lists its leading monomials.
    void add(std::vector<MonId> key, std::vector<ModpPolyWide> image, std::uint64_t p);
    bool empty() const noexcept { return groups_.empty(); }
    /// The leading monomials of the largest group (empty when there is none).
    std::vector<MonId> lead_key() const;
    /// The lift of the largest group (ties: the first seen) when its
    /// reconstruction succeeds and agrees with the held-out image; terms in
    /// descending order of `table`.
    std::optional<std::vector<QPoly>> try_lift(const MonomialTable& table);
    /// Images in the largest group, and in all other groups.
    std::size_t lead_members() const;
    std::size_t other_members() const;

private:
    struct Group {
        explicit Group(std::size_t positions) : crt(positions) {}
        BasisCrt crt;
        std::vector<ModpPolyWide> held_out;
        std::uint64_t held_out_p = 0;
        MemoryCharge held_out_charge;
        std::size_t members = 0;
        std::size_t first_seen = 0;
        std::vector<MonId> key;
    };
    const Group* lead() const;
    std::map<std::vector<MonId>, Group> groups_;
};

}  // namespace orvanel::gb
