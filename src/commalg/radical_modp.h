#pragma once
// A proof that a zero-dimensional ideal is its own radical, read off one
// image modulo a prime instead of minimal polynomials over Q.
//
// Let G be the reduced Gröbner basis over Q of a zero-dimensional ideal I with
// D standard monomials, p a prime that divides no denominator of G, and the
// image of G modulo p a Gröbner basis there (its leading monomials are G's, so
// its normal forms are those over Q taken modulo p). The multiplication by a
// linear form λ on Q[X]/I then has a characteristic polynomial χ whose image
// is that of the multiplication modulo p. When the minimal polynomial of λ
// modulo p has degree D and no repeated factor, it is the image of χ, so the
// discriminant of χ is not divisible by p: χ is square-free of degree D,
// Q[X]/I = Q[λ] is a product of fields and I is radical.

#include <cstdint>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// True when the above shows the ideal of G radical, for the coordinates or a
/// few small linear forms, modulo one of a few primes. `basis` is an exact
/// reduced Gröbner basis over Q (any order) of a zero-dimensional ideal whose
/// quotient has `dimension` standard monomials. False says nothing (a
/// non-radical ideal, an unlucky prime, a quotient above the size this test
/// takes). Error 304 past the wall-clock limit.
bool radical_by_prime_image(const std::vector<PolyQ>& basis, std::uint64_t dimension);

}  // namespace orvanel
