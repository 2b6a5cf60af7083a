#pragma once
// Buchberger's algorithm over Q, inter-reduction of a list of polynomials and
// the check that a list is a Gröbner basis.

#include <vector>

#include "groebner/groebner_result.h"

namespace orvanel {

/// Gröbner basis of the ideal of `generators` (one variable list; zero ones are
/// ignored) under their monomial order, by Buchberger's algorithm: critical
/// pairs one at a time, lowest sugar degree first, the Gebauer–Möller product
/// and chain criteria, each S-polynomial reduced to completion. The basis is
/// reduced: monic, inter-reduced, sorted greatest leading monomial first under
/// the lexicographic comparison. `verified` is false after max_groebner_pairs
/// S-polynomials (note "MAX_PAIRS limit reached; basis may be incomplete") or
/// when the exact check fails (note "verification failed — internal
/// algorithmic error"); a verified basis is the reduced Gröbner basis. The zero
/// ideal gives one zero polynomial over ("x"). `option` is not read.
/// Errors: 102 "Poly: incompatible variables", 400 for orders that are not
/// well-orderings (codes 3 and 4, block orders with a second block), 304, 300.
GroebnerResult groebner_basis(std::vector<PolyQ> generators, int option = 0);

/// The elements with terms, each reduced to completion by all the others until
/// nothing changes, made monic, sorted greatest leading monomial first under
/// the lexicographic comparison, one element per leading monomial. Empty for
/// a list without terms. Errors as normal_form.
std::vector<PolyQ> interreduce_basis(std::vector<PolyQ> basis);

/// True when the elements with terms form a Gröbner basis (of the ideal they
/// generate): every critical pair the Gebauer–Möller criteria keep reduces to
/// zero, exactly over Q. True for lists of at most one element.
bool verify_groebner_basis(const std::vector<PolyQ>& basis);

}  // namespace orvanel
