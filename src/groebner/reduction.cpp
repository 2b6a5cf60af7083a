/*
 * Reduces polynomials over Q by handing the work to the engine layer. Single steps and
 * S-polynomials go to templates that work on the polynomials directly. Normal forms and the
 * membership test instead build a MonomialTable in f's order for the one call, convert f and the
 * reducers against it and reduce there; only the normal form is converted back, since membership
 * needs just a yes or no.
 */
#include "groebner/reduction.h"

#include <algorithm>

#include "groebner/exact_verification.h"
#include "groebner/field.h"
#include "groebner/gb_ring.h"
#include "groebner/reduction_impl.h"
#include "groebner/seq_ops.h"
#include "kernel/error.h"

namespace orvanel {

// Exponents (2,0,1) and (1,3) give (2,3,1): the shorter vector counts as 0 past its end.
Monomial monomial_lcm(const Monomial& a, const Monomial& b) {
    Monomial out;
    const std::size_t n = std::max(a.size(), b.size());
    out.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        out.set(i, static_cast<int>(std::max(static_cast<std::uint32_t>(a.get(i)), static_cast<std::uint32_t>(b.get(i)))));
    return out;
}

Monomial monomial_quotient(const Monomial& a, const Monomial& b) {
    Monomial out = a;
    if (out.size() < b.size()) out.resize(b.size(), 0);
    // Positions beyond b's length keep a's exponent, so (2,3,1) by (1,3) gives (1,0,1).
    for (std::size_t i = 0; i < b.size(); ++i) out.set(i, out[i] - b[i]);
    return out;
}

template <class C>
bool require_same_variables(const Poly<C>& a, const Poly<C>& b) {
    if (a.variables() != b.variables()) gb::throw_incompatible_variables();
    return true;
}
// The template body is defined here and not in the header, so other files can link only against
// these instantiations; a new coefficient type needs its own line.
template bool require_same_variables<Rational>(const PolyQ&, const PolyQ&);
template bool require_same_variables<ModularIntRT>(const PolyP&, const PolyP&);
template bool require_same_variables<mpz_class>(const PolyZ&, const PolyZ&);

ReduceStepResult reduce_step(const PolyQ& f, const std::vector<PolyQ>& reducers, std::uint64_t skip) {
    auto [changed, result] = gb::reduce_step_of(f, reducers, skip);
    return {changed, std::move(result)};
}

PolyQ normal_form(const PolyQ& f, const std::vector<PolyQ>& reducers) {
    if (f.is_zero()) return f;
    for (const auto& g : reducers) require_same_variables(f, g);
    const gb::RingShape shape{f.variables(), f.order_code(), f.parameter(), f.block_size()};
    gb::MonomialTable table(shape.vars.size(), gb::engine_order(shape));
    std::vector<gb::QPoly> red;
    red.reserve(reducers.size());
    for (const auto& g : reducers) {
        gb::QPoly q = gb::to_qpoly(g, table);
        if (!q.empty()) gb::normalize_in_place(gb::RationalField{}, q);
        red.push_back(std::move(q));
    }
    // Pointers are taken once red has its final size, so no reallocation can invalidate them. List
    // order is kept, as it decides which reducer takes a term.
    std::vector<const gb::QPoly*> ptrs;
    for (const auto& g : red) ptrs.push_back(&g);
    const gb::QPoly r = gb::reduce_full(table, gb::RationalField{}, gb::to_qpoly(f, table), ptrs);
    return gb::to_poly(r, table, shape);
}

PolyQ reduce_by(const PolyQ& f, const std::vector<PolyQ>& reducers) { return normal_form(f, reducers); }

bool reduces_to_zero(const PolyQ& f, const std::vector<PolyQ>& basis) {
    if (f.is_zero()) return true;
    if (basis.empty()) return false;
    const Monomial lead = f.leading_monomial();
    bool divisible = false;
    for (const auto& g : basis)
        if (!g.is_zero() && g.leading_monomial().is_divisor_of(lead)) divisible = true;
    // Only a reducer whose leading monomial divides f's can cancel f's leading term. If none does,
    // that term survives and the remainder is not zero: a lead of xy against leads x^2 and y^2
    // ends here, without building a table.
    if (!divisible) return false;
    for (const auto& g : basis) require_same_variables(f, g);
    // Fraction free in a Macaulay matrix: a reduction over Q needs a gcd at
    // every step, and the members tested here are often large.
    const gb::RingShape shape{f.variables(), f.order_code(), f.parameter(), f.block_size()};
    gb::MonomialTable table(shape.vars.size(), gb::engine_order(shape));
    std::vector<gb::ZPoly> reducers;
    for (const auto& g : basis)
        if (!g.is_zero()) reducers.push_back(gb::to_zpoly(g, table));
    return gb::reduce_to_zero_exact(table, reducers, {gb::to_zpoly(f, table)}, false);
}

PolyQ s_polynomial(const PolyQ& f, const PolyQ& g) { return gb::s_polynomial_of(f, g); }

}  // namespace orvanel
