#include "groebner/syzygy.h"

#include "groebner/reduction.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

const Rational& rational_one() {
    static const Rational one = Rational::one();
    return one;
}

PolyDivision divide_with_quotients(const PolyQ& f, const std::vector<PolyQ>& divisors) {
    for (const PolyQ& d : divisors)
        if (!d.is_zero()) require_same_variables(f, d);
    const MonomialOrder order = f.order();
    if (order.code == MonomialOrder::reversed_lex || order.code == MonomialOrder::reversed_graded_lex ||
        (order.code == MonomialOrder::block && static_cast<std::size_t>(static_cast<std::uint32_t>(order.block_size)) <
                                                   f.num_variables()))
        throw Error(kErrUnsupported, "divide_with_quotients: the monomial order is not a well-ordering");
    PolyDivision out;
    out.quotients.assign(divisors.size(), PolyQ(f.variables(), MonomialOrder::lex, f.parameter()));
    std::vector<Monomial> leads(divisors.size());
    std::vector<Rational> inv(divisors.size());
    for (std::size_t j = 0; j < divisors.size(); ++j)
        if (!divisors[j].is_zero()) {
            leads[j] = divisors[j].leading_monomial();
            inv[j] = rational_one() / divisors[j].leading_coefficient();
        }
    PolyQ rest = f;  // what is left to divide
    PolyQ remainder(f.variables(), f.order_code(), f.parameter());
    remainder.set_block_size(f.block_size());
    while (!rest.is_zero()) {
        check_wall_clock();
        const std::size_t li = rest.leading_index();
        const auto& lead = rest.terms()[li];
        std::size_t j = 0;
        while (j < divisors.size() && (divisors[j].is_zero() || !leads[j].is_divisor_of(lead.exponents))) ++j;
        if (j == divisors.size()) {
            remainder.add_term(lead.exponents, lead.coefficient);
            rest.add_term(lead.exponents, -lead.coefficient);
            continue;
        }
        PolyQ q(f.variables(), MonomialOrder::lex, f.parameter());
        q.add_term(monomial_quotient(lead.exponents, leads[j]), lead.coefficient * inv[j]);
        out.quotients[j] = out.quotients[j] + q;
        PolyQ step = q * divisors[j];
        step.set_order_code(rest.order_code());
        rest = rest - step;
    }
    out.remainder = std::move(remainder);
    return out;
}

std::vector<ModuleVector> basis_syzygies(const std::vector<PolyQ>& G) {
    std::vector<ModuleVector> out;
    if (G.empty()) return out;
    const std::vector<std::string>& vars = G.front().variables();
    for (std::size_t i = 0; i < G.size(); ++i)
        for (std::size_t j = i + 1; j < G.size(); ++j) {
            if (G[i].is_zero() || G[j].is_zero()) continue;
            const Monomial mi = G[i].leading_monomial(), mj = G[j].leading_monomial();
            const Monomial l = monomial_lcm(mi, mj);
            const PolyDivision d = divide_with_quotients(s_polynomial(G[i], G[j]), G);
            ModuleVector v(G.size(), PolyQ(vars, Rational::zero()));
            v[i].add_term(monomial_quotient(l, mi), rational_one() / G[i].leading_coefficient());
            v[j].add_term(monomial_quotient(l, mj), -(rational_one() / G[j].leading_coefficient()));
            for (std::size_t k = 0; k < G.size(); ++k)
                if (!d.quotients[k].is_zero()) v[k] = v[k] - d.quotients[k];
            out.push_back(std::move(v));
        }
    return out;
}

std::vector<ModuleVector> syzygy_module(std::vector<PolyQ> polys) {
    if (polys.empty()) return {};
    for (const PolyQ& p : polys)
        if (p.variables() != polys.front().variables()) throw Error(kErrIncompatible, "Poly: incompatible variables");
    std::vector<ModuleVector> vectors;
    for (PolyQ& p : polys) vectors.push_back(ModuleVector{std::move(p)});
    return module_syzygy_generators(vectors, vectors.front().front().variables(), 1);
}

}  // namespace orvanel
