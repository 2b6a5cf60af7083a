#include "commalg/module_vectors.h"

#include <algorithm>

#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

bool lead_divides(const VectorLeadTerm& g, const VectorLeadTerm& f) {
    return g.valid && f.valid && g.position == f.position && g.monomial.is_divisor_of(f.monomial);
}

const std::vector<std::string>& vector_variables(const ModuleVector& v) {
    for (const PolyQ& p : v)
        if (!p.is_zero()) return p.variables();
    return v.empty() ? default_variables() : v.front().variables();
}

// c x^m over vars with the given order code.
PolyQ multiplier(const std::vector<std::string>& vars, std::int32_t order, const Rational& c, Monomial m) {
    PolyQ t(vars, order, PolyQ::kDefaultParameter);
    m.resize(vars.size(), 0);
    t.add_term(std::move(m), c);
    return t;
}

ModuleVector times(const PolyQ& t, const ModuleVector& g) {
    ModuleVector out;
    out.reserve(g.size());
    for (const PolyQ& e : g) out.push_back(t * e);
    return out;
}

// f - t·g over f's length.
void subtract_multiple(ModuleVector& f, const PolyQ& t, const ModuleVector& g) {
    for (std::size_t k = 0; k < f.size() && k < g.size(); ++k) {
        if (g[k].is_zero()) continue;
        PolyQ step = t * g[k];
        step.set_order_code(f[k].order_code());
        f[k] = f[k] - step;
    }
}

}  // namespace

VectorLeadTerm vector_lead_term(const ModuleVector& v) {
    for (std::size_t k = 0; k < v.size(); ++k)
        if (!v[k].is_zero()) return VectorLeadTerm{k, v[k].leading_monomial(), v[k].leading_coefficient(), true};
    return {};
}

ModuleVector vector_add(const ModuleVector& a, const ModuleVector& b) {
    ModuleVector out = a;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) out[k] = a[k] + b[k];
    return out;
}

ModuleVector vector_scale(const ModuleVector& v, const Rational& c) {
    ModuleVector out;
    out.reserve(v.size());
    for (const PolyQ& e : v) out.push_back(e * c);
    return out;
}

bool reduce_vector_step(ModuleVector& f, const ModuleVector& g, std::int32_t order) {
    const VectorLeadTerm lf = vector_lead_term(f), lg = vector_lead_term(g);
    if (!lead_divides(lg, lf)) return false;
    const PolyQ t = multiplier(f[lf.position].variables(), order, lf.coefficient / lg.coefficient,
                               monomial_quotient(lf.monomial, lg.monomial));
    subtract_multiple(f, t, g);
    return true;
}

VectorDivision divide_vector(ModuleVector f, const std::vector<ModuleVector>& G, std::int32_t order) {
    VectorDivision out;
    for (const ModuleVector& g : G) out.quotients.push_back(PolyQ(vector_variables(g), Rational::zero()));
    std::vector<VectorLeadTerm> leads;
    for (const ModuleVector& g : G) leads.push_back(vector_lead_term(g));
    while (true) {
        check_wall_clock();
        const VectorLeadTerm lf = vector_lead_term(f);
        std::size_t j = 0;
        while (j < G.size() && !lead_divides(leads[j], lf)) ++j;
        if (j == G.size()) break;
        const PolyQ t = multiplier(f[lf.position].variables(), order, lf.coefficient / leads[j].coefficient,
                                   monomial_quotient(lf.monomial, leads[j].monomial));
        subtract_multiple(f, t, G[j]);
        out.quotients[j] = out.quotients[j] + t.with_variables(out.quotients[j].variables());
    }
    out.remainder = std::move(f);
    return out;
}

std::vector<ModuleVector> module_groebner_basis(std::vector<ModuleVector> vectors, std::int32_t order) {
    std::size_t rank = 0;
    const std::vector<std::string>* vars = nullptr;
    for (const ModuleVector& v : vectors) {
        rank = std::max(rank, v.size());
        for (const PolyQ& p : v)
            if (!vars && !p.is_zero()) vars = &p.variables();
    }
    if (!vars) return {};
    return ModuleBasis(vectors, *vars, rank, ModuleOrder::position_over_term, order).elements();
}

std::vector<ModuleVector> module_syzygies(const std::vector<ModuleVector>& G, std::int32_t order) {
    std::vector<ModuleVector> out;
    std::vector<VectorLeadTerm> leads;
    for (const ModuleVector& g : G) leads.push_back(vector_lead_term(g));
    for (std::size_t i = 0; i < G.size(); ++i)
        for (std::size_t j = i + 1; j < G.size(); ++j) {
            if (!leads[i].valid || !leads[j].valid || leads[i].position != leads[j].position) continue;
            const Monomial L = monomial_lcm(leads[i].monomial, leads[j].monomial);
            const std::vector<std::string>& vars = G[i][leads[i].position].variables();
            const PolyQ u = multiplier(vars, order, leads[j].coefficient, monomial_quotient(L, leads[i].monomial));
            const PolyQ t = multiplier(vars, order, leads[i].coefficient, monomial_quotient(L, leads[j].monomial));
            ModuleVector s = times(u, G[i]);
            subtract_multiple(s, t, G[j]);
            VectorDivision d = divide_vector(std::move(s), G, order);
            ModuleVector z;
            for (PolyQ& q : d.quotients) z.push_back(PolyQ(vars, Rational::zero()) - q.with_variables(vars));
            z[i] = z[i] + u;
            z[j] = z[j] - t;
            out.push_back(std::move(z));
        }
    return out;
}

}  // namespace orvanel
