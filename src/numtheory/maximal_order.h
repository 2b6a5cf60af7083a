#pragma once
// Orders of number fields given by a Z-basis, and the maximal order (ring of
// integers) by the Round 2 enlargement at each prime whose square divides the
// discriminant and that Dedekind's criterion does not clear: in residues
// modulo powers of p held in words (p_maximal_order.h) where they fit, else in
// exact arithmetic (GMP) with only the work modulo p in words.

#include <cstdint>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "numtheory/number_field.h"
#include "numtheory/zmatrix.h"

namespace orvanel::nt {

/// An order of K with Z-basis w_0..w_(n-1) (power-basis coordinates), the
/// coordinate map and its integral multiplication table.
struct OrderBasis {
    NumberField field;
    std::vector<QVec> basis;    ///< w_i in power-basis coordinates
    std::vector<QVec> inverse;  ///< power coordinates -> basis coordinates (row vectors)
    std::vector<std::vector<ZVec>> table;  ///< table[i][j] = coordinates of w_i * w_j
    ZVec one;                              ///< coordinates of 1

private:
    explicit OrderBasis(NumberField K) : field(std::move(K)) {}

public:

    /// Builds the coordinate map and the table. Error 100 "maximal_order:
    /// non-integral multiplication table" when the lattice is not a ring.
    OrderBasis(NumberField K, std::vector<QVec> w);
    /// Z[a] for an integral f: the same as OrderBasis(K, power basis), its
    /// table read from the integer powers a^0 .. a^(2n-2) reduced modulo f.
    static OrderBasis power_basis(const NumberField& K);
    std::size_t n() const { return basis.size(); }
    /// Rational coordinates of a field element.
    QVec coordinates(const QVec& v) const;
    /// Integral coordinates; Error 100 "element not integral" otherwise.
    ZVec integral_coordinates(const QVec& v) const;
    /// The element with the given coordinates, in power-basis coordinates.
    QVec element(const ZVec& c) const;
    /// Product of two elements given by coordinates.
    ZVec multiply(const ZVec& x, const ZVec& y) const;
};

struct MaximalOrderResult {
    std::vector<QVec> basis;  ///< Z-basis of O_K in power-basis coordinates
    mpz_class index;          ///< [O_K : Z[scale * a]]
    mpz_class discriminant;   ///< disc(O_K)
    bool ok = false;
    std::string message;
    mpz_class scale = 1;  ///< s of the integral generator s * a (1 when f is integral)
};

/// K seen through an integral generator: b = scale * a is a root of the monic
/// integral polynomial field.f (scale the least positive integer for which it
/// is integral; 1 when f already is).
struct IntegralModel {
    NumberField field;
    mpz_class scale = 1;
};

/// The integral model of K. Factors the common denominator of f (factor_integer
/// and its limits).
IntegralModel integral_model(const NumberField& K);

/// Power-basis coordinates on b = scale * a turned into coordinates on a.
QVec from_scaled_coordinates(const QVec& v, const mpz_class& scale);

/// [O_K : Z[a]] as a lattice index, index / scale^(n(n-1)/2): an integer when
/// f is integral, a fraction otherwise. Pre: mo.ok.
mpq_class power_basis_index(const MaximalOrderResult& mo);

/// The ring of integers of K = Q[x]/(f), f monic. Rational coefficients are
/// handled through the integral model (the basis still comes in coordinates on
/// a). Each thread keeps the results of its last 8 fields. Never throws:
/// failures come back as ok = false with the message
/// ("factor_integer: cannot factor zero" for a repeated root, Error texts of
/// the limits, and so on). Verifies that disc(f) equals
/// index^2 disc(O_K) before it answers.
MaximalOrderResult maximal_order(const NumberField& K);
/// The same for a monic integral f by the exact Round 2 at every prime that
/// Dedekind's criterion does not clear (the route the word-size one falls
/// back on); no cache.
MaximalOrderResult maximal_order_round2_exact(const NumberField& K);
/// The same from a polynomial (NumberField::from_poly errors become failures).
MaximalOrderResult maximal_order(const PolyQ& f);
/// disc(O_K), or 0 when the maximal order is not found.
mpz_class field_discriminant(const PolyQ& f);

/// Whether Z[a] is p-maximal (f monic integral), by Dedekind's criterion on
/// the factorization of f modulo p; maximal_order skips the primes it clears.
bool power_basis_is_p_maximal(const NumberField& K, uint64_t p);
/// The same by one Round 2 step on the power basis (the reference).
bool power_basis_is_p_maximal_round2(const NumberField& K, uint64_t p);

/// The Frobenius x -> x^p on O/pO as a matrix: row i = coordinates of w_i^p.
FpMat frobenius_matrix(const OrderBasis& O, const PrimeField& F);
/// The same from a table modulo p and the coordinates of 1 modulo p.
FpMat frobenius_from_table(const std::vector<std::vector<FpVec>>& t, const FpVec& one, const PrimeField& F);
/// The table of O reduced modulo p.
std::vector<std::vector<FpVec>> table_mod(const OrderBasis& O, const PrimeField& F);
/// x * y in O/pO.
FpVec multiply_mod(const std::vector<std::vector<FpVec>>& t, const PrimeField& F, const FpVec& x, const FpVec& y);
/// Basis of the radical of O/pO (kernel of a power of Frobenius), as rows.
FpMat radical_mod(const FpMat& frobenius, const PrimeField& F);

}  // namespace orvanel::nt
