#pragma once
// The lattice of relations of a class group computation. Each relation is the
// valuation vector of an element over the factor base together with the
// element's logarithm vector (log|sigma_j| at real places, 2 log|sigma_j| at
// complex ones). Relations are kept in echelon form by unimodular row
// operations carried over to the logarithms, so a relation that reduces to
// zero is the logarithm vector of a unit. Those units are folded into a basis
// of the lattice they span (LLL on the logarithms with the exponents carried
// along: in long double first, exactly on scaled integers when that is not
// clear-cut), whose covolume is a multiple of the regulator.
//
// Every logarithm vector carries a bound for its rounding error, grown by each
// row operation; a unit whose bound passes 2^-80 is left out, and a new unit
// basis is taken only when each of its vectors is within that bound. Leaving a
// unit out can only make the covolume larger, never wrong.
//
// Column 0 is the factor-base entry that relations should meet first: the
// caller orders columns by decreasing norm, so a relation of an element of a
// large prime ideal gets its pivot there and the dense part stays small.

#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "kernel/bigfloat.h"
#include "numtheory/zmatrix.h"

namespace orvanel::nt {

/// log a for a > 0 at a's precision. Up to 512 bits by argument reduction
/// through two tables of logarithms (1 + i/64, 1 + j/4096, filled on first
/// use, per thread) and the series of atanh of an argument below 2^-12; above
/// that as y + log1p(a e^-y - 1) with y a double estimate. Either costs less
/// than a logarithm. The error stays within 3 units in the last place of
/// max(1, |log a|).
BigFloat log_positive(const BigFloat& a);

/// |det| of a square real matrix (partial pivoting).
BigFloat abs_determinant(std::vector<std::vector<BigFloat>> m, std::size_t precision);

/// A sparse integer row: (column, value) pairs by increasing column, values non-zero.
using SparseRow = std::vector<std::pair<uint32_t, mpz_class>>;

class RelationLattice {
public:
    /// `columns` factor-base entries, `places` = r1 + r2, unit rank `rank`.
    RelationLattice(std::size_t columns, std::size_t places, std::size_t rank, std::size_t precision);

    /// Adds a relation. Returns true when it changed the lattice of relations
    /// or the lattice of units.
    bool add(SparseRow row, std::vector<BigFloat> logs);

    std::size_t columns() const { return pivots_.size(); }
    std::size_t rank() const { return rank_; }
    bool full_rank() const { return rank_ == pivots_.size(); }
    bool has_pivot(std::size_t c) const { return !pivots_[c].row.empty(); }
    mpz_class pivot_value(std::size_t c) const { return pivots_[c].row.empty() ? mpz_class(0) : pivots_[c].row[0].second; }
    /// Product of the pivots: the order of Z^X / L when the rank is full.
    mpz_class determinant() const;
    /// The invariant factors of Z^X / L other than 1, each dividing the next.
    /// Pre: full_rank().
    ZVec invariants() const;
    /// Number of independent units found so far.
    std::size_t unit_count() const { return units_.size(); }
    /// Units left out because their logarithms had lost too much precision.
    std::size_t blurred_units() const { return blurred_; }
    /// Covolume of the unit lattice found (Pre: unit_count() == unit rank).
    BigFloat regulator() const;

    /// A relation with its logarithms and a bound for their rounding error.
    struct Row {
        SparseRow row;
        std::vector<BigFloat> logs;
        double error = 0;
    };

private:
    /// a x + b y.
    Row combine(const mpz_class& a, const Row& x, const mpz_class& b, const Row& y) const;
    /// x += b y, in place.
    void add_multiple(Row& x, const mpz_class& b, const Row& y) const;
    static void negate(Row& x);
    /// Reduces the entries of r right of column c modulo the pivots there.
    void reduce_tail(Row& r, std::size_t c) const;
    /// Puts the row as the pivot of column c and reduces the others by it.
    void install(std::size_t c, Row r);
    bool add_unit(Row u);
    /// Exponent vectors of a reduced basis of the lattice spanned by gens, in
    /// long double; false when that is not clear-cut.
    bool float_unit_reduction(const std::vector<Row>& gens, ZMat& exponents) const;
    /// The combinations of gens with the exponents; false when one of them
    /// has lost too much precision to be used.
    bool unit_basis(const std::vector<Row>& gens, const ZMat& exponents, std::vector<Row>& basis) const;
    /// Makes basis the unit basis; true when the unit lattice grew.
    bool adopt_units(std::vector<Row> basis);
    /// True when u lies (numerically, beyond doubt) in the lattice of the units found.
    bool in_unit_lattice(const Row& u) const;

    std::vector<Row> pivots_;  ///< pivots_[c].row starts at column c with a positive entry, or is empty
    std::size_t places_, unit_rank_, precision_, rank_ = 0, blurred_ = 0;
    std::vector<Row> units_;
};

}  // namespace orvanel::nt
