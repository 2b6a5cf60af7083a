/*
 * Runs the shared F4 loop over the rationals with exact arithmetic. Prepared generators become
 * integer polynomials, f4_run drives them through RationalBackend, and the resulting basis is made
 * monic and handed to finish_q, which builds the result. Inside the loop, polynomials stay
 * primitive with a positive leading coefficient, so fractions appear only within the matrix step
 * and the tail reduction. The two entry points differ just in the monomial order they ask
 * prepare_q for.
 */
#include "groebner/f4.h"

#include <algorithm>
#include <map>

#include "groebner/exact_reduction.h"
#include "groebner/exact_verification.h"
#include "groebner/f4_driver.h"
#include "groebner/q_input.h"
#include "groebner/sparse_matrix.h"
#include "kernel/resource_limits.h"

namespace orvanel {

namespace {

using gb::MonId;
using gb::ZPoly;

// The gcd starts at 0 because gcd(0, c) is |c|, and the scan stops once it reaches 1. For
// coefficients -4, 6 the gcd is 2, giving -2, 3, and the sign step then gives 2, -3.
void make_primitive(ZPoly& f) {
    mpz_class g = 0;
    for (const auto& c : f.coefs) {
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
        if (g == 1) break;
    }
    // A gcd of 0 means there is no nonzero coefficient, and dividing by it would be undefined.
    if (g != 0 && g != 1)
        for (auto& c : f.coefs) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
    if (!f.coefs.empty() && f.coefs[0] < 0)
        for (auto& c : f.coefs) c = -c;
}

// Exact linear algebra of F4 over Q.
struct RationalBackend {
    using Poly = ZPoly;
    // Carried from one matrix to the next within a run, so the sparse or dense choice depends on
    // earlier blocks as well as the current one.
    double density_average = 0;

    static void normalize(ZPoly& g) { make_primitive(g); }
    static ZPoly unit() { return ZPoly{{0}, {1}}; }

    std::vector<ZPoly> new_elements(const gb::MacaulayLayout& layout, const std::vector<ZPoly>& basis) {
        std::vector<const ZPoly*> ptrs;
        for (const auto& g : basis) ptrs.push_back(&g);
        const gb::ExactReducer reducer(layout, std::move(ptrs), {});
        std::vector<gb::ZRow> rows;
        for (auto& r : reducer.normal_forms(true))
            if (!r.row.empty()) rows.push_back(std::move(r.row));
        if (rows.empty()) return {};
        // The remaining block on the columns it uses, in the layout's (descending) order.
        std::vector<std::uint32_t> used;
        // Columns are renumbered without gaps but in the same order: 3, 7, 9 become 0, 1, 2.
        // Keeping the order matters, since the pivots of the echelon form must still be leading
        // monomials.
        for (const auto& r : rows) used.insert(used.end(), r.cols.begin(), r.cols.end());
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        std::map<std::uint32_t, std::uint64_t> col_of;
        for (std::uint64_t k = 0; k < used.size(); ++k) col_of[used[k]] = k;
        SparseMatrix m(rows.size(), used.size());
        for (std::uint64_t i = 0; i < rows.size(); ++i)
            for (std::size_t t = 0; t < rows[i].cols.size(); ++t)
                m.set(i, col_of[rows[i].cols[t]], Rational(rows[i].coefs[t], mpz_class(1)));
        const double d = static_cast<double>(m.nnz()) / (static_cast<double>(rows.size()) * static_cast<double>(used.size()));
        density_average = 0.3 * d + 0.7 * density_average;
        // As the average climbs from 0.1 to 0.5, t goes from 0 to 1 and the threshold falls from
        // 0.3 to 0.15. An average of 0.3 gives t = 0.5 and a threshold of 0.225, so a block of
        // density 0.2 is still treated as sparse.
        const double t = std::min(1.0, std::max(density_average - 0.1, 0.0) / 0.4);
        const double threshold = std::max(0.12, 0.3 - 0.15 * t);
        SparseMatrix reduced(0, 0);
        if (threshold > d) {
            reduced = sparse_rref(m, {PivotStrategy::markowitz, false}).reduced;
        } else {
            reduced = SparseMatrix(m.to_dense().rref().reduced);
        }
        std::vector<ZPoly> out;
        for (std::uint64_t i = 0; i < reduced.rows(); ++i) {
            const auto& row = reduced.row(i);
            if (row.empty()) continue;
            // The lcm of the denominators makes every quotient below exact: 1, 1/2, -2/3 has lcm 6
            // and becomes 6, 3, -4.
            mpz_class den = 1;
            for (const auto& [c, v] : row) mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), v.den().get_mpz_t());
            ZPoly f;
            for (const auto& [c, v] : row) {
                f.mons.push_back(layout.column_monomial(used[c]));
                f.coefs.push_back(den / v.den() * v.num());
            }
            make_primitive(f);
            out.push_back(std::move(f));
        }
        return out;
    }

    static std::vector<ZPoly> reduce_basis(gb::MonomialTable& table, std::vector<ZPoly> live) {
        std::vector<char> keep(live.size(), 1);
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = 0; j < live.size() && keep[i]; ++j) {
                // Skipping a dropped element loses nothing, because whatever divided its leading
                // monomial also divides its multiples. Of equal leading monomials the lowest index
                // stays.
                if (i == j || !keep[j]) continue;
                const MonId a = live[j].mons[0], b = live[i].mons[0];
                if (table.divides(a, b) && (a != b || j < i)) keep[i] = 0;
            }
        std::vector<ZPoly> minimal, tails;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (!keep[i]) continue;
            // The head is left out because the element is itself among the reducers and would
            // cancel its own leading term.
            ZPoly tail;
            tail.mons.assign(live[i].mons.begin() + 1, live[i].mons.end());
            tail.coefs.assign(live[i].coefs.begin() + 1, live[i].coefs.end());
            tails.push_back(std::move(tail));
            minimal.push_back(std::move(live[i]));
        }
        // g = c m + tail reduces to c m + NF(tail).
        std::vector<gb::QPoly> reduced = gb::normal_forms_exact(table, minimal, tails);
        std::vector<ZPoly> out;
        for (std::size_t i = 0; i < minimal.size(); ++i) {
            gb::QPoly g;
            g.mons.push_back(minimal[i].mons[0]);
            g.coefs.emplace_back(minimal[i].coefs[0]);
            g.mons.insert(g.mons.end(), reduced[i].mons.begin(), reduced[i].mons.end());
            g.coefs.insert(g.coefs.end(), reduced[i].coefs.begin(), reduced[i].coefs.end());
            out.push_back(gb::to_primitive(g));
        }
        std::sort(out.begin(), out.end(),
                  [&](const ZPoly& a, const ZPoly& b) { return table.compare(a.mons[0], b.mons[0]) > 0; });
        return out;
    }
};

}  // namespace

namespace {

GroebnerResult run_f4(gb::QInput& in) {
    std::vector<ZPoly> gens;
    for (const auto& g : in.gens) gens.push_back(gb::to_zpoly(g, *in.table));
    gb::GbStats stats;
    gb::F4Options options;
    options.max_pairs = resource_limits().max_groebner_pairs;
    RationalBackend backend;
    const std::vector<ZPoly> basis = gb::f4_run(*in.table, backend, std::move(gens), options, stats);
    std::vector<gb::QPoly> q;
    for (const auto& g : basis) q.push_back(gb::monic_q(g));
    stats.pair_limit_reached = false;  // the check below decides
    return gb::finish_q(in, q, stats, "", "F4: basis fails Groebner verification (no fallback \u2014 self-contained algorithm)");
}

}  // namespace

GroebnerResult groebner_f4(std::vector<PolyQ> generators) {
    auto in = gb::prepare_q(generators);
    // An empty result from prepare_q means the zero ideal, which has nothing to run the loop on.
    if (!in) return gb::zero_ideal_result();
    return run_f4(*in);
}

GroebnerResult groebner_f4_eliminating(std::vector<PolyQ> generators) {
    auto in = gb::prepare_q(generators, gb::Order::elimination);
    if (!in) return gb::zero_ideal_result();
    return run_f4(*in);
}

}  // namespace orvanel
