#include "bindings/matrix_symbolic.h"

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "bindings/poly_commands.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/opaque_parts.h"
#include "kernel/printer_infix.h"
#include "kernel/wall_clock.h"
#include "linalg/poly_adjugate.h"
#include "poly/multivariate_gcd.h"
#include "poly/nmod_poly.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

// The parts of matrix entries that polynomial arithmetic does not read stand for symbols
// "matrix#k" while the entries are polynomials; r with the parts back, simplified.
Expr thawed_simplified(Context& ctx, const OpaqueParts& parts, const Expr& r) {
    return auto_simplify(ctx, parts.thawed(r));
}

// The matrix as polynomials, opaque parts frozen into `parts`.
std::optional<PolyMatrix> frozen_poly_matrix(Context& ctx, const ExprMatrix& m, OpaqueParts& parts) {
    ExprMatrix frozen(m.size());
    for (std::size_t i = 0; i < m.size(); ++i)
        for (const Expr& e : m[i]) frozen[i].push_back(parts.frozen(e));
    return poly_matrix_from_exprs(ctx, frozen);
}

// True when a and b certainly have a constant gcd: for each variable, with
// the others at random residues modulo a prime, the images of a and b are
// coprime while a keeps its degree in that variable (a common factor of
// positive degree would keep its degree in the image and divide both).
// False when that cannot be told.
bool certainly_coprime(const PolyQ& a, const PolyQ& b) {
    const nmod::Field field(2147483647);
    thread_local std::mt19937_64 rng{0x6d617472ULL};
    const std::size_t k = a.variables().size();
    std::vector<std::uint64_t> point(k);
    const auto image = [&](const PolyQ& p, std::size_t v, nmod::Coeffs& out) {
        out.assign(static_cast<std::size_t>(p.degree_in(v)) + 1, 0);
        for (const auto& t : p.terms()) {
            const std::uint64_t den = field.from_mpz(t.coefficient.den());
            if (den == 0) return false;
            std::uint64_t c = field.mul(field.from_mpz(t.coefficient.num()), field.inv(den));
            for (std::size_t w = 0; w < k; ++w) {
                if (w == v) continue;
                std::uint64_t power = 1, square = point[w];
                for (std::uint64_t e = static_cast<std::uint64_t>(t.exponents.get(w)); e > 0; e >>= 1) {
                    if (e & 1) power = field.mul(power, square);
                    square = field.mul(square, square);
                }
                c = field.mul(c, power);
            }
            const auto at = static_cast<std::size_t>(t.exponents.get(v));
            out[at] = field.add(out[at], c);
        }
        return true;
    };
    nmod::Coeffs ia, ib;
    for (std::size_t v = 0; v < k; ++v) {
        check_wall_clock();
        for (std::uint64_t& r : point) r = 2 + rng() % (field.p - 2);
        if (!image(a, v, ia) || !image(b, v, ib) || ia.back() == 0) return false;
        nmod::trim(ib);
        if (nmod::degree(nmod::gcd(field, ia, ib)) != 0) return false;
    }
    return true;
}

// gcd of a and b; 1 where a size limit stops the gcd (the quotient then stays
// unreduced, still equal).
PolyQ polynomial_gcd(const PolyQ& a, const PolyQ& b) {
    if (certainly_coprime(a, b)) return PolyQ(a.variables(), Rational(1));
    try {
        return a.variables().size() < 2 ? poly_gcd(a, b) : poly_gcd_multivariate(a, b);
    } catch (const Error& e) {
        if (e.code() != kErrLimit || memory_limit_reached(e)) throw;
        return PolyQ(a.variables(), Rational(1));
    }
}

PolyQ quotient_by(const PolyQ& a, const PolyQ& g) {
    if (g.is_constant()) return a / g.constant_term();
    return a.variables().size() >= 2 ? exact_divide_multivariate(a, g) : poly_div(a, g);
}

// numerator / denominator with their gcd divided out, the denominator's
// coefficients integers without a common factor, its leading one positive.
Expr reduced_quotient(Context& ctx, PolyQ numerator, PolyQ denominator) {
    if (numerator.is_zero()) return ctx.make_integer(0);
    const PolyQ g = polynomial_gcd(numerator, denominator);
    if (!g.is_constant()) {
        numerator = quotient_by(numerator, g);
        denominator = quotient_by(denominator, g);
    }
    if (denominator.is_constant()) return poly_to_expr(ctx, numerator / denominator.constant_term());
    // A positive leading coefficient: x^-1, not -(-x)^-1.
    Rational content = denominator.content();
    if (sgn(denominator.leading_coefficient().num()) < 0) content = -content;
    numerator = numerator / content;
    denominator = denominator / content;
    return ctx.mul({poly_to_expr(ctx, numerator), ctx.pow(poly_to_expr(ctx, denominator), ctx.make_integer(-1))});
}

}  // namespace

void charge_answer_text(std::size_t bytes) {
    MemoryCharge charge;
    charge.set(bytes, "the answer's text");
}

std::optional<std::string> symbolic_determinant_text(Context& ctx, const ExprMatrix& m) {
    OpaqueParts parts(ctx, "matrix");
    const std::optional<PolyMatrix> p = frozen_poly_matrix(ctx, m, parts);
    if (!p) return std::nullopt;
    Expr d = poly_to_expr(ctx, poly_determinant(*p));
    if (parts.any()) d = thawed_simplified(ctx, parts, d);
    std::string text = to_string(d);
    charge_answer_text(text.size());
    return text;
}

std::optional<std::string> symbolic_trace_text(Context& ctx, const ExprMatrix& m) {
    OpaqueParts parts(ctx, "matrix");
    std::vector<Expr> diagonal;
    for (std::size_t i = 0; i < m.size(); ++i) diagonal.push_back(parts.frozen(m[i][i]));
    const std::vector<std::string> vars = polynomial_variables(diagonal);
    PolyQ sum(vars, Rational());
    for (const Expr& e : diagonal) {
        check_wall_clock();
        std::optional<PolyQ> p = expr_to_poly(ctx, e, vars);
        if (!p) return std::nullopt;
        sum = sum + *p;
    }
    Expr t = poly_to_expr(ctx, sum);
    if (parts.any()) t = thawed_simplified(ctx, parts, t);
    return to_string(t);
}

std::optional<std::string> symbolic_inverse_text(Context& ctx, const ExprMatrix& m) {
    OpaqueParts parts(ctx, "matrix");
    const std::optional<PolyMatrix> p = frozen_poly_matrix(ctx, m, parts);
    if (!p) return std::nullopt;
    const std::optional<PolyAdjugate> a = poly_adjugate(*p);
    if (!a) return std::nullopt;
    if (parts.any()) {
        // The parts may satisfy relations the symbols do not (sqrt(2)^2 = 2).
        const Expr d = thawed_simplified(ctx, parts, poly_to_expr(ctx, a->determinant));
        if (d.is_number() && d.to_rational().is_zero()) return std::nullopt;
    }
    const std::size_t n = m.size();
    std::string out = "[";
    MemoryCharge text_charge;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += "; ";
        for (std::size_t j = 0; j < n; ++j) {
            check_wall_clock();
            if (j > 0) out += ", ";
            Expr e = reduced_quotient(ctx, a->adjugate[i * n + j], a->determinant);
            if (parts.any()) e = thawed_simplified(ctx, parts, e);
            out += to_string(e);
            text_charge.set(out.capacity(), "the answer's text");
        }
    }
    return out + "]";
}

}  // namespace orvanel
