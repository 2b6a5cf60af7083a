#include "commalg/decomposition_tests.h"

#include "commalg/dimension_reduction.h"
#include "commalg/ideal_ops.h"
#include "groebner/reduction.h"
#include "kernel/error.h"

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

}  // namespace

bool intersection_equals(const IdealGenerators& G, const std::vector<IdealGenerators>& components) {
    if (components.empty()) return false;
    return guarded([&] {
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
