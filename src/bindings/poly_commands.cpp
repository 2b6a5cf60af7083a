// The polynomial commands symdisc, expand, factor, factor_over, GaloisGroup,
// gcd/Gcd, lcm/Lcm, resultant and roots. A result is checked where that is cheap
// (factors multiply back, the gcd divides both operands); an input a routine
// cannot handle gives its failure text, never a made-up value.
#include "bindings/poly_commands.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bindings/command_arguments.h"
#include "bindings/entry_frame.h"
#include "bindings/text_lists.h"
#include "bindings/unit1_commands.h"
#include "factor/factor_integer.h"
#include "factor/factor_multivariate.h"
#include "factor/factor_sqrt.h"
#include "factor/factor_poly.h"
#include "factor/galois.h"
#include "factor/square_free.h"
#include "host/integer_text.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/integer_literal.h"
#include "kernel/printer_infix.h"
#include "kernel/resource_limits.h"
#include "poly/root_inclusion.h"
#include "poly/expr_to_poly.h"
#include "poly/modular_gcd.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"
#include "poly/poly_power.h"
#include "poly/poly_to_expr.h"
#include "poly/resultant.h"
#include "simplify/assumptions.h"
#include "simplify/collect.h"
#include "simplify/parse_simplify_cached.h"
#include "solve/numeric_roots.h"

namespace orvanel {

namespace {

/// Largest degree sum of the operands of the resultant command (and of f and f' for
/// symdisc): the dense images of larger ones would not be worked through within any
/// time limit.
constexpr std::uint64_t kResultantCommandDegreeSum = 100000;

/// Terms expand lets an expansion reach: the process-wide expansion bound
/// (ORVANEL_MAX_EXPAND_TERMS), which the polynomial reader applies too.
std::uint64_t expand_term_limit() { return resource_limits().max_expand_terms; }

/// "name(a, b, ...)": the answer of a command that cannot compute its result.
std::string unevaluated(const char* name, std::initializer_list<const std::string*> args) {
    std::string out = name;
    out += "(";
    bool first = true;
    for (const std::string* a : args) {
        if (!first) out += ", ";
        out += *a;
        first = false;
    }
    return out + ")";
}

/// The process-wide limits with no bound on the length of a quotient's coefficients:
/// for exact divisions whose quotient is a factor of an operand.
const ResourceLimits& limits_for_any_coefficient() {
    static const ResourceLimits limits = [] {
        ResourceLimits l = resource_limits();
        l.coefficient_limit_level = 0;
        return l;
    }();
    return limits;
}

/// gcd over a common variable list: the univariate routine for one variable.
PolyQ polynomial_gcd(const PolyQ& a, const PolyQ& b) {
    if (a.num_variables() <= 1) return poly_gcd_auto(a, b);
    return poly_gcd_multivariate(a, b);
}

std::string print_poly(Context& ctx, const PolyQ& p) { return to_string(poly_to_expr(ctx, p)); }

/// Integer value of a text, when it is an integer literal.
bool integer_literal(const std::string& s, mpz_class& out) { return read_integer_numeral(s, out); }

/// Product of polynomials in x and s, with s^2 replaced by d: arithmetic in Q(sqrt d)[x].
PolyQ reduce_by_square_root(const PolyQ& p, const Rational& d) {
    PolyQ out(p.variables(), Rational());
    for (const auto& t : p.terms()) {
        const std::int32_t e = t.exponents.get(1);
        Rational c = t.coefficient;
        for (std::int32_t k = 0; k + 1 < e; k += 2) c = c * d;
        out.add_term(Monomial(std::vector<int>{static_cast<int>(t.exponents.get(0)), e % 2}), c);
    }
    return out;
}

std::string format_root_part(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", x);
    return buf;
}

}  // namespace

std::vector<std::string> polynomial_variables(const std::vector<Expr>& exprs) {
    std::vector<std::string> names;
    for (const Expr& e : exprs) append_symbol_names(e, names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) names.push_back("x");
    return names;
}

std::optional<std::pair<PolyQ, PolyQ>> common_polynomials(const Context& ctx, const Expr& a, const Expr& b) {
    const std::vector<std::string> vars = polynomial_variables({a, b});
    std::optional<PolyQ> p = expr_to_poly(ctx, a, vars);
    std::optional<PolyQ> q = expr_to_poly(ctx, b, vars);
    if (!p || !q) return std::nullopt;
    return std::make_pair(std::move(*p), std::move(*q));
}

namespace {

/// Largest exponent of a variable in a polynomial.
constexpr std::int32_t kMaxPolynomialExponent = std::numeric_limits<std::int32_t>::max();

/// True for base^n with an integer n past the polynomials' exponent bound and a base that is a
/// polynomial over vars holding one of them.
bool power_past_exponent_bound(const Context& ctx, const Expr& e, const std::vector<std::string>& vars) {
    if (e.kind() != ExprKind::Pow) return false;
    const Expr& exponent = e.children()[1];
    if (exponent.kind() != ExprKind::Integer || exponent.integer_value() <= kMaxPolynomialExponent) return false;
    const std::optional<PolyQ> base = expr_to_poly(ctx, e.children()[0], vars);
    return base && !base->is_constant();
}

}  // namespace

std::optional<std::string> exponent_past_bound(Context& ctx, const Expr& e, const std::vector<std::string>& vars) {
    const std::vector<std::string> names = vars.empty() ? polynomial_variables({e}) : vars;
    // The outermost such powers: a power inside one is part of its base.
    std::vector<Expr> powers;
    std::vector<Expr> pending{e};
    try {
        while (!pending.empty()) {
            const Expr node = pending.back();
            pending.pop_back();
            if (power_past_exponent_bound(ctx, node, names)) {
                if (std::find(powers.begin(), powers.end(), node) == powers.end()) powers.push_back(node);
                continue;
            }
            if (node.kind() == ExprKind::Add || node.kind() == ExprKind::Mul || node.kind() == ExprKind::Pow)
                for (const Expr& child : node.children()) pending.push_back(child);
        }
        if (powers.empty()) return std::nullopt;
        // Each such power stood for by a new variable, e must be a polynomial: otherwise it is
        // none for another reason as well, and the command keeps its answer for that.
        std::vector<std::string> widened = names;
        Expr rest = e;
        for (std::size_t i = 0; i < powers.size(); ++i) {
            widened.push_back("#power" + std::to_string(i));
            rest = ctx.substitute(rest, powers[i], ctx.make_symbol(widened.back()));
        }
        if (!expr_to_poly(ctx, rest, widened)) return std::nullopt;
    } catch (const std::exception& ex) {
        if (ends_command(ex)) throw;
        return std::nullopt;  // a size limit of the polynomial reader: no decision on the exponent
    }
    // A base or an exponent of more than a few hundred characters is named by its length.
    std::string base = to_string(powers.front().children()[0]);
    if (base.size() > 200) base = base.substr(0, 200) + "…";
    const std::string exponent = powers.front().children()[1].integer_value().get_str();
    const std::string limit = " is above the limit of " + std::to_string(kMaxPolynomialExponent) + " for polynomials";
    if (exponent.size() > 60) return "the exponent of " + base + ", of " + std::to_string(exponent.size()) + " digits," + limit;
    return "the exponent " + exponent + " of " + base + limit;
}

std::optional<std::string> exponents_past_bound(Context& ctx, const std::vector<Expr>& operands,
                                                const std::vector<std::string>& vars) {
    std::optional<std::string> reason;
    std::vector<const Expr*> others;
    for (const Expr& e : operands) {
        std::optional<std::string> why = exponent_past_bound(ctx, e, vars);
        if (!why) others.push_back(&e);
        else if (!reason) reason = std::move(why);
    }
    if (!reason) return std::nullopt;
    // The other operands are read again only when the exponent would be the reason.
    try {
        for (const Expr* e : others)
            if (!expr_to_poly(ctx, *e, vars)) return std::nullopt;
    } catch (const std::exception& ex) {
        if (ends_command(ex)) throw;
        return std::nullopt;
    }
    return reason;
}

std::optional<std::vector<PolyQ>> generators_from_text(Context& ctx, const std::string& list) {
    std::vector<Expr> exprs;
    for (const std::string& piece : split_expression_list(list)) exprs.push_back(parse_simplify_cached(ctx, piece));
    const std::vector<std::string> vars = polynomial_variables(exprs);
    std::vector<PolyQ> out;
    for (const Expr& e : exprs) {
        std::optional<PolyQ> p = expr_to_poly(ctx, e, vars);
        if (!p) return std::nullopt;
        out.push_back(std::move(*p));
    }
    return out;
}

std::string symdisc_text(const std::string& f, const std::string& var) {
    const std::string failure = unevaluated("symdisc", {&f, &var});
    return text_or_limit("symdisc", failure, [&] {
        Context& ctx = unit_context();
        const Expr e = ctx.parse(f);
        std::optional<PolyQ> p = expr_to_univariate_poly(ctx, e, var);
        if (!p) {
            if (auto why = exponent_past_bound(ctx, e, {var})) throw Error(kErrLimit, *why);
            return failure;
        }
        return discriminant(*p, kResultantCommandDegreeSum).to_string();
    });
}

std::string expand_text(const std::string& expr) {
    return text_or(unevaluated("expand", {&expr}), [&] {
        Context& ctx = unit_context();
        const Expr parsed = ctx.parse(expr);
        // A polynomial with rational coefficients expands as a polynomial: the canonical sum
        // of its terms is the expression the general expansion collects to.
        std::optional<PolyQ> p;
        try {
            p = expr_to_poly_auto(ctx, parsed);
        } catch (const std::exception& e) {
            if (ends_command(e)) throw;  // past the polynomial reader's own term limit: the general way
        }
        if (p) return to_string(poly_to_expr(ctx, *p));
        return to_string(expand_merging_and_collect(ctx, parsed, expand_term_limit()));
    });
}

std::string expand_text_general(const std::string& expr) {
    return text_or(unevaluated("expand", {&expr}), [&] {
        Context& ctx = unit_context();
        return to_string(expand_merging_and_collect(ctx, ctx.parse(expr), expand_term_limit()));
    });
}

namespace {

/// The prime factors of n as factor shows them, or failure.
std::string factor_integer_text(const mpz_class& n, const std::string& failure) {
    if (n >= -1 && n <= 1) return n.get_str();
    // A negative number: -1 times the factors of its absolute value.
    std::string out = n < 0 ? "-1" : "";
    for (const IntegerFactor& f : factor_integer(abs(n))) {
        // A factor the factoriser could not split further is no answer unless it is prime.
        if (!is_probable_prime(f.prime)) return failure;
        if (!out.empty()) out += " * ";
        out += f.prime.get_str();
        if (f.exponent > 1) out += "^" + std::to_string(f.exponent);
    }
    return out;
}

/// Whether p has a positive degree in each variable of its list.
bool every_variable_occurs(const PolyQ& p) {
    for (std::size_t v = 0; v < p.num_variables(); ++v)
        if (p.degree_in(v) == 0) return false;
    return true;
}

/// The factorisation of r (the simplified input; p its polynomial when already known), or
/// failure.
std::string factor_expression(Context& ctx, const Expr& r, std::optional<PolyQ> p, const std::string& failure) {
    // A polynomial already known is not a number: the text is only needed otherwise.
    if (!p) {
        mpz_class n;
        if (integer_literal(to_string(r), n)) return factor_integer_text(n, failure);
        // A fraction is a constant polynomial: it is its own factorization.
        if (r.kind() == ExprKind::Rational) return to_string(r);
        p = expr_to_poly_auto(ctx, r);
        if (!p) {
            if (auto why = exponent_past_bound(ctx, r, {})) throw Error(kErrLimit, *why);
            return failure;
        }
    }
    if (p->is_constant()) return to_string(r);
    const std::vector<PolyQ> factors = factor_dispatch(*p);
    std::string out;
    for (std::size_t i = 0; i < factors.size();) {
        const std::string text = "(" + print_poly(ctx, factors[i]) + ")";
        const PolyQ& f = factors[i];
        for (; i < factors.size() && factors[i] == f; ++i) out += (out.empty() ? "" : "*") + text;
    }
    if (factors.empty() || !(product_of_factors(factors, *p) == *p)) return failure;
    return out;
}

}  // namespace

std::string factor_text(const std::string& expr) {
    const std::string failure = unevaluated("factor", {&expr});
    // A size limit met (a degree past the factoring bound) is the reason given.
    return text_or_limit("factor", failure, [&] {
        Context& ctx = unit_context();
        // An infinity or NaN is neither a number nor a polynomial's variable.
        if (infinity_or_nan_name(expr)) return failure;
        // A text that reads as a number or a polynomial already in expanded form is what
        // simplifying it gives back: the simplifier's passes are skipped for it.
        if (assumptions_empty(ctx.assumptions())) {
            // An integer literal is read as every command reads one (0x1F is 31, 010 is 8).
            if (mpz_class n; read_integer_literal(expr, n)) return factor_integer_text(n, failure);
            const Expr parsed = ctx.parse(expr);
            std::optional<PolyQ> p = expr_to_poly_auto(ctx, parsed);
            // A polynomial in every name it holds is what the simplified text reads as (over
            // the same sorted names): a product of powers is factored without simplifying and
            // expanding it a second time.
            if (p && !p->is_constant() && every_variable_occurs(*p))
                return factor_expression(ctx, parsed, std::move(p), failure);
            if (p && poly_to_expr(ctx, *p) == parsed) return factor_expression(ctx, parsed, std::move(p), failure);
        }
        return factor_expression(ctx, parse_simplify_cached(ctx, expr), std::nullopt, failure);
    });
}

std::string factor_text_simplified(const std::string& expr) {
    const std::string failure = unevaluated("factor", {&expr});
    return text_or(failure, [&] {
        Context& ctx = unit_context();
        return factor_expression(ctx, parse_simplify_cached(ctx, expr), std::nullopt, failure);
    });
}

std::string factor_over_text(const std::string& f, const std::string& var, const std::string& d_text) {
    Context& ctx = unit_context();
    std::optional<PolyQ> p;
    try {
        p = expr_to_univariate_poly(ctx, ctx.parse(f), var);
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
    }
    if (!p) {
        if (auto why = exponent_past_bound(ctx, ctx.parse(f), {var})) throw Error(kErrLimit, "factor_over: " + *why);
        throw Error(kErrInvalidArgument, "factor_over: argument 1 must be a polynomial in " + var);
    }
    const std::string failure = unevaluated("factor_over", {&f, &var, &d_text});
    return text_or(failure, [&] {
        const Expr e = ctx.parse(f);
        // d is an integer argument like any other: "08", "1 000" and "2^3" read.
        mpz_class d_int;
        (void)integer_from_text(d_text, d_int);
        const Rational d(d_int, mpz_class(1));
        if (p->is_zero()) return f;
        const std::vector<Expr> factors = factor_over_sqrt(ctx, e, var, d);
        // The factors multiply to p up to a constant: read them in Q(sqrt d)[x]
        // (sqrt(d) as a new name s with s^2 = d), find the constant from the
        // leading coefficients and check the product.
        const std::string s_name = var == "s__" ? "t__" : "s__";
        const std::vector<std::string> vars = {var, s_name};
        const Expr root = ctx.make_function("sqrt", {ctx.make_number(d)});
        const Expr s = ctx.make_symbol(s_name);
        PolyQ product(vars, Rational(1));
        for (const Expr& factor : factors) {
            std::optional<PolyQ> q = expr_to_poly(ctx, ctx.substitute(factor, root, s), vars);
            if (!q) return failure;
            product = reduce_by_square_root(product * *q, d);
        }
        const PolyQ target = p->with_variables(vars);
        const Monomial top(std::vector<int>{static_cast<int>(p->total_degree()), 0});
        const Rational lead = product.coefficient(top);
        if (lead.is_zero()) return failure;
        const Rational c = target.coefficient(top) / lead;
        if (!(product * c == target)) return failure;
        std::string out;
        if (c != Rational(1)) out = "(" + c.to_string() + ")";
        for (const Expr& factor : factors) {
            if (!out.empty()) out += "*";
            out += "(" + to_string(factor) + ")";
        }
        return out;
    });
}

std::string galois_group_text(const std::string& f, const std::string& var) {
    return text_or("Unknown", [&] {
        Context& ctx = unit_context();
        const Expr e = ctx.parse(f);
        std::optional<PolyQ> p = expr_to_univariate_poly(ctx, e, var);
        if (!p) p = expr_to_univariate_poly(ctx, e, "x");
        if (!p) return std::string("Unknown");
        return std::string(galois_group_name(galois_group(*p)));
    });
}

std::string galois_group_failure(const std::string& f, const std::string& var) {
    const std::string unknown = "the Galois group could not be determined";
    return text_or(unknown, [&] {
        Context& ctx = unit_context();
        const Expr e = ctx.parse(f);
        std::optional<PolyQ> p = expr_to_univariate_poly(ctx, e, var);
        if (!p) p = expr_to_univariate_poly(ctx, e, "x");
        if (!p) {
            if (auto why = exponent_past_bound(ctx, e, {var})) return *why;
            return "argument 1 must be a polynomial in " + var + " with rational coefficients";
        }
        if (p->total_degree() > 6) return std::string("Galois groups are computed for degrees up to 6");
        std::size_t factors = 0;
        for (const PolyQ& g : factor_poly(*p)) factors += g.total_degree() > 0;
        if (factors > 1) return std::string("the polynomial is not irreducible");
        // Of the transitive groups of degree 6 only A6 and S6 are told apart.
        if (p->total_degree() == 6) return std::string("of degree 6 only the groups A6 and S6 are recognised");
        return unknown;
    });
}

namespace {

/// Both operands as integers where neither names a symbol and each has an
/// integer value the polynomial reader does not see (10!, 10!+1): read as every
/// integer argument is. Nothing where either is no integer.
std::optional<std::pair<mpz_class, mpz_class>> integer_valued_operands(const Expr& a, const Expr& b,
                                                                       const std::string& p, const std::string& q) {
    if (!symbol_names(a).empty() || !symbol_names(b).empty()) return std::nullopt;
    std::pair<mpz_class, mpz_class> out;
    try {
        (void)integer_from_text(p, out.first);
        (void)integer_from_text(q, out.second);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    return out;
}

/// An operand of gcd or lcm: a numeral reads as every integer argument reads it
/// ("12 345" is 12345, "08" is 8, "0x1F" is 31), anything else as an expression
/// (where a blank multiplies).
Expr gcd_operand(Context& ctx, const std::string& text) {
    if (mpz_class z; read_integer_numeral(text, z)) return ctx.make_integer(z);
    return ctx.parse(text);
}

/// x * y / gcd(x, y), the sign of the product as for polynomials; 0 when either is 0.
std::string integer_lcm(const mpz_class& x, const mpz_class& y) {
    if (sgn(x) == 0 || sgn(y) == 0) return "0";
    mpz_class l;
    mpz_lcm(l.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    if (sgn(x) * sgn(y) < 0) l = -l;
    return l.get_str();
}

}  // namespace

std::string gcd_text(const std::string& p, const std::string& q) {
    const std::string fallback = unevaluated("gcd", {&p, &q});
    std::optional<std::string> refusal;
    std::string answer = text_or(fallback, [&] {
        Context& ctx = unit_context();
        const Expr a = gcd_operand(ctx, p), b = gcd_operand(ctx, q);
        if (a.kind() == ExprKind::Integer && b.kind() == ExprKind::Integer) {
            mpz_class g;
            mpz_gcd(g.get_mpz_t(), a.integer_value().get_mpz_t(), b.integer_value().get_mpz_t());
            return g.get_str();
        }
        auto pq = common_polynomials(ctx, a, b);
        if (!pq) {
            if (auto ints = integer_valued_operands(a, b, p, q)) {
                mpz_class g;
                mpz_gcd(g.get_mpz_t(), ints->first.get_mpz_t(), ints->second.get_mpz_t());
                return g.get_str();
            }
            refusal = exponents_past_bound(ctx, {a, b}, polynomial_variables({a, b}));
            return fallback;
        }
        const PolyQ g = polynomial_gcd(pq->first, pq->second);
        // The gcd must divide both operands (an inexact division raises); the quotients may
        // have coefficients of any length, as the operands do.
        if (!g.is_zero()) {
            const ResourceLimits& any_length = limits_for_any_coefficient();
            (void)exact_divide_multivariate(pq->first, g, any_length);
            (void)exact_divide_multivariate(pq->second, g, any_length);
        }
        return print_poly(ctx, g);
    });
    if (refusal) throw Error(kErrLimit, *refusal);
    return answer;
}

std::string lcm_text(const std::string& p, const std::string& q) {
    const std::string fallback = unevaluated("lcm", {&p, &q});
    std::optional<std::string> refusal;
    std::string answer = text_or(fallback, [&] {
        Context& ctx = unit_context();
        const Expr a = gcd_operand(ctx, p), b = gcd_operand(ctx, q);
        if (a.kind() == ExprKind::Integer && b.kind() == ExprKind::Integer)
            return integer_lcm(a.integer_value(), b.integer_value());
        auto pq = common_polynomials(ctx, a, b);
        if (!pq) {
            if (auto ints = integer_valued_operands(a, b, p, q)) return integer_lcm(ints->first, ints->second);
            refusal = exponents_past_bound(ctx, {a, b}, polynomial_variables({a, b}));
            return fallback;
        }
        const PolyQ g = polynomial_gcd(pq->first, pq->second);
        if (g.is_zero()) return std::string("0");
        return print_poly(ctx, exact_divide_multivariate(pq->first * pq->second, g, limits_for_any_coefficient()));
    });
    if (refusal) throw Error(kErrLimit, *refusal);
    return answer;
}

std::string resultant_text(const std::string& p, const std::string& q, const std::string& var) {
    const std::string fallback = unevaluated("resultant", {&p, &q, &var});
    // A size bound met (the degree sum, the polynomial reader's terms) is the reason given,
    // not the unevaluated call.
    return text_or_limit("resultant", fallback, [&] {
        Context& ctx = unit_context();
        const Expr pe = ctx.parse(p), qe = ctx.parse(q);
        std::optional<PolyQ> a = expr_to_univariate_poly(ctx, pe, var);
        std::optional<PolyQ> b = expr_to_univariate_poly(ctx, qe, var);
        if (!a || !b) {
            if (auto why = exponents_past_bound(ctx, {pe, qe}, {var})) throw Error(kErrLimit, *why);
            return fallback;
        }
        return poly_resultant(*a, *b, kResultantCommandDegreeSum).to_string();
    });
}

std::optional<std::vector<std::complex<double>>> numeric_root_list(const PolyQ& f) {
    std::optional<std::vector<std::complex<double>>> out = certified_polynomial_roots(f);
    if (!out) return std::nullopt;
    std::sort(out->begin(), out->end(), [](const std::complex<double>& a, const std::complex<double>& b) {
        return a.real() != b.real() ? a.real() > b.real() : a.imag() < b.imag();
    });
    return out;
}

std::string roots_text(const std::string& f, const std::string& var) {
    const std::string failure = unevaluated("roots", {&f, &var});
    std::optional<std::string> refusal;
    std::string answer = text_or(failure, [&] {
        Context& ctx = unit_context();
        const Expr e = parse_simplify_cached(ctx, f);
        std::optional<PolyQ> p = expr_to_univariate_poly(ctx, e, var);
        if (!p) refusal = exponent_past_bound(ctx, e, {var});
        if (!p || p->is_zero() || p->total_degree() > kMaxRootsDegree) return failure;
        std::string out = "[";
        bool first = true;
        const std::optional<std::vector<std::complex<double>>> roots = numeric_root_list(*p);
        if (!roots) return failure;
        for (const std::complex<double>& z : *roots) {
            if (!first) out += "; ";
            first = false;
            out += format_root_part(z.real());
            if (std::fabs(z.imag()) >= 1e-11) {
                out += z.imag() >= 0 ? " + " : " - ";
                out += format_root_part(std::fabs(z.imag())) + "i";
            }
        }
        return out + "]";
    });
    if (refusal) throw Error(kErrLimit, *refusal);
    return answer;
}

}  // namespace orvanel
