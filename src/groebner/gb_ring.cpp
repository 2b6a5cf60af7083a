/*
 * Converts polynomials between the `Poly` classes, which hold exponents and coefficients per term,
 * and the engine forms, which hold monomial ids and coefficients in two parallel arrays.
 * Conversions from `Poly` insert each monomial into the table passed in, so the resulting ids mean
 * something only with that table. Conversions between engine forms copy ids unchanged and keep the
 * term order. Conversions back to `Poly` look the ids up again and attach the variables, order,
 * parameter and block size of the ring shape.
 */
#include "groebner/gb_ring.h"

#include <algorithm>
#include <numeric>

#include "groebner/modular_lift.h"
#include "kernel/error.h"

namespace orvanel::gb {

Order engine_order(const RingShape& shape) {
    const auto order = well_order_of(MonomialOrder{shape.order_code, shape.block_size}, shape.vars.size());
    if (!order) throw Error(kErrUnsupported, "groebner: the monomial order is not a well-ordering");
    return *order;
}

void throw_incompatible_variables() { throw Error(kErrIncompatible, "Poly: incompatible variables"); }

// Sorts a permutation of indices instead of the terms, since monomials and coefficients lie in
// separate arrays and must move together. If ids {5, 2, 9} rank 9 > 5 > 2, idx becomes {2, 0, 1}.
// Each index occurs once, so each coefficient is moved from once. Equal monomials stay separate
// terms, in no particular order.
template <class P>
void sort_terms(P& f, const MonomialTable& table) {
    std::vector<std::uint32_t> idx(f.mons.size());
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(),
              [&](std::uint32_t a, std::uint32_t b) { return table.compare(f.mons[a], f.mons[b]) > 0; });
    P out;
    out.mons.reserve(idx.size());
    out.coefs.reserve(idx.size());
    for (const auto i : idx) {
        out.mons.push_back(f.mons[i]);
        out.coefs.push_back(std::move(f.coefs[i]));
    }
    f = std::move(out);
}
// The header only declares the template, so another polynomial type needs its own instantiation
// here to link.
template void sort_terms<ZPoly>(ZPoly&, const MonomialTable&);
template void sort_terms<QPoly>(QPoly&, const MonomialTable&);
template void sort_terms<ModpPoly>(ModpPoly&, const MonomialTable&);
template void sort_terms<ModpPolyWide>(ModpPolyWide&, const MonomialTable&);

ZPoly to_zpoly(const PolyQ& f, MonomialTable& table) {
    ZPoly out;
    // Returning early keeps the zero polynomial away from the division by g and the read of
    // coefs[0] below.
    if (f.is_zero()) return out;
    // den becomes the common denominator and g the gcd of the scaled numerators; g starts at 0
    // because gcd(0, c) = |c|. For 2/3 and 4/5, den is 15, the scaled values are 10 and 12, g is
    // 2, and the result is 5 and 6.
    mpz_class den = 1, g = 0;
    for (const auto& t : f.terms()) mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), t.coefficient.den().get_mpz_t());
    out.mons.reserve(f.size());
    out.coefs.reserve(f.size());
    for (const auto& t : f.terms()) {
        out.mons.push_back(table.insert(t.exponents));
        // The division is exact because den is a multiple of every denominator.
        mpz_class c = den / t.coefficient.den() * t.coefficient.num();
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
        out.coefs.push_back(std::move(c));
    }
    for (auto& c : out.coefs) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
    sort_terms(out, table);
    // The sign is read only after the sort, when coefs[0] is the leading coefficient.
    if (out.coefs[0] < 0)
        for (auto& c : out.coefs) c = -c;
    return out;
}

QPoly to_qpoly(const PolyQ& f, MonomialTable& table) {
    QPoly out;
    out.mons.reserve(f.size());
    out.coefs.reserve(f.size());
    for (const auto& t : f.terms()) {
        out.mons.push_back(table.insert(t.exponents));
        mpq_class c;
        // Numerator and denominator are copied without canonicalizing, so c is in lowest terms
        // only because the source coefficient is.
        mpz_set(mpq_numref(c.get_mpq_t()), t.coefficient.num().get_mpz_t());
        mpz_set(mpq_denref(c.get_mpq_t()), t.coefficient.den().get_mpz_t());
        out.coefs.push_back(std::move(c));
    }
    sort_terms(out, table);
    return out;
}

namespace {

// Computes n/d mod p as n times the inverse of d: 3/4 mod 7 gives 3 * 2 = 6. A polynomial whose
// numerators all vanish mod p yields an engaged but empty result, unlike the empty optional for a
// denominator divisible by p.
template <class W>
std::optional<ModpPolyOf<W>> rational_residues(const PolyQ& f, MonomialTable& table, W p) {
    ModpPolyOf<W> out;
    out.mons.reserve(f.size());
    out.coefs.reserve(f.size());
    for (const auto& t : f.terms()) {
        const auto d = static_cast<W>(residue_of(t.coefficient.den().get_mpz_t(), p));
        // Zero has no inverse mod p. Monomials inserted for earlier terms stay in the table.
        if (d == 0) return std::nullopt;
        const auto n = static_cast<W>(residue_of(t.coefficient.num().get_mpz_t(), p));
        if (n == 0) continue;
        out.mons.push_back(table.insert(t.exponents));
        out.coefs.push_back(d == 1 ? n : mulmod(n, invmod(d, p), p));
    }
    sort_terms(out, table);
    return out;
}

}  // namespace

std::optional<ModpPoly> to_modp(const PolyQ& f, MonomialTable& table, std::uint32_t p) {
    return rational_residues(f, table, p);
}
std::optional<ModpPolyWide> to_modp(const PolyQ& f, MonomialTable& table, std::uint64_t p) {
    return rational_residues(f, table, p);
}

ModpPoly to_modp(const ZPoly& f, std::uint32_t p) {
    ModpPoly out;
    for (std::size_t t = 0; t < f.size(); ++t) {
        // The floor remainder is never negative: -3 mod 7 gives 4. Dropping zero residues keeps
        // the order, so no sort is needed, but the leading term itself may vanish.
        const auto v = static_cast<std::uint32_t>(mpz_fdiv_ui(f.coefs[t].get_mpz_t(), p));
        if (!v) continue;
        out.mons.push_back(f.mons[t]);
        out.coefs.push_back(v);
    }
    return out;
}

namespace {

template <class W>
ModpPolyOf<W> residues_of(const PolyP& f, MonomialTable& table, W p) {
    ModpPolyOf<W> out;
    for (const auto& t : f.terms()) {
        // The remainder takes the sign of the dividend, so -3 % 7 is -3 and adding p gives 4. The
        // signed casts need p below 2^63.
        std::int64_t v = t.coefficient.value % static_cast<std::int64_t>(p);
        if (v < 0) v += static_cast<std::int64_t>(p);
        if (!v) continue;
        out.mons.push_back(table.insert(t.exponents));
        out.coefs.push_back(static_cast<W>(v));
    }
    normalize(out, table, p);
    return out;
}

template <class W>
PolyP poly_of_residues(const ModpPolyOf<W>& f, const MonomialTable& table, const RingShape& shape, W p) {
    PolyP::TermList terms;
    terms.reserve(f.size());
    for (std::size_t t = 0; t < f.size(); ++t)
        terms.push_back({table.to_monomial(f.mons[t]),
                         ModularIntRT(static_cast<std::int64_t>(f.coefs[t]), static_cast<std::int64_t>(p))});
    PolyP out = PolyP::from_terms(shape.vars, shape.order_code, shape.parameter, std::move(terms));
    // from_terms is given no block size, so it is set separately.
    out.set_block_size(shape.block_size);
    return out;
}

}  // namespace

ModpPoly to_modp(const PolyP& f, MonomialTable& table, std::uint32_t p) { return residues_of(f, table, p); }
ModpPolyWide to_modp(const PolyP& f, MonomialTable& table, std::uint64_t p) { return residues_of(f, table, p); }

// Works like to_zpoly, but the ids already exist and stand in descending order, so nothing is
// inserted or sorted.
ZPoly to_primitive(const QPoly& f) {
    ZPoly out;
    out.mons = f.mons;
    mpz_class den = 1, g = 0;
    for (const auto& c : f.coefs) mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), c.get_den_mpz_t());
    out.coefs.reserve(f.size());
    for (const auto& c : f.coefs) {
        mpz_class v = den / c.get_den() * c.get_num();
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), v.get_mpz_t());
        out.coefs.push_back(std::move(v));
    }
    // g is still 0 when f is empty, and dividing by 1 would change nothing.
    if (g != 0 && g != 1)
        for (auto& c : out.coefs) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
    if (!out.coefs.empty() && out.coefs[0] < 0)
        for (auto& c : out.coefs) c = -c;
    return out;
}

QPoly monic_q(const ZPoly& f) {
    QPoly out;
    out.mons = f.mons;
    out.coefs.reserve(f.size());
    for (const auto& c : f.coefs) {
        // The two-argument constructor does not reduce. canonicalize cancels the gcd and makes the
        // denominator positive: with leading coefficient -6, a coefficient 4 becomes 4/-6 and then
        // -2/3. coefs[0] must be nonzero.
        mpq_class q(c, f.coefs[0]);
        q.canonicalize();
        out.coefs.push_back(std::move(q));
    }
    return out;
}

std::vector<QPoly> monic_q(const std::vector<ZPoly>& polys) {
    std::vector<QPoly> out;
    out.reserve(polys.size());
    for (const auto& f : polys) out.push_back(monic_q(f));
    return out;
}

PolyQ monic_to_poly(const ZPoly& f, const MonomialTable& table, const RingShape& shape) {
    PolyQ::TermList terms;
    terms.reserve(f.size());
    for (std::size_t t = 0; t < f.size(); ++t)
        terms.push_back({table.to_monomial(f.mons[t]), Rational(f.coefs[t], f.coefs[0])});
    PolyQ out = PolyQ::from_terms(shape.vars, shape.order_code, shape.parameter, std::move(terms));
    out.set_block_size(shape.block_size);
    return out;
}

PolyQ to_poly(const QPoly& f, const MonomialTable& table, const RingShape& shape) {
    PolyQ::TermList terms;
    terms.reserve(f.size());
    for (std::size_t t = 0; t < f.size(); ++t)
        terms.push_back({table.to_monomial(f.mons[t]),
                         Rational::from_lowest_terms(f.coefs[t].get_num(), f.coefs[t].get_den())});
    PolyQ out = PolyQ::from_terms(shape.vars, shape.order_code, shape.parameter, std::move(terms));
    out.set_block_size(shape.block_size);
    return out;
}

PolyP to_poly(const ModpPoly& f, const MonomialTable& table, const RingShape& shape, std::uint32_t p) {
    return poly_of_residues(f, table, shape, p);
}
PolyP to_poly(const ModpPolyWide& f, const MonomialTable& table, const RingShape& shape, std::uint64_t p) {
    return poly_of_residues(f, table, shape, p);
}

// An empty list counts as homogeneous; mons[0] is read only inside the loop, so it then exists.
bool is_homogeneous(const std::vector<MonId>& mons, const MonomialTable& table) {
    for (const MonId m : mons)
        if (table.degree(m) != table.degree(mons[0])) return false;
    return true;
}

}  // namespace orvanel::gb
