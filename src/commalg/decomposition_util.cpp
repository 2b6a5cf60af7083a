#include "commalg/decomposition_util.h"

#include <algorithm>
#include <deque>

#include "commalg/ideal_ops.h"
#include "factor/factor_multivariate.h"
#include "groebner/groebner.h"
#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

std::vector<PolyQ> zero_ideal_over(const std::vector<std::string>& vars) { return {PolyQ(vars, Rational::zero())}; }

std::vector<PolyQ> unit_ideal_over(const std::vector<std::string>& vars) { return {PolyQ(vars, Rational::one())}; }

bool is_zero_ideal(const IdealGenerators& I) {
    return std::all_of(I.begin(), I.end(), [](const PolyQ& g) { return g.is_zero(); });
}


std::vector<PolyQ> reduced_basis(const IdealGenerators& I, const char* routine) {
    const std::vector<PolyQ> gens = nonzero_generators(I);
    if (gens.empty()) return {};
    const std::int32_t code = gens.front().order_code();
    // Past a short attempt over Q, lifted from modular images and proven
    // against the graded basis: the same basis, far sooner for ideals whose
    // lexicographic basis has large coefficients.
    if (code == MonomialOrder::lex) return lex_basis_through_graded(gens, routine);
    if (code != MonomialOrder::graded_lex) return graded_basis(gens, routine);
    std::vector<PolyQ> coded;
    for (const PolyQ& g : gens) coded.push_back(with_order(g, MonomialOrder::graded_lex));
    std::vector<PolyQ> basis = compute_groebner_basis(std::move(coded));
    if (basis.empty()) throw Error(kErrLimit, std::string(routine) + ": no verified Gröbner basis within the limits");
    return nonzero_generators(basis);
}

bool basis_contains(const std::vector<PolyQ>& B, const std::vector<PolyQ>& A) {
    if (has_unit(B)) return true;
    for (const PolyQ& a : A) {
        if (a.is_zero()) continue;
        if (B.empty()) return false;
        const PolyQ& b = B.front();
        if (!reduces_to_zero(with_order(a.with_variables(b.variables()), b.order_code()), B)) return false;
    }
    return true;
}

bool same_ideal(const IdealGenerators& A, const IdealGenerators& B) {
    return lex_basis(A, "same_ideal") == lex_basis(B, "same_ideal");
}

bool is_monomial_ideal(const std::vector<PolyQ>& G) {
    return std::all_of(G.begin(), G.end(), [](const PolyQ& g) { return g.size() == 1; });
}

namespace {

// The last factorizations on this thread: the splitting methods of one
// decomposition factor the same generators and basis elements again and again
// (each piece and each nesting level looks at them), and a factorization can
// cost far more than the step that asks for it.
struct FactorMemo {
    static constexpr std::size_t kEntries = 64;
    struct Entry {
        PolyQ f;
        std::vector<PolyQ> factors;
    };
    std::deque<Entry> entries;
    const std::vector<PolyQ>* find(const PolyQ& f) const {
        for (const Entry& e : entries)
            if (e.f.variables() == f.variables() && e.f == f) return &e.factors;
        return nullptr;
    }
};

thread_local FactorMemo factor_memo;

}  // namespace

std::vector<PolyQ> distinct_monic_factors(const PolyQ& f) {
    const PolyQ key = with_order(f, MonomialOrder::lex);
    if (const std::vector<PolyQ>* known = factor_memo.find(key)) return *known;
    std::vector<PolyQ> out;
    for (const PolyQ& g : factor_dispatch(f)) {
        if (g.is_constant()) continue;
        PolyQ m = with_order(g, MonomialOrder::lex).monic();
        if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(std::move(m));
    }
    factor_memo.entries.push_front({key, out});
    if (factor_memo.entries.size() > FactorMemo::kEntries) factor_memo.entries.pop_back();
    return out;
}

bool attempt_within_budget(std::uint64_t milliseconds, const std::function<void()>& body) {
    try {
        return run_within_budget(milliseconds, body);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return false;
    }
}

PolyQ variable(const std::vector<std::string>& vars, std::size_t i) { return PolyQ::from_variable(vars, i); }

}  // namespace orvanel
