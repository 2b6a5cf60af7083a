#include "groebner/q_input.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>

#include "groebner/exact_verification.h"
#include "groebner/parallel.h"

namespace orvanel::gb {

std::optional<QInput> prepare_q(const std::vector<PolyQ>& generators) {
    QInput in;
    for (const auto& g : generators)
        if (!g.is_zero()) in.gens.push_back(g);
    if (in.gens.empty()) return std::nullopt;
    require_common_variables(in.gens);
    in.shape = ring_shape_of(in.gens[0]);
    in.table = std::make_unique<MonomialTable>(in.shape.vars.size(), engine_order(in.shape));
    return in;
}

GroebnerResult zero_ideal_result() {
    GroebnerResult r;
    r.basis = zero_ideal_basis();
    return r;
}


bool verify_q(MonomialTable& table, const std::vector<QPoly>& basis, const std::vector<PolyQ>& members) {
    std::vector<ZPoly> zb, zm;
    for (const auto& g : basis)
        if (!g.empty()) zb.push_back(to_primitive(g));
    for (const auto& f : members) zm.push_back(to_zpoly(f, table));
    return verify_exact(table, zb, zm);
}

namespace {

bool members_reduce_to_zero(const std::vector<PolyQ>& basis, const std::vector<const PolyQ*>& members,
                            bool parallel) {
    const RingShape shape = ring_shape_of(basis.front());
    MonomialTable table(shape.vars.size(), engine_order(shape));
    std::vector<ZPoly> zb, zm;
    for (const auto& g : basis) zb.push_back(to_zpoly(g, table));
    for (const PolyQ* f : members) zm.push_back(to_zpoly(*f, table));
    return reduce_to_zero_exact(table, zb, zm, parallel);
}

bool homogeneous_poly(const PolyQ& f) {
    const auto& terms = f.terms();
    return std::all_of(terms.begin(), terms.end(), [&](const auto& t) {
        return t.exponents.total_degree() == terms.front().exponents.total_degree();
    });
}

}  // namespace

bool basis_reduces_to_zero(const std::vector<PolyQ>& basis, const std::vector<PolyQ>& members) {
    // With a homogeneous basis, a homogeneous member of degree d is reduced by
    // pivot rows of degree d alone: each degree then gets a layout (and a
    // monomial table) of its own, and the degrees are reduced side by side,
    // the largest first. The symbolic step of one large layout would run on
    // one thread.
    std::map<std::uint64_t, std::vector<const PolyQ*>, std::greater<>> by_degree;
    const bool homogeneous = std::all_of(basis.begin(), basis.end(), homogeneous_poly) &&
                             std::all_of(members.begin(), members.end(), homogeneous_poly);
    for (const PolyQ& f : members)
        if (!f.is_zero()) by_degree[homogeneous ? f.total_degree() : 0].push_back(&f);
    if (by_degree.size() < 2) {
        std::vector<const PolyQ*> all;
        for (const PolyQ& f : members) all.push_back(&f);
        return members_reduce_to_zero(basis, all, true);
    }
    std::vector<const std::vector<const PolyQ*>*> groups;
    for (const auto& [degree, group] : by_degree) groups.push_back(&group);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    run_tasks(task_count(groups.size(), 1), [&](std::size_t, std::size_t) {
        for (std::size_t k = next++; k < groups.size() && !failed.load(); k = next++)
            if (!members_reduce_to_zero(basis, *groups[k], true)) failed.store(true);
    });
    return !failed.load();
}

namespace {

template <class Verify>
GroebnerResult finish_with(std::vector<PolyQ> monic, const GbStats& stats, const std::string& limit_note,
                           const std::string& failed_note, Verify verify) {
    GroebnerResult r;
    r.basis = std::move(monic);
    sort_basis_lex(r.basis);
    r.pairs_processed = stats.pairs_reduced;
    r.product_criterion_skips = stats.product_skips;
    r.chain_criterion_skips = stats.chain_skips;
    if (stats.pair_limit_reached) {
        r.verified = false;
        r.note = limit_note;
    } else if (!verify()) {
        r.verified = false;
        r.note = failed_note;
    }
    return r;
}

}  // namespace

GroebnerResult finish_q(QInput& in, const std::vector<QPoly>& basis, const GbStats& stats,
                        const std::string& limit_note, const std::string& failed_note) {
    std::vector<PolyQ> monic;
    monic.reserve(basis.size());
    for (const auto& g : basis) {
        PolyQ p = to_poly(g, *in.table, in.shape);
        monic.push_back(p.is_zero() || p.leading_coefficient() == Rational(1) ? std::move(p) : p.monic());
    }
    return finish_with(std::move(monic), stats, limit_note, failed_note,
                       [&] { return verify_q(*in.table, basis, in.gens); });
}

GroebnerResult finish_q(QInput& in, const std::vector<ZPoly>& basis, const GbStats& stats,
                        const std::string& limit_note, const std::string& failed_note) {
    std::vector<PolyQ> monic;
    monic.reserve(basis.size());
    for (const auto& g : basis)
        monic.push_back(g.empty() ? to_poly(QPoly{}, *in.table, in.shape) : monic_to_poly(g, *in.table, in.shape));
    return finish_with(std::move(monic), stats, limit_note, failed_note, [&] {
        std::vector<ZPoly> members;
        members.reserve(in.gens.size());
        for (const auto& f : in.gens) members.push_back(to_zpoly(f, *in.table));
        if (std::none_of(basis.begin(), basis.end(), [](const ZPoly& g) { return g.empty(); }))
            return verify_exact(*in.table, basis, members);
        std::vector<ZPoly> nonzero;
        for (const auto& g : basis)
            if (!g.empty()) nonzero.push_back(g);
        return verify_exact(*in.table, nonzero, members);
    });
}

}  // namespace orvanel::gb
