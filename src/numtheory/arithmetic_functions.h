#pragma once
// Elementary arithmetic functions on GMP integers. Arguments are never
// narrowed: functions that need the prime factors factor their argument with
// factor_integer, whose time bound and errors pass through.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace orvanel {

/// Euler's totient; phi(1) = 1. Error 100 "euler_phi: n must be positive" for n < 1.
mpz_class euler_phi(const mpz_class& n);

/// The Moebius function of n >= 1. Error 100 "mobius_mu: n must be positive".
int mobius_mu(const mpz_class& n);

/// Largest bit length of a divisor_sigma result (k * bitlength(n) bounds it).
inline constexpr std::uint64_t kMaxSigmaBits = std::uint64_t{1} << 24;

/// sigma_k(n) = sum of d^k over the divisors d of n >= 1, from the prime
/// factors (prod of (p^(k(e+1)) - 1)/(p^k - 1)); sigma_0 counts divisors.
/// Errors: 100 "divisor_sigma: n must be positive"; 300 "divisor_sigma: result
/// too large" when k * bitlength(n) > kMaxSigmaBits.
mpz_class divisor_sigma(std::uint32_t k, const mpz_class& n);

/// The Kronecker symbol (a/n) for any integers, (a/0) = 1 for a = +-1 else 0.
int kronecker_symbol(const mpz_class& a, const mpz_class& n);
/// The same on machine words (the inner loops of character sums).
int kronecker_symbol(std::int64_t a, std::int64_t n);

/// The least primitive root r >= 2 modulo p^e for an odd prime p, p^e < 2^31.
/// Error 100 "primitive_root: odd prime power below 2^31 required".
std::uint32_t primitive_root(std::uint32_t p, std::uint32_t e);

/// a^-1 modulo m >= 2 in 0..m-1. Errors: 100 "mod_inverse: modulus must be at
/// least 2"; 200 "mod_inverse: <a> is not invertible modulo <m>".
mpz_class mod_inverse(const mpz_class& a, const mpz_class& m);

/// Largest bit length of a binomial coefficient computed.
inline constexpr std::uint64_t kMaxBinomialBits = std::uint64_t{1} << 26;

/// C(n, k) for 0 <= k, 0 <= n; 0 when k > n. GMP's binomial on min(k, n-k).
/// Errors: 100 "binomial: n and k must be non-negative"; 300 "binomial: result
/// too large" when the result would pass kMaxBinomialBits bits.
mpz_class binomial_coefficient(const mpz_class& n, const mpz_class& k);

/// Largest degree phi(n) of cyclotomic_form: the exponent bound of polynomials.
inline constexpr std::uint64_t kMaxCyclotomicDegree = 2147483647;

/// Phi_n(x) = sum over i of coefficients[i] * x^(i * stride): Phi_r(x^(n/r)),
/// r the product of the distinct primes of n (stride n/r), Phi_r computed as
/// prod over d | r of (1 - x^d)^mu(r/d), truncated at degree phi(r), in machine
/// words while its coefficients fit (GMP integers from the first overflow).
struct CyclotomicForm {
    std::vector<mpz_class> coefficients;  // phi(r) + 1 of them, lowest degree first
    std::uint64_t stride = 1;
};

/// Phi_n for n >= 1. Error 100 "cyclotomic_polynomial: n must be positive";
/// Error 300 "cyclotomic_polynomial: the degree phi(n) = <d> is above
/// 2147483647" past kMaxCyclotomicDegree; the coefficient table is charged to
/// the command's memory budget and the work polls the clock.
CyclotomicForm cyclotomic_form(const mpz_class& n);

/// Phi_n densely, coefficients lowest degree first (phi(n) + 1 of them):
/// cyclotomic_form spread out.
std::vector<mpz_class> cyclotomic_polynomial(std::uint32_t n);

/// r_2(n): the number of (x, y) in Z^2 with x^2 + y^2 = n; 1 for n = 0, 0 for
/// n < 0. From the prime factors of n (4 * sum of chi_-4(d) over d | n).
mpz_class two_squares_count(const mpz_class& n);

/// The number of (x, y) in Z^2 with x^2 + x*y + y^2 = n; 1 for n = 0, 0 for
/// n < 0 (6 * sum of chi_-3(d) over d | n).
mpz_class eisenstein_norm_count(const mpz_class& n);

}  // namespace orvanel
