#pragma once
// Conversions between univariate `Poly<Rational>` values and the dense
// word-sized and GMP coefficient vectors of the factorization internals.
// A term's degree is its total degree; coefficients are read through their
// numerators (callers pass integer polynomials).

#include <cstdint>
#include <string>
#include <vector>

#include "poly/nmod_poly.h"
#include "factor/zmod_poly.h"
#include "poly/poly.h"

namespace orvanel::factor_detail {

/// Largest degree a dense coefficient vector may take; beyond it Error 300.
inline constexpr uint64_t kMaxDenseDegree = uint64_t(1) << 20;

/// Error 100 unless 2 <= p < 2^31; `who` names the caller in the message.
nmod::Field checked_field(int64_t p, const char* who);
/// Error 300 when the degree exceeds kMaxDenseDegree.
void check_dense_degree(uint64_t degree, const char* who);

/// Residues modulo p of the numerators, indexed by total degree.
nmod::Coeffs to_nmod(const nmod::Field& F, const PolyQ& f);
/// Numerators, indexed by total degree.
zpoly::ZCoeffs to_zcoeffs(const PolyQ& f);
/// Coefficients scaled to integers: f * L with L the lcm of the denominators.
zpoly::ZCoeffs to_integer_zcoeffs(const PolyQ& f);

/// The polynomial sum c_i x^i over vars (x the first name), with the given
/// order code and parameter word.
PolyQ from_zcoeffs(const zpoly::ZCoeffs& c, const std::vector<std::string>& vars, int32_t order, uint64_t param);
/// The same from residues, written in the symmetric range.
PolyQ from_nmod(const nmod::Field& F, const nmod::Coeffs& c, const std::vector<std::string>& vars, int32_t order,
                uint64_t param);
/// x^e over vars (e = 0 gives 1).
Monomial power_of_first(const std::vector<std::string>& vars, uint32_t e);

/// True when no variable other than the first occurs in f.
bool only_first_variable(const PolyQ& f);

}  // namespace orvanel::factor_detail
