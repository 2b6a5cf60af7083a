#pragma once
// Integer lattices and linear algebra modulo a word-sized prime, for the
// orders and ideals of number fields.
//
// Vectors are rows. A lattice basis in Hermite normal form is square and upper
// triangular: row i has zeros left of column i, a positive pivot at i, and the
// entries above each pivot reduced into [0, pivot).

#include <cstdint>
#include <vector>

#include <gmpxx.h>

namespace orvanel::nt {

using ZVec = std::vector<mpz_class>;
using ZMat = std::vector<ZVec>;

/// Hermite normal form of the lattice spanned by the rows of gens (all of
/// length n). Returns the n basis rows, or an empty matrix when the rows do not
/// span a lattice of rank n. When modulus is non-zero the lattice must contain
/// modulus * Z^n (callers add those rows): entries are then kept reduced
/// modulo it, which bounds their size.
ZMat hermite_rows(ZMat gens, std::size_t n, const mpz_class& modulus = 0);

/// The rows of m (each of length c) that a greedy elimination modulo the prime
/// 2^61 - 1 finds independent (independent over Q as well), in order.
std::vector<std::size_t> independent_rows(const ZMat& m, std::size_t c);
/// Determinant of a square integer matrix (Bareiss fraction-free elimination).
mpz_class determinant_bareiss(ZMat m);

// Word-size routes for small entries: integers below 2^kWordEntryBits in
// absolute value are held in int64 and their products summed in __int128;
// callers take GMP when these refuse.
inline constexpr int kWordEntryBits = 40;

/// x in words; false (out unspecified) when an entry is 2^kWordEntryBits or more.
bool to_words(const ZVec& x, std::vector<int64_t>& out);
/// The GMP integer of an unsigned 128-bit value.
mpz_class from_u128(unsigned __int128 v);
/// |det m| of the n x n matrix m (row by row), n <= 4, as the sum over
/// permutations; false when n > 4 or an entry is too large for that sum to
/// stay within __int128 (2^62, 2^41, 2^30 for n = 2, 3, 4).
bool abs_determinant_words(const std::vector<__int128>& m, std::size_t n, unsigned __int128& out);

/// The invariant factors of Z^c / (row lattice of m) other than 1, each
/// dividing the next; a free part shows as 0 entries at the end. Works on a
/// copy by row and column elimination (Smith normal form).
ZVec smith_invariants(ZMat m);

/// The field Z/pZ for a prime p < 2^63.
struct PrimeField {
    uint64_t p;
    uint64_t mul(uint64_t a, uint64_t b) const {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b % p);
    }
    uint64_t add(uint64_t a, uint64_t b) const { uint64_t s = a + b; return (s >= p || s < a) ? s - p : s; }
    uint64_t sub(uint64_t a, uint64_t b) const { return a >= b ? a - b : a + (p - b); }
    uint64_t neg(uint64_t a) const { return a == 0 ? 0 : p - a; }
    uint64_t pow(uint64_t a, uint64_t e) const;
    /// Inverse of a non-zero residue (Fermat).
    uint64_t inv(uint64_t a) const { return pow(a, p - 2); }
    uint64_t from_mpz(const mpz_class& v) const;
};

using FpVec = std::vector<uint64_t>;
using FpMat = std::vector<FpVec>;

/// Basis of the left kernel {x : x * m = 0} of the r x c matrix m modulo p,
/// as rows of length r (reduced echelon form: each vector has a 1 at its own
/// free position).
FpMat left_kernel_mod(const PrimeField& F, const FpMat& m, std::size_t c);
/// Reduced row echelon form of the rows of a (each of length c) modulo p, in
/// place (zero rows dropped); returns the pivot column of each row.
std::vector<std::size_t> reduced_echelon_mod(const PrimeField& F, FpMat& a, std::size_t c);
/// Rank of the rows of m (each of length c) modulo p.
std::size_t rank_mod(const PrimeField& F, FpMat m, std::size_t c);
/// a * b modulo p for square matrices of size n.
FpMat mat_mul_mod(const PrimeField& F, const FpMat& a, const FpMat& b);
/// When v is in the row span of basis, writes its coordinates and returns true.
bool solve_in_span_mod(const PrimeField& F, const FpMat& basis, const FpVec& v, FpVec& coords);

}  // namespace orvanel::nt
