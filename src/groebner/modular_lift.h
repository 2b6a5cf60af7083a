#pragma once
// Chinese remaindering of the images of one basis modulo several primes and
// rational reconstruction of its coefficients.

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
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
///
/// The residues modulo the primes added since the last reconstruction are kept
/// as words and combined only when every coefficient is wanted, by a product
/// tree: combining prime by prime costs a pass over each coefficient's whole
/// residue per prime, quadratic in the number of primes, where a lift can need
/// hundreds. A coefficient reconstructed by an attempt stays while the primes
/// added later agree with it: a reconstruction within a smaller bound that
/// holds modulo the larger modulus is the one within the larger bound.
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
    std::optional<std::vector<QPoly>> reconstruct(const MonomialTable& table);
    /// Reconstruction of a few coefficients (the last of each polynomial), as a
    /// cheap sign that the modulus is large enough. After a failed sample the
    /// next one waits for a sixteenth more primes, and the polynomial whose
    /// sample failed is tried first, alone: a reconstruction costs about the
    /// square of the modulus' length, and a lift of thousands of digits was
    /// sampled after every round of two images.
    bool sample_reconstructs();
    /// Drops the values the attempts kept (their memory), as after a lift
    /// that is accepted.
    void forget_lifted();

private:
    struct Position {
        std::vector<MonId> mons;
        std::vector<mpz_class> residues;  // modulo combined_, in [0, combined_)
        std::vector<std::vector<std::uint64_t>> pending;  // per term, its residue modulo each pending prime
        // Per term, its reconstruction by an earlier attempt, kept while
        // the later primes agree with it (flag 1).
        std::vector<mpq_class> lifted;
        std::vector<char> has_lifted;
        std::unordered_map<MonId, std::size_t> index;
    };
    class PendingTree;
    // A run of terms of one polynomial: the unit of work on the pool.
    struct Chunk {
        std::size_t poly, first, last;
    };
    static constexpr std::size_t kChunkTerms = 64;
    std::vector<Chunk> chunks() const;
    // body on every chunk on the worker pool, until one returns false.
    void for_each_chunk(const std::vector<Chunk>& chunks, const std::function<bool(const Chunk&)>& body) const;
    // The residue of a term modulo modulus_ from its combined and pending residues.
    void full_residue(const Position& pos, std::size_t t, const PendingTree* tree, mpz_class& out,
                      std::vector<mpz_class>& scratch, std::vector<std::uint64_t>& words) const;
    void combine_pending();
    void charge();

    std::vector<Position> polys_;
    std::vector<std::uint64_t> pending_primes_;
    mpz_class combined_ = 1;  // the product of the primes already combined
    mpz_class modulus_ = 1;
    std::size_t primes_ = 0;
    std::size_t sample_failed_at_ = 0;    // primes at the last failed sample, 0 before one
    std::size_t sample_failed_poly_ = 0;  // the polynomial whose sample failed there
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
    Group* lead() { return const_cast<Group*>(std::as_const(*this).lead()); }
    std::map<std::vector<MonId>, Group> groups_;
};

}  // namespace orvanel::gb
