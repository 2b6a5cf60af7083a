#pragma once
// Generators of powers of the prime ideals above given primes in an imaginary
// quadratic field.

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

struct SUnitsResult {
    std::int32_t rank = 0;                // prime ideals above the primes, each with its generator
    std::vector<std::string> generators;  // one per prime ideal, in the order met
};

/// Largest number of y values tried in the norm search for one prime ideal.
inline constexpr std::uint64_t kMaxSUnitSearch = 10'000'000;

/// For K = Q(sqrt(-d)), d >= 1, and each prime p of the list in order
/// (repeats skipped): each prime ideal P above p (the conjugate pair of a
/// split p as P = (p, (B + sqrt(D))/2) then its conjugate) gets a generator of
/// P^k for the least k with P^k principal. Generators are searched in the
/// whole ring of integers, alpha = (x + y sqrt(D))/2 with x^2 - D y^2 = 4 N(P)^k
/// (D the field discriminant), and alpha in P^k is tested on the ideal basis
/// {p^k, (B_k + sqrt(D))/2}; an inert p gives p itself. Texts are
/// "u + v*sqrt(-d)" with u, v rational in lowest terms (v = 0 gives u alone).
/// Errors: 100 "s_units: d must be positive"; 100 "s_units: <p> is not a prime";
/// 300 "s_units: no generator within the search bound" past
/// kMaxSUnitSearch; class_number_imag's and factor_integer's errors; 304.
SUnitsResult s_units(const mpz_class& d, const std::vector<mpz_class>& primes);

/// The text of u + v*sqrt(-d) for rationals u, v: "u" when v = 0, else
/// "u + v*sqrt(-d)" or "u - |v|*sqrt(-d)" (u = 0 and v = 1 written out).
std::string quadratic_surd_text(const mpz_class& d, const mpq_class& u, const mpq_class& v);

}  // namespace orvanel
