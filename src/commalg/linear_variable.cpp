#include "commalg/linear_variable.h"

#include <optional>

#include "commalg/decomposition_util.h"
#include "commalg/ideal_ops.h"
#include "groebner/fglm.h"
#include "groebner/groebner_result.h"
#include "groebner/reduction.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Substituted generators past this many terms are not worth the variable saved.
constexpr std::size_t kMaxSubstitutedTerms = 4096;

// The constant c when p = c*x_i + (terms free of x_i), c nonzero.
std::optional<Rational> linear_coefficient(const PolyQ& p, std::size_t i) {
    if (p.degree_in(i) != 1) return std::nullopt;
    std::optional<Rational> c;
    for (const auto& t : p.terms()) {
        if (t.exponents.get(i) == 0) continue;
        if (t.exponents.total_degree() != 1) return std::nullopt;
        c = t.coefficient;
    }
    return c;
}

// True when every variable of p comes after index i in the list (is smaller
// under lex).
bool only_later_variables(const PolyQ& p, std::size_t i) {
    for (std::size_t j = 0; j <= i; ++j)
        if (p.degree_in(j) != 0) return false;
    return true;
}

// value with g = c*(x_i - value), for g = c*x_i + (terms free of x_i).
PolyQ fixed_value(const PolyQ& g, std::size_t i, const Rational& c) {
    return (g - PolyQ::from_variable(g.variables(), i) * c) * (-(Rational::one() / c));
}

std::vector<std::string> without(const std::vector<std::string>& vars, std::size_t i) {
    std::vector<std::string> out = vars;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    return out;
}

// The reduced lexicographic basis of J + (x - value) read off J's own: with B
// the reduced lex basis of J (free of x) and r the normal form of the value
// by B, B and x - r generate the ideal, and when r holds only variables after
// x the leading monomial x of x - r is prime to every leading monomial of B,
// so the pairs with it reduce to zero: B with x - r is a Gröbner basis, and
// reduced (r is a normal form, no element of B holds x). For a prime in
// shape position, whose basis gives every variable as a polynomial in the
// last, r always is of that kind; its basis over Q, with coefficients of
// dozens of digits, is a slow start for a new one. Nothing when r holds an
// earlier variable.
std::optional<std::vector<PolyQ>> restored_by_normal_form(const std::vector<PolyQ>& B, const LinearVariable& fixed,
                                                          const std::vector<std::string>& vars) {
    const std::vector<std::string>& fewer = B.front().variables();
    PolyQ value = with_order(fixed.value.with_variables(fewer), MonomialOrder::lex);
    const PolyQ r = with_order(normal_form(value, B).with_variables(vars), MonomialOrder::lex);
    if (!only_later_variables(r, fixed.index)) return std::nullopt;
    std::vector<PolyQ> out;
    for (const PolyQ& b : B) out.push_back(with_order(b.with_variables(vars), MonomialOrder::lex));
    out.push_back(with_order(PolyQ::from_variable(vars, fixed.index) - r, MonomialOrder::lex));
    sort_basis_lex(out);
    return out;
}

// The same when r holds an earlier variable and J is zero-dimensional: the
// two quotient rings are one, so J + (x - value) has the dimension D of J's.
// A lift of modular images is the basis of an ideal containing it, of
// dimension at most D: the two are equal when the lift's dimension is D. The
// images are bases modulo primes, never one over Q, whose start, B with its
// coefficients of dozens of digits and an element that mixes the variables
// again, is where the plain computation stalls. Nothing when J is not
// zero-dimensional or no lift passes the count.
std::optional<std::vector<PolyQ>> restored_by_images(const std::vector<PolyQ>& B, const PolyQ& fixing,
                                                     const std::vector<std::string>& vars) {
    const std::optional<std::size_t> D = gb::quotient_dimension(B);
    if (!D) return std::nullopt;
    std::vector<PolyQ> gens;
    for (const PolyQ& b : B) gens.push_back(with_order(b.with_variables(vars), MonomialOrder::lex));
    gens.push_back(fixing);
    std::optional<gb::LexLift> lift = gb::lex_basis_of_larger_ideal(gens);
    if (!lift || lift->dimension != *D) return std::nullopt;
    return std::move(lift->basis);
}

// The same in positive dimension: converted from the graded basis of J's
// graded basis, whose coefficients are small, with x - value.
std::vector<PolyQ> restored_through_graded(const std::vector<PolyQ>& B, const PolyQ& fixing,
                                           const std::vector<std::string>& vars) {
    std::vector<PolyQ> graded;
    for (const PolyQ& g : graded_basis(B, "primary_decomposition"))
        graded.push_back(with_order(g.with_variables(vars), MonomialOrder::graded_reverse_lex));
    graded.push_back(with_order(fixing, MonomialOrder::graded_reverse_lex));
    return lex_basis_through_graded(graded, "primary_decomposition");
}

}  // namespace

std::optional<LinearVariable> find_linear_variable(const std::vector<PolyQ>& gens) {
    if (gens.size() < 2) return std::nullopt;
    const std::size_t n = gens.front().num_variables();
    if (n < 2) return std::nullopt;
    std::optional<LinearVariable> best;
    bool best_clean = false;
    std::size_t best_terms = 0;
    for (std::size_t k = 0; k < gens.size(); ++k) {
        const PolyQ& g = gens[k];
        if (g.is_zero() || g.num_variables() != n) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const std::optional<Rational> c = linear_coefficient(g, i);
            if (!c) continue;
            PolyQ value = fixed_value(g, i, *c);
            const bool clean = only_later_variables(value, i);
            const std::size_t terms = g.size();
            if (best && (best_clean > clean || (best_clean == clean && best_terms <= terms))) continue;
            best = LinearVariable{i, std::move(value), k};
            best_clean = clean;
            best_terms = terms;
        }
    }
    return best;
}

std::optional<LinearVariable> linear_variable_of_basis(const std::vector<PolyQ>& G) {
    if (G.size() < 2 || G.front().num_variables() < 2) return std::nullopt;
    for (std::size_t k = 0; k < G.size(); ++k) {
        const PolyQ& g = G[k];
        if (g.is_zero() || g.order_code() != MonomialOrder::lex) continue;
        const Monomial lead = g.leading_monomial();
        if (lead.total_degree() != 1) continue;
        std::size_t i = 0;
        while (lead.get(i) == 0) ++i;
        return LinearVariable{i, fixed_value(g, i, g.leading_coefficient()), k};
    }
    return std::nullopt;
}

std::optional<IdealGenerators> substitute_linear_variable(const std::vector<PolyQ>& gens, const LinearVariable& fixed) {
    const std::vector<std::string>& vars = gens.front().variables();
    const std::vector<std::string> rest = without(vars, fixed.index);
    std::vector<PolyQ> powers{PolyQ(vars, Rational::one())};
    IdealGenerators out;
    for (std::size_t k = 0; k < gens.size(); ++k) {
        if (k == fixed.generator) continue;
        check_wall_clock();
        const PolyQ& g = gens[k];
        PolyQ s(vars, g.order_code(), PolyQ::kDefaultParameter);
        for (const auto& t : g.terms()) {
            const auto e = static_cast<std::size_t>(t.exponents.get(fixed.index));
            while (powers.size() <= e) {
                powers.push_back(powers.back() * fixed.value);
                if (powers.back().size() > kMaxSubstitutedTerms) return std::nullopt;
            }
            Monomial m = t.exponents;
            m.set(fixed.index, 0);
            PolyQ term(vars, g.order_code(), PolyQ::kDefaultParameter);
            term.add_term(std::move(m), t.coefficient);
            s = s + term * powers[e];
            if (s.size() > kMaxSubstitutedTerms) return std::nullopt;
        }
        PolyQ r = s.with_variables(rest);
        r.set_order_code(g.order_code());
        out.push_back(std::move(r));
    }
    if (out.empty()) out.push_back(PolyQ(rest, gens.front().order_code(), PolyQ::kDefaultParameter));
    return out;
}

std::vector<PolyQ> restore_linear_variable(const IdealGenerators& J, const LinearVariable& fixed,
                                           const std::vector<std::string>& vars) {
    std::vector<PolyQ> sub;
    for (const PolyQ& p : J)
        if (!p.is_zero()) sub.push_back(with_order(p, MonomialOrder::lex));
    const PolyQ fixing = with_order(PolyQ::from_variable(vars, fixed.index) - fixed.value, MonomialOrder::lex);
    if (!sub.empty() && sub.front().variables() == without(vars, fixed.index)) {
        const std::vector<PolyQ> B = lex_basis(sub, "primary_decomposition");
        if (!B.empty() && !has_unit(B)) {
            if (auto basis = restored_by_normal_form(B, fixed, vars)) return std::move(*basis);
            if (auto basis = restored_by_images(B, fixing, vars)) return std::move(*basis);
            return restored_through_graded(B, fixing, vars);
        }
    }
    std::vector<PolyQ> gens;
    for (const PolyQ& p : sub) gens.push_back(with_order(p.with_variables(vars), MonomialOrder::lex));
    gens.push_back(fixing);
    return lex_basis(gens, "primary_decomposition");
}

}  // namespace orvanel
