#include "commalg/parametric_ideal.h"

#include <algorithm>
#include <memory>
#include <random>

#include "commalg/ideal_ops.h"
#include "commalg/modular_dependency.h"
#include "commalg/zero_dimensional.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"
#include "factor/factor_multivariate.h"
#include "groebner/groebner.h"
#include "groebner/reduction.h"
#include "groebner/row_reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

PolyQ over(const PolyQ& p, const std::vector<std::string>& vars, std::int32_t order) {
    PolyQ q = p.with_variables(vars);
    q.set_order_code(order);
    q.set_block_size(0);
    return q;
}

PolyQ lex_over(const PolyQ& p, const std::vector<std::string>& vars) { return over(p, vars, MonomialOrder::lex); }

std::vector<PolyQ> basis_under(const std::vector<PolyQ>& gens, std::int32_t order) {
    return order == MonomialOrder::lex ? lex_basis_through_graded(gens, "parametric_ideal")
                                       : graded_basis(gens, "parametric_ideal");
}

bool has_parameters(const ParametricIdeal& I) { return I.ny < I.vars.size(); }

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
    const auto d = static_cast<std::size_t>(monomial_ideal_dimension(leads, n));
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
                                 const std::vector<std::size_t>& parameters, std::size_t last) {
    ParametricIdeal out;
    out.original = original;
    std::vector<bool> is_param(original.size(), false);
    for (std::size_t u : parameters) is_param.at(u) = true;
    for (std::size_t i = 0; i < original.size(); ++i)
        if (!is_param[i] && i != last) out.vars.push_back(original[i]);
    if (last < original.size() && !is_param[last]) out.vars.push_back(original[last]);
    out.ny = out.vars.size();
    for (std::size_t i = 0; i < original.size(); ++i)
        if (is_param[i]) out.vars.push_back(original[i]);
    out.order = parameters.empty() ? MonomialOrder::graded_reverse_lex : MonomialOrder::lex;
    std::vector<PolyQ> block;
    for (const PolyQ& g : gens)
        if (!g.is_zero()) block.push_back(over(g, out.vars, out.order));
    out.basis = basis_under(block, out.order);
    out.source = std::move(block);
    return out;
}

namespace {

// The view over `like`'s block list of the ideal of `source` (already over
// it) with its basis.
ParametricIdeal view_like(const ParametricIdeal& like, std::vector<PolyQ> source, std::vector<PolyQ> basis) {
    ParametricIdeal out;
    out.original = like.original;
    out.vars = like.vars;
    out.ny = like.ny;
    out.order = like.order;
    out.basis = std::move(basis);
    out.source = std::move(source);
    return out;
}

}  // namespace

ParametricIdeal parametric_like(const ParametricIdeal& like, std::vector<PolyQ> gens_over_block) {
    for (PolyQ& g : gens_over_block) g = over(g, like.vars, like.order);
    std::vector<PolyQ> basis = basis_under(gens_over_block, like.order);
    return view_like(like, std::move(gens_over_block), std::move(basis));
}

ParametricIdeal parametric_like_of_dimension(const ParametricIdeal& like, std::vector<PolyQ> gens_over_block,
                                             std::uint64_t D) {
    if (has_parameters(like)) return parametric_like(like, std::move(gens_over_block));
    for (PolyQ& g : gens_over_block) g = over(g, like.vars, like.order);
    std::optional<std::vector<PolyQ>> basis = graded_basis_of_dimension(gens_over_block, D);
    if (!basis) basis = basis_under(gens_over_block, like.order);
    return view_like(like, std::move(gens_over_block), std::move(*basis));
}

bool is_unit(const ParametricIdeal& I) { return has_unit(I.basis); }

const std::vector<PolyQ>& extension_generators(const ParametricIdeal& I) {
    if (!I.source.empty()) return I.source;
    return I.extension_source.empty() ? I.basis : I.extension_source;
}

bool is_zero_divisor(const ParametricIdeal& I, const PolyQ& h) {
    if (is_unit(I)) return false;
    const PolyQ hv = over(h, I.vars, I.order);
    if (hv.is_zero()) return true;
    if (hv.is_constant()) return false;
    // A principal ideal (g): (g) : h = (g / gcd(g, h)), larger exactly when the
    // gcd is not constant.
    if (I.basis.size() == 1) return !poly_gcd_multivariate(I.basis.front(), hv).is_constant();
    // I : h is generated by the g / h over the generators g of I ∩ (h); it
    // always contains I, so it differs exactly when some g / h lies outside.
    for (const PolyQ& g : ideal_intersection(I.source.empty() ? I.basis : I.source, {hv})) {
        check_wall_clock();
        if (g.is_zero()) continue;
        const PolyQ q = over(exact_divide_multivariate(over(g, I.vars, I.order), hv), I.vars, I.order);
        if (!reduces_to_zero(q, I.basis)) return true;
    }
    return false;
}

std::vector<PolyQ> parameter_leading_coefficients(const ParametricIdeal& I) {
    if (!has_parameters(I)) return {};
    std::vector<PolyQ> out;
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
        if (!lc.is_constant()) out.push_back(std::move(lc));
    }
    return out;
}

std::vector<PolyQ> parameter_denominators(const ParametricIdeal& I) {
    std::vector<PolyFactor> found;
    for (const PolyQ& lc : parameter_leading_coefficients(I)) collect_factors(lc, std::string::npos, found);
    std::vector<PolyQ> out;
    for (PolyFactor& f : found) out.push_back(std::move(f.factor));
    return out;
}

ParametricIdeal contraction(const ParametricIdeal& I) {
    ParametricIdeal out = I;
    if (is_unit(I)) return out;
    const std::vector<PolyQ> dens = parameter_denominators(I);
    if (dens.empty()) return out;
    // By each factor in turn, the lowest degree first, from the generators
    // the basis came from where they are known: the saturation reduces by a
    // graded basis of its input, slow to find from a lexicographic basis with
    // large coefficients, so the steps before the last stay graded. One
    // saturation by the product carries its degree into every step of the
    // elimination and of its proof.
    std::vector<PolyQ> order = dens;
    std::stable_sort(order.begin(), order.end(),
                     [](const PolyQ& a, const PolyQ& b) { return a.total_degree() < b.total_degree(); });
    std::vector<PolyQ> gens = I.source.empty() ? I.basis : I.source;
    for (std::size_t k = 0; k + 1 < order.size() && !has_unit(gens); ++k)
        gens = graded_saturation(gens, over(order[k], I.vars, I.order));
    out.basis = has_unit(gens) ? lex_basis(gens, "contraction")
                               : ideal_saturation(gens, over(order.back(), I.vars, I.order));
    if (out.basis != I.basis) {
        out.extension_source = extension_generators(I);
        out.source.clear();
    }
    return out;
}

std::uint64_t parametric_dimension(const ParametricIdeal& I) {
    constexpr std::uint64_t kMaxCount = 1000000;
    if (is_unit(I)) return 0;
    std::vector<std::vector<int>> parts;
    for (const PolyQ& g : I.basis) {
        const Monomial top = g.leading_monomial();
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

namespace {

PolyQ linear_form(const ParametricIdeal& I, const std::vector<Rational>& form) {
    PolyQ lambda(I.vars, I.order, PolyQ::kDefaultParameter);
    for (std::size_t k = 0; k < I.ny; ++k)
        if (!form[k].is_zero()) lambda = lambda + over(PolyQ::from_variable(I.vars, k), I.vars, I.order) * form[k];
    return over(lambda, I.vars, I.order);
}

// Dimensions from which the dependency among the powers is found modulo primes.
constexpr std::uint64_t kModularDependencyFrom = 8;

// Without parameters: the normal forms of λ^k modulo the basis (the
// dependency found modulo primes and checked, from a few dimensions on), reduced
// against the earlier ones (each row remembers, as a polynomial in t, which
// combination of powers it is) until one reduces to zero.
PolyQ dependency_of_powers(const ParametricIdeal& I, const std::vector<Rational>& form, const std::string& tname) {
    const std::uint64_t D = parametric_dimension(I);
    const std::vector<std::string> tvars{tname};
    const PolyQ lambda = linear_form(I, form);
    const PolyQ t = PolyQ::from_variable(tvars, 0);
    struct Row {
        PolyQ v, h;
        Monomial pivot;
    };
    std::vector<Row> rows;
    PolyQ power = over(PolyQ(I.vars, Rational::one()), I.vars, I.order);
    PolyQ tpower(tvars, Rational::one());
    // The normal forms of the powers, fraction free: over Q each step takes
    // gcds of coefficients that grow with the power.
    std::unique_ptr<RowReduction> by_basis;
    const auto reduced = [&](const PolyQ& p) {
        if (I.basis.empty()) return p;
        if (!by_basis) by_basis = std::make_unique<RowReduction>(I.basis);
        return by_basis->normal_form(p);
    };
    if (D >= kModularDependencyFrom) {
        const auto next = [&](std::size_t k) {
            if (k > 0) power = over(reduced(power * lambda), I.vars, I.order);
            return power;
        };
        if (const auto c = first_dependency_modular(next, D)) {
            PolyQ h(tvars, Rational::zero());
            for (const Rational& ck : *c) {
                if (!ck.is_zero()) h = h + tpower * ck;
                tpower = tpower * t;
            }
            return h + tpower;
        }
        power = over(PolyQ(I.vars, Rational::one()), I.vars, I.order);
    }
    for (std::uint64_t k = 0; k <= D; ++k) {
        check_wall_clock();
        PolyQ w = power, h = tpower;
        for (const Row& r : rows) {
            const Rational c = w.coefficient(r.pivot);
            if (c.is_zero()) continue;
            w = w - r.v * c;
            h = h - r.h * c;
        }
        if (w.is_zero()) return h;
        const Monomial pivot = w.terms().back().exponents;
        const Rational inv = Rational::one() / w.terms().back().coefficient;
        w = w * inv;
        h = h * inv;
        for (Row& r : rows) {
            const Rational c = r.v.coefficient(pivot);
            if (c.is_zero()) continue;
            r.v = r.v - w * c;
            r.h = r.h - h * c;
        }
        rows.push_back(Row{w, h, pivot});
        power = over(reduced(power * lambda), I.vars, I.order);
        tpower = tpower * t;
    }
    throw Error(kErrDomain, "minimal_polynomial: no dependency among the powers of the form");
}

// With parameters: the element of least positive degree in t of the
// elimination ideal (I + (t - λ)) ∩ Q[t, U] (lex, Y ≫ t ≫ U).
PolyQ eliminant_in_parameters(const ParametricIdeal& I, const std::vector<Rational>& form, std::string& tname) {
    std::size_t nonzero = 0, coordinate = 0;
    for (std::size_t k = 0; k < form.size(); ++k)
        if (!form[k].is_zero()) ++nonzero, coordinate = k;
    const bool single = nonzero == 1 && form[coordinate].is_one();
    std::vector<std::string> vars;
    std::vector<PolyQ> gens;
    std::size_t tpos = 0;
    if (single) {
        for (std::size_t i = 0; i < I.ny; ++i)
            if (i != coordinate) vars.push_back(I.vars[i]);
        tname = I.vars[coordinate];
    } else {
        vars.assign(I.vars.begin(), I.vars.begin() + static_cast<std::ptrdiff_t>(I.ny));
    }
    tpos = vars.size();
    vars.push_back(tname);
    vars.insert(vars.end(), I.vars.begin() + static_cast<std::ptrdiff_t>(I.ny), I.vars.end());
    // The last coordinate keeps the block's own variable order, under which
    // I.basis already is the reduced basis. Any other order starts from the
    // generators the basis came from: a lexicographic basis with large
    // coefficients is a far slower start.
    const bool own_order = single && coordinate + 1 == I.ny && I.order == MonomialOrder::lex;
    // The minimal polynomial over K depends on I·K[Y] alone.
    for (const PolyQ& g : own_order ? I.basis : extension_generators(I)) gens.push_back(lex_over(g, vars));
    if (!single) {
        PolyQ rel = PolyQ::from_variable(vars, tpos);
        for (std::size_t k = 0; k < I.ny; ++k)
            if (!form[k].is_zero()) rel = rel - PolyQ::from_variable(vars, k) * form[k];
        gens.push_back(rel);
    }
    // Lifted from images modulo primes and proven against the graded basis
    // where a short attempt over Q does not end: these systems are where
    // plain Buchberger on a lexicographic order is slowest.
    const std::vector<PolyQ> basis = own_order ? gens : lex_basis_through_graded(gens, "minimal_polynomial");
    if (basis.empty()) throw Error(kErrLimit, "minimal_polynomial: no verified Gröbner basis within the limits");
    const PolyQ* best = nullptr;
    for (const PolyQ& g : basis) {
        if (!free_of_prefix(g, tpos) || g.degree_in(tpos) == 0) continue;
        if (!best || g.degree_in(tpos) < best->degree_in(tpos) ||
            (g.degree_in(tpos) == best->degree_in(tpos) && g.size() < best->size()))
            best = &g;
    }
    if (!best) throw Error(kErrDomain, "minimal_polynomial: the ideal is not zero-dimensional over the parameters");
    std::vector<std::string> mvars{tname};
    mvars.insert(mvars.end(), I.vars.begin() + static_cast<std::ptrdiff_t>(I.ny), I.vars.end());
    return lex_over(*best, mvars);
}

}  // namespace

MinimalPolynomial minimal_polynomial(const ParametricIdeal& I, const std::vector<Rational>& form) {
    std::string tname = fresh_name(I.vars, "t");
    if (!has_parameters(I)) {
        std::size_t nonzero = 0, coordinate = 0;
        for (std::size_t k = 0; k < form.size(); ++k)
            if (!form[k].is_zero()) ++nonzero, coordinate = k;
        if (nonzero == 1 && form[coordinate].is_one()) tname = I.vars[coordinate];
    }
    const PolyQ m = has_parameters(I) ? eliminant_in_parameters(I, form, tname) : dependency_of_powers(I, form, tname);
    MinimalPolynomial out;
    out.vars = m.variables();
    out.degree = m.degree_in(0);
    collect_factors(m, 0, out.factors);
    return out;
}

PolyQ substitute_form(const PolyQ& p, const ParametricIdeal& I, const std::vector<Rational>& form) {
    const PolyQ lambda = linear_form(I, form);
    // Coefficients of p in t, as polynomials in U over the block list.
    const std::uint32_t deg = p.degree_in(0);
    std::vector<PolyQ> coeff(deg + 1, PolyQ(I.vars, I.order, PolyQ::kDefaultParameter));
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
    return over(out, I.vars, I.order);
}

PolyQ reduced_form_value(const PolyQ& p, const ParametricIdeal& I, const std::vector<Rational>& form) {
    if (has_parameters(I) || I.basis.empty()) return substitute_form(p, I, form);
    // Horner in λ with the normal form taken at every step: each partial
    // value lives on the standard monomials, where p(λ) expanded has all the
    // monomials of its degree (tens of thousands at degree 28 in 4 variables).
    const PolyQ lambda = linear_form(I, form);
    RowReduction by_basis(I.basis);
    const std::uint32_t deg = p.degree_in(0);
    std::vector<Rational> coeff(deg + 1, Rational::zero());
    for (const auto& t : p.terms()) coeff[static_cast<std::size_t>(t.exponents.get(0))] = t.coefficient;
    PolyQ out = over(PolyQ(I.vars, coeff[deg]), I.vars, I.order);
    for (std::uint32_t a = deg; a-- > 0;) {
        check_wall_clock();
        out = over(by_basis.normal_form(over(out * lambda + PolyQ(I.vars, coeff[a]), I.vars, I.order)), I.vars, I.order);
    }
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

std::vector<Rational> random_form(const ParametricIdeal& I, std::uint32_t attempt) {
    std::vector<Rational> form = random_form(I.ny, attempt);
    std::vector<Rational> sparse = form;
    for (const PolyQ& g : I.basis) {
        const Monomial top = g.leading_monomial();
        std::size_t degree = 0, at = 0;
        for (std::size_t k = 0; k < I.ny; ++k)
            if (top.get(k) > 0) degree += top.get(k), at = k;
        if (degree == 1) sparse[at] = Rational::zero();
    }
    const bool any = std::any_of(sparse.begin(), sparse.end(), [](const Rational& c) { return !c.is_zero(); });
    return any ? sparse : form;
}

namespace {

enum class CoordinateWalk { done, split, reduced };

// The minimal polynomials of the coordinates into `coordinates`, the last
// first (under lex its minimal polynomial is an element of the basis), the
// square-free part of each that is not square-free added to `gens`. Stops
// at a coordinate with two factors when `stop_when_split` (split), and at one
// whose minimal polynomial m has degree dim_K K[Y]/I·K[Y]: it generates
// K[Y]/I·K[Y] = K[t]/(m), whose nilradical is generated by m's square-free
// part, so with that part added the other coordinates are not needed. When m
// is square-free and nothing was added, I·K[Y] is its own radical (reduced).
CoordinateWalk walk_coordinates(const ParametricIdeal& I, bool stop_when_split,
                                std::vector<MinimalPolynomial>& coordinates, std::vector<PolyQ>& gens,
                                bool& added) {
    const std::uint64_t whole = parametric_dimension(I);
    coordinates.assign(I.ny, MinimalPolynomial{});
    added = false;
    for (std::size_t step = 0; step < I.ny; ++step) {
        const std::size_t k = step == 0 ? I.ny - 1 : step - 1;
        check_wall_clock();
        coordinates[k] = minimal_polynomial(I, coordinate_form(I.ny, k));
        const MinimalPolynomial& m = coordinates[k];
        if (stop_when_split && m.factors.size() >= 2) return CoordinateWalk::split;
        const bool generates = m.degree == whole;
        if (!added && m.square_free() && generates) return CoordinateWalk::reduced;
        if (!m.square_free()) {
            PolyQ s(m.vars, Rational::one());
            for (const PolyFactor& f : m.factors) s = s * f.factor;
            // Reduced modulo I: the square-free part expanded has the degree
            // of the minimal polynomial, and a basis with it runs through
            // every monomial up to that degree.
            gens.push_back(reduced_form_value(s, I, coordinate_form(I.ny, k)));
            added = true;
        }
        if (generates) break;
    }
    return CoordinateWalk::done;
}

}  // namespace

ParametricRadical parametric_radical(const ParametricIdeal& I, bool contracted, bool stop_when_split) {
    ParametricRadical out;
    // Contracted below, so any generators with I's extension will do.
    std::vector<PolyQ> gens = extension_generators(I);
    bool added = false;
    switch (walk_coordinates(I, stop_when_split, out.coordinates, gens, added)) {
        case CoordinateWalk::split:
            out.radical = parametric_like(I, {});
            out.split = true;
            return out;
        case CoordinateWalk::reduced:
            out.radical = contracted ? I : contraction(I);
            out.dimension = parametric_dimension(I);
            out.unchanged = contracted;
            return out;
        case CoordinateWalk::done:
            break;
    }
    out.radical = added ? contraction(parametric_like(I, gens)) : contracted ? I : contraction(I);
    out.unchanged = !added && contracted;
    out.dimension = parametric_dimension(out.radical);
    return out;
}

ParametricIdeal extension_radical(const ParametricIdeal& I) {
    std::vector<PolyQ> gens = extension_generators(I);
    std::vector<MinimalPolynomial> coordinates;
    bool added = false;
    walk_coordinates(I, false, coordinates, gens, added);
    if (!added) return I;
    return parametric_like(I, gens);
}

std::vector<PolyQ> to_original(const std::vector<PolyQ>& polys, const ParametricIdeal& like) {
    std::vector<PolyQ> out;
    for (const PolyQ& p : polys) out.push_back(lex_over(p, like.original));
    return out;
}

std::vector<PolyQ> to_block(const std::vector<PolyQ>& polys, const ParametricIdeal& like) {
    std::vector<PolyQ> out;
    for (const PolyQ& p : polys) out.push_back(over(p, like.vars, like.order));
    return out;
}

}  // namespace orvanel
