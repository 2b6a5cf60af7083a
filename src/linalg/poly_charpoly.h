#pragma once
// Characteristic polynomials of matrices whose entries are polynomials.
#include <vector>

#include "linalg/poly_matrix.h"

namespace orvanel {

/// The coefficients c1 .. cn of det(lambda I - A) = lambda^n + c1 lambda^(n-1) + ... + cn for a
/// square polynomial matrix A, over A's variables, by the Faddeev-LeVerrier recursion
/// (M = I; for k = 1 .. n: AM = A M, c_k = -trace(AM) / k, M = AM + c_k I), which divides only by
/// the integers k. An empty matrix gives no coefficients. Error 200 "charpoly requires square
/// matrix".
std::vector<PolyQ> charpoly_coefficients(const PolyMatrix& a);

}  // namespace orvanel
