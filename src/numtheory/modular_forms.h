#pragma once
// q-expansions of level-one forms (E4, E6, the discriminant through Ramanujan's
// tau), Eisenstein series with a real character, and the invariants of
// Gamma0(N) with the dimensions of its spaces of forms.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace orvanel {

/// Longest q-series the coefficient routines build (n + 1 terms at most).
inline constexpr std::uint64_t kMaxSeriesLength = 100000;

/// Coefficients of q^0..q^n of E4 = 1 + 240 sum sigma_3(i) q^i, respectively
/// E6 = 1 - 504 sum sigma_5(i) q^i, from a divisor-sum sieve. Error 300
/// "q-series longer than 100000 terms" past kMaxSeriesLength.
std::vector<mpz_class> eisenstein_e4_series(std::uint64_t n);
std::vector<mpz_class> eisenstein_e6_series(std::uint64_t n);

/// tau(n) for n >= 1 (tau(0) = 0). Up to kMaxSeriesLength from the series
/// Delta = q * (sum_k (-1)^k (2k+1) q^(k(k+1)/2))^8 (Jacobi's identity for
/// eta^3; seven sparse products in 128-bit integers), kept in a process-wide
/// table under a lock. Larger n by multiplicativity and the Hecke recursion
/// tau(p^(e+1)) = tau(p) tau(p^e) - p^11 tau(p^(e-1)) when every prime factor
/// of n is within the table; otherwise Error 300 "ramanujan_tau: prime factor
/// above 100000", and Error 300 "ramanujan_tau: n above 2^4096" past
/// kMaxTauArgumentBits (|tau(n)| < d(n) n^5.5 then has at most about 23000
/// bits). Factoring passes factor_integer's errors through.
inline constexpr std::size_t kMaxTauArgumentBits = 4096;
mpz_class ramanujan_tau(const mpz_class& n);

/// [tau(1), ..., tau(n)]; Error 300 as for the E-series past kMaxSeriesLength.
std::vector<mpz_class> ramanujan_tau_series(std::uint64_t n);

/// [tau(0), ..., tau(n)] computed afresh (the shared table is neither read nor
/// grown): what the table holds, for benchmarks and checks. Same limit.
std::vector<mpz_class> ramanujan_tau_series_uncached(std::uint64_t n);

/// Largest modulus and length of eisenstein_series_character.
inline constexpr std::uint32_t kMaxCharacterSeriesModulus = 10000;

/// Coefficients a_1..a_n of sum_j (sum_{d | j} chi(d) d^(k-1)) q^j for the
/// real Dirichlet character chi number `index` modulo m (order of
/// dirichlet_characters), weight k >= 1. Errors: 100 "eisenstein_series_character:
/// invalid arguments" (k = 0, m = 0, index past the last character); 400
/// "eisenstein_series_character: character <index> modulo <m> is not real";
/// 300 past kMaxSeriesLength terms or kMaxCharacterSeriesModulus, or when
/// k * bitlength(n) * (n + 1) (the size of the result in bits) passes 2^28.
std::vector<mpz_class> eisenstein_series_character(std::uint32_t k, std::uint32_t m, std::uint64_t index,
                                                   std::uint64_t n);

/// Invariants of Gamma0(N), N >= 1.
struct Gamma0Invariants {
    mpz_class genus;
    mpz_class cusps;
    mpz_class e2;      // elliptic points of order 2
    mpz_class e3;      // elliptic points of order 3
    mpz_class index;   // [SL2(Z) : Gamma0(N)] = N prod_{p | N} (1 + 1/p)
};

/// From the prime factors of N (factor_integer); Error 100 "gamma0_invariants:
/// N must be positive".
Gamma0Invariants gamma0_invariants(const mpz_class& N);

struct FormDimensions {
    mpz_class modular;  // dim M_k(Gamma0(N))
    mpz_class cusp;     // dim S_k(Gamma0(N))
};

/// Dimensions for weight k (any sign) and level N >= 1: {0, 0} for odd or
/// negative k, {1, 0} for k = 0, {g + c - 1, g} for k = 2, and for even
/// k >= 4 dim S = (k-1)(g-1) + (k/2-1) c + floor(k/4) e2 + floor(k/3) e3,
/// dim M = dim S + c. Errors as gamma0_invariants.
FormDimensions gamma0_form_dimensions(std::int64_t k, const mpz_class& N);

}  // namespace orvanel
