#pragma once
// Dense linear algebra modulo word-size primes and Chinese remaindering: the
// engine of the multimodular determinant, inverse, solve and rank
// (linalg/multimodular.h) and of the modular characteristic polynomial.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "linalg/matrix.h"

namespace orvanel::detail {

/// A prime below 2^28 with its reciprocal for Barrett reduction. Products of two
/// residues stay below 2^56, so 256 of them sum in 64 bits without reduction.
struct SmallPrime {
    std::uint32_t p = 0;
    std::uint64_t reciprocal = 0;  // floor((2^64 - 1) / p)

    explicit SmallPrime(std::uint32_t prime);
    std::uint32_t reduce(std::uint64_t x) const {
        const auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(x) * reciprocal) >> 64);
        // q is floor(x / p) or at most two less.
        std::uint64_t r = x - q * p;
        r = r >= p ? r - p : r;
        r = r >= p ? r - p : r;
        return static_cast<std::uint32_t>(r);
    }
    std::uint32_t mul(std::uint32_t a, std::uint32_t b) const { return reduce(std::uint64_t{a} * b); }
    std::uint32_t inverse(std::uint32_t a) const;  // Pre: a != 0 mod p
};

/// sum a[t] b[t] over t < len, reduced modulo p. Residues in [0, p).
std::uint32_t dot_mod(const std::uint32_t* a, const std::uint32_t* b, std::size_t len, const SmallPrime& prime);

/// row[t] = row[t] - f src[t] mod p for t < len (Shoup's multiplication by the
/// fixed f, which vectorises). Residues in [0, p); row and src do not overlap.
void submul_mod(std::uint32_t* row, const std::uint32_t* src, std::size_t len, std::uint32_t f,
                const SmallPrime& prime);

/// The k-th prime below 2^28, counting down from the largest (k = 0); the
/// list is built on demand and shared by all threads.
std::uint32_t small_prime(std::size_t k);

/// LU factorization P A = L U of a square matrix modulo p (Crout's ordering:
/// every update is a dot product of contiguous rows, summed in 64 bits).
class ModularLU {
public:
    /// Factors the n x n residue table a (row-major, entries in [0, p)).
    ModularLU(const std::uint32_t* a, std::size_t n, const SmallPrime& prime);

    /// det A mod p (0 when A is singular modulo p).
    std::uint32_t determinant() const { return det_; }
    bool singular() const { return det_ == 0; }
    /// x with A x = b mod p. Pre: !singular(); b has n entries in [0, p).
    void solve(const std::uint32_t* b, std::uint32_t* x) const;

private:
    std::size_t n_;
    const SmallPrime& prime_;
    std::vector<std::uint32_t> lower_;  // row i: multipliers l_ik, k < i (unit diagonal)
    std::vector<std::uint32_t> upper_;  // row i: u_ij, j >= i (row-major)
    std::vector<std::uint32_t> upper_t_;  // column j of U as a row: u_kj, k <= j
    std::vector<std::uint32_t> inverse_diagonal_;
    std::vector<std::size_t> perm_;  // row i of L U is row perm_[i] of A
    std::uint32_t det_ = 0;
};

/// Rank of an m x n residue table modulo p (the table is overwritten).
std::size_t rank_mod_p(std::vector<std::uint32_t>& a, std::size_t m, std::size_t n, const SmallPrime& prime);

/// Integer matrix reduced modulo one prime after another. Entries below 2^52
/// are reduced in double arithmetic (exact there, and vectorised), entries that
/// fit in 62 bits in integer arithmetic, the others through GMP.
class ResidueSource {
public:
    ResidueSource(const IntMatrix& a);
    /// Writes the residues of all entries, row-major, into out (rows * cols words).
    void reduce(const SmallPrime& prime, std::uint32_t* out) const;

private:
    const IntMatrix& a_;
    bool small_ = true;
    bool doubles_ = true;
    std::vector<std::int64_t> words_;
    std::vector<double> values_;
};

/// Chinese remaindering into the symmetric range (-M/2, M/2], M the product of
/// the primes. The primes' cofactors are precomputed once for many values.
class CrtBasis {
public:
    explicit CrtBasis(std::vector<std::uint32_t> primes);
    std::size_t size() const { return primes_.size(); }
    /// x with x = residues[i] mod primes[i] for every i.
    void combine(const std::uint32_t* residues, mpz_class& x) const;

private:
    std::vector<std::uint32_t> primes_;
    std::vector<mpz_class> cofactors_;  // (M / p_i) * ((M / p_i)^-1 mod p_i)
    mpz_class modulus_, half_;
};

/// Upper bound, in bits, of log2 of the Hadamard bound prod_i ||row_i|| (and of
/// the same product over columns, whichever is smaller): no minor of a exceeds
/// 2 to this power. With skip_smallest the smallest factor is left out, which
/// bounds every minor of order n - 1 (the cofactors).
double hadamard_log2(const IntMatrix& a, bool skip_smallest);

}  // namespace orvanel::detail
