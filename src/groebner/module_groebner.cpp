/*
 * Computes Gröbner bases of submodules of a free module over polynomials with rational
 * coefficients, and uses them for normal forms, membership, minimal generators and syzygies.
 * Vectors are converted to term lists sorted from the largest term down, queued as generators in
 * an engine, and worked off together with the pairs they give rise to, lowest degree first. Each
 * nonzero remainder joins the basis, which later remainders are then taken by. Monomials are ids
 * in the engine's own table, so term lists belong to the engine that made them. The engine must
 * take its generators, run its queue empty and only then reduce its basis.
 */
#include "groebner/module_groebner.h"

#include <algorithm>
#include <deque>

#include "groebner/module_terms.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using gb::ModPoly;
using gb::ModTerm;
using gb::MonId;
using gb::MonomialTable;

constexpr std::size_t kMaxBasisElements = 200000;

gb::Order table_order(std::int32_t code) {
    switch (code) {
    case MonomialOrder::lex: return gb::Order::lex;
    case MonomialOrder::graded_lex: return gb::Order::deglex;
    case MonomialOrder::graded_reverse_lex: return gb::Order::degrevlex;
    default: throw Error(kErrUnsupported, "module: monomial order codes 0, 1 and 2 only");
    }
}

// The mpq_class constructor does not cancel common factors, while GMP arithmetic expects canonical
// operands, so r has to be in lowest terms with a positive denominator.
mpq_class to_mpq(const Rational& r) { return mpq_class(r.num(), r.den()); }
Rational to_rational(const mpq_class& q) { return Rational(q.get_num(), q.get_den()); }

// One Buchberger computation in a free module under position over term.
class Engine {
public:
    Engine(const std::vector<std::string>& vars, std::size_t rank, std::vector<std::int64_t> shift,
           bool degree_first = false, std::int32_t order_code = MonomialOrder::graded_reverse_lex)
        : table_(vars.size(), table_order(order_code)), vars_(vars), rank_(rank), shift_(std::move(shift)),
          degree_first_(degree_first), order_code_(order_code), by_comp_(rank) {
        // A short or empty shift is padded with zeros, so that shift_[comp] can be read for every
        // component below rank_.
        if (shift_.size() < rank_) shift_.resize(rank_, 0);
    }

    MonomialTable& table() { return table_; }
    const MonomialTable& table() const { return table_; }
    std::size_t rank() const { return rank_; }

    // Positive when a is the larger term. A lower component number counts as larger, so x e_1 is
    // below 1 e_0 when position decides. The shift enters the comparison only through the
    // degree_first_ branch; otherwise it affects just the sequence in which the queue is worked
    // off.
    int cmp(ModTerm a, ModTerm b) const {
        if (degree_first_) {
            const std::int64_t da = degree_of(a), db = degree_of(b);
            if (da != db) return da < db ? -1 : 1;
        }
        if (a.comp != b.comp) return a.comp < b.comp ? 1 : -1;
        return table_.compare(a.mon, b.mon);
    }
    auto comparator() const {
        return [this](ModTerm a, ModTerm b) { return cmp(a, b); };
    }

    // Entry k of v lands in component offset + k. Zero entries are skipped before the rank check,
    // so trailing zeros past the rank are accepted. Entries over other variables are rewritten
    // over vars_ first, because the exponents stored in the table follow that variable list.
    ModPoly convert(const ModuleVector& v, std::size_t offset) {
        ModPoly f;
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (v[k].is_zero()) continue;
            if (offset + k >= rank_) throw Error(kErrIncompatible, "module: a vector is longer than the rank");
            const PolyQ p = v[k].variables() == vars_ ? v[k] : v[k].with_variables(vars_);
            for (const auto& t : p.terms()) {
                f.terms.push_back(ModTerm{static_cast<std::uint32_t>(offset + k), table_.insert(t.exponents)});
                f.coefs.push_back(to_mpq(t.coefficient));
            }
        }
        sort_terms(f);
        return f;
    }

    // The inverse of convert() for the components first to first + count - 1. Every term of f must
    // lie in that range, since the index is an unsigned difference used without a check.
    ModuleVector to_vector(const ModPoly& f, std::size_t first, std::size_t count) const {
        std::vector<PolyQ::TermList> entries(count);
        for (std::size_t i = 0; i < f.size(); ++i) {
            const std::size_t k = f.terms[i].comp - first;
            entries[k].push_back({table_.to_monomial(f.terms[i].mon), to_rational(f.coefs[i])});
        }
        ModuleVector v;
        v.reserve(count);
        for (auto& terms : entries)
            v.push_back(PolyQ::from_terms(vars_, order_code_, PolyQ::kDefaultParameter, std::move(terms)));
        return v;
    }

    /// Adds a generator to the queue; its index among the generators is returned.
    std::size_t add_generator(ModPoly f) {
        const std::size_t id = generators_.size();
        std::int64_t deg = 0;
        // The leading term gives the degree of the whole generator when the input is homogeneous
        // for the shift; otherwise it only guides the selection. A zero generator is queued at
        // degree 0 and still reported by run().
        if (!f.empty()) deg = degree_of(f.terms[0]);
        generators_.push_back(std::move(f));
        push(Item{deg, 1, id, 0, 0, seq_++});
        return id;
    }

    /// Runs the queue empty; `on_generator(id, nonzero)` tells what became of each generator.
    template <class OnGenerator>
    void run(OnGenerator on_generator) {
        while (!queue_.empty()) {
            check_wall_clock();
            std::pop_heap(queue_.begin(), queue_.end(), later);
            // Copied before pop_back() destroys the slot; insert() below may also push to the
            // queue and move its storage.
            const Item it = queue_.back();
            queue_.pop_back();
            ModPoly f;
            if (it.kind == 0) {
                // Pairs dropped by insert() stay in the heap and are skipped here, which avoids
                // searching the heap for them.
                if (dead_[it.i]) continue;
                f = s_vector(pairs_[it.i].first, pairs_[it.i].second);
            } else {
                // The stored generator is moved out, as each one is queued once and not read
                // again.
                f = std::move(generators_[it.i]);
            }
            f = reduce(std::move(f));
            const bool nonzero = !f.empty();
            if (nonzero) insert(std::move(f));
            if (it.kind == 1) on_generator(it.i, nonzero);
        }
    }

    /// The remainder of f by the basis, reduced to completion.
    ModPoly reduce(ModPoly f) {
        // Terms before p are final: no leading term of the basis divides them. A step cancels the
        // term at p and changes only smaller ones, so p stays put and the next term to test moves
        // into its place.
        std::size_t p = 0;
        while (p < f.size()) {
            const std::size_t r = find_reducer(f.terms[p]);
            if (r == npos) {
                ++p;
                continue;
            }
            check_wall_clock();
            const MonId q = table_.quotient(f.terms[p].mon, basis_[r].terms[0].mon);
            // The coefficient alone is the multiplier because insert() makes basis elements monic.
            // It is copied since f is moved into the call that uses it.
            const mpq_class c = f.coefs[p];
            f = gb::sub_mul(std::move(f), c, q, basis_[r], table_, comparator());
        }
        return f;
    }

    /// The elements whose leading term no other element's divides, each reduced
    /// by the others.
    std::vector<ModPoly> reduced_basis() {
        std::vector<std::size_t> keep;
        for (std::size_t i = 0; i < basis_.size(); ++i) {
            bool redundant = false;
            for (std::size_t j = 0; j < basis_.size() && !redundant; ++j) {
                if (i == j || basis_[j].terms[0].comp != basis_[i].terms[0].comp) continue;
                if (!table_.divides(basis_[j].terms[0].mon, basis_[i].terms[0].mon)) continue;
                // A proper divisor makes element i redundant. Among equal leading terms only the
                // lowest index survives, as otherwise two equal ones would remove each other.
                redundant = basis_[j].terms[0].mon != basis_[i].terms[0].mon || j < i;
            }
            if (!redundant) keep.push_back(i);
        }
        std::vector<ModPoly> kept;
        for (std::size_t i : keep) kept.push_back(basis_[i]);
        // Element numbers change here, so pairs_ no longer refers to the right elements; the queue
        // has to be empty by now. The component index is rebuilt at once because the tail
        // reductions below look up reducers through it.
        basis_ = kept;
        rebuild_index();
        std::vector<ModPoly> out;
        for (std::size_t i = 0; i < basis_.size(); ++i) {
            ModPoly f = basis_[i];
            // Tail reduction: the leading term stays (no other leading term divides it).
            ModPoly tail;
            // The head is set aside because its own element, still in the basis, would cancel it.
            // That element cannot touch the tail, whose terms are smaller than its leading term
            // and hence not multiples of it.
            tail.terms.assign(f.terms.begin() + 1, f.terms.end());
            tail.coefs.assign(f.coefs.begin() + 1, f.coefs.end());
            tail = reduce(std::move(tail));
            tail.terms.insert(tail.terms.begin(), f.terms[0]);
            tail.coefs.insert(tail.coefs.begin(), f.coefs[0]);
            out.push_back(std::move(tail));
        }
        return out;
    }

    const std::vector<ModPoly>& basis() const { return basis_; }

private:
    static constexpr std::size_t npos = ~std::size_t{0};
    // For a pair, i is its number in pairs_; for a generator, its number in generators_. The
    // number in pairs_ stays valid because that list only grows.
    struct Item {
        std::int64_t deg;
        int kind;  // 0 pair, 1 generator
        std::size_t i, j;
        MonId lcm;
        std::uint64_t seq;
    };
    // The standard heap functions put the largest item on top, so this "comes later" relation
    // brings the lowest degree up. At equal degree pairs go before generators, so with homogeneous
    // input a generator of degree d meets a basis already complete up to d. Remaining ties follow
    // queueing order.
    static bool later(const Item& a, const Item& b) {
        if (a.deg != b.deg) return a.deg > b.deg;
        if (a.kind != b.kind) return a.kind > b.kind;
        return a.seq > b.seq;
    }
    void push(Item it) {
        queue_.push_back(it);
        std::push_heap(queue_.begin(), queue_.end(), later);
    }

    std::int64_t degree_of(ModTerm t) const { return static_cast<std::int64_t>(table_.degree(t.mon)) + shift_[t.comp]; }

    // Sorts a permutation instead of the terms, so that each coefficient moves along with its term
    // in the two parallel lists.
    void sort_terms(ModPoly& f) const {
        std::vector<std::size_t> idx(f.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return cmp(f.terms[a], f.terms[b]) > 0; });
        ModPoly g;
        g.terms.reserve(f.size());
        g.coefs.reserve(f.size());
        for (std::size_t i : idx) {
            g.terms.push_back(f.terms[i]);
            g.coefs.push_back(std::move(f.coefs[i]));
        }
        f = std::move(g);
    }

    // Only elements led by the same component can divide t. The first match in insertion order is
    // taken.
    std::size_t find_reducer(ModTerm t) const {
        for (std::size_t r : by_comp_[t.comp])
            if (table_.divides(basis_[r].terms[0].mon, t.mon)) return r;
        return npos;
    }

    // Both elements are monic, so scaling them to the common lcm and subtracting cancels the
    // leading terms. Starting from zero with factor -1 adds the multiple of a; factor 1 then
    // subtracts that of b. For leads x^2 and xy the lcm is x^2 y, giving y a - x b.
    ModPoly s_vector(std::size_t i, std::size_t j) {
        const ModPoly& a = basis_[i];
        const ModPoly& b = basis_[j];
        const MonId l = table_.lcm(a.terms[0].mon, b.terms[0].mon);
        ModPoly zero;
        ModPoly s = gb::sub_mul(zero, mpq_class(-1), table_.quotient(l, a.terms[0].mon), a, table_, comparator());
        return gb::sub_mul(std::move(s), mpq_class(1), table_.quotient(l, b.terms[0].mon), b, table_, comparator());
    }

    void rebuild_index() {
        for (auto& v : by_comp_) v.clear();
        for (std::size_t i = 0; i < basis_.size(); ++i) by_comp_[basis_[i].terms[0].comp].push_back(i);
    }

    // Takes a nonzero f already reduced by the basis, so its leading term is new. Every pair with
    // earlier elements of the same component is then either queued or dropped by a criterion.
    void insert(ModPoly f) {
        if (basis_.size() >= kMaxBasisElements) throw Error(kErrLimit, "module: more than 200000 basis elements");
        gb::make_monic(f);
        const std::size_t k = basis_.size();
        const ModTerm lead = f.terms[0];
        // Gebauer–Möller: old pairs whose lcm the new leading monomial divides
        // strictly on both sides are dropped.
        for (std::size_t p = 0; p < pairs_.size(); ++p) {
            if (dead_[p] || pair_comp_[p] != lead.comp) continue;
            const MonId l = pair_lcm_[p];
            if (!table_.divides(lead.mon, l)) continue;
            const MonId li = table_.lcm(basis_[pairs_[p].first].terms[0].mon, lead.mon);
            const MonId lj = table_.lcm(basis_[pairs_[p].second].terms[0].mon, lead.mon);
            // Example: a pair with leads x^2 and y^2 has lcm x^2 y^2. A new lead xy gives x^2 y
            // and xy^2 with them, both different, so the old pair is covered by the two smaller
            // ones. If either lcm equalled the old one, the pair would be kept.
            if (li != l && lj != l) dead_[p] = true;
        }
        // New pairs: those whose lcm is a proper multiple of another's are dropped,
        // of equal lcms one stays.
        std::vector<std::pair<MonId, std::size_t>> fresh;
        // Collected before f is added to the index, so f is not paired with itself. Coprime
        // leading monomials are not skipped: that shortcut holds for polynomials but not for
        // module elements in general.
        for (std::size_t i : by_comp_[lead.comp]) fresh.push_back({table_.lcm(basis_[i].terms[0].mon, lead.mon), i});
        std::vector<bool> drop(fresh.size(), false);
        for (std::size_t a = 0; a < fresh.size(); ++a)
            for (std::size_t b = 0; b < fresh.size() && !drop[a]; ++b) {
                if (a == b || drop[b] || !table_.divides(fresh[b].first, fresh[a].first)) continue;
                // Example: leads x^2 and xy against a new y^2 give lcms x^2 y^2 and xy^2; the
                // second properly divides the first, so the pair with x^2 goes. Of equal lcms the
                // earliest stays.
                drop[a] = fresh[b].first != fresh[a].first || b < a;
            }
        basis_.push_back(std::move(f));
        by_comp_[lead.comp].push_back(k);
        for (std::size_t a = 0; a < fresh.size(); ++a) {
            if (drop[a]) continue;
            const std::size_t id = pairs_.size();
            // pairs_, pair_lcm_, pair_comp_ and dead_ are parallel lists under one id and must
            // grow together.
            pairs_.push_back({fresh[a].second, k});
            pair_lcm_.push_back(fresh[a].first);
            pair_comp_.push_back(lead.comp);
            dead_.push_back(false);
            push(Item{static_cast<std::int64_t>(table_.degree(fresh[a].first)) + shift_[lead.comp], 0, id, 0, 0, seq_++});
        }
    }

    MonomialTable table_;
    std::vector<std::string> vars_;
    std::size_t rank_;
    std::vector<std::int64_t> shift_;
    bool degree_first_;
    std::int32_t order_code_;
    std::vector<ModPoly> basis_;
    std::vector<std::vector<std::size_t>> by_comp_;
    std::vector<ModPoly> generators_;
    std::vector<std::pair<std::size_t, std::size_t>> pairs_;
    std::vector<MonId> pair_lcm_;
    std::vector<std::uint32_t> pair_comp_;
    std::vector<bool> dead_;
    std::vector<Item> queue_;
    std::uint64_t seq_ = 0;
};

// Only checks the lengths: extra entries beyond the rank are allowed as long as they are zero. The
// rank comes back unchanged.
std::size_t module_rank(const std::vector<ModuleVector>& vectors, std::size_t rank) {
    for (const auto& v : vectors)
        for (std::size_t k = rank; k < v.size(); ++k)
            if (!v[k].is_zero()) throw Error(kErrIncompatible, "module: a vector is longer than the rank");
    return rank;
}

bool is_zero_vector(const ModuleVector& v) {
    for (const PolyQ& p : v)
        if (!p.is_zero()) return false;
    return true;
}

}  // namespace

// Looks for component shifts and vector degrees with shift[k] + deg(entry) = degree[i] at every
// nonzero entry, by a breadth-first walk between components and vectors that share one. For (x^2,
// y), shift[0] = 0 gives the vector degree 2 and so shift[1] = 1. Shifts can be negative. Zero
// vectors and unused components keep 0.
std::optional<ModuleGrading> module_grading(const std::vector<ModuleVector>& vectors, std::size_t rank) {
    ModuleGrading g;
    g.shift.assign(rank, 0);
    g.degree.assign(vectors.size(), 0);
    // Entry degrees; an inhomogeneous entry has no grading.
    std::vector<std::vector<std::pair<std::size_t, std::int64_t>>> by_vector(vectors.size()), by_comp(rank);
    for (std::size_t i = 0; i < vectors.size(); ++i)
        for (std::size_t k = 0; k < vectors[i].size() && k < rank; ++k) {
            const PolyQ& p = vectors[i][k];
            if (p.is_zero()) continue;
            const std::uint32_t d = p.terms().front().exponents.total_degree();
            for (const auto& t : p.terms())
                if (t.exponents.total_degree() != d) return std::nullopt;
            by_vector[i].push_back({k, d});
            by_comp[k].push_back({i, d});
        }
    std::vector<bool> comp_seen(rank, false), vec_seen(vectors.size(), false);
    for (std::size_t start = 0; start < rank; ++start) {
        if (comp_seen[start] || by_comp[start].empty()) continue;
        comp_seen[start] = true;
        // Components not linked through any vector can be shifted independently, so each linked
        // set is anchored at 0 on its lowest component.
        g.shift[start] = 0;
        std::deque<std::pair<bool, std::size_t>> todo{{true, start}};  // (is component, index)
        while (!todo.empty()) {
            const auto [is_comp, idx] = todo.front();
            todo.pop_front();
            if (is_comp) {
                for (const auto& [i, d] : by_comp[idx]) {
                    const std::int64_t want = g.shift[idx] + d;
                    if (!vec_seen[i]) {
                        vec_seen[i] = true;
                        g.degree[i] = want;
                        todo.push_back({false, i});
                    } else if (g.degree[i] != want) {
                        return std::nullopt;
                    }
                }
            } else {
                for (const auto& [k, d] : by_vector[idx]) {
                    const std::int64_t want = g.degree[idx] - d;
                    if (!comp_seen[k]) {
                        comp_seen[k] = true;
                        g.shift[k] = want;
                        todo.push_back({true, k});
                    } else if (g.shift[k] != want) {
                        // Two paths disagree, so no grading exists. For (x, y) and (x, y^2) both
                        // vectors get degree 1, but the first wants shift[1] = 0 and the second
                        // -1.
                        return std::nullopt;
                    }
                }
            }
        }
    }
    return g;
}

// The engine keeps its pruned basis for later reductions, while `reduced` holds the tail-reduced
// elements handed to callers. Both have the same leading terms and span the same module, so
// remainders agree with either.
struct ModuleBasis::Impl {
    Impl(const std::vector<std::string>& vars, std::size_t rank, std::vector<std::int64_t> shift, bool degree_first,
         std::int32_t order_code)
        : engine(vars, rank, std::move(shift), degree_first, order_code) {}
    Engine engine;
    std::vector<ModPoly> reduced;
};

ModuleBasis::ModuleBasis(const std::vector<ModuleVector>& generators, std::vector<std::string> vars, std::size_t rank,
                         ModuleOrder order, std::int32_t monomial_order) {
    module_rank(generators, rank);
    std::vector<std::int64_t> shift;
    const bool degree_first = order == ModuleOrder::degree_over_position;
    // Under position over term a grading only improves the selection of pairs, so a missing one
    // does no harm. With degree first the shift would change the term order itself, so it is left
    // at zero.
    if (!degree_first)
        if (auto g = module_grading(generators, rank)) shift = std::move(g->shift);
    impl_ = std::make_unique<Impl>(vars, rank, std::move(shift), degree_first, monomial_order);
    for (const auto& v : generators) impl_->engine.add_generator(impl_->engine.convert(v, 0));
    impl_->engine.run([](std::size_t, bool) {});
    impl_->reduced = impl_->engine.reduced_basis();
}

// The special members are defaulted here because destroying the implementation object needs its
// complete type.
ModuleBasis::~ModuleBasis() = default;
ModuleBasis::ModuleBasis(ModuleBasis&&) noexcept = default;
ModuleBasis& ModuleBasis::operator=(ModuleBasis&&) noexcept = default;

std::size_t ModuleBasis::rank() const noexcept { return impl_->engine.rank(); }

std::vector<ModuleVector> ModuleBasis::elements() const {
    std::vector<ModuleVector> out;
    for (const ModPoly& f : impl_->reduced) out.push_back(impl_->engine.to_vector(f, 0, rank()));
    return out;
}

ModuleVector ModuleBasis::normal_form(const ModuleVector& v) const {
    module_rank({v}, rank());
    // The engine is reached as non-const from a const method: converting v inserts monomials into
    // its table, though the basis itself stays unchanged.
    Engine& e = impl_->engine;
    return e.to_vector(e.reduce(e.convert(v, 0)), 0, rank());
}

bool ModuleBasis::contains(const ModuleVector& v) const {
    module_rank({v}, rank());
    Engine& e = impl_->engine;
    // A vector lies in the module exactly when its remainder by a Gröbner basis is zero, so no
    // conversion back is needed.
    return e.reduce(e.convert(v, 0)).empty();
}

// Follows the same sequence as elements(), so equal positions describe the same basis element.
std::vector<std::pair<std::size_t, Monomial>> ModuleBasis::leading_terms() const {
    std::vector<std::pair<std::size_t, Monomial>> out;
    for (const ModPoly& f : impl_->reduced)
        out.push_back({f.terms[0].comp, impl_->engine.table().to_monomial(f.terms[0].mon)});
    return out;
}

bool ModuleBasis::is_whole_module() const {
    std::vector<bool> unit(rank(), false);
    // Monomial id 0 stands for 1. The module is everything exactly when each unit vector e_k
    // occurs as a leading term. With rank 0 the answer is true.
    for (const ModPoly& f : impl_->reduced)
        if (f.terms[0].mon == 0) unit[f.terms[0].comp] = true;
    return std::all_of(unit.begin(), unit.end(), [](bool b) { return b; });
}

std::vector<ModuleVector> module_minimal_generators(const std::vector<ModuleVector>& vectors,
                                                    const std::vector<std::string>& vars, std::size_t rank) {
    module_rank(vectors, rank);
    const auto grading = module_grading(vectors, rank);
    std::vector<ModuleVector> out;
    // Without a grading the degree argument for minimality is not available, so the nonzero
    // vectors are returned as they came.
    if (!grading) {
        for (const auto& v : vectors)
            if (!is_zero_vector(v)) out.push_back(v);
        return out;
    }
    Engine engine(vars, rank, grading->shift);
    std::vector<std::size_t> source;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        if (is_zero_vector(vectors[i])) continue;
        engine.add_generator(engine.convert(vectors[i], 0));
        // Zero vectors are left out, so engine ids and input positions differ; source maps an id
        // back to its input.
        source.push_back(i);
    }
    // A generator whose remainder is zero is a combination of those handled before it. Of x, y and
    // x + y in rank 1 the third is dropped. The input vectors are returned, not their remainders,
    // and in order of degree.
    engine.run([&](std::size_t id, bool nonzero) {
        if (nonzero) out.push_back(vectors[source[id]]);
    });
    return out;
}

std::vector<ModuleVector> module_syzygy_generators(const std::vector<ModuleVector>& vectors,
                                                   const std::vector<std::string>& vars, std::size_t rank) {
    module_rank(vectors, rank);
    const std::size_t m = vectors.size();
    if (m == 0) return {};
    const auto grading = module_grading(vectors, rank);
    std::vector<std::int64_t> shift(rank + m, 0);
    if (grading) {
        for (std::size_t k = 0; k < rank; ++k) shift[k] = grading->shift[k];
        // The unit added to vector i gets that vector's degree, so the extended vector stays
        // homogeneous.
        for (std::size_t i = 0; i < m; ++i) shift[rank + i] = grading->degree[i];
    }
    Engine engine(vars, rank + m, shift);
    for (std::size_t i = 0; i < m; ++i) {
        ModPoly f = engine.convert(vectors[i], 0);
        // Each vector v_i is extended by a unit in component rank + i, which records the
        // combination of inputs behind every basis element. Appending keeps the terms sorted,
        // since a higher component is smaller under position over term.
        f.terms.push_back(ModTerm{static_cast<std::uint32_t>(rank + i), 0});
        f.coefs.push_back(1);
        engine.add_generator(std::move(f));
    }
    engine.run([](std::size_t, bool) {});
    std::vector<ModPoly> syz;
    for (const ModPoly& f : engine.reduced_basis())
        if (f.terms[0].comp >= rank) syz.push_back(f);
    std::vector<ModuleVector> out;
    for (const ModPoly& f : syz) out.push_back(engine.to_vector(f, rank, m));
    // The elements found generate all syzygies but may be more than needed; with a grading they
    // are homogeneous and can be thinned out.
    if (grading) return module_minimal_generators(out, vars, m);
    return out;
}

}  // namespace orvanel
