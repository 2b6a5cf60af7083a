#pragma once
// A minimal generating set of a homogeneous ideal: a basis of I / mI, m the
// ideal of the variables. Its size is an invariant of the ideal (the first
// Betti number of R/I), unlike the size of a Gröbner basis. Any other ideal
// gets an irredundant generating set.

#include <vector>

#include "commalg/ideal.h"

namespace orvanel {

/// A minimal generating set of the homogeneous ideal I, chosen among its own
/// generators: they are taken by increasing degree (input order within a
/// degree), and one is kept when it does not lie in the ideal of those kept
/// before it. Graded Nakayama makes the kept elements minimal: in each degree
/// they are linearly independent modulo the ideal generated in lower degrees.
/// Zero generators are dropped; the zero ideal gives the empty list, the unit
/// ideal one constant. Error 400 "minimal_generating_set: the ideal is not
/// homogeneous" otherwise (an inhomogeneous ideal has no such invariant);
/// errors of graded_basis.
std::vector<PolyQ> minimal_generating_set(const IdealGenerators& I);

/// An irredundant generating set of any ideal, chosen among its own
/// generators: each generator, in input order, is dropped when it lies in the
/// ideal of the others still kept, so that none of those left lies in the ideal
/// of the rest. For an inhomogeneous ideal it need not be of least size (no
/// size is an invariant there). Zero generators are dropped; the zero ideal
/// gives the empty list. Errors of graded_basis.
std::vector<PolyQ> irredundant_generating_set(const IdealGenerators& I);

}  // namespace orvanel
