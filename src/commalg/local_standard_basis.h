#pragma once
// Standard bases in the local ring Q[x]_(x) at the origin, under the local
// degree order: a term of lower total degree leads, and among terms of one
// degree the one that comes first lexicographically (order code 4 of Poly).
// Normal forms follow Mora: a reducer of least ecart is chosen, and the
// dividend joins the reducers when its ecart is smaller, which makes every
// division terminate under a local order. The basis is that of the ideal in
// the local ring; the counts of its standard monomials are the lengths of
// local algebras (Milnor and Tjurina numbers).
#include <cstdint>
#include <optional>
#include <vector>

#include "poly/poly.h"

namespace orvanel {

/// Largest number of variables of a local computation.
inline constexpr std::size_t kMaxLocalVariables = 16;
/// Largest number of reduction steps of one local standard basis, all normal
/// forms together; past it Error 300 (the wall clock is polled as well).
inline constexpr std::uint64_t kMaxLocalReductionSteps = 2000000;
/// Largest number of standard monomials counted or listed.
inline constexpr std::uint64_t kMaxStandardMonomials = 10000000;

/// A standard basis of the ideal of `generators` (one variable list) in the
/// local ring at the origin: monic elements with order code 4, zero generators
/// left out; contains 1 when the origin is not on the variety. Errors: 300 past
/// kMaxLocalVariables or kMaxLocalReductionSteps, 304 at the wall-clock limit.
std::vector<PolyQ> local_standard_basis(const std::vector<PolyQ>& generators);

/// The leading exponents (n entries each) of a standard basis of the ideal of
/// `generators` in the local ring, computed modulo m^D as soon as the leads
/// show that m^D lies in the ideal (much faster for ideals of finite colength);
/// the standard monomials they leave are those of the local algebra. Errors as
/// local_standard_basis.
std::vector<std::vector<std::uint32_t>> local_algebra_leads(const std::vector<PolyQ>& generators, std::size_t n);

/// Mora's normal form of f with respect to the list g (order code 4): a
/// polynomial whose leading term no leading term of g divides, zero when f lies
/// in the ideal of g in the local ring. Errors as local_standard_basis.
PolyQ local_normal_form(const PolyQ& f, const std::vector<PolyQ>& g);

/// The leading monomials of a standard basis as exponent vectors of n entries.
std::vector<std::vector<std::uint32_t>> local_leading_exponents(const std::vector<PolyQ>& basis, std::size_t n);

/// The exponent vectors no leading exponent divides, by increasing total degree
/// and lexicographically within a degree; nullopt when there are infinitely many
/// (some variable has no pure power among the leads). Error 300 past
/// kMaxStandardMonomials.
std::optional<std::vector<std::vector<std::uint32_t>>> standard_monomials(
    const std::vector<std::vector<std::uint32_t>>& leads, std::size_t n);

/// Their number, without listing them; nullopt when infinite.
std::optional<std::uint64_t> count_standard_monomials(const std::vector<std::vector<std::uint32_t>>& leads,
                                                      std::size_t n);

}  // namespace orvanel
