#include "groebner/fglm.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "groebner/exact_verification.h"
#include "groebner/f4_modp.h"
#include "groebner/f5.h"
#include "groebner/groebner_result.h"
#include "groebner/gb_ring.h"
#include "groebner/modular_lift.h"
#include "groebner/multimodular.h"
#include "groebner/parallel.h"
#include "kernel/thread_pool.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

namespace {

struct LexLess {
    const MonomialTable* table;
    bool operator()(MonId a, MonId b) const {
        const Exponent* ea = table->exponents(a);
        const Exponent* eb = table->exponents(b);
        for (std::size_t i = 0; i < table->nvars(); ++i)
            if (ea[i] != eb[i]) return ea[i] < eb[i];
        return false;
    }
};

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

// The monomials no leading monomial divides, in breadth-first order from 1;
// empty optional when some variable has no pure power among the leading
// monomials (positive dimension) or there are more than `limit`.
std::optional<std::vector<MonId>> standard_monomials(MonomialTable& table, const std::vector<MonId>& leads,
                                                     std::size_t limit) {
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
    std::vector<MonId> out;
    if (divisible_by_any(table, 0, leads)) return out;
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

}  // namespace

std::optional<std::vector<ModpPoly>> fglm_to_lex_modp(MonomialTable& table, const std::vector<ModpPoly>& basis,
                                                       std::uint32_t p) {
    std::vector<MonId> leads;
    for (const auto& g : basis) leads.push_back(g.mons[0]);
    auto standard = standard_monomials(table, leads, kMaxFglmDimension);
    if (!standard) return std::nullopt;
    if (standard->empty()) return std::vector<ModpPoly>{ModpPoly{{0}, {1}}};
    const std::vector<MonId>& B = *standard;
    const std::size_t D = B.size();
    std::unordered_map<MonId, std::uint32_t> index;
    for (std::uint32_t j = 0; j < D; ++j) index.emplace(B[j], j);

    // Multiplication matrices: column j of M_i is the normal form of x_i * B[j].
    const std::vector<MonId> vars = variable_ids(table);
    const std::size_t n = vars.size();
    using Column = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    std::vector<std::vector<Column>> mult(n, std::vector<Column>(D));
    std::vector<ModpPoly> border;
    std::vector<std::pair<std::size_t, std::size_t>> border_at;
    for (std::size_t i = 0; i < n; ++i)
        for (std::uint32_t j = 0; j < D; ++j) {
            const MonId m = table.mul(vars[i], B[j]);
            const auto it = index.find(m);
            if (it != index.end()) {
                mult[i][j].push_back({it->second, 1});
            } else {
                border.push_back(ModpPoly{{m}, {1}});
                border_at.emplace_back(i, j);
            }
        }
    const std::vector<ModpPoly> nfs = normal_forms_modp(table, basis, border, p, false);
    for (std::size_t k = 0; k < nfs.size(); ++k) {
        Column& col = mult[border_at[k].first][border_at[k].second];
        for (std::size_t t = 0; t < nfs[k].size(); ++t) {
            const auto it = index.find(nfs[k].mons[t]);
            if (it == index.end()) return std::nullopt;  // basis not reduced
            col.push_back({it->second, nfs[k].coefs[t]});
        }
    }

    // Monomials in increasing lexicographic order: each either extends the
    // lexicographic staircase S or gives a basis element.
    std::vector<MonId> s_mon;
    std::vector<std::vector<std::uint32_t>> s_vec;  // normal forms of S, over B
    std::vector<std::vector<std::uint32_t>> echelon, trans;  // echelon rows (reduced) and their combination of S
    std::vector<std::uint32_t> pivot;
    std::vector<std::int32_t> row_of(D, -1);
    std::vector<ModpPoly> out;
    std::vector<MonId> out_leads;
    struct Pred {
        std::size_t var;
        std::size_t from;
    };
    std::map<MonId, Pred, LexLess> candidates{LexLess{&table}};
    auto sub_scaled = [p](std::vector<std::uint32_t>& x, const std::vector<std::uint32_t>& y, std::uint32_t a) {
        const std::uint32_t neg = a ? p - a : 0;
        for (std::size_t t = 0; t < y.size(); ++t)
            if (y[t]) x[t] = static_cast<std::uint32_t>((x[t] + static_cast<std::uint64_t>(neg) * y[t]) % p);
    };
    auto process = [&](MonId c, std::vector<std::uint32_t> v) {
        std::vector<std::uint32_t> w = v;
        std::vector<std::uint32_t> beta(s_mon.size() + 1, 0);
        for (std::size_t j = 0; j < echelon.size(); ++j) {
            const std::uint32_t a = w[pivot[j]];
            if (!a) continue;
            sub_scaled(w, echelon[j], a);
            for (std::size_t k = 0; k < trans[j].size(); ++k)
                if (trans[j][k]) beta[k] = static_cast<std::uint32_t>((beta[k] + static_cast<std::uint64_t>(a) * trans[j][k]) % p);
        }
        std::size_t q = 0;
        while (q < D && !w[q]) ++q;
        if (q == D) {
            // c - sum beta_k s_k is in the ideal.
            ModpPoly g{{c}, {1}};
            for (std::size_t k = s_mon.size(); k-- > 0;)
                if (beta[k]) {
                    g.mons.push_back(s_mon[k]);
                    g.coefs.push_back(p - beta[k]);
                }
            out.push_back(std::move(g));
            out_leads.push_back(c);
            return;
        }
        const std::size_t r = s_mon.size();
        const std::uint32_t inv = invmod(w[q], p);
        for (auto& x : w) x = mulmod(x, inv, p);
        std::vector<std::uint32_t> t(r + 1, 0);
        t[r] = inv;
        for (std::size_t k = 0; k < r; ++k)
            if (beta[k]) t[k] = mulmod(p - beta[k], inv, p);
        for (std::size_t j = 0; j < echelon.size(); ++j) {
            const std::uint32_t a = echelon[j][q];
            if (!a) continue;
            sub_scaled(echelon[j], w, a);
            trans[j].resize(r + 1, 0);
            sub_scaled(trans[j], t, a);
        }
        row_of[q] = static_cast<std::int32_t>(echelon.size());
        echelon.push_back(std::move(w));
        trans.push_back(std::move(t));
        pivot.push_back(static_cast<std::uint32_t>(q));
        s_mon.push_back(c);
        s_vec.push_back(std::move(v));
        for (std::size_t i = 0; i < n; ++i) {
            const MonId m = table.mul(vars[i], c);
            if (!candidates.count(m) && !divisible_by_any(table, m, out_leads)) candidates.emplace(m, Pred{i, r});
        }
    };
    std::vector<std::uint32_t> one(D, 0);
    one[index.at(0)] = 1;
    process(0, std::move(one));
    while (!candidates.empty()) {
        check_wall_clock();
        const auto it = candidates.begin();
        const MonId c = it->first;
        const Pred pred = it->second;
        candidates.erase(it);
        if (divisible_by_any(table, c, out_leads)) continue;
        std::vector<std::uint64_t> acc(D, 0);
        const std::vector<std::uint32_t>& from = s_vec[pred.from];
        for (std::size_t j = 0; j < D; ++j) {
            if (!from[j]) continue;
            for (const auto& [row, coef] : mult[pred.var][j]) acc[row] = (acc[row] + static_cast<std::uint64_t>(from[j]) * coef) % p;
        }
        std::vector<std::uint32_t> v(D);
        for (std::size_t j = 0; j < D; ++j) v[j] = static_cast<std::uint32_t>(acc[j]);
        process(c, std::move(v));
    }
    return out;
}

namespace {

// Lexicographic image of the graded basis modulo p, with monomials of its own table.
struct LexImage {
    std::uint32_t p = 0;
    std::optional<std::vector<ModpPoly>> basis;
    std::unique_ptr<MonomialTable> table;
};

LexImage lex_image(const MonomialTable& master, const std::vector<ZPoly>& graded, std::uint32_t p) {
    LexImage out;
    out.p = p;
    out.table = std::make_unique<MonomialTable>(master);
    std::vector<ModpPoly> images;
    for (const auto& g : graded) {
        ModpPoly f = to_modp(g, p);
        if (f.empty() || f.mons[0] != g.mons[0]) return out;  // p divides a leading coefficient
        make_monic(f, p);
        images.push_back(std::move(f));
    }
    out.basis = fglm_to_lex_modp(*out.table, images, p);
    return out;
}

bool tails_standard(const MonomialTable& table, const std::vector<QPoly>& lift, const std::vector<MonId>& leads) {
    for (std::size_t k = 0; k < lift.size(); ++k) {
        bool lead_is_one = false;
        for (std::size_t t = 0; t < lift[k].size(); ++t) {
            if (lift[k].mons[t] == leads[k]) {
                lead_is_one = lift[k].coefs[t] == 1;
                continue;
            }
            if (divisible_by_any(table, lift[k].mons[t], leads)) return false;
        }
        if (!lead_is_one) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<PolyQ>> lex_basis_by_conversion(const std::vector<PolyQ>& gens) {
    if (gens.empty()) return std::nullopt;
    const RingShape shape = ring_shape_of(gens[0]);
    if (shape.vars.size() < 2 || engine_order(shape) != Order::lex) return std::nullopt;
    std::vector<PolyQ> drl = gens;
    for (auto& g : drl) {
        g.set_order_code(MonomialOrder::graded_reverse_lex);
        g.set_block_size(0);
    }
    MultimodularReport report;
    auto graded = groebner_multimodular(drl, MultimodularOptions{}, report);
    if (!graded) {
        GroebnerResult direct = groebner_f5(drl);
        if (!direct.verified) return std::nullopt;
        graded = std::move(direct.basis);
    }
    MonomialTable table(shape.vars.size(), Order::degrevlex);
    std::vector<ZPoly> gz;
    std::vector<MonId> graded_leads;
    for (const auto& g : *graded) {
        gz.push_back(to_zpoly(g, table));
        graded_leads.push_back(gz.back().mons[0]);
    }
    const auto standard = standard_monomials(table, graded_leads, kMaxFglmDimension);
    if (!standard) return std::nullopt;
    if (standard->empty()) return std::vector<PolyQ>{PolyQ(shape.vars, Rational::one())};
    const std::size_t dimension = standard->size();

    PrimeSource primes;
    ImageGroups groups;
    std::vector<QPoly> failed;
    const std::size_t batch = std::max<std::size_t>(2, thread_pool().worker_count());
    for (std::size_t tried = 0; tried < 512; tried += batch) {
        check_wall_clock();
        std::vector<std::uint32_t> ps(batch);
        for (auto& p : ps) p = primes.next();
        std::vector<LexImage> images(batch);
        run_tasks(batch, [&](std::size_t t, std::size_t step) {
            for (std::size_t i = t; i < batch; i += step) images[i] = lex_image(table, gz, ps[i]);
        });
        for (auto& image : images) {
            if (!image.basis) continue;
            std::vector<ModpPoly> basis;
            std::vector<MonId> key;
            for (const auto& f : *image.basis) {
                ModpPoly g;
                g.coefs = f.coefs;
                for (const MonId m : f.mons) g.mons.push_back(table.insert(image.table->exponents(m)));
                key.push_back(g.mons[0]);
                basis.push_back(std::move(g));
            }
            groups.add(std::move(key), std::move(basis), image.p);
        }
        auto lift = groups.try_lift(table);
        if (!lift || same_lift(*lift, failed)) continue;
        // The lift's leading monomials (lexicographic): the largest term of each.
        std::vector<MonId> leads;
        for (const auto& f : *lift)
            leads.push_back(*std::max_element(f.mons.begin(), f.mons.end(), LexLess{&table}));
        const auto lex_standard = standard_monomials(table, leads, dimension);
        bool ok = tails_standard(table, *lift, leads) && lex_standard && lex_standard->size() == dimension;
        if (ok) {
            std::vector<ZPoly> members;
            for (const auto& f : *lift) members.push_back(to_primitive(f));
            for (const auto& r : normal_forms_exact(table, gz, members))
                if (!r.empty()) ok = false;
        }
        if (!ok) {
            failed = std::move(*lift);
            continue;
        }
        std::vector<PolyQ> out;
        for (const auto& f : *lift) out.push_back(to_poly(f, table, shape));
        sort_basis_lex(out);
        return out;
    }
    return std::nullopt;
}

}  // namespace orvanel::gb
