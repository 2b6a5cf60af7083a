#include "factor/separated_variables.h"

#include <utility>

#include "factor/factor_poly.h"

namespace orvanel {
namespace {

// Terms of f in which only the variable at i may occur, over {name_i}.
PolyQ axis_restriction(const PolyQ& f, std::size_t i) {
    const std::size_t n = f.num_variables();
    PolyQ::TermList terms;
    for (const auto& t : f.terms()) {
        bool on_axis = true;
        for (std::size_t k = 0; k < n && on_axis; ++k)
            if (k != i && t.exponents.get(k) != 0) on_axis = false;
        if (!on_axis) continue;
        Monomial m;
        m.resize(1, t.exponents.get(i));
        terms.push_back({std::move(m), t.coefficient});
    }
    return PolyQ::from_terms({f.variables()[i]}, 0, f.parameter(), std::move(terms));
}

// p (over one name) over f's list with its exponents at position i.
PolyQ lift_to_axis(const PolyQ& p, const PolyQ& f, std::size_t i) {
    PolyQ::TermList terms;
    terms.reserve(p.size());
    for (const auto& t : p.terms()) {
        Monomial m;
        m.resize(f.num_variables(), 0);
        m.set(i, t.exponents.get(0));
        terms.push_back({std::move(m), t.coefficient});
    }
    return PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(terms));
}

// Whether the exponents of f form a box, the product of the sets of exponents
// each variable takes: so do those of every product of polynomials in
// different variables (no two of its terms fall together).
bool exponents_form_box(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    std::size_t box = 1;
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<bool> taken(f.degree_in(i) + 1, false);
        std::size_t distinct = 0;
        for (const auto& t : f.terms())
            if (!taken[t.exponents.get(i)]) {
                taken[t.exponents.get(i)] = true;
                ++distinct;
            }
        box *= distinct;
        if (box > f.size()) return false;
    }
    return box == f.size();
}

}  // namespace

std::vector<PolyQ> factor_separated_variables(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    if (n < 2 || !exponents_form_box(f)) return {f};
    std::vector<PolyQ> candidates;
    for (std::size_t i = 0; i < n; ++i) {
        PolyQ l = axis_restriction(f, i);
        if (l.is_constant()) continue;
        if (sgn(l.leading_coefficient().num()) < 0) l = l * Rational(-1);
        for (const PolyQ& p : factor_poly(l)) {
            if (p.is_constant()) continue;
            candidates.push_back(lift_to_axis(p, f, i).monic());
        }
    }
    if (candidates.empty()) return {f};
    PolyQ P(f.variables(), Rational(1));
    for (const PolyQ& c : candidates) P = P * c;
    if (P == f) return candidates;
    if (!P.is_zero() && P.content() == f.content() && f.primitive_part() == P.primitive_part() * Rational(-1)) {
        candidates.emplace_back(f.variables(), Rational(-1));
        return candidates;
    }
    return {f};
}

}  // namespace orvanel
