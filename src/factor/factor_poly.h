#pragma once
// Factorization of univariate polynomials over Q.

#include <functional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// The primes the modular path tries, in order.
inline constexpr int64_t factor_prime_table[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};

/// Factor list of f: `Poly` values over f's variables whose product equals f
/// exactly; every non-constant entry is irreducible over Q, and a factor of multiplicity m stands m
/// times in a row. Constants are carried by a factor (the content on the first
/// factor of the modular path, a square root of the leading coefficient in the
/// quadratic form) or stand as one constant entry at the end (content, sign,
/// leading coefficient). A constant f, zero included, and an irreducible f
/// give [f]. Steps: sign, reduction to the one occurring
/// variable, square-free decomposition for repeated factors, closed forms for
/// degrees 1 to 4, x^n - 1 and x^n + 1 as cyclotomic factors, rational roots,
/// then factorization modulo the prime with the fewest modular factors among
/// the first five usable odd primes (table order first; distinct-degree
/// factorization and Cantor-Zassenhaus splitting) with Hensel lifting and
/// complete recombination (subset search, then lattice reduction); closed
/// forms that do not split fall through to the modular path. A polynomial in
/// which two or more variables occur comes back as [f]. Error 300 when the
/// degree exceeds kMaxModularDegree (mod_p.h), or when no prime is usable or
/// the recombination does not finish; Error 304 past the wall-clock limit.
std::vector<PolyQ> factor_poly(const PolyQ& f);

/// factor_poly(f); the callback is never invoked.
std::vector<PolyQ> factor_polynomial(const PolyQ& f, std::function<void()> callback = {});

}  // namespace orvanel
