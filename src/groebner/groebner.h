#pragma once
// The entry to Gröbner bases over Q: the algorithm is chosen from the shape of
// the input, and only a verified basis is returned. This is the door the rest
// of the system uses; the algorithms themselves are in buchberger.h, f4.h,
// f5.h and modular_groebner.h, the reduction layer in reduction.h, Z/p in
// buchberger_zp.h.

#include <vector>

#include "groebner/groebner_result.h"

namespace orvanel {

/// The reduced Gröbner basis of the ideal of `generators` under their monomial
/// order (they must share one variable list; the order is that of the first):
/// monic, inter-reduced, sorted greatest leading monomial first under the
/// lexicographic comparison. Every basis returned has been checked exactly
/// (every critical pair the Gebauer–Möller criteria keep reduces to zero, every
/// generator reduces to zero) and lies in the ideal (by construction, or for
/// the modular method by the proof of multimodular.h), so it is the reduced
/// Gröbner basis; ideal membership and normal forms against it (reduction.h)
/// are then exact.
/// - No generators, or only zero ones: one zero polynomial over ("x").
/// - A nonzero constant in the ideal: the basis {1}.
/// - The empty vector: no algorithm produced a verified basis (for instance
///   every one stopped at max_groebner_pairs).
/// Choice of algorithm: small systems (degree <= 3, at most 3 generators in at
/// most 4 variables, coefficients of at most 64 bits) by Buchberger, falling
/// back to F5, then F4; all others by the modular method (images by F4 in word
/// arithmetic) when its result can be proven to generate the ideal (see
/// multimodular.h), else by F5 over Q, then F4, then Buchberger.
/// Lexicographic bases of zero-dimensional ideals are converted from a graded
/// basis (FGLM).
/// `option` is not read (every caller passes 0).
/// Errors: 102 "Poly: incompatible variables"; 400 for monomial orders that are
/// not well-orderings (codes 3 and 4, block orders with a second block); 304
/// past the calling thread's wall-clock limit; 300 when a size limit is passed
/// (exponents above 65535, matrices above 2^29 entries, polynomials above 2^24
/// terms).
std::vector<PolyQ> compute_groebner_basis(std::vector<PolyQ> generators, int option = 0);

/// compute_groebner_basis(generators, 0), with every Error but the wall-clock
/// limit (304) and the command's memory limit (300 "memory limit of ...")
/// turned into the empty vector (the one sign of failure; the zero ideal gives
/// the one-element zero basis). Other exceptions pass through.
std::vector<PolyQ> groebner_basis_or_empty(std::vector<PolyQ> generators);

}  // namespace orvanel
