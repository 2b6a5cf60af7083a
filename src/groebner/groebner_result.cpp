/*
 * Supplies the one-element basis of the zero ideal and sorts finished bases by leading monomial,
 * for rational, modular and integer coefficients.
 */
#include "groebner/groebner_result.h"

#include <algorithm>

namespace orvanel {

std::vector<PolyQ> zero_ideal_basis() { return {PolyQ(default_variables(), 0, Poly<Rational>::kDefaultParameter)}; }

template <class C>
void sort_basis_lex(std::vector<Poly<C>>& basis) {
    // Pairs each leading monomial with its index, so sorting moves small keys and each polynomial
    // moves once afterwards.
    std::vector<std::pair<Monomial, std::size_t>> keys;
    keys.reserve(basis.size());
    for (std::size_t i = 0; i < basis.size(); ++i) keys.emplace_back(basis[i].leading_monomial(), i);
    // Swapped arguments give descending order; equal leading monomials keep their input order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return monomial_lex_less(b.first, a.first); });
    std::vector<Poly<C>> out;
    out.reserve(basis.size());
    for (const auto& k : keys) out.push_back(std::move(basis[k.second]));
    basis = std::move(out);
}

template void sort_basis_lex<Rational>(std::vector<PolyQ>&);
template void sort_basis_lex<ModularIntRT>(std::vector<PolyP>&);
template void sort_basis_lex<mpz_class>(std::vector<PolyZ>&);

}  // namespace orvanel
