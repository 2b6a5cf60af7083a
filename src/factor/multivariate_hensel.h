#pragma once
// Factorization in several variables by Hensel lifting of one univariate image.

#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Factor list of f (two or more occurring variables; product equal to f,
/// constants included, a factor of multiplicity k standing k times).
/// The variables dividing f are split off first; then, with the main variable
/// x the one whose leading coefficient L is smallest, the content in x (its
/// factors found among those of f's coefficient in x with the fewest terms,
/// multivariate_content.h), and the cofactor factored again. Then
/// the other variables are set to an integer point a (zero first) keeping the
/// degree in x and a square-free image; of a few such points the one with the
/// fewest univariate factors u_1..u_r is taken. An irreducible image proves f
/// irreducible. Otherwise L is imposed as leading coefficient on every factor
/// (of L^(r-1) f) and the factorization is lifted modulo the powers of the
/// ideal (y - a), one total degree at a time, each step solving univariate
/// Diophantine equations over Q in x. Products of subsets of the lifted
/// factors whose primitive parts divide f exactly are its factors; when no
/// subset divides, f is irreducible (the lift is unique). Every factor is
/// checked by exact division and refined by factor_multivariate.
/// Where every image of full degree has a repeated factor, the irreducible
/// factors of an image (of a few, one whose square-free part has the largest
/// degree) are lifted at their multiplicities, the factors of L placed among
/// them; where that fails, the repeated part gcd(w, dw/dx) is lifted from the
/// images' gcd with the derivative (or taken from a gcd) and split off, and the
/// parts factored again.
/// Past kMaxLiftedFactors image factors only the lifted factors one by one are
/// tried (each dividing f), not products of subsets.
/// Errors: 300 when more than kMaxLiftedFactors image factors remain and they
/// are not factors one by one, the
/// polynomial to lift exceeds 500000 terms or no usable point is found; 304
/// past the wall-clock limit.
std::vector<PolyQ> factor_by_hensel_lifting(const PolyQ& f);

/// Most univariate image factors recombined by subsets.
inline constexpr std::size_t kMaxLiftedFactors = 16;

}  // namespace orvanel
