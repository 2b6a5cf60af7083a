#include "commalg/decomposition_tests.h"

#include <optional>

#include "commalg/dimension_reduction.h"
#include "commalg/hilbert.h"
#include "commalg/ideal_ops.h"
#include "commalg/zero_dimensional.h"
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

/// Number of standard monomials of a zero-dimensional graded basis.
std::int64_t vector_dimension(const std::vector<PolyQ>& basis) {
    return ideal_degree(basis, ideal_variables(basis).size());
}

/// The intersection test of a zero-dimensional ideal without intersecting:
/// when G lies in every component and the components are pairwise comaximal,
/// R / (Q1 ∩ ... ∩ Qk) is the product of the R / Qi (Chinese remainders), so
/// the intersection, which contains G, equals it exactly when the dimensions
/// over Q agree. Nothing when the shortcut does not apply.
std::optional<bool> zero_dimensional_intersection_equals(const IdealGenerators& G,
                                                         const std::vector<IdealGenerators>& components) {
    const std::vector<std::string>& vars = ideal_variables(G);
    const std::vector<PolyQ> B = graded_basis(G, "intersection_equals");
    if (B.empty() || has_unit(B) || !is_zero_dimensional(B)) return std::nullopt;
    std::vector<std::vector<PolyQ>> bases;
    for (const IdealGenerators& Q : components) {
        if (Q.empty() || ideal_variables(Q) != vars) return std::nullopt;
        bases.push_back(graded_basis(Q, "intersection_equals"));
        if (has_unit(bases.back()) || !is_zero_dimensional(bases.back())) return std::nullopt;
        for (const PolyQ& g : B) {
            PolyQ h = g;
            h.set_order_code(2);
            if (!reduces_to_zero(h, bases.back())) return false;
        }
    }
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < bases.size(); ++i) {
        for (std::size_t j = i + 1; j < bases.size(); ++j) {
            check_wall_clock();
            IdealGenerators both = bases[i];
            both.insert(both.end(), bases[j].begin(), bases[j].end());
            if (!has_unit(graded_basis(both, "intersection_equals"))) return std::nullopt;
        }
        sum += vector_dimension(bases[i]);
    }
    return sum == vector_dimension(B);
}

}  // namespace

bool intersection_equals(const IdealGenerators& G, const std::vector<IdealGenerators>& components) {
    if (components.empty()) return false;
    return guarded([&] {
        if (const std::optional<bool> quick = zero_dimensional_intersection_equals(G, components)) return *quick;
        IdealGenerators J = components.front();
        for (std::size_t k = 1; k < components.size(); ++k) J = ideal_intersection(J, components[k]);
        return ideals_equal(G, J);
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
