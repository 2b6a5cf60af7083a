#include "factor/sparse_square_free.h"

#include <string>
#include <tuple>
#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/multivariate_util.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/sparse_gcd.h"

namespace orvanel {

std::optional<std::vector<PolyQ>> factor_sparse_repeated(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    // Main variable: the smallest leading coefficient, a monomial where one is,
    // so that the gcd's leading coefficient costs nothing to remove.
    std::size_t main = n;
    auto cost = [&](std::size_t v) {
        const PolyQ lc = factor_detail::leading_in(f, v);
        return std::make_tuple(lc.size(), lc.total_degree(), f.degree_in(v));
    };
    for (std::size_t v = 0; v < n; ++v)
        if (f.degree_in(v) > 0 && (main == n || cost(v) < cost(main))) main = v;
    if (main == n) return std::nullopt;
    std::vector<std::string> vars{f.variables()[main]};
    for (std::size_t v = 0; v < n; ++v)
        if (v != main) vars.push_back(f.variables()[v]);
    PolyQ w = f.with_variables(vars);
    w.set_order_code(0);
    w.set_block_size(0);
    w = w.primitive_part();

    // Parts by multiplicity: with G_1 = gcd(w, w'), G_{i+1} = gcd(G_i, G_i'),
    // P_i = G_{i-1} / G_i (G_0 = w) is the product of the factors of multiplicity
    // at least i, and P_i / P_{i+1} those of multiplicity exactly i.
    PolyQ cofactor;
    auto G = sparse_gcd_with_derivative(w, &cofactor);
    if (!G || G->degree_in(0) == 0) return std::nullopt;
    std::optional<PolyQ> P = std::move(cofactor);
    std::vector<PolyQ> parts;  // parts[i - 1]: multiplicity i
    while (G->degree_in(0) > 0) {
        check_wall_clock();
        // G_i is primitive (a gcd), so the cofactor is G_i / G_(i+1) itself.
        auto next = sparse_gcd_with_derivative(*G, &cofactor);
        if (!next) return std::nullopt;
        std::optional<PolyQ> P_next = std::move(cofactor);
        auto part = exact_quotient_if_divides(*P, *P_next);
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
        P = std::move(P_next);
        G = std::move(next);
    }
    // G is 1 now (a gcd of parts primitive in the main variable): P holds the
    // factors of the highest multiplicity. w's content in the main variable went
    // to the first part, whose factorization tells its repeated factors itself.
    parts.push_back(std::move(*P));
    std::vector<PolyQ> out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].is_constant()) continue;
        for (PolyQ& q : factor_multivariate(parts[i].with_variables(f.variables()))) {
            if (q.is_constant()) continue;
            q = q.with_variables(f.variables());
            q.set_order_code(0);
            q.set_block_size(0);
            for (std::size_t k = 0; k <= i; ++k) out.push_back(q);
        }
    }
    PolyQ product = factor_detail::constant_poly(f, Rational(1));
    for (const PolyQ& q : out) product = product * q;
    if (product.is_zero() || out.size() < 2) return std::nullopt;
    const Rational m = f.terms().back().coefficient / product.terms().back().coefficient;
    if (product * m != f) return std::nullopt;
    if (!m.is_one()) out.push_back(factor_detail::constant_poly(f, m));
    return out;
}

std::optional<std::vector<PolyQ>> factor_by_linear_variable(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    // The variable of degree 1 whose coefficient has the fewest terms.
    std::size_t best = n, best_size = 0;
    for (std::size_t v = 0; v < n; ++v) {
        if (f.degree_in(v) != 1) continue;
        const std::size_t size = factor_detail::leading_in(f, v).size();
        if (best == n || size < best_size) best = v, best_size = size;
    }
    if (best == n) return std::nullopt;
    PolyQ::TermList one, zero;
    for (const auto& t : f.terms()) {
        Monomial m = t.exponents;
        const bool linear = t.exponents.get(best) == 1;
        if (linear) m.set(best, 0);
        (linear ? one : zero).push_back({std::move(m), t.coefficient});
    }
    if (zero.empty()) return std::nullopt;
    const PolyQ c1 = PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(one));
    const PolyQ c0 = PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(zero));
    const auto g = sparse_gcd_full(c1, c0);
    if (!g) return std::nullopt;
    PolyQ base = f;
    base.set_order_code(0);
    base.set_block_size(0);
    std::vector<PolyQ> out;
    if (g->is_constant()) {
        // A factor free of v divides both coefficients: with none, f is irreducible, its
        // primitive part the one factor (the constant follows below, as in every route).
        out.push_back(base.primitive_part());
    } else {
        const auto cofactor = exact_quotient_if_divides(base, g->with_variables(f.variables()));
        if (!cofactor) return std::nullopt;
        for (PolyQ& q : factor_multivariate(*g)) {
            if (q.is_constant()) continue;
            q.set_order_code(0);
            q.set_block_size(0);
            out.push_back(std::move(q));
        }
        out.push_back(cofactor->primitive_part());
    }
    PolyQ product = factor_detail::constant_poly(f, Rational(1));
    for (const PolyQ& q : out) product = product * q;
    if (product.is_zero()) return std::nullopt;
    const Rational m = f.terms().back().coefficient / product.terms().back().coefficient;
    if (product * m != f) return std::nullopt;
    if (!m.is_one()) out.push_back(factor_detail::constant_poly(f, m));
    return out;
}

}  // namespace orvanel
