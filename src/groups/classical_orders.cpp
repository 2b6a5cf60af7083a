/*
 * Computes group orders as exact GMP integers by multiplying out product formulas in powers of q.
 * Each order function calls check before it forms a power, so a refused request costs no large
 * arithmetic. The functions share no state.
 */
#include "groups/classical_orders.h"

#include <string>

#include "groups/group_limits.h"
#include "kernel/error.h"
#include "poly/primes.h"

namespace orvanel {

namespace {

// Takes integer k-th roots for k = 1, 2, ... until an exact one is prime: 64 gives the composite
// roots 64, 8 and 4, then 2 at k = 6.
bool is_prime_power(std::uint64_t q) {
    if (q < 2) return false;
    mpz_class z(std::to_string(q)), root;
    for (unsigned long k = 1; k < 64; ++k) {
        const bool exact = mpz_root(root.get_mpz_t(), z.get_mpz_t(), k) != 0;
        // Once the root falls to 1 it stays there for larger k; 12 stops at k = 4.
        if (root < 2) break;
        if (exact && is_prime_u64(root.get_ui())) return true;
    }
    return false;
}

/// Refuses a q that is no prime power and orders of about q^dimension with
/// more than kMaxResultBits bits.
void check(const char* who, std::uint64_t n, std::uint64_t q, unsigned dim_factor) {
    if (!is_prime_power(q)) throw Error(kErrInvalidArgument, std::string(who) + ": q must be a prime power");
    const std::uint64_t qbits = 64 - static_cast<std::uint64_t>(__builtin_clzll(q));
    // The cap on n is tested first so that the product cannot wrap: with a factor of at most 3 it
    // stays within 3 * 2^32 * 64.
    if (n > (std::uint64_t{1} << 16) || dim_factor * n * n * qbits > kMaxResultBits)
        throw Error(kErrLimit, std::string(who) + ": the order for n = " + std::to_string(n) + " and q = " +
                                   std::to_string(q) + " exceeds the limit of " + std::to_string(kMaxResultBits) +
                                   " bits");
}

mpz_class big(std::uint64_t v) { return mpz_class(std::to_string(v)); }

}  // namespace

mpz_class uint_power(std::uint64_t q, std::uint64_t k) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), big(q).get_mpz_t(), k);
    return r;
}

mpz_class general_linear_order(std::uint64_t n, std::uint64_t q) {
    check("general_linear_order", n, q, 1);
    const mpz_class qn = uint_power(q, n), Q = big(q);
    mpz_class result = 1, qi = 1;
    for (std::uint64_t i = 0; i < n; ++i, qi *= Q) result *= qn - qi;
    return result;
}

mpz_class special_linear_order(std::uint64_t n, std::uint64_t q) {
    check("special_linear_order", n, q, 1);
    // Without this case the integer division 1 / (q - 1) would give 0 for q > 2.
    if (n == 0) return 1;
    return general_linear_order(n, q) / big(q - 1);
}

mpz_class orthogonal_order(std::uint64_t n, std::uint64_t q) {
    if (n % 2 == 0)
        throw Error(kErrInvalidArgument, "orthogonal_order: only odd dimension supported (use explicit ± type)");
    check("orthogonal_order", n, q, 1);
    const std::uint64_t m = (n - 1) / 2;
    mpz_class result = uint_power(q, m * m);
    if (q % 2 == 1) result *= 2;
    for (std::uint64_t i = 1; i <= m; ++i) result *= uint_power(q, 2 * i) - 1;
    return result;
}

mpz_class symplectic_order(std::uint64_t n, std::uint64_t q) {
    // The order grows like q^(2n^2 + n), which the factor 3 covers because n <= n^2.
    check("symplectic_order", n, q, 3);
    mpz_class result = uint_power(q, n * n);
    for (std::uint64_t i = 1; i <= n; ++i) result *= uint_power(q, 2 * i) - 1;
    return result;
}

mpz_class unitary_order(std::uint64_t n, std::uint64_t q) {
    check("unitary_order", n, q, 1);
    mpz_class result = n == 0 ? mpz_class(1) : uint_power(q, n * (n - 1) / 2);
    // Odd i adds 1 and even i subtracts it: n = 2, q = 2 gives 2 * 3 * 3 = 18.
    for (std::uint64_t i = 1; i <= n; ++i) result *= uint_power(q, i) + (i % 2 ? 1 : -1);
    return result;
}

}  // namespace orvanel
