#pragma once
// Arithmetic of univariate polynomials over GF(p) on `Poly<Rational>` values
// with integer coefficients in the symmetric range (-p/2, p/2].
//
// Coefficients are read through their numerators. A result takes the variable
// list, order code and parameter word of its first polynomial argument (of the
// modulus f for the powering operations and the Berlekamp matrix). The prime
// must satisfy 2 <= p < 2^31, else Error 100; primality is not tested. Dense
// intermediate vectors are bounded: a degree above 2^20 raises Error 300.

#include <cstdint>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "poly/poly.h"

namespace orvanel {

/// f with every coefficient's numerator reduced to the symmetric range; zero
/// terms dropped; exponent vectors unchanged.
PolyQ reduce_mod_p(const PolyQ& f, int64_t p);
/// f made monic modulo p. Returns f unchanged (even unreduced) when its leading
/// coefficient is 1 modulo p; a leading coefficient divisible by p gives 0.
PolyQ monic_mod_p(const PolyQ& f, int64_t p);
/// Remainder of a by b over GF(p), reduced. b = 0 returns a copy of a;
/// b = 0 modulo p returns a reduced.
PolyQ rem_mod_p(const PolyQ& a, const PolyQ& b, int64_t p);
/// Monic gcd over GF(p) (Euclid); gcd(0, 0) = 0.
PolyQ gcd_mod_p(const PolyQ& a, const PolyQ& b, int64_t p);
/// x^e mod f over GF(p) by binary powering; e = 0 gives 1.
PolyQ x_pow_mod_p(uint64_t e, const PolyQ& f, int64_t p);
/// g^e mod f over GF(p) by binary powering; e <= 0 gives 1.
PolyQ pow_mod_p(const PolyQ& g, const mpz_class& e, const PolyQ& f, int64_t p);
/// sum c_i x^i over vars (x the first name), zero entries left out, the
/// coefficients taken as they are.
PolyQ poly_from_coefficients(const std::vector<int64_t>& c, std::vector<std::string> vars, int32_t order,
                             uint64_t param);
/// The n x n Berlekamp matrix of f (n = deg f >= 1), row-major: row i holds
/// the coefficients of x^(i*p) mod f, entries in 0 .. p-1. Error 300 when n
/// exceeds kMaxModularDegree.
std::vector<int64_t> berlekamp_matrix(const PolyQ& f, int64_t p);
/// Basis of the left null space {v : v*A = 0 (mod p)} of the n x n matrix A by
/// Gauss-Jordan elimination of [A | I]; vectors with entries in 0 .. p-1, in
/// row order. Error 300 when n exceeds kMaxModularDegree.
std::vector<std::vector<int64_t>> null_space_mod_p(const std::vector<int64_t>& A, std::size_t n, int64_t p);

/// Largest degree the modular factorization accepts (dense n x 2n matrices).
inline constexpr uint64_t kMaxModularDegree = 2000;

}  // namespace orvanel
