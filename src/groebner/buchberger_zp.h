#pragma once
// Gröbner bases over Z/p for a prime p below 2^31: Buchberger's algorithm
// (the command gbp), the Z/p forms of the reduction layer, inter-reduction,
// the Gröbner basis check, and F4 in word arithmetic.

#include <cstdint>
#include <vector>

#include "groebner/groebner_result.h"

namespace orvanel {

/// Gröbner basis over Z/p of the ideal of `generators` (coefficients of one
/// modulus p; zero generators ignored) by Buchberger's algorithm with the
/// Gebauer–Möller criteria; the same result conventions, limit and notes as
/// groebner_basis over Q, with the check done modulo p. The zero ideal gives
/// one zero polynomial over ("x") modulo the thread's current modulus.
/// Errors: 100 "groebner: the modulus must be a prime below 2^31" (a modulus
/// that is not a prime, or that does not fit the word arithmetic), 102 for
/// different variable lists or coefficients of different moduli, 400 for
/// orders that are not well-orderings, 304, 300.
GroebnerResultZp groebner_basis_zp(std::vector<PolyP> generators);

/// The same basis computed by F4 in word arithmetic (the fast path over Z/p).
GroebnerResultZp groebner_f4_zp(std::vector<PolyP> generators);

/// The reduced Gröbner basis over Z/p (F4, F5, then Buchberger; under lex
/// first the change of order from a graded basis for zero-dimensional ideals,
/// then F5 first), each answer checked before it is returned; the empty
/// vector when it could not be verified. The zero ideal gives one zero
/// polynomial over ("x"). Errors as groebner_basis_zp.
std::vector<PolyP> compute_groebner_basis_zp(std::vector<PolyP> generators);

/// One reduction step over Z/p (as reduce_step over Q).
struct ReduceStepResultZp {
    bool changed = false;
    PolyP result;
};
ReduceStepResultZp reduce_step_zp(const PolyP& f, const std::vector<PolyP>& reducers, std::uint64_t skip);
/// Normal form over Z/p, reduced to completion (as normal_form over Q).
PolyP normal_form_zp(const PolyP& f, const std::vector<PolyP>& reducers);
/// S-polynomial over Z/p (as s_polynomial over Q).
PolyP s_polynomial_zp(const PolyP& f, const PolyP& g);

/// Inter-reduction over Z/p (as interreduce_basis over Q).
std::vector<PolyP> interreduce_basis(std::vector<PolyP> basis);
/// Gröbner basis check over Z/p (as verify_groebner_basis over Q).
bool verify_groebner_basis(const std::vector<PolyP>& basis);

}  // namespace orvanel
