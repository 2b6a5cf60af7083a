// FGLM modulo a prime: the multiplication matrices of the quotient ring from a
// reduced Gröbner basis, then the lexicographic basis by linear algebra on
// normal-form vectors; residues of 32 bits below 2^31, of 64 bits up to 2^62.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "groebner/fglm.h"
#include "groebner/monomial_table.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

bool lex_less(const MonomialTable& table, MonId a, MonId b) {
    const Exponent* ea = table.exponents(a);
    const Exponent* eb = table.exponents(b);
    for (std::size_t i = 0; i < table.nvars(); ++i)
        if (ea[i] != eb[i]) return ea[i] < eb[i];
    return false;
}

namespace {

bool divisible_by_any(const MonomialTable& table, MonId m, const std::vector<MonId>& leads) {
    for (const MonId l : leads)
        if (table.divides(l, m)) return true;
    return false;
}

std::vector<MonId> variable_ids(MonomialTable& table) {
    std::vector<MonId> out;
    std::vector<Exponent> e(table.nvars(), 0);
    for (std::size_t i = 0; i < table.nvars(); ++i) {
        e[i] = 1;
        out.push_back(table.insert(e.data()));
        e[i] = 0;
    }
    return out;
}

// Residue vectors are accumulated in double words and reduced once: each
// product of two residues is below p^2 (below 2^62, resp. 2^124), and the sum
// is kept below 2p^2 by one conditional subtraction per step.
template <class W>
struct Accumulator {
    using Acc = typename ResidueWord<W>::Double;
    W p;
    Acc bound;  // 2 p^2
    explicit Accumulator(W prime) : p(prime), bound(2 * Acc{prime} * prime) {}
    void add(Acc& acc, W a, W b) const {
        acc += Acc{a} * b;
        if (acc >= bound) acc -= bound;
    }
    W reduce(Acc acc) const { return static_cast<W>(acc % p); }
    /// (a + b c) mod p.
    W muladd(W a, W b, W c) const { return static_cast<W>((Acc{a} + Acc{b} * c) % p); }
};

// Sparse columns of residues over the standard monomials.
template <class W>
using Column = std::vector<std::pair<std::uint32_t, W>>;

template <class W>
Column<W> compress(std::vector<typename Accumulator<W>::Acc>& acc, const Accumulator<W>& field) {
    Column<W> out;
    for (std::uint32_t t = 0; t < acc.size(); ++t) {
        if (!acc[t]) continue;
        const W c = field.reduce(acc[t]);
        acc[t] = 0;
        if (c) out.push_back({t, c});
    }
    return out;
}

// The multiplication matrices of the quotient ring on its standard monomials
// B: column j of M_i (mult[i][j], an index into cols) is the normal form of
// x_i * B[j]. A product outside B is a leading monomial of the basis (its
// normal form is minus the element's tail) or x_k times another such product
// m' below it, whose normal form is M_k applied to that of m'; taking them in
// increasing order, every column this needs is known.
template <class W>
struct MultiplicationMatrices {
    std::vector<Column<W>> cols;
    std::vector<std::vector<std::uint32_t>> mult;
};

template <class W>
std::optional<MultiplicationMatrices<W>> multiplication_matrices(
    MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis, const std::vector<MonId>& B,
    const std::unordered_map<MonId, std::uint32_t>& index, const std::vector<MonId>& vars, W p) {
    const std::size_t n = vars.size(), D = B.size();
    MultiplicationMatrices<W> out;
    out.mult.assign(n, std::vector<std::uint32_t>(D));
    std::unordered_map<MonId, std::uint32_t> col_of;  // product monomial -> column
    std::vector<MonId> border;
    std::vector<char> known;
    for (std::size_t i = 0; i < n; ++i)
        for (std::uint32_t j = 0; j < D; ++j) {
            const MonId m = table.mul(vars[i], B[j]);
            const auto [slot, fresh] = col_of.emplace(m, static_cast<std::uint32_t>(out.cols.size()));
            out.mult[i][j] = slot->second;
            if (!fresh) continue;
            const auto it = index.find(m);
            out.cols.emplace_back();
            known.push_back(it != index.end());
            if (it != index.end())
                out.cols.back().push_back({it->second, 1});
            else
                border.push_back(m);
        }
    std::unordered_map<MonId, const ModpPolyOf<W>*> lead_of;
    for (const auto& g : basis) lead_of.emplace(g.mons[0], &g);
    std::sort(border.begin(), border.end(), [&](MonId a, MonId b) { return table.less(a, b); });

    const Accumulator<W> field(p);
    std::vector<typename Accumulator<W>::Acc> acc(D, 0);
    std::vector<Exponent> e(table.nvars());
    for (const MonId m : border) {
        check_wall_clock();
        const std::uint32_t at = col_of.at(m);
        Column<W>& col = out.cols[at];
        if (const auto lead = lead_of.find(m); lead != lead_of.end()) {
            const ModpPolyOf<W>& g = *lead->second;
            for (std::size_t t = 1; t < g.size(); ++t) {
                const auto it = index.find(g.mons[t]);
                if (it == index.end()) return std::nullopt;  // basis not reduced
                col.push_back({it->second, p - g.coefs[t]});
            }
            std::sort(col.begin(), col.end());
        } else {
            // m = x_k * m' with m' outside the standard monomials, a product
            // below m and so already done.
            const Exponent* em = table.exponents(m);
            std::uint32_t from = UINT32_MAX;
            std::size_t k = 0;
            for (; k < n; ++k) {
                if (!em[k]) continue;
                std::copy(em, em + table.nvars(), e.begin());
                --e[k];
                const auto it = col_of.find(table.insert(e.data()));
                if (it != col_of.end() && !index.count(it->first) && known[it->second]) {
                    from = it->second;
                    break;
                }
            }
            if (from == UINT32_MAX) return std::nullopt;
            for (const auto& [t, c] : out.cols[from]) {
                const std::uint32_t via = out.mult[k][t];
                if (!known[via]) return std::nullopt;
                for (const auto& [row, d] : out.cols[via]) field.add(acc[row], c, d);
            }
            col = compress(acc, field);
        }
        known[at] = 1;
    }
    return out;
}

}  // namespace

std::optional<std::vector<MonId>> standard_monomials(MonomialTable& table, const std::vector<MonId>& leads,
                                                     std::size_t limit) {
    std::vector<MonId> out;
    if (divisible_by_any(table, 0, leads)) return out;
    for (std::size_t i = 0; i < table.nvars(); ++i) {
        bool pure = false;
        for (const MonId l : leads) {
            const Exponent* e = table.exponents(l);
            bool only_i = e[i] > 0;
            for (std::size_t j = 0; j < table.nvars() && only_i; ++j)
                if (j != i && e[j]) only_i = false;
            pure = pure || only_i;
        }
        if (!pure) return std::nullopt;
    }
    const std::vector<MonId> vars = variable_ids(table);
    std::unordered_map<MonId, char> seen{{0, 1}};
    out.push_back(0);
    for (std::size_t k = 0; k < out.size(); ++k) {
        for (const MonId v : vars) {
            const MonId m = table.mul(out[k], v);
            if (seen.count(m) || divisible_by_any(table, m, leads)) continue;
            seen.emplace(m, 1);
            out.push_back(m);
            if (out.size() > limit) return std::nullopt;
        }
    }
    return out;
}

namespace {

// The quotient ring of a zero-dimensional ideal by its reduced Gröbner basis:
// the standard monomials B, their positions, and the multiplication matrices.
template <class W>
struct Quotient {
    std::vector<MonId> B;
    std::unordered_map<MonId, std::uint32_t> index;
    std::vector<MonId> vars;
    MultiplicationMatrices<W> matrices;
};

// Empty optional when the ideal is not zero-dimensional, its quotient is too
// large, or the basis is not reduced; a quotient with empty B for the unit ideal.
template <class W>
std::optional<Quotient<W>> quotient_of(MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis, W p) {
    std::vector<MonId> leads;
    for (const auto& g : basis) leads.push_back(g.mons[0]);
    auto standard = standard_monomials(table, leads, kMaxFglmDimension);
    if (!standard) return std::nullopt;
    Quotient<W> q;
    q.B = std::move(*standard);
    if (q.B.empty()) return q;
    for (std::uint32_t j = 0; j < q.B.size(); ++j) q.index.emplace(q.B[j], j);
    q.vars = variable_ids(table);
    auto matrices = multiplication_matrices(table, basis, q.B, q.index, q.vars, p);
    if (!matrices) return std::nullopt;
    q.matrices = std::move(*matrices);
    return q;
}

// out = M_k v (dense residue vectors over B).
template <class W>
void apply_matrix(const Quotient<W>& q, std::size_t k, const std::vector<W>& v,
                  std::vector<typename Accumulator<W>::Acc>& acc, std::vector<W>& out, const Accumulator<W>& field) {
    const std::size_t D = q.B.size();
    const std::vector<std::uint32_t>& cols = q.matrices.mult[k];
    std::fill(acc.begin(), acc.end(), 0);
    for (std::size_t j = 0; j < D; ++j) {
        if (!v[j]) continue;
        for (const auto& [row, coef] : q.matrices.cols[cols[j]]) field.add(acc[row], v[j], coef);
    }
    out.resize(D);
    for (std::size_t j = 0; j < D; ++j) out[j] = field.reduce(acc[j]);
}

template <class W>
bool reduce_to_zero_in_quotient(MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis,
                                const std::vector<ModpPolyOf<W>>& polys, W p) {
    const auto q = quotient_of(table, basis, p);
    if (!q) return false;
    if (q->B.empty()) return true;  // the unit ideal
    const std::size_t D = q->B.size(), n = q->vars.size();
    const Accumulator<W> field(p);
    // Every monomial met on the way down from the terms of `polys` (dividing by
    // the last variable present) to a standard monomial, lowest degree first.
    std::unordered_map<MonId, std::uint32_t> slot;
    std::vector<MonId> todo;
    for (const auto& f : polys)
        for (const MonId m : f.mons)
            for (MonId x = m; !q->index.count(x) && slot.emplace(x, 0).second;) {
                todo.push_back(x);
                std::vector<Exponent> e(table.exponents(x), table.exponents(x) + n);
                std::size_t k = n;
                while (!e[k - 1]) --k;
                --e[k - 1];
                x = table.insert(e.data());
            }
    std::sort(todo.begin(), todo.end(), [&](MonId a, MonId b) { return table.degree(a) < table.degree(b); });
    std::vector<std::vector<W>> nf(todo.size());
    for (std::uint32_t i = 0; i < todo.size(); ++i) slot[todo[i]] = i;
    auto nf_of = [&](MonId m, std::vector<W>& unit) -> const std::vector<W>& {
        const auto it = q->index.find(m);
        if (it == q->index.end()) return nf[slot.at(m)];
        unit.assign(D, 0);
        unit[it->second] = 1;
        return unit;
    };
    std::vector<typename Accumulator<W>::Acc> acc(D);
    std::vector<W> unit;
    std::vector<Exponent> e(n);
    for (std::uint32_t i = 0; i < todo.size(); ++i) {
        check_wall_clock();
        std::copy(table.exponents(todo[i]), table.exponents(todo[i]) + n, e.begin());
        std::size_t k = n;
        while (!e[k - 1]) --k;
        --e[k - 1];
        apply_matrix(*q, k - 1, nf_of(table.insert(e.data()), unit), acc, nf[i], field);
    }
    for (const auto& f : polys) {
        std::fill(acc.begin(), acc.end(), 0);
        for (std::size_t t = 0; t < f.size(); ++t) {
            const std::vector<W>& v = nf_of(f.mons[t], unit);
            for (std::size_t j = 0; j < D; ++j)
                if (v[j]) field.add(acc[j], f.coefs[t], v[j]);
        }
        for (std::size_t j = 0; j < D; ++j)
            if (field.reduce(acc[j])) return false;
    }
    return true;
}

template <class W>
std::optional<std::vector<ModpPolyOf<W>>> fglm_to_lex(MonomialTable& table, const std::vector<ModpPolyOf<W>>& basis,
                                                      W p) {
    using P = ModpPolyOf<W>;
    const auto quotient = quotient_of(table, basis, p);
    if (!quotient) return std::nullopt;
    if (quotient->B.empty()) return std::vector<P>{P{{0}, {1}}};
    // When every element keeps its leading monomial under lex, the basis is
    // already the lexicographic one: its lex leading monomials leave the same
    // standard monomials, as many as the quotient's dimension.
    bool same_leads = true;
    for (const auto& g : basis)
        for (std::size_t t = 1; t < g.size() && same_leads; ++t) same_leads = lex_less(table, g.mons[t], g.mons[0]);
    if (same_leads) {
        std::vector<P> out = basis;
        for (auto& g : out) {
            std::vector<std::size_t> order(g.size());
            for (std::size_t t = 0; t < order.size(); ++t) order[t] = t;
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return lex_less(table, g.mons[b], g.mons[a]); });
            P h;
            for (const std::size_t t : order) {
                h.mons.push_back(g.mons[t]);
                h.coefs.push_back(g.coefs[t]);
            }
            g = std::move(h);
        }
        return out;
    }
    const std::unordered_map<MonId, std::uint32_t>& index = quotient->index;
    const std::vector<MonId>& vars = quotient->vars;
    const std::size_t D = quotient->B.size(), n = vars.size();
    const Accumulator<W> field(p);
    using Acc = typename Accumulator<W>::Acc;

    // Monomials in increasing lexicographic order: each either extends the
    // lexicographic staircase S or gives a basis element. The normal-form
    // vectors of S are kept in reduced echelon form (rows `echelon`, the row
    // of each pivot column in `row_of`), with each row's combination of S in
    // `trans`; a new vector w then reduces to w - sum_j w[pivot_j] * echelon_j
    // at once, over the nonzero entries of w.
    std::vector<MonId> s_mon;
    std::vector<std::vector<W>> s_vec;  // normal forms of S, over B
    std::vector<std::vector<W>> echelon, trans;
    std::vector<std::int32_t> row_of(D, -1);  // echelon row of each pivot column
    std::vector<P> out;
    std::vector<MonId> out_leads;
    struct Pred {
        std::size_t var;
        std::size_t from;
    };
    auto lex = [&table](MonId a, MonId b) { return lex_less(table, a, b); };
    std::map<MonId, Pred, decltype(lex)> candidates(lex);
    std::vector<Acc> acc(D), beta_acc;
    auto process = [&](MonId c, std::vector<W> v) {
        const std::size_t r = s_mon.size();
        for (std::size_t t = 0; t < D; ++t) acc[t] = v[t];
        beta_acc.assign(r + 1, 0);
        for (std::size_t col = 0; col < D; ++col) {
            const W a = v[col];
            if (!a || row_of[col] < 0) continue;
            const std::size_t j = static_cast<std::size_t>(row_of[col]);
            const W neg = p - a;
            const std::vector<W>& row = echelon[j];
            for (std::size_t t = 0; t < D; ++t) field.add(acc[t], neg, row[t]);
            const std::vector<W>& tr = trans[j];
            for (std::size_t k = 0; k < tr.size(); ++k) field.add(beta_acc[k], a, tr[k]);
        }
        std::vector<W> w(D);
        std::size_t q = D;
        for (std::size_t t = 0; t < D; ++t) {
            w[t] = field.reduce(acc[t]);
            if (w[t] && q == D) q = t;
        }
        if (q == D) {
            // c - sum beta_k s_k is in the ideal.
            P g{{c}, {1}};
            for (std::size_t k = r; k-- > 0;)
                if (const W b = field.reduce(beta_acc[k])) {
                    g.mons.push_back(s_mon[k]);
                    g.coefs.push_back(p - b);
                }
            out.push_back(std::move(g));
            out_leads.push_back(c);
            return;
        }
        const W inv = invmod(w[q], p);
        for (auto& x : w) x = mulmod(x, inv, p);
        std::vector<W> t(r + 1, 0);
        t[r] = inv;
        for (std::size_t k = 0; k < r; ++k)
            if (const W b = field.reduce(beta_acc[k])) t[k] = mulmod(p - b, inv, p);
        for (std::size_t j = 0; j < echelon.size(); ++j) {
            const W a = echelon[j][q];
            if (!a) continue;
            const W neg = p - a;
            std::vector<W>& row = echelon[j];
            for (std::size_t x = 0; x < D; ++x)
                if (w[x]) row[x] = field.muladd(row[x], neg, w[x]);
            std::vector<W>& tr = trans[j];
            tr.resize(r + 1, 0);
            for (std::size_t x = 0; x <= r; ++x)
                if (t[x]) tr[x] = field.muladd(tr[x], neg, t[x]);
        }
        row_of[q] = static_cast<std::int32_t>(echelon.size());
        echelon.push_back(std::move(w));
        trans.push_back(std::move(t));
        s_mon.push_back(c);
        s_vec.push_back(std::move(v));
        for (std::size_t i = 0; i < n; ++i) {
            const MonId m = table.mul(vars[i], c);
            if (!candidates.count(m) && !divisible_by_any(table, m, out_leads)) candidates.emplace(m, Pred{i, r});
        }
    };
    std::vector<W> one(D, 0);
    one[index.at(0)] = 1;
    process(0, std::move(one));
    while (!candidates.empty()) {
        check_wall_clock();
        const auto it = candidates.begin();
        const MonId c = it->first;
        const Pred pred = it->second;
        candidates.erase(it);
        if (divisible_by_any(table, c, out_leads)) continue;
        // v(c) = M_var v(from), a combination of the matrix's columns.
        std::vector<W> v;
        apply_matrix(*quotient, pred.var, s_vec[pred.from], acc, v, field);
        process(c, std::move(v));
    }
    return out;
}

}  // namespace

bool reduce_to_zero_in_quotient_modp(MonomialTable& table, const std::vector<ModpPoly>& basis,
                                     const std::vector<ModpPoly>& polys, std::uint32_t p) {
    return reduce_to_zero_in_quotient(table, basis, polys, p);
}
bool reduce_to_zero_in_quotient_modp(MonomialTable& table, const std::vector<ModpPolyWide>& basis,
                                     const std::vector<ModpPolyWide>& polys, std::uint64_t p) {
    return reduce_to_zero_in_quotient(table, basis, polys, p);
}

std::optional<std::vector<ModpPoly>> fglm_to_lex_modp(MonomialTable& table, const std::vector<ModpPoly>& basis,
                                                       std::uint32_t p) {
    return fglm_to_lex(table, basis, p);
}
std::optional<std::vector<ModpPolyWide>> fglm_to_lex_modp(MonomialTable& table,
                                                           const std::vector<ModpPolyWide>& basis, std::uint64_t p) {
    return fglm_to_lex(table, basis, p);
}

}  // namespace orvanel::gb
