#pragma once
// Dense univariate polynomials over Z/pZ with word-sized residues.
//
// Coefficients are stored lowest degree first, each in 0 .. p-1, with no
// trailing (leading-degree) zeros; the zero polynomial is the empty vector.
// The modulus is below 2^31, so a product of two residues fits in 64 bits
// and sums of products are accumulated in 128 bits and reduced once.
// These routines are the inner tier of the GF(p) operations on `Poly`; they
// do not test that p is prime.

#include <cstdint>
#include <random>
#include <vector>

#include <gmpxx.h>

namespace orvanel::nmod {

using Coeffs = std::vector<uint64_t>;

/// The residue ring Z/pZ, 2 <= p < 2^31.
struct Field {
    uint64_t p;
    uint64_t barrett;  ///< floor(2^64 / p)

    explicit Field(uint64_t modulus)
        : p(modulus), barrett(static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 64) / modulus)) {}

    /// x mod p for x < 2^63 (Barrett: the quotient estimate is low by at most 1).
    uint64_t reduce(uint64_t x) const {
        const uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(x) * barrett) >> 64);
        const uint64_t r = x - q * p;
        return r >= p ? r - p : r;
    }
    uint64_t add(uint64_t a, uint64_t b) const { uint64_t s = a + b; return s >= p ? s - p : s; }
    uint64_t sub(uint64_t a, uint64_t b) const { return a >= b ? a - b : a + p - b; }
    uint64_t neg(uint64_t a) const { return a == 0 ? 0 : p - a; }
    uint64_t mul(uint64_t a, uint64_t b) const { return reduce(a * b); }
    /// The inverse of a (a^(p-2) for prime p), by the extended Euclidean algorithm; 0 for
    /// a = 0; p = 2 gives 1. Where a has no inverse (p not prime), a^(p-2).
    uint64_t inv(uint64_t a) const;
    /// The residue of a signed value.
    uint64_t from_signed(int64_t v) const;
    /// The residue of a GMP integer (floor remainder).
    uint64_t from_mpz(const mpz_class& v) const;
    /// The representative in the symmetric range (-p/2, p/2].
    int64_t to_symmetric(uint64_t a) const { return a > p / 2 ? int64_t(a) - int64_t(p) : int64_t(a); }
};

/// Drops leading zero coefficients.
inline void trim(Coeffs& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}
/// Degree; -1 for the zero polynomial.
inline int64_t degree(const Coeffs& a) { return int64_t(a.size()) - 1; }

/// a * b.
Coeffs mul(const Field& F, const Coeffs& a, const Coeffs& b);
/// a^2.
Coeffs sqr(const Field& F, const Coeffs& a);
/// a - b.
Coeffs sub(const Field& F, const Coeffs& a, const Coeffs& b);
/// a + b.
Coeffs add(const Field& F, const Coeffs& a, const Coeffs& b);
/// c * a.
Coeffs scale(const Field& F, const Coeffs& a, uint64_t c);
/// Formal derivative.
Coeffs derivative(const Field& F, const Coeffs& a);
/// a made monic (zero stays zero).
Coeffs make_monic(const Field& F, const Coeffs& a);

/// a <- a mod b in place. Pre: b non-zero.
void rem_inplace(const Field& F, Coeffs& a, const Coeffs& b);
/// q, r with a = q*b + r, deg r < deg b. Pre: b non-zero; q, r distinct from a, b.
void divrem(const Field& F, const Coeffs& a, const Coeffs& b, Coeffs& q, Coeffs& r);
/// Exact-or-not quotient a / b. Pre: b non-zero.
Coeffs quotient(const Field& F, const Coeffs& a, const Coeffs& b);
/// Monic gcd (Euclid); gcd(0, 0) = 0.
Coeffs gcd(const Field& F, Coeffs a, Coeffs b);
/// Monic g = gcd(a, b) with s*a + t*b = g. Pre: a or b non-zero.
void xgcd(const Field& F, const Coeffs& a, const Coeffs& b, Coeffs& g, Coeffs& s, Coeffs& t);

/// a*b mod f. Pre: f non-zero.
Coeffs mulmod(const Field& F, const Coeffs& a, const Coeffs& b, const Coeffs& f);
/// g^e mod f by binary powering; e <= 0 gives 1. f zero means no reduction.
Coeffs powmod(const Field& F, const Coeffs& g, const mpz_class& e, const Coeffs& f);
/// x^e mod f; e = 0 gives 1.
Coeffs powmod_x(const Field& F, uint64_t e, const Coeffs& f);

// --- Factorization building blocks -------------------------------------------

/// Rows of the Berlekamp matrix of f (deg n >= 1): row i holds x^(i*p) mod f.
std::vector<uint64_t> berlekamp_matrix(const Field& F, const Coeffs& f);
/// Left null space {v : v*A = 0} of the n x n matrix A (row-major, entries in
/// 0..p-1) by Gauss-Jordan elimination of [A | I]; basis vectors in row order.
std::vector<std::vector<uint64_t>> left_null_space(const Field& F, const std::vector<uint64_t>& A,
                                                   std::size_t n);
/// Berlekamp splitting of a monic f (deg >= 2, square-free) into monic
/// irreducible factors, in the order the basis/shift sweep produces them.
std::vector<Coeffs> berlekamp_split(const Field& F, const Coeffs& f);

struct DegreeProduct {
    int32_t degree;
    Coeffs product;
};
/// Distinct-degree factorization of a monic square-free f, increasing degree.
std::vector<DegreeProduct> distinct_degree(const Field& F, const Coeffs& f);
/// One random equal-degree split of the monic square-free h whose factors all
/// have degree d; at most 512 attempts; on failure returns (h, 1).
std::pair<Coeffs, Coeffs> equal_degree_split(const Field& F, const Coeffs& h, int32_t d, std::mt19937& engine);
/// Cantor-Zassenhaus factorization of a monic square-free v, with its own
/// engine seeded 2654435769 so equal input gives equal output.
std::vector<Coeffs> cantor_zassenhaus(const Field& F, const Coeffs& v);

// --- Frobenius-matrix factorization (large degrees) ---------------------------

/// The Frobenius matrix of the monic f (deg n >= 1), n x n row-major: row i
/// holds x^(i*p) mod f, the same matrix as berlekamp_matrix. Built row by row
/// by multiplying with x^p: a shift and an O(p n) reduction when p < n.
std::vector<uint64_t> frobenius_matrix(const Field& F, const Coeffs& f);
/// a^p mod f as the vector-matrix product a * Q, Q = frobenius_matrix(f) of
/// size n x n. Pre: deg a < n.
Coeffs frobenius_apply(const Field& F, const std::vector<uint64_t>& Q, const Coeffs& a, std::size_t n);
/// Distinct-degree factorization of a monic square-free f through its
/// Frobenius matrix (O(n^2) per degree instead of a powering); increasing degree.
std::vector<DegreeProduct> distinct_degree_frobenius(const Field& F, const Coeffs& f);
/// Number of irreducible factors recorded by a distinct-degree factorization.
std::size_t count_factors(const std::vector<DegreeProduct>& ddf);
/// All monic irreducible factors of the monic square-free h whose factors all
/// have degree d, for odd p: random splitting by c^((p^d-1)/2), the power
/// formed as the norm c * c^p * ... * c^(p^(d-1)) through the Frobenius
/// matrix. A piece that 512 draws leave unsplit raises Error 200.
std::vector<Coeffs> equal_degree_factor(const Field& F, const Coeffs& h, int32_t d, std::mt19937& engine);
/// Monic irreducible factors of the monic square-free f over GF(p), p odd:
/// distinct-degree factorization, then equal_degree_factor per degree
/// (engine seeded 2654435769). Increasing degree.
std::vector<Coeffs> factor_squarefree_frobenius(const Field& F, const Coeffs& f);

}  // namespace orvanel::nmod
