#include "commalg/ideal.h"

#include <algorithm>

#include "groebner/groebner.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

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

}  // namespace orvanel
