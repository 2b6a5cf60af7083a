#include "commalg/decomposition_tests.h"

#include <algorithm>
#include <optional>

#include "commalg/decomposition_util.h"
#include "commalg/dimension_reduction.h"
#include "commalg/hilbert.h"
#include "commalg/ideal_ops.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Runs a test, turning an Error into false; the wall-clock limit passes.
template <class F>
bool guarded(F&& test) {
    try {
        return test();
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return false;
    }
}

/// Number of monomials outside the ideal of the leading monomials of the
/// polynomials (each under its own order); nothing when that number is
/// infinite. On any generating set it bounds dim_Q R/I from above, on a
/// Gröbner basis it is that dimension.
std::optional<std::int64_t> standard_monomial_count(const std::vector<PolyQ>& polys) {
    // The bound needs one monomial order and one variable list for all.
    std::vector<Monomial> leads;
    for (const PolyQ& p : polys) {
        if (p.variables() != polys[0].variables() || p.order_code() != polys[0].order_code() ||
            p.block_size() != polys[0].block_size())
            return std::nullopt;
        if (!p.is_zero()) leads.push_back(p.leading_monomial());
    }
    const HilbertNumerator h =
        reduce_hilbert_numerator(monomial_hilbert_numerator(leads, ideal_variables(polys).size()));
    if (h.n != 0) return std::nullopt;
    std::int64_t count = 0;
    for (std::int64_t c : h.coefficients) count += c;
    return count;
}

/// The intersection test of a zero-dimensional ideal without intersecting:
/// when G lies in every component and the components are pairwise comaximal,
/// R / (Q1 ∩ ... ∩ Qk) is the product of the R / Qi (Chinese remainders), so
/// dim R/I >= the sum of the dim R/Qi, and the count of standard monomials of
/// G's leading terms, an upper bound of dim R/I, meeting that sum proves
/// I = Q1 ∩ ... ∩ Qk. Nothing when the shortcut does not apply.
std::optional<bool> zero_dimensional_intersection_equals(const IdealGenerators& G,
                                                         const std::vector<IdealGenerators>& components) {
    const std::vector<std::string>& vars = ideal_variables(G);
    if (G.empty() || has_unit(G)) return std::nullopt;
    const std::optional<std::int64_t> bound = standard_monomial_count(G);
    if (!bound) return std::nullopt;
    std::vector<std::vector<PolyQ>> bases;
    std::int64_t sum = 0;
    for (const IdealGenerators& Q : components) {
        if (Q.empty() || ideal_variables(Q) != vars) return std::nullopt;
        bases.push_back(graded_basis(Q, "intersection_equals"));
        const std::optional<std::int64_t> d = standard_monomial_count(bases.back());
        if (has_unit(bases.back()) || !d) return std::nullopt;
        sum += *d;
        for (const PolyQ& g : G) {
            PolyQ h = g;
            h.set_order_code(2);
            if (!reduces_to_zero(h, bases.back())) return false;
        }
    }
    if (sum != *bound) return std::nullopt;
    for (std::size_t i = 0; i < bases.size(); ++i)
        for (std::size_t j = i + 1; j < bases.size(); ++j) {
            check_wall_clock();
            IdealGenerators both = bases[i];
            both.insert(both.end(), bases[j].begin(), bases[j].end());
            if (!has_unit(graded_basis(both, "intersection_equals"))) return std::nullopt;
        }
    return true;
}

}  // namespace

bool intersection_equals(const IdealGenerators& G, const std::vector<IdealGenerators>& components) {
    if (components.empty()) return false;
    return guarded([&] {
        if (const std::optional<bool> quick = zero_dimensional_intersection_equals(G, components)) return *quick;
        // Largest component first: intersecting the running intersection of
        // many small components with one whose basis has large coefficients
        // can take a hundred times as long as the chain that starts with it.
        std::vector<std::size_t> order(components.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return components[a].size() > components[b].size();
        });
        IdealGenerators J = components[order.front()];
        for (std::size_t k = 1; k < order.size(); ++k) J = ideal_intersection(J, components[order[k]]);
        // Zero remainders both ways prove equality, without the graded bases
        // ideals_equal would compute (slow to find from bases with large
        // coefficients). Several components meet in a reduced lexicographic
        // basis, so G lies in the intersection exactly when it reduces to zero
        // modulo it; a single component need not be a Gröbner basis. The
        // elements of J reduce to zero modulo G when they lie in G's ideal if
        // G is a Gröbner basis; otherwise that is decided over a graded basis.
        const bool several = components.size() > 1;
        try {
            const bool g_in_j = basis_contains(J, G);
            if (several && !g_in_j) return false;
            if (g_in_j && basis_contains(G, J)) return true;
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
            return ideals_equal(G, J);  // variable lists that do not match
        }
        return several ? ideal_contains(G, J) : ideals_equal(G, J);
    });
}

bool is_primary(const IdealGenerators& Q) {
    return guarded([&] { return primary_verdict(Q).verdict == Verdict::yes; });
}

bool is_prime_ideal(const IdealGenerators& P) {
    return guarded([&] { return prime_verdict(P) == Verdict::yes; });
}

std::vector<PolyQ> test_polynomials(const std::vector<std::string>& vars) {
    std::vector<PolyQ> out;
    for (std::size_t i = 0; i < vars.size(); ++i) out.push_back(PolyQ::from_variable(vars, i));
    for (std::size_t i = 0; i + 1 < vars.size(); ++i)
        for (std::size_t j = i + 1; j < vars.size(); ++j) {
            const PolyQ xi = PolyQ::from_variable(vars, i), xj = PolyQ::from_variable(vars, j);
            out.push_back(xi - xj);
            out.push_back(xi + xj);
        }
    return out;
}

}  // namespace orvanel
