#pragma once
// Quotient of dense integer polynomials in one variable by divide and conquer:
// the top half of the quotient from the top coefficients, one fast product
// (Kronecker substitution) to update the dividend, then the bottom half. The
// cost follows the product's, not the classical loop's n * m.

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace orvanel::poly_detail {

/// Quotients with fewer coefficients, or divisors shorter, than this go
/// through the classical loop (measured at 100-bit coefficients: 64 to 128 about even).
inline constexpr std::size_t kDenseQuotientCrossover = 64;

/// quo(a, b) in Q[x] when it has integer coefficients (coefficients lowest
/// degree first); empty as soon as a quotient coefficient is not an integer,
/// found while working from the top degree down. Pre: b's last coefficient
/// non-zero, a.size() >= b.size().
std::optional<std::vector<mpz_class>> integer_quotient(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b);

/// a - q * b over the lowest `count` coefficients, by one fast product.
std::vector<mpz_class> low_remainder(const std::vector<mpz_class>& a, const std::vector<mpz_class>& q,
                                     const std::vector<mpz_class>& b, std::size_t count);

}  // namespace orvanel::poly_detail
