#pragma once
// Small elements of the maximal order: an LLL-reduced basis under the
// embedding norm T2, and the integer combinations of it in a ball, with their
// norms in double precision. Unit, torsion and relation searches walk them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "numtheory/embeddings.h"
#include "numtheory/maximal_order.h"

namespace orvanel::nt {

struct SmallElement {
    ZVec coordinates;                         ///< on the order's basis
    std::vector<std::complex<double>> sigma;  ///< its embeddings, double precision
    double norm;                              ///< abs N(element), double precision
};

/// Order coordinates of an element from its embeddings (double precision),
/// through the inverse of the real embedding matrix of O's basis.
class EmbeddingSolver {
public:
    EmbeddingSolver(const OrderBasis& O, const Embeddings& E);
    /// The nearest integer coordinates, or false when some coordinate is not
    /// within 1e-6 of an integer.
    bool integral_coordinates(const std::vector<std::complex<double>>& sigma, ZVec& out) const;

private:
    std::size_t n_, r1_;
    std::vector<std::vector<double>> inv_;
};

/// The embeddings of O's basis in double precision, shared by repeated searches.
struct BasisSigma {
    std::size_t r1 = 0, places = 0;
    std::vector<std::vector<std::complex<double>>> sigma;  ///< sigma[k][j] = sigma_j(w_k)
};
BasisSigma basis_sigma(const OrderBasis& O, const Embeddings& E);

/// LLL (delta 0.99) in long double on the real vectors b (independent),
/// applying every step to the integer rows too. False when the steps do not
/// settle or the vectors look dependent (the caller then reduces exactly).
bool float_lll(std::vector<std::vector<long double>>& b, ZMat& rows);
/// The same reduction with the integer rows in words: the same steps, and
/// false also when an entry of rows would reach 2^52.
bool float_lll(std::vector<std::vector<long double>>& b, std::vector<std::vector<int64_t>>& rows);

/// Lattices of dimension up to this are reduced in long double first (the
/// exact reduction is the fallback).
inline constexpr std::size_t kFloatLllDimension = 8;

/// Rows of a T2-reduced basis of O as coordinates on O's basis.
ZMat reduced_basis(const OrderBasis& O, const Embeddings& E);

/// A T2-reduced basis of the full-rank sublattice of O spanned by the rows of
/// `lattice` (coordinates on O's basis); empty when reduction loses rank.
ZMat reduced_lattice_basis(const BasisSigma& bs, const ZMat& lattice);

/// Up to `limit` non-zero combinations sum c_i b_i of the reduced basis with
/// sum |c_i| <= radius for the largest radius that keeps within the limit (at
/// least radius 1), one of each pair +-x, smallest L1 size first.
std::vector<SmallElement> small_elements(const OrderBasis& O, const Embeddings& E, std::size_t limit);

/// The same walk over a reduced basis of a full-rank sublattice (an ideal,
/// say): its small elements, coordinates on O's basis.
std::vector<SmallElement> lattice_small_elements(const BasisSigma& bs, const ZMat& lattice, std::size_t limit);

/// The walk of lattice_small_elements, one reduction of the lattice, handing
/// the elements in the same order to `visit` (one object rewritten in place)
/// until it returns false or `limit` elements were visited.
void for_each_small_element(const BasisSigma& bs, const ZMat& lattice, std::size_t limit,
                            const std::function<bool(const SmallElement&)>& visit);

}  // namespace orvanel::nt
