/*
 * Computes Gröbner bases, normal forms and inter-reductions modulo a prime by moving polynomials
 * into a word-sized internal form and back. The basis functions share one path: prepare_zp builds
 * the monomial table and the images, an algorithm runs on them, and finish_zp turns the outcome
 * into a result with a verified flag. The combined entry point tries several algorithms in turn
 * and relies on that flag to decide whether to go on. Normal forms build their own table, since
 * the polynomial being reduced must share it with the reducers.
 */
#include "groebner/buchberger_zp.h"

#include <memory>
#include <optional>
#include <utility>

#include "groebner/buchberger_engine.h"
#include "groebner/f5.h"
#include "groebner/f4_modp.h"
#include "groebner/fglm.h"
#include "groebner/gb_ring.h"
#include "groebner/zp_input.h"
#include "groebner/reduction_impl.h"
#include "groebner/seq_ops.h"
#include "kernel/error.h"
#include "kernel/resource_limits.h"

namespace orvanel {


GroebnerResultZp groebner_basis_zp(std::vector<PolyP> generators) {
    auto in = gb::prepare_zp(generators);
    if (!in) return gb::zero_ideal_zp();
    gb::GbStats stats;
    // The loop may stop at the pair limit and hand back a partial basis; stats carries that fact
    // on to finish_zp.
    const auto basis = gb::buchberger(*in->table, gb::PrimeField{in->p}, in->images,
                                      resource_limits().max_groebner_pairs, stats);
    return gb::finish_zp(*in, basis, stats, "MAX_PAIRS limit reached; basis may be incomplete",
                         "verification failed \u2014 internal algorithmic error");
}

GroebnerResultZp groebner_f4_zp(std::vector<PolyP> generators) {
    auto in = gb::prepare_zp(generators);
    if (!in) return gb::zero_ideal_zp();
    gb::GbStats stats;
    gb::F4Options options;
    options.max_pairs = resource_limits().max_groebner_pairs;
    const auto basis = gb::f4_modp(*in->table, in->images, in->p, options, stats);
    return gb::finish_zp(*in, basis, stats, "MAX_PAIRS limit reached; basis may be incomplete",
                         "F4: basis fails Groebner verification");
}

std::vector<PolyP> compute_groebner_basis_zp(std::vector<PolyP> generators) {
    // F4 is the fast path under graded orders; under lex its degrees run away
    // far more often than the signature algorithm's, which goes first there,
    // after the change of order from a graded basis (zero-dimensional ideals).
    // Each answer is checked; the next algorithm runs when one gives up.
    using Algorithm = GroebnerResultZp (*)(std::vector<PolyP>);
    Algorithm order[] = {groebner_f4_zp, groebner_f5_zp, groebner_basis_zp};
    // The emptiness test comes first because the order is read from generators[0].
    if (!generators.empty() && gb::engine_order(gb::ring_shape_of(generators[0])) == gb::Order::lex) {
        if (auto lex = gb::lex_basis_by_conversion_zp(generators)) return std::move(*lex);
        // Under lex the sequence becomes F5, F4, Buchberger; otherwise it stays F4, F5,
        // Buchberger.
        std::swap(order[0], order[1]);
    }
    for (const Algorithm run : order) {
        // The generators are passed by value, so each algorithm starts from the same untouched
        // input.
        GroebnerResultZp r = run(generators);
        if (r.verified) return std::move(r.basis);
    }
    return {};
}

ReduceStepResultZp reduce_step_zp(const PolyP& f, const std::vector<PolyP>& reducers, std::uint64_t skip) {
    auto [changed, result] = gb::reduce_step_of(f, reducers, skip);
    return {changed, std::move(result)};
}

PolyP s_polynomial_zp(const PolyP& f, const PolyP& g) { return gb::s_polynomial_of(f, g); }

PolyP normal_form_zp(const PolyP& f, const std::vector<PolyP>& reducers) {
    // A zero f is returned before the reducers are looked at, so mismatched variables raise no
    // error in that case.
    if (f.is_zero()) return f;
    for (const auto& g : reducers) require_same_variables(f, g);
    // Zero reducers are left out of the search for the common prime; f is nonzero here, so the
    // list is never empty.
    std::vector<PolyP> all{f};
    for (const auto& g : reducers)
        if (!g.is_zero()) all.push_back(g);
    const std::uint32_t p = gb::common_prime(all);
    const gb::RingShape shape = gb::ring_shape_of(f);
    gb::MonomialTable table(shape.vars.size(), gb::engine_order(shape));
    const gb::PrimeField field{p};
    std::vector<gb::ModpPoly> red;
    for (const auto& g : reducers) {
        red.push_back(gb::to_modp(g, table, p));
        if (!red.back().empty()) gb::normalize_in_place(field, red.back());
    }
    // Pointers are taken only once red is complete, because a later push_back could reallocate it
    // and leave them dangling.
    std::vector<const gb::ModpPoly*> ptrs;
    for (const auto& g : red) ptrs.push_back(&g);
    const gb::ModpPoly r = gb::reduce_full(table, field, gb::to_modp(f, table, p), ptrs);
    // The thread's current modulus is set before the conversion back and stays at p after the
    // return.
    ModularIntRT::current_modulus() = p;
    return gb::to_poly(r, table, shape, p);
}

std::vector<PolyP> interreduce_basis(std::vector<PolyP> basis) {
    auto in = gb::prepare_zp(basis);
    if (!in) return {};
    const std::vector<gb::ModpPoly> b = gb::interreduce_full(*in->table, gb::PrimeField{in->p}, in->images);
    std::vector<PolyP> out;
    for (const auto& g : b) out.push_back(gb::to_poly(g, *in->table, in->shape, in->p));
    sort_basis_lex(out);
    std::vector<PolyP> unique;
    // Only the last kept element is compared, so equal leading monomials must be neighbours after
    // the sort: x^2, x^2, y keeps the first x^2 and y.
    for (auto& g : out)
        if (unique.empty() || !(unique.back().leading_monomial() == g.leading_monomial())) unique.push_back(std::move(g));
    return unique;
}

bool verify_groebner_basis(const std::vector<PolyP>& basis) {
    auto in = gb::prepare_zp(basis);
    // One polynomial is already a Gröbner basis of the ideal it generates, as there is no pair to
    // check.
    if (!in || in->gens.size() < 2) return true;
    const gb::PrimeField field{in->p};
    for (auto& g : in->images) gb::normalize_in_place(field, g);
    return gb::verify_modp(*in->table, in->images, {}, in->p);
}

}  // namespace orvanel
