#pragma once
// The record every Gröbner basis algorithm returns.

#include <cstdint>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Result of one Gröbner basis algorithm. `basis` is a Gröbner basis of the
/// input ideal exactly when `verified` is true: every algorithm checks its own
/// answer (every critical pair the Gebauer–Möller criteria keep reduces to
/// zero, and every generator reduces to zero), and clears `verified` when it
/// stopped at its pair limit or the check failed, `note` then saying which.
/// The counters are informational: S-polynomials reduced, pairs dropped by the
/// product criterion, pairs dropped by the chain criteria (the modular method
/// reports 0).
template <class C>
struct GroebnerResultOf {
    std::vector<Poly<C>> basis;
    bool verified = true;
    std::uint64_t pairs_processed = 0;
    std::uint64_t product_criterion_skips = 0;
    std::uint64_t chain_criterion_skips = 0;
    std::string note;
};

using GroebnerResult = GroebnerResultOf<Rational>;
using GroebnerResultZp = GroebnerResultOf<ModularIntRT>;

/// The basis of the zero ideal: one zero polynomial over ("x"), lexicographic.
std::vector<PolyQ> zero_ideal_basis();

/// Sorts a basis by leading monomial (each under its own order), greatest
/// first under the lexicographic comparison, the convention of every result.
template <class C>
void sort_basis_lex(std::vector<Poly<C>>& basis);

}  // namespace orvanel
