#include "commalg/parametric_ideal.h"

#include <algorithm>
#include <random>

#include "commalg/ideal_ops.h"
#include "commalg/zero_dimensional.h"
#include "factor/factor_multivariate.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

PolyQ lex_over(const PolyQ& p, const std::vector<std::string>& vars) {
    PolyQ q = p.with_variables(vars);
    q.set_order_code(MonomialOrder::lex);
    q.set_block_size(0);
    return q;
}

std::string fresh_name(const std::vector<std::string>& vars, const std::string& base) {
    auto taken = [&](const std::string& s) { return std::find(vars.begin(), vars.end(), s) != vars.end(); };
    if (!taken(base)) return base;
    for (std::size_t k = 1;; ++k)
        if (!taken(base + std::to_string(k))) return base + std::to_string(k);
}

// True when the exponents at positions [0, k) are all zero.
bool free_of_prefix(const PolyQ& p, std::size_t k) {
    for (std::size_t i = 0; i < k; ++i)
        if (p.degree_in(i) > 0) return false;
    return true;
}

// Appends the monic irreducible factors of f with positive degree at `position`
// (every such factor when position is npos) to `out`, merging repeats.
void collect_factors(const PolyQ& f, std::size_t position, std::vector<PolyFactor>& out) {
    for (const PolyQ& g : factor_dispatch(f)) {
        if (g.is_constant()) continue;
        if (position != std::string::npos && g.degree_in(position) == 0) continue;
        PolyQ m = g.monic();
        auto it = std::find_if(out.begin(), out.end(), [&](const PolyFactor& e) { return e.factor == m; });
        if (it != out.end())
            ++it->multiplicity;
        else
            out.push_back(PolyFactor{std::move(m), 1});
    }
}

}  // namespace

std::vector<std::size_t> maximal_independent_set(const std::vector<PolyQ>& basis, std::size_t n) {
    std::vector<Monomial> leads;
    for (const PolyQ& g : basis) {
        if (g.is_zero()) continue;
        if (g.is_constant()) return {};
        leads.push_back(g.leading_monomial());
    }
    const std::uint32_t d = monomial_ideal_dimension(leads, n);
    // missing[j]: variables of lead j's support not yet in the set; a lead whose
    // support is wholly inside the set makes it dependent.
    std::vector<std::vector<std::size_t>> leads_with(n);
    std::vector<std::size_t> missing(leads.size(), 0);
    for (std::size_t j = 0; j < leads.size(); ++j)
        for (std::size_t i = 0; i < n; ++i)
            if (leads[j].get(i) > 0) {
                leads_with[i].push_back(j);
                ++missing[j];
            }
    std::vector<std::size_t> chosen;
    // Positions are tried from the last one down, taking a variable before leaving it out.
    auto search = [&](auto&& self, std::size_t remaining) -> bool {
        check_wall_clock();
        if (chosen.size() == d) return true;
        if (chosen.size() + remaining < d) return false;
        const std::size_t i = remaining - 1;
        bool ok = true;
        for (std::size_t j : leads_with[i]) ok = --missing[j] > 0 && ok;
        if (ok) {
            chosen.push_back(i);
            if (self(self, remaining - 1)) return true;
            chosen.pop_back();
        }
        for (std::size_t j : leads_with[i]) ++missing[j];
        return self(self, remaining - 1);
    };
    if (!search(search, n)) throw Error(kErrDomain, "maximal_independent_set: no independent set of the dimension");
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

ParametricIdeal parametric_ideal(const IdealGenerators& gens, const std::vector<std::string>& original,
                                 const std::vector<std::size_t>& parameters) {
    ParametricIdeal out;
    out.original = original;
    std::vector<bool> is_param(original.size(), false);
    for (std::size_t u : parameters) is_param.at(u) = true;
    for (std::size_t i = 0; i < original.size(); ++i)
        if (!is_param[i]) out.vars.push_back(original[i]);
    out.ny = out.vars.size();
    for (std::size_t i = 0; i < original.size(); ++i)
        if (is_param[i]) out.vars.push_back(original[i]);
    std::vector<PolyQ> block;
    for (const PolyQ& g : gens)
        if (!g.is_zero()) block.push_back(lex_over(g, out.vars));
    out.basis = lex_basis(block, "parametric_ideal");
    return out;
}

ParametricIdeal parametric_like(const ParametricIdeal& like, std::vector<PolyQ> gens_over_block) {
    ParametricIdeal out;
    out.original = like.original;
    out.vars = like.vars;
    out.ny = like.ny;
    for (PolyQ& g : gens_over_block) g = lex_over(g, out.vars);
    out.basis = lex_basis(gens_over_block, "parametric_ideal");
    return out;
}

bool is_unit(const ParametricIdeal& I) { return has_unit(I.basis); }

std::vector<PolyQ> parameter_denominators(const ParametricIdeal& I) {
    std::vector<PolyFactor> found;
    for (const PolyQ& g : I.basis) {
        if (g.is_zero()) continue;
        // Terms are stored in ascending lex order over (Y, U): the last term has
        // the largest Y-part; the leading coefficient gathers the terms sharing it.
        const Monomial& top = g.terms().back().exponents;
        PolyQ lc(I.vars, MonomialOrder::lex, PolyQ::kDefaultParameter);
        for (const auto& t : g.terms()) {
            bool same = true;
            for (std::size_t i = 0; i < I.ny && same; ++i) same = t.exponents.get(i) == top.get(i);
            if (!same) continue;
            Monomial m = t.exponents;
            for (std::size_t i = 0; i < I.ny; ++i) m.set(i, 0);
            lc.add_term(std::move(m), t.coefficient);
        }
        if (!lc.is_constant()) collect_factors(lc, std::string::npos, found);
    }
    std::vector<PolyQ> out;
    for (PolyFactor& f : found) out.push_back(std::move(f.factor));
    return out;
}

ParametricIdeal contraction(const ParametricIdeal& I) {
    ParametricIdeal out = I;
    if (is_unit(I)) return out;
    for (const PolyQ& f : parameter_denominators(I)) {
        check_wall_clock();
        out.basis = ideal_saturation(out.basis, f);
        if (has_unit(out.basis)) break;
    }
    return out;
}

std::uint64_t parametric_dimension(const ParametricIdeal& I) {
    constexpr std::uint64_t kMaxCount = 1000000;
    if (is_unit(I)) return 0;
    std::vector<std::vector<int>> parts;
    for (const PolyQ& g : I.basis) {
        const Monomial& top = g.terms().back().exponents;
        std::vector<int> e(I.ny);
        for (std::size_t i = 0; i < I.ny; ++i) e[i] = top.get(i);
        parts.push_back(std::move(e));
    }
    for (std::size_t k = 0; k < I.ny; ++k) {
        const bool pure = std::any_of(parts.begin(), parts.end(), [&](const std::vector<int>& e) {
            if (e[k] == 0) return false;
            for (std::size_t i = 0; i < I.ny; ++i)
                if (i != k && e[i] != 0) return false;
            return true;
        });
        if (!pure) throw Error(kErrDomain, "parametric_dimension: the ideal is not zero-dimensional over the parameters");
    }
    std::vector<int> cur(I.ny, 0);
    auto divisible = [&] {
        for (const auto& e : parts) {
            bool div = true;
            for (std::size_t i = 0; i < I.ny && div; ++i) div = e[i] <= cur[i];
            if (div) return true;
        }
        return false;
    };
    std::uint64_t count = 0;
    // Standard monomials are closed under division: walk them position by
    // position, raising the exponent until the partial monomial is divisible.
    auto walk = [&](auto&& self, std::size_t k) -> void {
        check_wall_clock();
        if (k == I.ny) {
            if (++count > kMaxCount) throw Error(kErrLimit, "parametric_dimension: more than 10^6 standard monomials");
            return;
        }
        for (cur[k] = 0; !divisible(); ++cur[k]) self(self, k + 1);
        cur[k] = 0;
    };
    walk(walk, 0);
    return count;
}

bool MinimalPolynomial::square_free() const {
    return std::all_of(factors.begin(), factors.end(), [](const PolyFactor& f) { return f.multiplicity == 1; });
}

MinimalPolynomial minimal_polynomial(const ParametricIdeal& I, const std::vector<Rational>& form) {
    std::size_t nonzero = 0, coordinate = 0;
    for (std::size_t k = 0; k < form.size(); ++k)
        if (!form[k].is_zero()) ++nonzero, coordinate = k;
    const bool single = nonzero == 1 && form[coordinate].is_one();
    std::vector<std::string> vars;
    std::vector<PolyQ> gens;
    std::size_t tpos = 0;
    std::string tname;
    if (single) {
        for (std::size_t i = 0; i < I.ny; ++i)
            if (i != coordinate) vars.push_back(I.vars[i]);
        tpos = vars.size();
        tname = I.vars[coordinate];
        vars.push_back(tname);
        vars.insert(vars.end(), I.vars.begin() + static_cast<std::ptrdiff_t>(I.ny), I.vars.end());
        for (const PolyQ& g : I.basis) gens.push_back(lex_over(g, vars));
    } else {
        tname = fresh_name(I.vars, "t");
        vars.assign(I.vars.begin(), I.vars.begin() + static_cast<std::ptrdiff_t>(I.ny));
        tpos = vars.size();
        vars.push_back(tname);
        vars.insert(vars.end(), I.vars.begin() + static_cast<std::ptrdiff_t>(I.ny), I.vars.end());
        for (const PolyQ& g : I.basis) gens.push_back(lex_over(g, vars));
        PolyQ rel = PolyQ::from_variable(vars, tpos);
        for (std::size_t k = 0; k < I.ny; ++k)
            if (!form[k].is_zero()) rel = rel - PolyQ::from_variable(vars, k) * form[k];
        gens.push_back(rel);
    }
    const std::vector<PolyQ> basis = lex_basis(gens, "minimal_polynomial");
    const PolyQ* best = nullptr;
    for (const PolyQ& g : basis) {
        if (!free_of_prefix(g, tpos) || g.degree_in(tpos) == 0) continue;
        if (!best || g.degree_in(tpos) < best->degree_in(tpos) ||
            (g.degree_in(tpos) == best->degree_in(tpos) && g.size() < best->size()))
            best = &g;
    }
    if (!best) throw Error(kErrDomain, "minimal_polynomial: the ideal is not zero-dimensional over the parameters");
    MinimalPolynomial out;
    out.vars.push_back(tname);
    out.vars.insert(out.vars.end(), I.vars.begin() + static_cast<std::ptrdiff_t>(I.ny), I.vars.end());
    const PolyQ m = lex_over(*best, out.vars);
    out.degree = m.degree_in(0);
    collect_factors(m, 0, out.factors);
    return out;
}

PolyQ substitute_form(const PolyQ& p, const ParametricIdeal& I, const std::vector<Rational>& form) {
    PolyQ lambda(I.vars, MonomialOrder::lex, PolyQ::kDefaultParameter);
    for (std::size_t k = 0; k < I.ny; ++k)
        if (!form[k].is_zero()) lambda = lambda + PolyQ::from_variable(I.vars, k) * form[k];
    // Coefficients of p in t, as polynomials in U over the block list.
    const std::uint32_t deg = p.degree_in(0);
    std::vector<PolyQ> coeff(deg + 1, PolyQ(I.vars, MonomialOrder::lex, PolyQ::kDefaultParameter));
    for (const auto& t : p.terms()) {
        Monomial m;
        m.resize(I.vars.size(), 0);
        for (std::size_t j = 1; j < p.num_variables(); ++j) m.set(I.ny + j - 1, t.exponents.get(j));
        coeff[static_cast<std::size_t>(t.exponents.get(0))].add_term(std::move(m), t.coefficient);
    }
    // Horner in λ.
    PolyQ out = coeff[deg];
    for (std::uint32_t a = deg; a-- > 0;) {
        check_wall_clock();
        out = out * lambda + coeff[a];
    }
    out.set_order_code(MonomialOrder::lex);
    return out;
}

std::vector<Rational> coordinate_form(std::size_t ny, std::size_t k) {
    std::vector<Rational> form(ny, Rational::zero());
    form.at(k) = Rational::one();
    return form;
}

std::vector<Rational> random_form(std::size_t ny, std::uint32_t attempt) {
    std::mt19937 rng(0x9e3779b9u ^ (attempt * 7919u + static_cast<std::uint32_t>(ny)));
    const int span = 3 + 4 * static_cast<int>(std::min<std::uint32_t>(attempt, 1000));
    std::uniform_int_distribution<int> pick(-span, span);
    std::vector<Rational> form(ny, Rational::zero());
    for (std::size_t k = 0; k < ny; ++k) form[k] = Rational(pick(rng));
    if (ny > 0) form[ny - 1] = Rational::one();
    return form;
}

ParametricRadical parametric_radical(const ParametricIdeal& I, bool contracted, bool stop_when_split) {
    ParametricRadical out;
    std::vector<PolyQ> gens = I.basis;
    bool added = false;
    for (std::size_t k = 0; k < I.ny; ++k) {
        check_wall_clock();
        out.coordinates.push_back(minimal_polynomial(I, coordinate_form(I.ny, k)));
        const MinimalPolynomial& m = out.coordinates.back();
        if (stop_when_split && m.factors.size() >= 2) {
            out.radical = parametric_like(I, {});
            out.split = true;
            return out;
        }
        if (m.square_free()) continue;
        PolyQ s(m.vars, Rational::one());
        for (const PolyFactor& f : m.factors) s = s * f.factor;
        gens.push_back(lex_over(s, I.vars));
        added = true;
    }
    out.radical = added ? contraction(parametric_like(I, gens)) : contracted ? I : contraction(I);
    out.dimension = parametric_dimension(out.radical);
    return out;
}

std::vector<PolyQ> to_original(const std::vector<PolyQ>& polys, const ParametricIdeal& like) {
    std::vector<PolyQ> out;
    for (const PolyQ& p : polys) out.push_back(lex_over(p, like.original));
    return out;
}

std::vector<PolyQ> to_block(const std::vector<PolyQ>& polys, const ParametricIdeal& like) {
    std::vector<PolyQ> out;
    for (const PolyQ& p : polys) out.push_back(lex_over(p, like.vars));
    return out;
}

}  // namespace orvanel
