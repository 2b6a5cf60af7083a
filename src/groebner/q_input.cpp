#include "groebner/q_input.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "groebner/exact_verification.h"
#include "groebner/parallel.h"
#include "kernel/memory_budget.h"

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

std::optional<QInput> prepare_q(const std::vector<PolyQ>& generators, Order order) {
    auto in = prepare_q(generators);
    if (in) in->table = std::make_unique<MonomialTable>(in->shape.vars.size(), order);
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

// `more` bytes on top of what the command's memory account holds keep it
// within half its limit.
bool fits_in_half_of_limit(std::uint64_t more) {
    const MemoryAccount& account = current_memory_account();
    return account.limit == 0 || account.used.load(std::memory_order_relaxed) + more < account.limit / 2;
}

}  // namespace

bool basis_reduces_to_zero(const std::vector<PolyQ>& basis, const std::vector<PolyQ>& members) {
    if (basis.empty())
        return std::all_of(members.begin(), members.end(), [](const PolyQ& f) { return f.is_zero(); });
    // With a homogeneous basis, a homogeneous member of degree d is reduced by
    // pivot rows of degree d alone: each degree then gets a layout (and a
    // monomial table) of its own.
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
    // A worker builds one degree's layout at a time (the symbolic step is
    // sequential), largest degree first; the rows of the layouts built are
    // taken by every free worker ahead of a new layout. So the rows of one
    // large degree are not left to a single thread, and few layouts are alive
    // at once: a layout goes as soon as its last row is reduced.
    std::vector<const std::vector<const PolyQ*>*> groups;
    std::size_t items = 0;
    for (const auto& [degree, group] : by_degree) {
        groups.push_back(&group);
        items += group.size();
    }
    struct Live {
        std::unique_ptr<LaidOutReduction> work;
        std::size_t next = 0, done = 0;
    };
    std::mutex m;
    std::condition_variable changed;
    std::list<Live> live;
    std::size_t next_group = 0, building = 0;
    std::uint64_t largest = 0;  // the largest charge of a layout so far
    bool failed = false;
    std::exception_ptr error;
    run_tasks(task_count(items, 1), [&](std::size_t, std::size_t) {
        std::unique_lock lock(m);
        while (!failed) {
            auto row_of = std::find_if(live.begin(), live.end(), [](const Live& l) { return l.next < l.work->rows(); });
            // A new layout starts when the memory in use, with it and those
            // being built each counted as large as the largest so far, stays
            // within half the limit (the first is built alone: degrees go
            // largest first); else it waits for a layout to go.
            const bool room = (live.empty() && building == 0) ||
                              (largest > 0 && fits_in_half_of_limit((building + 1) * largest));
            const bool build = row_of == live.end() && next_group < groups.size() && room;
            if (row_of == live.end() && !build) {
                if (building == 0 && next_group == groups.size()) break;
                changed.wait(lock);
                continue;
            }
            const std::vector<const PolyQ*>* members_of = build ? groups[next_group++] : nullptr;
            const std::size_t row = build ? 0 : row_of->next++;
            building += build ? 1 : 0;
            lock.unlock();
            bool vanishes = true;
            std::unique_ptr<LaidOutReduction> laid_out;
            std::exception_ptr raised;
            try {
                if (build)
                    laid_out = std::make_unique<LaidOutReduction>(basis, *members_of);
                else
                    vanishes = row_of->work->reduces_to_zero(row);
            } catch (...) {
                raised = std::current_exception();
            }
            lock.lock();
            if (build) {
                --building;
                if (laid_out) largest = std::max<std::uint64_t>({largest, laid_out->charged_bytes(), 1});
                if (laid_out && laid_out->rows() > 0) live.push_back({std::move(laid_out)});
            } else if (++row_of->done == row_of->work->rows()) {
                live.erase(row_of);
            }
            if (raised && !error) error = raised;
            if (raised || !vanishes) failed = true;
            changed.notify_all();
        }
    });
    if (error) std::rethrow_exception(error);
    return !failed;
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
