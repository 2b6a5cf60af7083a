/*
 * Computes, inter-reduces and checks Gröbner bases over Q by way of integer polynomials. The three
 * entry points share one path: prepare_q sets up the generators and a monomial table, to_zpoly
 * converts them against that table, and the engine works over IntegerRing. The same table must
 * serve the conversion back, because the monomial ids in the polynomials refer to it.
 */
#include "groebner/buchberger.h"

#include "groebner/buchberger_engine.h"
#include "groebner/exact_verification.h"
#include "groebner/q_input.h"
#include "groebner/seq_ops.h"
#include "kernel/resource_limits.h"

namespace orvanel {

GroebnerResult groebner_basis(std::vector<PolyQ> generators, int /*option*/) {
    auto in = gb::prepare_q(generators);
    if (!in) return gb::zero_ideal_result();
    std::vector<gb::ZPoly> gens;
    for (const auto& g : in->gens) gens.push_back(gb::to_zpoly(g, *in->table));
    gb::GbStats stats;
    const auto basis = gb::buchberger(*in->table, gb::IntegerRing{}, std::move(gens),
                                      resource_limits().max_groebner_pairs, stats);
    return gb::finish_q(*in, basis, stats, "MAX_PAIRS limit reached; basis may be incomplete",
                        "verification failed \u2014 internal algorithmic error");
}

std::vector<PolyQ> interreduce_basis(std::vector<PolyQ> basis) {
    auto in = gb::prepare_q(basis);
    if (!in) return {};
    std::vector<gb::ZPoly> z;
    for (const auto& g : in->gens) z.push_back(gb::to_zpoly(g, *in->table));
    const std::vector<gb::QPoly> b = gb::monic_q(gb::interreduce_full(*in->table, gb::IntegerRing{}, std::move(z)));
    std::vector<PolyQ> out;
    for (const auto& g : b) out.push_back(gb::to_poly(g, *in->table, in->shape));
    // Sorting puts equal leading monomials next to each other, so comparing with the last element
    // kept is enough to find duplicates.
    sort_basis_lex(out);
    std::vector<PolyQ> unique;
    for (auto& g : out)
        if (unique.empty() || !(unique.back().leading_monomial() == g.leading_monomial())) unique.push_back(std::move(g));
    return unique;
}

bool verify_groebner_basis(const std::vector<PolyQ>& basis) {
    auto in = gb::prepare_q(basis);
    // Fewer than two elements form no critical pair, so there is nothing to check.
    if (!in || in->gens.size() < 2) return true;
    std::vector<gb::ZPoly> z;
    for (const auto& g : in->gens) z.push_back(gb::to_zpoly(g, *in->table));
    return gb::verify_exact(*in->table, z, {});
}

}  // namespace orvanel
