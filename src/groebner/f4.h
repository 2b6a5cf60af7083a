#pragma once
// F4 over Q.

#include <vector>

#include "groebner/groebner_result.h"

namespace orvanel {

/// Gröbner basis of the ideal of `generators` (one variable list; zero ones
/// ignored) by F4: all critical pairs of the lowest sugar degree become the
/// rows of one Macaulay matrix, completed by symbolic preprocessing; the rows
/// are reduced by the pivot rows exactly over Q (fraction-free, on the worker
/// pool), and the remaining block is brought to reduced echelon form as a
/// SparseMatrix (Markowitz pivots) or, when the run's matrices have been dense,
/// as a dense Matrix. The result follows groebner_basis's conventions; it is
/// verified exactly, `verified` false with the note "F4: basis fails Groebner
/// verification (no fallback — self-contained algorithm)" otherwise (also after
/// the pair limit max_groebner_pairs, when the partial basis is not complete).
/// Errors: 102, 400, 304, 300 as groebner_basis.
GroebnerResult groebner_f4(std::vector<PolyQ> generators);

/// groebner_f4 under the elimination order for the first variable (graded
/// reverse lex on the others), checked under that order; the basis comes back
/// under the generators' own order code.
GroebnerResult groebner_f4_eliminating(std::vector<PolyQ> generators);

}  // namespace orvanel
