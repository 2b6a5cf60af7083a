#pragma once
// The ring of one Gröbner computation (variable list, monomial order, the
// monomial table) and the conversions between `Poly` and the engines'
// representations: residues modulo a word prime, primitive integer
// polynomials, and rationals.

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "groebner/modp_poly.h"
#include "groebner/monomial_table.h"
#include "poly/poly.h"

namespace orvanel::gb {

/// Terms with integer coefficients in descending monomial order.
struct ZPoly {
    std::vector<MonId> mons;
    std::vector<mpz_class> coefs;
    std::size_t size() const noexcept { return mons.size(); }
    bool empty() const noexcept { return mons.empty(); }
};

/// Terms with rational coefficients in descending monomial order.
struct QPoly {
    std::vector<MonId> mons;
    std::vector<mpq_class> coefs;  // in lowest terms, as GMP's rational arithmetic leaves them
    std::size_t size() const noexcept { return mons.size(); }
    bool empty() const noexcept { return mons.empty(); }
};

/// What the results of a computation carry: the variable list, the order code
/// and parameter word, and the block size of the first generator.
struct RingShape {
    std::vector<std::string> vars;
    std::int32_t order_code = 0;
    std::uint64_t parameter = 2;
    std::int32_t block_size = 0;
};

/// The shape of `first`, and the well-ordering a computation over it runs
/// under. Error 400 "groebner: the monomial order is not a well-ordering" for
/// order codes 3 and 4 and block orders with a second block.
template <class C>
RingShape ring_shape_of(const Poly<C>& first) {
    return RingShape{first.variables(), first.order_code(), first.parameter(), first.block_size()};
}
Order engine_order(const RingShape& shape);

[[noreturn]] void throw_incompatible_variables();
/// Checks that every polynomial has the list of the first one (same names in
/// the same order); Error 102 "Poly: incompatible variables" otherwise.
template <class C>
void require_common_variables(const std::vector<Poly<C>>& polys) {
    for (std::size_t i = 1; i < polys.size(); ++i)
        if (polys[i].variables() != polys[0].variables()) throw_incompatible_variables();
}

/// f as a primitive integer polynomial with positive leading coefficient.
ZPoly to_zpoly(const PolyQ& f, MonomialTable& table);
/// f as a rational polynomial.
QPoly to_qpoly(const PolyQ& f, MonomialTable& table);
/// f modulo p; empty optional when p divides a denominator.
std::optional<ModpPoly> to_modp(const PolyQ& f, MonomialTable& table, std::uint32_t p);
std::optional<ModpPolyWide> to_modp(const PolyQ& f, MonomialTable& table, std::uint64_t p);
/// f modulo p for integer coefficients.
ModpPoly to_modp(const ZPoly& f, std::uint32_t p);
/// f modulo p for a polynomial over Z/p (values of any modulus are reduced mod p).
ModpPoly to_modp(const PolyP& f, MonomialTable& table, std::uint32_t p);
ModpPolyWide to_modp(const PolyP& f, MonomialTable& table, std::uint64_t p);

/// f scaled to a primitive integer polynomial with positive leading coefficient.
ZPoly to_primitive(const QPoly& f);
/// f divided by its leading coefficient.
QPoly monic_q(const ZPoly& f);
std::vector<QPoly> monic_q(const std::vector<ZPoly>& polys);

/// The monic rational polynomial proportional to f, over the shape.
PolyQ monic_to_poly(const ZPoly& f, const MonomialTable& table, const RingShape& shape);
PolyQ to_poly(const QPoly& f, const MonomialTable& table, const RingShape& shape);
/// Residues as ModularIntRT values of modulus p.
PolyP to_poly(const ModpPoly& f, const MonomialTable& table, const RingShape& shape, std::uint32_t p);
PolyP to_poly(const ModpPolyWide& f, const MonomialTable& table, const RingShape& shape, std::uint64_t p);

/// Sorts terms into descending order under the table's order (no merging).
template <class P>
void sort_terms(P& f, const MonomialTable& table);

/// True when every term of f has the total degree of its leading term.
bool is_homogeneous(const std::vector<MonId>& mons, const MonomialTable& table);

}  // namespace orvanel::gb
