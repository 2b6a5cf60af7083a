#include "factor/bivariate_quadratic.h"

#include <optional>
#include <utility>

#include "factor/closed_forms.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

struct Linear {
    Rational a, b, c;  // a x + b y + c
};

struct Shape {
    Rational A, B, C, D, E, F;
};

PolyQ linear_poly(const Linear& l, const PolyQ& f) {
    PolyQ out(f.variables(), 0, f.parameter());
    const Rational* coeffs[3] = {&l.a, &l.b, &l.c};
    for (int k = 0; k < 3; ++k) {
        if (coeffs[k]->is_zero()) continue;
        Monomial m;
        m.resize(2, 0);
        if (k < 2) m.set(static_cast<std::size_t>(k), 1);
        out.add_term(std::move(m), *coeffs[k]);
    }
    return out;
}

// The two factors when p * q reproduces f; the first carries A = a1 * a2 so
// that the product of the returned factors is f itself.
std::optional<std::vector<PolyQ>> try_linear_pair(const Shape& s, const Linear& p, const Linear& q, const PolyQ& f) {
    if (p.a * q.a != s.A || p.a * q.b + p.b * q.a != s.B || p.b * q.b != s.C || p.a * q.c + p.c * q.a != s.D ||
        p.b * q.c + p.c * q.b != s.E || p.c * q.c != s.F)
        return std::nullopt;
    PolyQ P1 = linear_poly(p, f), P2 = linear_poly(q, f);
    if (P1 * P2 != f) return std::nullopt;
    PolyQ first = P1.monic();
    if (s.A != Rational(1)) first = first * s.A;
    return std::vector<PolyQ>{std::move(first), P2.monic()};
}

std::optional<std::vector<PolyQ>> search(const Shape& s, const PolyQ& f) {
    const Rational zero;
    for (const Rational& a1 : divisor_candidates(s.A)) {
        if (a1.is_zero()) continue;
        const Rational a2 = s.A / a1;
        auto attempt = [&](const Linear& p, const Linear& q) { return try_linear_pair(s, p, q, f); };
        if (s.C.is_zero() && s.F.is_zero()) {
            const Rational ba1 = s.B / a1, ba2 = s.B / a2, da1 = s.D / a1, da2 = s.D / a2;
            if (s.E.is_zero())
                if (auto r = attempt({a1, zero, zero}, {a2, ba1, da1})) return r;
            if (ba1 * da2 == s.E)
                if (auto r = attempt({a1, zero, da2}, {a2, ba1, zero})) return r;
            if (ba2 * da1 == s.E)
                if (auto r = attempt({a1, ba2, zero}, {a2, zero, da1})) return r;
            if (s.E.is_zero())
                if (auto r = attempt({a1, ba2, da2}, {a2, zero, zero})) return r;
        } else if (s.C.is_zero()) {
            const Rational g1 = s.B / a1;
            if (!g1.is_zero() && !(s.E / g1).is_zero()) {
                const Rational e = s.E / g1;
                if (auto r = attempt({a1, zero, e}, {a2, g1, s.F / e})) return r;
            }
            const Rational g2 = s.B / a2;
            if (!g2.is_zero() && !(s.E / g2).is_zero()) {
                const Rational e = s.E / g2;
                if (auto r = attempt({a1, g2, s.F / e}, {a2, zero, e})) return r;
            }
        } else {
            for (const Rational& b1 : divisor_candidates(s.C)) {
                if (b1.is_zero()) continue;
                const Rational b2 = s.C / b1;
                if (a1 * b2 + b1 * a2 != s.B) continue;
                if (s.F.is_zero()) {
                    if (b1 * (s.D / a1) == s.E)
                        if (auto r = attempt({a1, b1, zero}, {a2, b2, s.D / a1})) return r;
                    if ((s.D / a2) * b2 == s.E)
                        if (auto r = attempt({a1, b1, s.D / a2}, {a2, b2, zero})) return r;
                } else {
                    for (const Rational& c1 : divisor_candidates(s.F)) {
                        if (c1.is_zero()) continue;
                        if (auto r = attempt({a1, b1, c1}, {a2, b2, s.F / c1})) return r;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<Rational> divisor_candidates(const Rational& r) {
    if (r.is_zero()) return {Rational()};
    std::vector<Rational> out;
    for (const mpz_class& d : positive_divisors(abs(r.num()))) {
        Rational v(d, r.den());
        out.push_back(v);
        out.push_back(-v);
    }
    return out;
}

std::vector<PolyQ> factor_bivariate_quadratic(const PolyQ& f) {
    if (f.num_variables() != 2 || f.total_degree() != 2) return {f};
    Shape s;
    for (const auto& t : f.terms()) {
        const int ex = t.exponents.get(0), ey = t.exponents.get(1);
        Rational* slot = nullptr;
        if (ex == 2 && ey == 0) slot = &s.A;
        else if (ex == 1 && ey == 1) slot = &s.B;
        else if (ex == 0 && ey == 2) slot = &s.C;
        else if (ex == 1 && ey == 0) slot = &s.D;
        else if (ex == 0 && ey == 1) slot = &s.E;
        else if (ex == 0 && ey == 0) slot = &s.F;
        if (!slot) return {f};
        *slot = t.coefficient;
    }
    if (s.A.is_zero() && s.B.is_zero() && s.C.is_zero()) return {f};
    try {
        if (auto r = search(s, f)) return std::move(*r);
    } catch (const Error& e) {
        // A coefficient beyond the divisor search: leave f to the later strategies.
        if (e.code() != kErrLimit) throw;
    }
    return {f};
}

}  // namespace orvanel
