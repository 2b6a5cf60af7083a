#pragma once
// Syzygies of a list of polynomials, division with recorded quotients, and the
// syzygies that the S-pairs of a Gröbner basis give.

#include <vector>

#include "groebner/module_groebner.h"
#include "poly/poly.h"

namespace orvanel {

/// The result of divide_with_quotients: f = sum quotients[j] * divisors[j] + remainder.
struct PolyDivision {
    PolyQ remainder;
    std::vector<PolyQ> quotients;
};

/// The constant 1, built once per process.
const Rational& rational_one();

/// Multivariate division of f by the divisors under f's monomial order: the
/// largest term of the running remainder that some divisor's leading monomial
/// divides is cancelled by the first such divisor (list order), until no term
/// is divisible. Quotients are over f's variable list with order code 0, one per
/// divisor (zero divisors get a zero quotient). The remainder is the normal
/// form when the divisors are a Gröbner basis. Errors: 102 when a divisor has
/// another variable list; 400 when f's order is not a well-ordering; 304 past
/// the wall-clock limit.
PolyDivision divide_with_quotients(const PolyQ& f, const std::vector<PolyQ>& divisors);

/// For every pair i < j of nonzero elements of G (i outer), the syzygy
/// (1/LC_i) x^(L/LM_i) e_i - (1/LC_j) x^(L/LM_j) e_j - sum q_k e_k, where L is
/// the lcm of the two leading monomials and q the quotients of the division of
/// the S-polynomial by G. When G is a Gröbner basis (remainders zero) these
/// generate the syzygies of G (Buchberger's criterion). Each vector has |G|
/// entries over G[0]'s variable list. Errors as divide_with_quotients.
std::vector<ModuleVector> basis_syzygies(const std::vector<PolyQ>& G);

/// Generators of the module of syzygies of f_1, ..., f_m: vectors (a_1, ..., a_m)
/// of polynomials over f_1's variable list with a_1 f_1 + ... + a_m f_m = 0. Minimal
/// generators, in increasing degree, when the f are homogeneous; otherwise a
/// Gröbner basis of the syzygy module (module_syzygy_generators). A zero f_i
/// gives the unit vector e_i; no polynomials give no syzygies, and a single
/// nonzero polynomial none either. Errors: 102 for polynomials over different
/// lists; those of module_syzygy_generators.
std::vector<ModuleVector> syzygy_module(std::vector<PolyQ> polys);

}  // namespace orvanel
