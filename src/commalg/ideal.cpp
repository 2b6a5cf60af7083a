#include "commalg/ideal.h"

#include <algorithm>
#include <optional>

#include "groebner/buchberger.h"
#include "groebner/groebner.h"
#include "groebner/groebner_result.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

// True when no term of any element is divisible by the leading monomial of
// another: the elements are interreduced, with distinct leading monomials.
bool interreduced(const std::vector<PolyQ>& gens) {
    for (std::size_t i = 0; i < gens.size(); ++i) {
        const Monomial lead = gens[i].leading_monomial();
        for (std::size_t j = 0; j < gens.size(); ++j) {
            if (j == i) continue;
            for (const auto& t : gens[j].terms())
                if (lead.is_divisor_of(t.exponents)) return false;
        }
    }
    return true;
}

// The generators made monic and sorted when they already form the reduced
// Gröbner basis under their order (interreduced, and Buchberger's criterion
// holds exactly): the reduced basis is unique, and recomputing it from itself
// costs as much as from any other generators (a basis handed from one step of
// an algorithm to the next often is one already).
std::optional<std::vector<PolyQ>> already_reduced_basis(const std::vector<PolyQ>& gens) {
    if (gens.size() < 2 || !interreduced(gens) || !verify_groebner_basis(gens)) return std::nullopt;
    std::vector<PolyQ> out;
    for (const PolyQ& g : gens) out.push_back(g.leading_coefficient().is_one() ? g : g.monic());
    sort_basis_lex(out);
    return out;
}

std::vector<PolyQ> basis_in_order(const IdealGenerators& ideal, std::int32_t order, const char* routine) {
    std::vector<PolyQ> gens;
    for (const PolyQ& g : ideal) {
        if (g.is_zero()) continue;
        if (g.num_variables() > kMaxIdealVariables)
            throw Error(kErrLimit, std::string(routine) + ": more than 4096 variables");
        PolyQ h = g;
        h.set_order_code(order);
        h.set_block_size(0);
        gens.push_back(std::move(h));
    }
    if (gens.empty()) return {};
    if (auto same = already_reduced_basis(gens)) return std::move(*same);
    std::vector<PolyQ> basis = compute_groebner_basis(std::move(gens));
    if (basis.empty())
        throw Error(kErrLimit, std::string(routine) + ": no verified Gröbner basis within the limits");
    std::vector<PolyQ> out;
    for (PolyQ& b : basis)
        if (!b.is_zero()) out.push_back(std::move(b));
    return out;
}

}  // namespace

const std::vector<std::string>& ideal_variables(const IdealGenerators& ideal) {
    return ideal.empty() ? default_variables() : ideal.front().variables();
}

std::vector<PolyQ> graded_basis(const IdealGenerators& ideal, const char* routine) {
    return basis_in_order(ideal, MonomialOrder::graded_reverse_lex, routine);
}

std::vector<PolyQ> lex_basis(const IdealGenerators& ideal, const char* routine) {
    return basis_in_order(ideal, MonomialOrder::lex, routine);
}

bool has_unit(const std::vector<PolyQ>& polys) {
    for (const PolyQ& p : polys)
        if (!p.is_zero() && p.is_constant()) return true;
    return false;
}

bool is_homogeneous_ideal(const IdealGenerators& ideal) {
    for (const PolyQ& g : ideal) {
        if (g.is_zero()) continue;
        const std::uint32_t d = g.terms().front().exponents.total_degree();
        for (const auto& t : g.terms())
            if (t.exponents.total_degree() != d) return false;
    }
    return true;
}

namespace {

int compare_polys(const PolyQ& a, const PolyQ& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t t = 0; t < a.size(); ++t) {
        const auto& x = a.terms()[t];
        const auto& y = b.terms()[t];
        const std::size_t n = std::max(x.exponents.size(), y.exponents.size());
        for (std::size_t i = 0; i < n; ++i)
            if (x.exponents.get(i) != y.exponents.get(i)) return x.exponents.get(i) < y.exponents.get(i) ? -1 : 1;
        if (const int c = x.coefficient.compare(y.coefficient); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool ideal_less(const IdealGenerators& a, const IdealGenerators& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const int c = compare_polys(a[i], b[i]); c != 0) return c < 0;
    return false;
}

namespace {

// Fewer terms first; then the exponent vectors of the terms in stored order,
// each compared from its last variable back; then the coefficients.
int compare_in_variable_order(const PolyQ& a, const PolyQ& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t t = 0; t < a.size(); ++t) {
        const auto& x = a.terms()[t].exponents;
        const auto& y = b.terms()[t].exponents;
        for (std::size_t i = std::max(x.size(), y.size()); i-- > 0;)
            if (x.get(i) != y.get(i)) return x.get(i) < y.get(i) ? -1 : 1;
    }
    for (std::size_t t = 0; t < a.size(); ++t)
        if (const int c = a.terms()[t].coefficient.compare(b.terms()[t].coefficient); c != 0) return c < 0 ? -1 : 1;
    return 0;
}

}  // namespace

bool component_less(const IdealGenerators& a, const IdealGenerators& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const int c = compare_in_variable_order(a[i], b[i]); c != 0) return c < 0;
    return false;
}

}  // namespace orvanel
