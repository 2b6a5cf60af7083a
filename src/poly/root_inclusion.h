#pragma once
// Every complex root of a square-free rational polynomial, each with a proven disk around it.
//
// Aberth-Ehrlich iterations run first in double precision (values carried with a separate
// binary exponent, so that no coefficient or power overflows), started on the circles of the
// Newton polygon of the coefficients, then in MPFR at rising precision. An approximation set
// z_1 .. z_m of a polynomial p of degree m with leading coefficient a_m is checked through the
// disks D_i = D(z_i, m |p(z_i)| / |a_m prod_{j != i} (z_i - z_j)|), |p(z_i)| taken with the error
// bound of its evaluation: a union of disks that meets no other disk holds as many roots as
// disks, so disjoint disks hold one root each.
#include <complex>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// f / x^k for the largest k such that x^k divides f (in its first variable), and k.
std::pair<PolyQ, std::uint32_t> strip_zero_roots(const PolyQ& f);

/// The roots of g (in its first variable; square-free, degree at least 1), once each, in no
/// particular order. Every value lies within 2^-46 of its modulus from its root and the disks
/// proving it are pairwise disjoint. A real root has imaginary part exactly 0 (a disk that meets
/// the real axis is refined until it proves its root real or leaves the axis, so a non-zero
/// imaginary part means a root off the real axis); when g is even or odd, a root proven on the imaginary axis has real part exactly
/// 0; the two members of a pair of conjugate roots are exact conjugates. Empty when no proof is
/// reached within the precision bound (a few thousand bits), when g is not square-free, or when
/// a root's modulus lies beyond 2^900 or below 2^-900. Error 304 from the wall-clock check.
std::optional<std::vector<std::complex<double>>> isolated_roots(const PolyQ& g);

}  // namespace orvanel
