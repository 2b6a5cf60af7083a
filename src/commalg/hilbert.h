#pragma once
// Hilbert functions, Hilbert series, Hilbert polynomials and degrees of
// quotient rings R/I, R = Q[x1, ..., xn]. Everything is read exactly from the
// ideal of leading monomials of a Gröbner basis of I under graded reverse
// lexicographic order, which has the Hilbert function of I (for an
// inhomogeneous ideal: the affine Hilbert function's first difference, that of
// the homogenized ideal). The numerator of the series of a monomial ideal comes
// from the pivot recursion HN(M) = HN(M + (p)) + t^deg(p) HN(M : p).

#include <cstdint>
#include <optional>
#include <vector>

#include "commalg/ideal.h"
#include "poly/poly.h"

namespace orvanel {

/// The Hilbert series of R/I as coefficients / (1 - t)^n: coefficient k is that
/// of t^k; trailing zeros removed, at least one entry ([0] for the unit ideal).
struct HilbertNumerator {
    std::vector<std::int64_t> coefficients;
    std::uint64_t n = 0;
};

/// The same series with a polynomial numerator in the variable "t" (order code
/// 0, integer coefficients) over (1 - t)^n.
struct HilbertSeriesFraction {
    PolyQ numerator;
    std::uint64_t n = 0;
};

/// Numerator of the Hilbert series of R/(monomials) in n variables (positions at
/// or beyond a vector's length read 0). Errors: 100 when a monomial has a
/// positive exponent at an index of n or more; 300 when a coefficient leaves
/// the signed 64-bit range; 304 past the wall-clock limit.
HilbertNumerator monomial_hilbert_numerator(const std::vector<Monomial>& monomials, std::size_t n);

/// The numerator over (1 - t)^n of the Hilbert series of R/I, I the ideal of
/// the polynomials, R in n variables; n must be at least the length of their
/// variable list (extra variables are free). The basis is computed here. No
/// polynomial with terms gives [1]. Errors as graded_basis and
/// monomial_hilbert_numerator.
HilbertNumerator hilbert_series_numerator(const std::vector<PolyQ>& polys, std::uint64_t n);

/// The value at degree d of the Hilbert function whose series is h (the
/// numerator over (1 - t)^h.n); empty when it is negative or above 2^64 - 1.
std::optional<std::uint64_t> hilbert_function_value(const HilbertNumerator& h, std::uint64_t d);

/// Values h(0), ..., h(N) of the Hilbert function of R/I, R in n variables.
/// Errors: 300 for N above 1000000 or a value above 2^64 - 1; as
/// hilbert_series_numerator otherwise.
std::vector<std::uint64_t> hilbert_function(const std::vector<PolyQ>& polys, std::uint64_t n, std::uint64_t N);

/// Cancels the factors (1 - t) common to numerator and denominator: the result
/// is the numerator Q over (1 - t)^d with Q(1) != 0, d the Krull dimension of
/// R/I (the unit ideal: numerator 0 over (1 - t)^0).
HilbertNumerator reduce_hilbert_numerator(HilbertNumerator h);

/// Degree (multiplicity) of R/I, R in n variables: Q(1) for the reduced
/// numerator Q. The unit ideal gives 0, the zero ideal 1. Errors as
/// hilbert_series_numerator.
std::int64_t ideal_degree(const IdealGenerators& generators, std::uint64_t n);

/// The Hilbert series of R/I over the generators' own variables: the numerator
/// as a polynomial in t over (1 - t)^n, n the length of the first generator's
/// list (no generators: numerator 1, n = 0).
HilbertSeriesFraction hilbert_series(const IdealGenerators& generators);

/// The same series in lowest terms: numerator over (1 - t)^dim. For (x^2, y^2)
/// it is 1 + 2t + t^2 over (1 - t)^0.
HilbertSeriesFraction reduced_hilbert_series(const IdealGenerators& generators);

/// The Hilbert polynomial of R/I in the variable "d" (the polynomial that
/// agrees with the Hilbert function in all large degrees); its degree is
/// dim R/I - 1, its leading coefficient times (dim - 1)! the degree of R/I. The
/// zero polynomial for zero-dimensional and unit ideals and for no generators.
PolyQ hilbert_polynomial(const IdealGenerators& generators);

/// The multiplicity (degree) of R/I over the generators' own variables, as
/// ideal_degree: 0 for the unit ideal, 1 for the zero ideal (no generators).
std::int64_t ideal_multiplicity(const IdealGenerators& generators);

}  // namespace orvanel

namespace orvanel {

class ModuleBasis;

/// Numerator over (1 - t)^n of the Hilbert series of R^r / N, N given by its
/// Gröbner basis, basis element k of R^r in degree shift[k] (0 when shift is
/// shorter). The series is that of the associated graded module for the
/// degree filtration when N's basis was computed degree over position, and the
/// graded series of a homogeneous N under either order. Errors: 100 for a
/// negative shift; as monomial_hilbert_numerator otherwise.
HilbertNumerator module_hilbert_numerator(const ModuleBasis& N, std::uint64_t n,
                                          const std::vector<std::int64_t>& shift = {});

/// a - b for two numerators over the same (1 - t)^n (Error 102 otherwise).
HilbertNumerator subtract_numerators(const HilbertNumerator& a, const HilbertNumerator& b);

}  // namespace orvanel
