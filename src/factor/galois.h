#pragma once
// Galois groups of polynomials over Q of degree at most 6.

#include <cstdint>
#include <vector>

#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// The groups galois_group can name; any other value reads "Unknown".
enum GaloisGroupId : int32_t {
    kGaloisC1 = 0,
    kGaloisC2 = 1,
    kGaloisA3 = 2,
    kGaloisV4 = 3,
    kGaloisC4 = 4,
    kGaloisS3 = 5,
    kGaloisD4 = 6,
    kGaloisA4 = 7,
    kGaloisS4 = 8,
    kGaloisC5 = 9,
    kGaloisD5 = 10,
    kGaloisF20 = 11,
    kGaloisA5 = 12,
    kGaloisS5 = 13,
    kGaloisA6 = 14,
    kGaloisS6 = 15,
    kGaloisUnknown = 16,
};

/// Galois group of the univariate f over Q, as a transitive group of its
/// degree. The zero polynomial, constants and degree 1 give C1; a reducible f
/// and degree 7 or more give Unknown. Degrees 2 and 3 from the discriminant;
/// degree 4 from the resolvent cubic (C4 against D4 by the Kappe-Warren test);
/// degree 5 see galois_group_degree5, degree 6 see galois_group_degree6.
/// Coefficients need not be integers. Error 400 from discriminant when f has
/// other than one variable; errors of the factorization pass through.
GaloisGroupId galois_group(const PolyQ& f);

/// "C1", "C2", ..., "S6" for 0..15; "Unknown" for every other value.
const char* galois_group_name(int32_t id);

/// True when the discriminant of g is the square of a rational number (0 included).
bool discriminant_is_square(const PolyQ& g);

/// Coefficient of the first term whose first exponent is k (an empty exponent
/// vector reads 0); 0 when there is none.
Rational coefficient_of_degree(const PolyQ& g, int32_t k);

/// Ascending degrees of the irreducible factors of g modulo the prime p, each
/// coefficient a/b read as a * b^-1 mod p. Empty when p divides the
/// denominator of a coefficient. Pre: g square-free modulo p, p below 2^31.
std::vector<int32_t> factor_degree_pattern(const PolyQ& g, int64_t p);

/// Degree 5, g monic and irreducible. A 3-cycle, a transposition or a [2, 3]
/// pattern modulo a prime up to 300 proves A5 or S5 (by the discriminant).
/// Otherwise the orbits of the group on ordered pairs of roots decide: the
/// degree-20 polynomial of the values a_i + t a_j (i != j) is factored over Q
/// (four factors: C5, two: D5, one: A5 when the discriminant is a square) and,
/// for a non-square discriminant D, its norm from Q(sqrt D) (two factors: F20,
/// one: S5). Unknown when no shift t or sqrt scale keeps those square-free.
GaloisGroupId galois_group_degree5(const PolyQ& g);

/// Degree 6, g monic and irreducible: A6 or S6 (by the discriminant) once the
/// patterns modulo the primes up to 300 show a [1, 5] (the group is
/// primitive) and a 3-cycle or transposition ([1, 1, 1, 3], [1, 1, 1, 1, 2] or
/// [1, 2, 3]); otherwise Unknown.
GaloisGroupId galois_group_degree6(const PolyQ& g);

}  // namespace orvanel
