#include "poly/expr_to_poly.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/resource_limits.h"
#include "kernel/wall_clock.h"
#include "poly/poly_mul.h"
#include "poly/poly_power.h"

namespace orvanel {
namespace {

// Most coefficient bits, all terms together (64 MiB), that an expanded power or
// product may be estimated to hold: such a polynomial, the products that build
// it and its printed text would outgrow the memory of a command.
constexpr double kMaxExpandedBits = static_cast<double>(std::uint64_t{1} << 29);

Error too_many_bits() {
    return Error(kErrLimit, "expr_to_poly: expanded polynomial may exceed 2^29 coefficient bits");
}


// Refuses a result of at most `terms` terms whose coefficients take at most
// 2^bits_each each (numerator and denominator) when they could pass the limit.
void check_expanded_bits(double terms, double bits_each) {
    if (terms * std::max(1.0, bits_each) > kMaxExpandedBits) throw too_many_bits();
}

Error too_many_terms(std::uint64_t limit) {
    return Error(kErrLimit, "expr_to_poly: expanded power exceeds " + std::to_string(limit) + " terms");
}

Error product_too_large(std::uint64_t limit) {
    return Error(kErrLimit, "expr_to_poly: expanded product may exceed " + std::to_string(limit) + " terms");
}

// C(n + k, k), the monomials of total degree at most n in k variables, or cap when it is
// larger. Each partial product C(n + i, i) is an integer.
std::uint64_t monomials_up_to_degree(std::uint64_t n, std::uint64_t k, std::uint64_t cap) {
    unsigned __int128 c = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        c = c * (n + i) / i;
        if (c >= cap) return cap;
    }
    return static_cast<std::uint64_t>(c);
}

// Lowest total degree of a term of p (p not zero).
std::uint64_t lowest_total_degree(const PolyQ& p) {
    std::uint64_t low = p.total_degree();
    for (const auto& t : p.terms()) low = std::min<std::uint64_t>(low, t.exponents.total_degree());
    return low;
}

// Most terms a * b can have: no more than the pairs of their terms, nor than the exponent
// vectors of the box that the sums of their degrees span, nor than the monomials whose
// total degree lies between the sums of the lowest and of the highest total degrees (of a
// product of two forms, the forms of its one degree).
std::uint64_t product_term_bound(const PolyQ& a, const PolyQ& b) {
    const std::uint64_t pairs = std::uint64_t{a.size()} * std::uint64_t{b.size()};
    std::uint64_t box = 1;
    for (std::size_t i = 0; i < a.num_variables() && box < pairs; ++i) {
        const std::uint64_t side = std::uint64_t{a.degree_in(i)} + b.degree_in(i) + 1;
        box = box > pairs / side ? pairs : box * side;
    }
    std::uint64_t bound = std::min(pairs, box);
    if (a.is_zero() || b.is_zero()) return bound;
    const std::uint64_t k = a.num_variables();
    const std::uint64_t high = std::uint64_t{a.total_degree()} + b.total_degree();
    const std::uint64_t low = lowest_total_degree(a) + lowest_total_degree(b);
    const std::uint64_t up_to_high = monomials_up_to_degree(high, k, bound);
    if (up_to_high < bound) bound = up_to_high - (low == 0 ? 0 : monomials_up_to_degree(low - 1, k, bound));
    return bound;
}

// Repetition count of a non-negative integer exponent node, or nullopt when the
// node is not such an exponent or the count does not fit in 31 bits.
std::optional<std::uint32_t> power_count(const Expr& exponent) {
    if (!exponent.is_number() || exponent.kind() != ExprKind::Integer) return std::nullopt;
    const mpz_class& n = exponent.integer_value();
    if (sgn(n) < 0 || !mpz_fits_sint_p(n.get_mpz_t())) return std::nullopt;
    return static_cast<std::uint32_t>(n.get_si());
}

// Most terms base^n can have, at most cap: no more than the exponent vectors of
// the box its degrees span, nor than the products of n of base's terms taken
// without regard to order, C(n + t - 1, t - 1) for t terms.
double power_term_bound(const PolyQ& base, std::uint32_t n, std::uint64_t cap) {
    const auto limit = static_cast<double>(cap);
    double box = 1;
    for (std::size_t i = 0; i < base.num_variables() && box < limit; ++i)
        box *= static_cast<double>(n) * base.degree_in(i) + 1;
    double choices = 1;
    for (std::size_t i = 1; i < base.size() && choices < limit; ++i)
        choices = choices * (static_cast<double>(n) + static_cast<double>(i)) / static_cast<double>(i);
    return std::min({box, choices, limit});
}

// Refuses a product of powers base^n whose term count is known before any of them is
// formed: every power's count known and no two operands sharing a variable, so that no
// two products of their terms have the same exponents.
void refuse_product_of_known_size(const std::vector<std::pair<PolyQ, std::uint32_t>>& operands) {
    if (operands.size() < 2) return;
    const std::uint64_t term_limit = resource_limits().max_expand_terms;
    std::vector<bool> seen;
    unsigned __int128 total = 1;
    for (const auto& [base, n] : operands) {
        const auto count = exact_power_terms(base, n, term_limit + 1);
        if (!count) return;
        if (n > 0 && !base.is_zero()) {
            if (seen.size() < base.num_variables()) seen.resize(base.num_variables(), false);
            for (std::size_t i = 0; i < base.num_variables(); ++i) {
                if (base.degree_in(i) == 0) continue;
                if (seen[i]) return;
                seen[i] = true;
            }
        }
        total = std::min<unsigned __int128>(total * *count, term_limit + 1);
    }
    if (total > term_limit) throw product_too_large(term_limit);
}

// base^n by repeated multiplication. A single-term base is raised in closed
// form (the same value); a longer base gains at least one term per factor, so
// the term limit bounds the work. nullopt when an exponent would overflow.
std::optional<PolyQ> power_of(const PolyQ& base, std::uint32_t n) {
    const auto& vars = base.variables();
    if (n == 0) return PolyQ(vars, Rational(1));
    if (base.is_zero()) return base;
    if (base.size() == 1) {
        const auto& t = base.terms().front();
        Monomial m = t.exponents;
        for (std::size_t i = 0; i < m.size(); ++i) {
            const std::int64_t e = std::int64_t{m[i]} * n;
            if (e > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
            m.set(i, static_cast<int>(e));
        }
        PolyQ out(vars, 0, PolyQ::kDefaultParameter);
        out.add_term(std::move(m), rational_pow(t.coefficient, std::uint64_t{n}));
        return out;
    }
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (std::uint64_t{base.degree_in(i)} * n > std::uint64_t{std::numeric_limits<std::int32_t>::max()})
            return std::nullopt;
    }
    const std::uint64_t term_limit = resource_limits().max_expand_terms;
    if (std::uint64_t{n} + 1 > term_limit) throw too_many_terms(term_limit);  // a sum to the n has n + 1 terms or more
    // The first factor is the base itself (a product by one would only copy it).
    if (base.size() > term_limit) throw too_many_terms(term_limit);
    // Refused before any product is formed when the count is known.
    const auto known = exact_power_terms(base, n, term_limit + 1);
    if (known && *known > term_limit) throw too_many_terms(term_limit);
    check_expanded_bits(power_term_bound(base, n, term_limit), n * coefficient_log2_bound(base));
    // A known count means affinely independent exponents, so distinct products of terms: each
    // term of the power is written once, where repeated multiplication would form every
    // smaller power on the way.
    if (n >= 2 && known) return power_by_multinomials(base, n);
    PolyQ acc = base;
    for (std::uint32_t k = 1; k < n; ++k) {
        check_wall_clock();
        acc = acc * base;
        if (acc.size() > term_limit)
            throw too_many_terms(term_limit);
    }
    return acc;
}

std::optional<PolyQ> convert(const Expr& e, const std::vector<std::string>& vars) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
            return PolyQ(vars, e.to_rational());
        case ExprKind::Symbol: {
            const auto it = std::find(vars.begin(), vars.end(), e.name());
            if (it == vars.end()) return std::nullopt;
            return PolyQ::from_variable(vars, static_cast<std::size_t>(it - vars.begin()));
        }
        // A sum gathers the terms of all its operands and sorts and merges them once:
        // added one by one to the growing sum, an expanded product of thousands of
        // terms took time quadratic in their number.
        case ExprKind::Add: {
            PolyQ::TermList terms;
            std::int32_t order_code = 0;
            std::uint64_t parameter = PolyQ::kDefaultParameter;
            bool first = true;
            for (const Expr& c : e.children()) {
                auto p = convert(c, vars);
                if (!p) return std::nullopt;
                if (first) {
                    order_code = p->order_code();
                    parameter = p->parameter();
                    first = false;
                }
                PolyQ::TermList part = p->release_terms();
                if (terms.empty()) terms = std::move(part);
                else terms.insert(terms.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
            }
            return PolyQ::from_terms(vars, order_code, parameter, std::move(terms));
        }
        // A product starts from its first operand's polynomial: multiplying it by one
        // would only copy it.
        case ExprKind::Mul: {
            // Each operand as a base and a count of copies: a power is formed only once every
            // operand has been read, so that a product whose size is known is refused first.
            std::vector<std::pair<PolyQ, std::uint32_t>> operands;
            operands.reserve(e.children().size());
            for (const Expr& c : e.children()) {
                check_wall_clock();
                std::optional<std::uint32_t> n;
                if (c.kind() == ExprKind::Pow && c.children().size() == 2) n = power_count(c.children()[1]);
                auto p = convert(n ? c.children()[0] : c, vars);
                if (!p) return std::nullopt;
                operands.emplace_back(std::move(*p), n.value_or(1));
            }
            refuse_product_of_known_size(operands);
            std::optional<PolyQ> acc;
            for (auto& [base, n] : operands) {
                check_wall_clock();
                std::optional<PolyQ> p;
                if (n == 1) p = std::move(base);
                else p = power_of(base, n);
                if (!p) return std::nullopt;
                if (!acc) {
                    acc = std::move(p);
                } else {
                    // A product of many sums in distinct variables doubles at every factor:
                    // refused before it is formed, as a power is.
                    const std::uint64_t term_limit = resource_limits().max_expand_terms;
                    const std::uint64_t terms = product_term_bound(*acc, *p);
                    if (terms > term_limit) throw product_too_large(term_limit);
                    check_expanded_bits(static_cast<double>(terms), coefficient_log2_bound(*acc) + coefficient_log2_bound(*p));
                    acc = *acc * *p;
                }
            }
            if (!acc) return PolyQ(vars, Rational(1));
            return acc;
        }
        case ExprKind::Pow: {
            const auto& ch = e.children();
            if (ch.size() != 2) return std::nullopt;
            const auto n = power_count(ch[1]);
            if (!n) return std::nullopt;
            auto base = convert(ch[0], vars);
            if (!base) return std::nullopt;
            return power_of(*base, *n);
        }
        case ExprKind::Function:
            return std::nullopt;
    }
    return std::nullopt;
}

// The exponent k of a Pow with a negative integer exponent -k, else 0.
std::uint32_t negative_power(const Expr& e) {
    if (e.kind() != ExprKind::Pow) return 0;
    const auto& ch = e.children();
    if (ch.size() != 2 || !ch[1].is_number() || ch[1].kind() != ExprKind::Integer) return 0;
    const mpz_class& n = ch[1].integer_value();
    if (sgn(n) >= 0) return 0;
    const mpz_class k = -n;
    if (!mpz_fits_sint_p(k.get_mpz_t())) return 0;
    return static_cast<std::uint32_t>(k.get_si());
}

}  // namespace

namespace {

double log2_of(const mpz_class& z) {
    if (sgn(z) == 0) return 0;
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, z.get_mpz_t());
    return static_cast<double>(exponent) + std::log2(std::fabs(mantissa));
}

}  // namespace

double coefficient_log2_bound(const PolyQ& p) {
    mpz_class d = 1;
    for (const auto& t : p.terms())
        if (!t.coefficient.is_integer()) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), t.coefficient.den().get_mpz_t());
    mpz_class norm = 0, scaled;
    for (const auto& t : p.terms()) {
        mpz_divexact(scaled.get_mpz_t(), d.get_mpz_t(), t.coefficient.den().get_mpz_t());
        mpz_mul(scaled.get_mpz_t(), scaled.get_mpz_t(), t.coefficient.num().get_mpz_t());
        mpz_abs(scaled.get_mpz_t(), scaled.get_mpz_t());
        norm += scaled;
    }
    return log2_of(norm) + log2_of(d);
}

std::optional<PolyQ> expr_to_poly(const Context&, const Expr& e, const std::vector<std::string>& vars) {
    if (vars.empty()) return std::nullopt;
    return convert(e, vars);
}

std::optional<PolyQ> expr_to_poly_auto(const Context&, const Expr& e) {
    const std::set<std::string> names = symbol_names(e);
    if (names.empty()) return std::nullopt;
    return convert(e, std::vector<std::string>(names.begin(), names.end()));
}

std::optional<PolyQ> expr_to_univariate_poly(const Context&, const Expr& e, const std::string& variable) {
    return convert(e, std::vector<std::string>{variable});
}

std::optional<RationalFunction> expr_to_rational_function(const Context& ctx, const Expr& e,
                                                          const std::string& variable) {
    const std::vector<std::string> vars{variable};
    PolyQ num(vars, Rational(1));
    PolyQ den(vars, Rational(1));
    // Multiplies den by the base of a negative power k times; false when the
    // base is not polynomial in the variable.
    auto divide_by = [&](const Expr& p, std::uint32_t k) {
        auto base = expr_to_univariate_poly(ctx, p.children()[0], variable);
        if (!base) return false;
        auto power = power_of(*base, k);
        if (!power) return false;
        den = den * *power;
        return true;
    };
    if (const std::uint32_t k = negative_power(e)) {
        if (!divide_by(e, k)) return std::nullopt;
    } else if (e.kind() == ExprKind::Mul) {
        for (const Expr& c : e.children()) {
            if (const std::uint32_t kc = negative_power(c)) {
                if (!divide_by(c, kc)) return std::nullopt;
            } else {
                auto p = expr_to_univariate_poly(ctx, c, variable);
                if (!p) return std::nullopt;
                num = num * *p;
            }
        }
    } else {
        auto p = expr_to_univariate_poly(ctx, e, variable);
        if (!p) return std::nullopt;
        num = std::move(*p);
    }
    return RationalFunction(std::move(num), std::move(den));
}

}  // namespace orvanel
