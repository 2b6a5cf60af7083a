#include "commalg/radical_jacobian.h"

#include "commalg/radical.h"
#include "commalg/zero_dimensional.h"
#include "groebner/reduction.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Processor time of the basis of I + minors, in milliseconds: most come in
// a few milliseconds, some take most of a second (more on a busy machine),
// and a few ten seconds and more, longer than the routes this proof saves.
constexpr std::uint64_t kMinorsBudgetMs = 2000;
// Past these the minors alone outweigh the proof: the size of the minors and
// the number of column selections C(n, c).
constexpr std::uint64_t kMaxMinorSize = 8;
constexpr std::uint64_t kMaxSelections = 100;

}  // namespace

std::optional<bool> complete_intersection_radical(const std::vector<PolyQ>& generators,
                                                  const std::vector<PolyQ>& graded) {
    const std::vector<PolyQ> F = nonzero_generators(generators);
    if (F.empty() || graded.empty()) return std::nullopt;
    const auto n = static_cast<std::uint32_t>(graded.front().num_variables());
    const std::int64_t d = ideal_dimension(graded, n);
    const std::uint64_t c = F.size();
    if (d < 0 || c != n - static_cast<std::uint64_t>(d)) return std::nullopt;
    if (c > kMaxMinorSize || minor_selections(n, c, kMaxSelections) > kMaxSelections) return std::nullopt;
    std::vector<PolyQ> basis;
    const bool done = run_within_budget(kMinorsBudgetMs, [&] {
        // The minors enter reduced by the basis: their normal forms are
        // often far smaller, and the basis of the sum comes sooner from them.
        std::vector<PolyQ> with_minors = graded;
        const std::int32_t order = graded.front().order_code();
        for (const PolyQ& m : jacobian_minors(F, c, n)) {
            PolyQ r = normal_form(with_order(m.with_variables(graded.front().variables()), order), graded);
            if (!r.is_zero()) with_minors.push_back(std::move(r));
        }
        basis = graded_basis(with_minors, "radical");
    });
    if (!done) return std::nullopt;
    return ideal_dimension(basis, n) < d;
}

}  // namespace orvanel
