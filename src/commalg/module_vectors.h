#pragma once
// Arithmetic of module vectors one step at a time: leading terms under
// position over term (the lowest index with a nonzero entry leads, then that
// entry's leading term under its own monomial order), top reduction, division
// with quotients, and the syzygies that the pairs of a Gröbner basis give. The
// Gröbner bases and syzygy modules themselves come from ModuleBasis and
// module_syzygy_generators (groebner/module_groebner.h).

#include <cstdint>
#include <vector>

#include "groebner/module_groebner.h"

namespace orvanel {

struct VectorLeadTerm {
    std::uint64_t position = 0;
    Monomial monomial;
    Rational coefficient;
    bool valid = false;  // false for the zero vector
};
VectorLeadTerm vector_lead_term(const ModuleVector& v);

/// a + b entry by entry over a's entries (b's missing entries read 0).
ModuleVector vector_add(const ModuleVector& a, const ModuleVector& b);
/// Every coefficient times c (c = 0 gives zero entries); entries keep their
/// variable lists, order codes and parameter words, block size 0.
ModuleVector vector_scale(const ModuleVector& v, const Rational& c);

/// One top reduction of f by g when g's lead term divides f's (same position,
/// monomial dividing): f -= (lc_f / lc_g) x^(lm_f / lm_g) g; the multiplier carries
/// `order`. False, f unchanged, otherwise.
bool reduce_vector_step(ModuleVector& f, const ModuleVector& g, std::int32_t order);

struct VectorDivision {
    ModuleVector remainder;
    std::vector<PolyQ> quotients;
};
/// Division by lead terms: while some element's lead term divides the
/// remainder's, the first such element (list order) cancels it. f = sum
/// quotients[j] G[j] + remainder, and no lead term of G divides the remainder's.
/// Error 304 past the wall-clock limit.
VectorDivision divide_vector(ModuleVector f, const std::vector<ModuleVector>& G, std::int32_t order);

/// A Gröbner basis (reduced) of the submodule spanned by the vectors, under
/// position over term with entries compared by `order` (codes 0, 1, 2); the
/// rank is the longest vector's length; variables from the first entry with
/// any. Empty for no nonzero vector. Errors as ModuleBasis.
std::vector<ModuleVector> module_groebner_basis(std::vector<ModuleVector> vectors, std::int32_t order);

/// For every pair i < j of G with one lead position: with L the lcm of the lead
/// monomials, lc_j x^(L/lm_i) e_i - lc_i x^(L/lm_j) e_j minus the quotients of
/// the division of the corresponding combination by G. When G is a Gröbner
/// basis these generate the syzygies of G (Schreyer). Each has |G| entries.
std::vector<ModuleVector> module_syzygies(const std::vector<ModuleVector>& G, std::int32_t order);

}  // namespace orvanel
