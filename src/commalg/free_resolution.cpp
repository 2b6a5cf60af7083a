/*
 * Builds a free resolution of Q[x1, ..., xn]/I by Schreyer's method and then prunes it. resolve()
 * answers the zero and unit ideals itself; otherwise a Schreyer object takes the graded basis as
 * its first level, next_level() appends levels of syzygies until none remain, minimize() cancels
 * unit entries and result() rewrites the surviving elements as polynomial vectors. That order is
 * fixed: the steps share levels_, and pruning breaks the leading-term invariant next_level()
 * relies on. The remaining helpers read ranks off a finished resolution and filter module vectors
 * by leading key.
 */
#include "commalg/free_resolution.h"

#include <algorithm>

#include "groebner/module_terms.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using gb::ModPoly;
using gb::ModTerm;
using gb::MonId;
using gb::MonomialTable;

// Counted over the levels before pruning, so a resolution whose final ranks are small can still
// reach it.
constexpr std::size_t kMaxResolutionElements = 200000;

// The two-argument mpq_class constructor does not reduce, so r has to be in lowest terms with a
// positive denominator.
mpq_class to_mpq(const Rational& r) { return mpq_class(r.num(), r.den()); }
Rational to_rational(const mpq_class& q) { return Rational(q.get_num(), q.get_den()); }

// Basis elements of one free module F_k (k >= 1) with their images in F_(k-1).
// A term (comp, mon) of an image stands for x^(mon / total[comp]) times basis
// element comp of F_(k-1): monomials are stored multiplied by the "total
// monomial" of the element they multiply, so that the induced (Schreyer) order
// compares them directly: total monomial under graded reverse lex first, then
// the larger index.
struct Level {
    // Until minimize() runs, the terms of an image descend under Schreyer::cmp and the first
    // coefficient is 1, so terms[0] is the leading term.
    std::vector<ModPoly> image;
    // Stays fixed when minimize() changes the image: the terms one level up are scaled by it, and
    // result() reads graded degrees from it.
    std::vector<MonId> total;  // leading total monomial of each element
    // Pruned elements are flagged, not erased, so the component numbers stored one level up stay
    // valid.
    std::vector<bool> alive;
};

// Carries one resolution from Gröbner basis to finished maps. The MonIds in levels_ come from
// table_, so quotients, lcms and comparisons work across levels without conversion. Call
// first_level() once, next_level() until it returns false, then minimize(), then result().
class Schreyer {
public:
    explicit Schreyer(std::size_t nvars) : table_(nvars, gb::Order::degrevlex) {}

    // The tie rule makes the syzygy of a pair i < j lead at j: its two opening terms carry the
    // same lcm, and the larger index wins.
    int cmp(ModTerm a, ModTerm b) const {
        const int c = table_.compare(a.mon, b.mon);
        if (c != 0) return c;
        return a.comp == b.comp ? 0 : (a.comp > b.comp ? 1 : -1);
    }
    auto comparator() const {
        return [this](ModTerm a, ModTerm b) { return cmp(a, b); };
    }

    // Needs the nonzero members of a Gröbner basis under degrevlex: terms[0] is read without a
    // check, and next_level() finds the syzygies from leading terms alone, which is valid only for
    // a Gröbner basis.
    void first_level(const std::vector<PolyQ>& basis) {
        Level L;
        for (const PolyQ& g : basis) {
            ModPoly f;
            for (const auto& t : g.terms()) {
                f.terms.push_back(ModTerm{0, table_.insert(t.exponents)});
                f.coefs.push_back(to_mpq(t.coefficient));
            }
            // The input polynomials may list their terms in another order, so the sort has to come
            // before anything treats terms[0] as the leading term.
            sort_terms(f);
            gb::make_monic(f);
            L.total.push_back(f.terms[0].mon);
            L.image.push_back(std::move(f));
        }
        // Within one leading position, increasing lex order of the leading
        // monomials: then each step's syzygies lose a variable (Schreyer), and
        // the resolution ends within n steps.
        std::vector<std::size_t> idx(L.image.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        // For x^2, xy, y^2 in the variables x, y the order becomes y^2, xy, x^2.
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return lex_less(L.total[a], L.total[b]); });
        Level sorted;
        for (std::size_t i : idx) {
            sorted.image.push_back(std::move(L.image[i]));
            sorted.total.push_back(L.total[i]);
        }
        sorted.alive.assign(sorted.image.size(), true);
        count_ += sorted.image.size();
        levels_.push_back(std::move(sorted));
    }

    /// Adds the syzygies of the last level; false when there are none.
    bool next_level() {
        // prev refers into levels_, so the push_back below, which may move the levels, has to come
        // after its last use.
        const Level& prev = levels_.back();
        const std::size_t m = prev.image.size();
        // By leading position: the elements (in index order) leading there.
        std::vector<std::vector<std::size_t>> by_comp;
        for (std::size_t j = 0; j < m; ++j) {
            const std::uint32_t c = prev.image[j].terms[0].comp;
            if (by_comp.size() <= c) by_comp.resize(c + 1);
            by_comp[c].push_back(j);
        }
        // Leading term q e_j of a syzygy still to be computed, with i the earlier element it is
        // paired with. The expensive reductions wait until the count has passed the limit check.
        struct Seed {
            std::size_t j, i;
            MonId q;
        };
        std::vector<Seed> seeds;
        // For a fixed j the candidate leading terms are q e_j with q = lcm(total_i, total_j) /
        // total_j over the earlier i of the group, and only minimal q are needed. With totals y^2,
        // xy, x^2, j = 1 gives y; j = 2 gives y^2 from i = 0 and y from i = 1, so y alone stays.
        // The two resulting syzygies lead at different positions, and the next call finds no pair.
        for (const auto& group : by_comp)
            for (std::size_t a = 1; a < group.size(); ++a) {
                check_wall_clock();
                const std::size_t j = group[a];
                std::vector<std::pair<MonId, std::size_t>> qs;
                for (std::size_t b = 0; b < a; ++b) {
                    const std::size_t i = group[b];
                    qs.push_back({table_.quotient(table_.lcm(prev.total[i], prev.total[j]), prev.total[j]), i});
                }
                // A proper divisor has smaller degree, so after this sort a kept q cannot be
                // covered by a later one and a single pass is enough. Among equal q the stable
                // sort lets the smallest i win.
                std::stable_sort(qs.begin(), qs.end(),
                                 [&](const auto& x, const auto& y) { return table_.degree(x.first) < table_.degree(y.first); });
                std::vector<std::pair<MonId, std::size_t>> minimal;
                for (const auto& x : qs) {
                    bool covered = false;
                    for (const auto& y : minimal)
                        if (table_.divides(y.first, x.first)) {
                            covered = true;
                            break;
                        }
                    if (!covered) minimal.push_back(x);
                }
                // Emitting the q of each j in lex order gives the next level the same ordering
                // within a leading position that first_level() sets up; multiplying by total_j
                // does not disturb it.
                std::stable_sort(minimal.begin(), minimal.end(),
                                 [&](const auto& x, const auto& y) { return lex_less(x.first, y.first); });
                for (const auto& x : minimal) seeds.push_back(Seed{j, x.second, x.first});
            }
        if (seeds.empty()) return false;
        count_ += seeds.size();
        if (count_ > kMaxResolutionElements)
            throw Error(kErrLimit, "free_resolution: more than 200000 basis elements");
        Level next;
        for (const Seed& s : seeds) next.image.push_back(syzygy(prev, by_comp, s.j, s.i, s.q));
        // syzygy() has checked that terms[0] is q e_j, so the new total is q times total_j.
        for (const ModPoly& f : next.image) next.total.push_back(f.terms[0].mon);
        next.alive.assign(next.image.size(), true);
        levels_.push_back(std::move(next));
        return true;
    }

    /// Prunes unit entries: a map entry that is a nonzero constant joins a basis
    /// element of F_k to one of F_(k-1); both leave, after the other columns
    /// have been cleared in that row. From the last map down: a cancellation in
    /// d_k drops a whole column of d_(k-1) before the cancellations there would
    /// add multiples of pivots to it, and leaves d_(k+1) with one row fewer, no
    /// new unit entry.
    void minimize() {
        // L runs from the last level down to 1. Level 0 is not searched: resolve() returns early
        // for the unit ideal, so no generator is a constant.
        for (std::size_t L = levels_.size(); L-- > 1;) {
            Level& cur = levels_[L];
            Level& rows = levels_[L - 1];
            // Clearing a row can turn an entry of an earlier column into a constant, so the scan
            // repeats until a full pass finds none. It ends because each elimination retires a
            // column.
            for (bool changed = true; changed;) {
                changed = false;
                for (std::size_t j = 0; j < cur.image.size(); ++j) {
                    if (!cur.alive[j]) continue;
                    const std::size_t t = unit_entry(cur.image[j], rows);
                    if (t == npos) continue;
                    check_wall_clock();
                    eliminate(L, j, t);
                    changed = true;
                }
            }
        }
    }

    // Divides each stored monomial by its row's total to recover the true entry, and renumbers the
    // live elements consecutively. While level L is converted, row_index, row_degree and row_total
    // describe level L - 1 under its old numbering.
    FreeResolution result(const std::vector<std::string>& vars, bool homogeneous, bool with_entries) {
        FreeResolution F;
        F.minimal = homogeneous;
        // The rows of the first map are those of F_0 = R: one element of degree 0 whose total
        // monomial is 1, taken to have id 0.
        std::vector<std::uint32_t> row_index{0}, row_degree{0};
        std::vector<MonId> row_total{0};
        for (std::size_t L = 0; L < levels_.size(); ++L) {
            const Level& cur = levels_[L];
            std::vector<ModuleVector> map;
            // index and alive_degree stay 0 for pruned elements. Those zeros are not read later,
            // because eliminate() leaves no term of a live column in a pruned row.
            std::vector<std::uint32_t> degs, index(cur.image.size(), 0), alive_degree(cur.image.size(), 0);
            std::uint32_t count = 0;
            std::size_t alive_rows = 0;
            if (L == 0) {
                alive_rows = 1;
            } else {
                for (bool a : levels_[L - 1].alive) alive_rows += a ? 1 : 0;
            }
            for (std::size_t j = 0; j < cur.image.size(); ++j) {
                if (!cur.alive[j]) continue;
                const ModPoly& f = cur.image[j];
                std::vector<PolyQ::TermList> entries(with_entries ? alive_rows : 0);
                std::uint32_t deg = 0;
                for (std::size_t t = 0; t < f.size(); ++t) {
                    const std::uint32_t r = f.terms[t].comp;
                    // Homogeneous shifts come from the total monomial below, so without entries
                    // the terms need no visit. An inhomogeneous ideal still needs them for deg.
                    if (homogeneous && !with_entries) break;
                    // A term stored as x^2*y in a row with total x^2 becomes the entry term y;
                    // with row degree 2 it raises deg to at least 3.
                    const MonId local = table_.quotient(f.terms[t].mon, row_total[r]);
                    deg = std::max(deg, table_.degree(local) + row_degree[r]);
                    if (with_entries) entries[row_index[r]].push_back({table_.to_monomial(local), to_rational(f.coefs[t])});
                }
                ModuleVector v;
                for (auto& terms : entries)
                    v.push_back(PolyQ::from_terms(vars, MonomialOrder::lex, PolyQ::kDefaultParameter, std::move(terms)));
                map.push_back(std::move(v));
                if (homogeneous) deg = table_.degree(cur.total[j]);
                degs.push_back(deg);
                alive_degree[j] = deg;
                index[j] = count++;
            }
            // A level pruned to nothing ends the resolution. Level 0 is exempt, so the first map
            // is kept in any case.
            if (map.empty() && L > 0) break;
            F.maps.push_back(std::move(map));
            F.degrees.push_back(std::move(degs));
            row_index = std::move(index);
            row_degree = std::move(alive_degree);
            row_total = cur.total;
        }
        return F;
    }

private:
    static constexpr std::size_t npos = ~std::size_t{0};

    // Plain lex with the first variable strongest, so y^5 < x. It orders the elements of a level,
    // while terms inside an image follow cmp().
    bool lex_less(MonId a, MonId b) const {
        const auto* ea = table_.exponents(a);
        const auto* eb = table_.exponents(b);
        for (std::size_t v = 0; v < table_.nvars(); ++v)
            if (ea[v] != eb[v]) return ea[v] < eb[v];
        return false;
    }

    // Sorts in descending order through an index permutation, so that each coefficient travels
    // with its term. Equal terms end up adjacent but are not merged.
    void sort_terms(ModPoly& f) const {
        std::vector<std::size_t> idx(f.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return cmp(f.terms[a], f.terms[b]) > 0; });
        ModPoly g;
        for (std::size_t i : idx) {
            g.terms.push_back(f.terms[i]);
            g.coefs.push_back(std::move(f.coefs[i]));
        }
        f = std::move(g);
    }

    // The syzygy with leading term q e_j from the pair (i, j): q f_j - p f_i
    // reduced to zero by the elements of prev, the quotients recorded.
    ModPoly syzygy(const Level& prev, const std::vector<std::vector<std::size_t>>& by_comp, std::size_t j,
                   std::size_t i, MonId q) {
        // Both opening terms store the same monomial: q times total_j for e_j and p times total_i
        // for e_i. With totals y^2 (i = 0) and xy (j = 1) and q = y, lcm is x*y^2 and p is x,
        // which records y e_1 - x e_0.
        const MonId lcm = table_.mul(q, prev.total[j]);
        const MonId p = table_.quotient(lcm, prev.total[i]);
        std::vector<ModTerm> terms{ModTerm{static_cast<std::uint32_t>(j), lcm}, ModTerm{static_cast<std::uint32_t>(i), lcm}};
        std::vector<mpq_class> coefs{1, -1};
        // sub_mul subtracts a multiple, so the coefficient -1 on an empty polynomial yields q f_j.
        // Because both images are monic, subtracting p f_i then cancels the leading terms.
        ModPoly w = gb::sub_mul(ModPoly{}, mpq_class(-1), q, prev.image[j], table_, comparator());
        w = gb::sub_mul(std::move(w), mpq_class(1), p, prev.image[i], table_, comparator());
        // Each pass cancels the leading term of w, so that term strictly falls and the loop ends.
        // A divisor is found each time as long as prev is a Gröbner basis.
        while (!w.empty()) {
            check_wall_clock();
            const ModTerm lead = w.terms[0];
            std::size_t l = npos;
            if (lead.comp < by_comp.size())
                for (std::size_t c : by_comp[lead.comp])
                    if (table_.divides(prev.total[c], lead.mon)) {
                        l = c;
                        break;
                    }
            if (l == npos) throw Error(kErrDomain, "free_resolution: internal error: a syzygy did not reduce to zero");
            // Needs no division because the images are monic. It is copied out since w is moved
            // from in the next statement.
            const mpq_class a = w.coefs[0];
            w = gb::sub_mul(std::move(w), a, table_.quotient(lead.mon, prev.total[l]), prev.image[l], table_, comparator());
            // lead.mon equals the quotient times total_l, which is already the stored form of a
            // term at e_l.
            terms.push_back(ModTerm{static_cast<std::uint32_t>(l), lead.mon});
            coefs.push_back(-a);
        }
        // Sort and merge the recorded terms.
        ModPoly raw{std::move(terms), std::move(coefs)};
        sort_terms(raw);
        ModPoly out;
        // Equal terms are adjacent after the sort, so adding into the last one merges them, and a
        // zero sum is removed at once. The result has distinct terms with nonzero coefficients.
        for (std::size_t t = 0; t < raw.size(); ++t) {
            if (!out.empty() && out.terms.back() == raw.terms[t]) {
                out.coefs.back() += raw.coefs[t];
                if (sgn(out.coefs.back()) == 0) {
                    out.terms.pop_back();
                    out.coefs.pop_back();
                }
            } else {
                out.terms.push_back(raw.terms[t]);
                out.coefs.push_back(raw.coefs[t]);
            }
        }
        // next_level() takes the total from terms[0], so q e_j has to stay on top. Its coefficient
        // 1 also keeps the new level monic for the reductions one level up.
        if (out.empty() || !(out.terms[0] == ModTerm{static_cast<std::uint32_t>(j), lcm}))
            throw Error(kErrDomain, "free_resolution: internal error: unexpected leading term of a syzygy");
        return out;
    }

    // Index of a term of f that is a whole unit entry (the only term at its row,
    // with monomial equal to the row's total monomial); npos when none.
    std::size_t unit_entry(const ModPoly& f, const Level& rows) const {
        for (std::size_t t = 0; t < f.size(); ++t) {
            const std::uint32_t r = f.terms[t].comp;
            if (f.terms[t].mon != rows.total[r]) continue;
            bool alone = true;
            // An entry such as 1 + x contains a constant term but is not invertible, so a second
            // term in the same row rules it out.
            for (std::size_t u = 0; u < f.size() && alone; ++u)
                if (u != t && f.terms[u].comp == r) alone = false;
            if (alone) return t;
        }
        return npos;
    }

    // Cancels basis element j of this level against element p of the one below. Clearing column l
    // replaces e_l by e_l - a m e_j, which changes only coordinate j of the map above; since that
    // row is dropped, the map above needs no other update.
    void eliminate(std::size_t L, std::size_t j, std::size_t t) {
        Level& cur = levels_[L];
        Level& rows = levels_[L - 1];
        const ModPoly pivot = cur.image[j];
        const std::uint32_t p = pivot.terms[t].comp;
        const mpq_class c = pivot.coefs[t];
        for (std::size_t l = 0; l < cur.image.size(); ++l) {
            if (l == j || !cur.alive[l]) continue;
            // Collected first because sub_mul rewrites the column being read. The pivot's entry in
            // row p is the constant c alone, so one subtraction per hit clears the row exactly:
            // with c = 2 and an entry 6x, the factor is 3x.
            std::vector<std::pair<MonId, mpq_class>> hits;
            for (std::size_t u = 0; u < cur.image[l].size(); ++u)
                if (cur.image[l].terms[u].comp == p)
                    hits.push_back({table_.quotient(cur.image[l].terms[u].mon, rows.total[p]), cur.image[l].coefs[u] / c});
            for (const auto& [m, a] : hits) cur.image[l] = gb::sub_mul(std::move(cur.image[l]), a, m, pivot, table_, comparator());
        }
        // The live columns are now zero in row p, so e_p can go without touching them; the map
        // below loses column p through the flag alone.
        cur.alive[j] = false;
        rows.alive[p] = false;
        if (L + 1 < levels_.size()) {
            Level& up = levels_[L + 1];
            // Row j of the next map goes: its terms leave, in place.
            for (ModPoly& f : up.image) {
                // w is the write position. Kept terms stay in their relative order, so no new sort
                // is needed.
                std::size_t w = 0;
                for (std::size_t u = 0; u < f.size(); ++u) {
                    if (f.terms[u].comp == j) continue;
                    if (w != u) {
                        f.terms[w] = f.terms[u];
                        f.coefs[w] = std::move(f.coefs[u]);
                    }
                    ++w;
                }
                f.terms.resize(w);
                f.coefs.erase(f.coefs.begin() + static_cast<std::ptrdiff_t>(w), f.coefs.end());
            }
        }
    }

    MonomialTable table_;
    std::vector<Level> levels_;
    std::size_t count_ = 0;
};

}  // namespace

namespace {

// with_entries = false saves only the conversion in result(). The syzygies and the pruning still
// run, because the ranks depend on them.
FreeResolution resolve(const IdealGenerators& I, bool with_entries) {
    const std::vector<PolyQ> basis = graded_basis(I, "free_resolution");
    const std::vector<std::string>& vars = ideal_variables(I);
    FreeResolution F;
    // One empty map rather than none, so maps[0] exists for the zero ideal too.
    if (basis.empty()) {
        F.maps.emplace_back();
        F.degrees.emplace_back();
        return F;
    }
    if (has_unit(basis)) {
        F.maps.push_back({ModuleVector{PolyQ(vars, Rational::one())}});
        F.degrees.push_back({0});
        return F;
    }
    Schreyer s(vars.size());
    s.first_level(basis);
    for (std::size_t step = 0; s.next_level(); ++step)
        if (step > vars.size()) throw Error(kErrDomain, "free_resolution: internal error: resolution longer than n");
    s.minimize();
    return s.result(vars, is_homogeneous_ideal(basis), with_entries);
}

}  // namespace

FreeResolution free_resolution(const IdealGenerators& I) { return resolve(I, true); }

FreeResolution free_resolution_shape(const IdealGenerators& I) { return resolve(I, false); }

std::uint64_t free_rank(const FreeResolution& F, std::uint64_t k) {
    // Has to come first: k is unsigned, and k - 1 would wrap at 0.
    if (k == 0) return 1;
    return k - 1 < F.maps.size() ? F.maps[k - 1].size() : 0;
}

// Position outranks the monomial: (0, y, x^5) has position 1 and monomial y.
LeadingKey vector_leading_key(const ModuleVector& v) {
    for (std::size_t k = 0; k < v.size(); ++k)
        if (!v[k].is_zero()) return LeadingKey{k, v[k].leading_monomial(), true};
    return {};
}

// Keys are computed before any vector is moved out, so later comparisons do not read moved-from
// vectors. A dropped vector may still cause another to be dropped; since divisibility is
// transitive and ties go to the lower index, some survivor covers both. Keys xy, x, x at one
// position leave only the second vector.
std::vector<ModuleVector> minimalize_vectors(std::vector<ModuleVector> vectors) {
    std::vector<LeadingKey> keys;
    for (const auto& v : vectors) keys.push_back(vector_leading_key(v));
    std::vector<ModuleVector> out;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        if (!keys[i].valid) continue;
        bool dropped = false;
        for (std::size_t j = 0; j < vectors.size() && !dropped; ++j) {
            if (j == i || !keys[j].valid || keys[j].position != keys[i].position) continue;
            if (!keys[j].monomial.is_divisor_of(keys[i].monomial)) continue;
            dropped = !(keys[j].monomial == keys[i].monomial) || j < i;
        }
        if (!dropped) out.push_back(std::move(vectors[i]));
    }
    return out;
}

}  // namespace orvanel
