// The logarithmic part of T/W for an irreducible W of degree 3 or 4 whose residues are not
// rational: W is split over a real field Q(theta) into a factor F of degree 1 or 2 and its
// cofactor C, T/W = A/F + B/C over Q(theta), and each piece gives logarithms and arctangents
// whose coefficients are written through theta.
//
// theta is a real root of W itself for a cubic (by radicals, or by the trigonometric form when
// all three roots are real), and sqrt(z) for a quartic, z a positive root of its resolvent
// cubic: y^4 + p y^2 + q y + r = (y^2 + s y + t)(y^2 - s y + u) with s^2 = z. The field has
// degree 2 for a rational z and up to 6 otherwise. Elements of Q(theta) are exact (rational
// coordinates on 1, theta, ...);
// only the sign of an element, which picks an arctangent or a logarithm, is read from a double
// value of theta, and an element too close to zero for that declines.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "factor/factor_poly.h"
#include "integrate/expr_shapes.h"
#include "integrate/rational_integration.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

using Coords = std::vector<Rational>;  // coordinates on 1, theta, ..., theta^(n-1)

// Q(theta) = Q[t]/(m), m monic of degree n.
struct RootField {
    Coords m;  // m[0..n], m[n] = 1
    Expr theta;
    Expr theta_square;  // when theta = sqrt(z): z, so that theta^2 is written z
    double value = 0;
    std::size_t degree() const { return m.size() - 1; }
};

Coords k_const(const RootField& K, const Rational& q) {
    Coords c(K.degree(), Rational());
    c[0] = q;
    return c;
}
bool k_is_zero(const Coords& a) {
    for (const Rational& q : a)
        if (!q.is_zero()) return false;
    return true;
}
bool k_is_rational(const Coords& a) {
    for (std::size_t i = 1; i < a.size(); ++i)
        if (!a[i].is_zero()) return false;
    return true;
}
Coords k_add(Coords a, const Coords& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
    return a;
}
Coords k_sub(Coords a, const Coords& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
    return a;
}
Coords k_scale(Coords a, const Rational& q) {
    for (Rational& c : a) c *= q;
    return a;
}
Coords k_mul(const RootField& K, const Coords& a, const Coords& b) {
    const std::size_t n = K.degree();
    std::vector<Rational> p(2 * n - 1, Rational());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i].is_zero()) continue;
        for (std::size_t j = 0; j < n; ++j) p[i + j] += a[i] * b[j];
    }
    for (std::size_t d = p.size(); d-- > n;) {
        if (p[d].is_zero()) continue;
        const Rational c = p[d];
        for (std::size_t i = 0; i <= n; ++i) p[d - n + i] -= c * K.m[i];
    }
    p.resize(n);
    return p;
}

// The inverse of a != 0: the solution v of (multiplication by a) v = 1, by Gaussian elimination.
std::optional<Coords> k_inv(const RootField& K, const Coords& a) {
    const std::size_t n = K.degree();
    std::vector<Coords> M(n, Coords(n + 1, Rational()));  // column j = a * theta^j
    Coords basis(n, Rational());
    for (std::size_t j = 0; j < n; ++j) {
        basis.assign(n, Rational());
        basis[j] = Rational::one();
        const Coords col = k_mul(K, a, basis);
        for (std::size_t i = 0; i < n; ++i) M[i][j] = col[i];
    }
    M[0][n] = Rational::one();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t piv = c;
        while (piv < n && M[piv][c].is_zero()) ++piv;
        if (piv == n) return std::nullopt;
        std::swap(M[piv], M[c]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c || M[r][c].is_zero()) continue;
            const Rational f = M[r][c] / M[c][c];
            for (std::size_t k = c; k <= n; ++k) M[r][k] -= f * M[c][k];
        }
    }
    Coords v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = M[i][n] / M[i][i];
    return v;
}

// Sign of a from the double value of theta; 0 when it cannot be told apart from 0.
int k_sign(const RootField& K, const Coords& a) {
    double v = 0, scale = 0, t = 1;
    for (const Rational& q : a) {
        const double c = q.to_double();
        v += c * t;
        scale += std::fabs(c * t);
        t *= K.value;
    }
    if (!std::isfinite(v) || std::fabs(v) <= 1e-9 * scale) return 0;
    return v > 0 ? 1 : -1;
}

Expr k_expr(Context& ctx, const RootField& K, const Coords& a) {
    std::vector<Expr> terms;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].is_zero()) continue;
        if (i == 0) {
            terms.push_back(num(ctx, a[i]));
        } else {
            const auto j = static_cast<std::int32_t>(i);
            Expr t;
            if (i == 1) {
                t = K.theta;
            } else if (!K.theta_square) {
                t = power(ctx, K.theta, j);
            } else {
                t = j / 2 == 1 ? K.theta_square : power(ctx, K.theta_square, j / 2);
                if (j % 2) t = product(ctx, {t, K.theta});
            }
            terms.push_back(a[i].is_one() ? t : product(ctx, {num(ctx, a[i]), t}));
        }
    }
    if (terms.empty()) return ctx.make_integer(0);
    if (terms.size() == 1) return terms[0];
    return ctx.add(std::move(terms));
}

// sqrt(a) for a > 0.
Expr k_sqrt(Context& ctx, const RootField& K, const Coords& a) {
    if (k_is_rational(a)) return sqrt_of_number(ctx, a[0]);
    return call(ctx, "sqrt", k_expr(ctx, K, a));
}

// sqrt(a) = sqrt(s) c with s rational and c in Q(theta), for a rational (c = theta/r when
// a = z/r^2 in Q(sqrt(z))) and for a = s theta^2 in a cubic field (c = |theta|).
struct SplitRoot {
    Rational s;
    Coords c;
};
std::optional<SplitRoot> k_sqrt_split(const RootField& K, const Coords& a) {
    if (k_is_rational(a)) {
        if (a[0].compare(Rational()) <= 0) return std::nullopt;
        if (K.degree() == 2 && K.m[1].is_zero()) {
            if (auto r = rational_sqrt_if_square(a[0] / -K.m[0])) return SplitRoot{Rational(1), Coords{Rational(), *r}};
        }
        return SplitRoot{a[0], k_const(K, Rational(1))};
    }
    if (K.degree() == 3 && a[0].is_zero() && a[1].is_zero() && a[2].compare(Rational()) > 0 && K.value != 0) {
        Coords c(3, Rational());
        c[1] = Rational(K.value > 0 ? 1 : -1);
        return SplitRoot{a[2], c};
    }
    return std::nullopt;
}

// Polynomials in x over Q(theta), dense, lowest degree first.
using KPoly = std::vector<Coords>;

KPoly kp_from(const RootField& K, const std::vector<Rational>& c) {
    KPoly p;
    for (const Rational& q : c) p.push_back(k_const(K, q));
    return p;
}
void kp_trim(KPoly& p) {
    while (!p.empty() && k_is_zero(p.back())) p.pop_back();
}
KPoly kp_mul(const RootField& K, const KPoly& a, const KPoly& b) {
    if (a.empty() || b.empty()) return {};
    KPoly p(a.size() + b.size() - 1, Coords(K.degree(), Rational()));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) p[i + j] = k_add(p[i + j], k_mul(K, a[i], b[j]));
    kp_trim(p);
    return p;
}
KPoly kp_sub(const RootField& K, KPoly a, const KPoly& b) {
    if (a.size() < b.size()) a.resize(b.size(), Coords(K.degree(), Rational()));
    for (std::size_t i = 0; i < b.size(); ++i) a[i] = k_sub(a[i], b[i]);
    kp_trim(a);
    return a;
}
// Quotient and remainder by a monic f.
std::pair<KPoly, KPoly> kp_divmod_monic(const RootField& K, KPoly a, const KPoly& f) {
    kp_trim(a);
    const std::size_t df = f.size() - 1;
    if (a.size() <= df) return {{}, a};
    KPoly q(a.size() - df, Coords(K.degree(), Rational()));
    for (std::size_t d = a.size(); d-- > df;) {
        const Coords c = a[d];
        if (k_is_zero(c)) continue;
        q[d - df] = c;
        for (std::size_t i = 0; i <= df; ++i) a[d - df + i] = k_sub(a[d - df + i], k_mul(K, c, f[i]));
    }
    a.resize(df);
    kp_trim(a);
    kp_trim(q);
    return {q, a};
}
Coords kp_coeff(const RootField& K, const KPoly& p, std::size_t i) {
    return i < p.size() ? p[i] : Coords(K.degree(), Rational());
}

// The inverse of c modulo the monic f of degree 1 or 2 (c reduced modulo f, not zero mod f).
std::optional<KPoly> kp_inverse_mod(const RootField& K, const KPoly& c, const KPoly& f) {
    if (f.size() == 2) {
        auto inv = k_inv(K, kp_coeff(K, c, 0));
        if (!inv) return std::nullopt;
        return KPoly{*inv};
    }
    // (c1 x + c0)(u x + v) = 1 mod x^2 + b x + c.
    const Coords c0 = kp_coeff(K, c, 0), c1 = kp_coeff(K, c, 1), b = f[1], cc = f[0];
    const Coords e = k_sub(c0, k_mul(K, b, c1));
    const Coords det = k_add(k_mul(K, e, c0), k_mul(K, cc, k_mul(K, c1, c1)));
    auto inv = k_inv(K, det);
    if (!inv) return std::nullopt;
    KPoly r{k_mul(K, e, *inv), k_scale(k_mul(K, c1, *inv), Rational(-1))};
    kp_trim(r);
    return r;
}

// The antiderivative of a/f, f monic of degree 1 or 2 over Q(theta), deg a < deg f.
std::optional<Expr> integrate_piece(Context& ctx, const RootField& K, const KPoly& a, const KPoly& f, const Expr& x) {
    if (a.empty()) return ctx.make_integer(0);
    const auto lin = [&](const Coords& shift) { return sum(ctx, {x, k_expr(ctx, K, shift)}); };
    if (f.size() == 2) return product(ctx, {k_expr(ctx, K, a[0]), call(ctx, "log", lin(f[0]))});
    // (a1 x + a0)/((x + h)^2 + delta): (a1/2) log f + k int 1/((x + h)^2 + delta), k = a0 - a1 h.
    const Coords a1 = kp_coeff(K, a, 1), a0 = kp_coeff(K, a, 0);
    const Coords h = k_scale(f[1], Rational(1, 2));
    const Coords delta = k_sub(f[0], k_mul(K, h, h));
    const Coords k = k_sub(a0, k_mul(K, a1, h));
    std::vector<Expr> terms;
    if (!k_is_zero(a1)) {
        const Expr fx = sum(ctx, {power(ctx, x, 2), product(ctx, {k_expr(ctx, K, f[1]), x}), k_expr(ctx, K, f[0])});
        terms.push_back(product(ctx, {k_expr(ctx, K, k_scale(a1, Rational(1, 2))), call(ctx, "log", fx)}));
    }
    if (!k_is_zero(k)) {
        const int s = k_sign(K, delta);
        if (s == 0) return std::nullopt;
        const Expr kk = k_expr(ctx, K, k);
        const auto linear = [&](const Coords& c1, const Coords& c0) {
            return sum(ctx, {product(ctx, {k_expr(ctx, K, c1), x}), k_expr(ctx, K, c0)});
        };
        const Coords md = k_scale(delta, Rational(-1));
        const std::optional<SplitRoot> root = k_sqrt_split(K, s > 0 ? delta : md);
        std::optional<Coords> ic;
        if (root) ic = k_inv(K, root->c);
        if (s > 0 && ic) {
            // k/sqrt(delta) atan((x + h)/sqrt(delta)), 1/sqrt(delta) = sqrt(1/s) / c
            const Expr q = sqrt_of_number(ctx, Rational(1) / root->s);
            terms.push_back(product(ctx, {q, k_expr(ctx, K, k_mul(K, k, *ic)),
                                          call(ctx, "atan", product(ctx, {q, linear(*ic, k_mul(K, *ic, h))}))}));
        } else if (s > 0) {
            const Expr inv_root = power(ctx, k_sqrt(ctx, K, delta), -1);
            terms.push_back(product(ctx, {kk, inv_root, call(ctx, "atan", product(ctx, {inv_root, lin(h)}))}));
        } else if (ic) {
            // k/(2e) (log(x + h - e) - log(x + h + e)), e = sqrt(-delta) = sqrt(s) c
            const Coords coef = k_scale(k_mul(K, k, *ic), Rational(1, 2));
            const Expr q = sqrt_of_number(ctx, Rational(1) / root->s);
            Expr lo, hi;
            if (auto rho = rational_sqrt_if_square(root->s)) {
                const Coords e = k_scale(root->c, *rho);
                lo = lin(k_sub(h, e));
                hi = lin(k_add(h, e));
            } else {
                const Expr e = product(ctx, {sqrt_of_number(ctx, root->s), k_expr(ctx, K, root->c)});
                lo = sum(ctx, {lin(h), product(ctx, {num(ctx, -1), e})});
                hi = sum(ctx, {lin(h), e});
            }
            terms.push_back(product(ctx, {q, k_expr(ctx, K, coef), call(ctx, "log", lo)}));
            terms.push_back(product(ctx, {num(ctx, -1), q, k_expr(ctx, K, coef), call(ctx, "log", hi)}));
        } else {
            const Expr e = k_sqrt(ctx, K, md);
            const Expr hx = lin(h);
            const Expr logs = sum(ctx, {call(ctx, "log", sum(ctx, {hx, product(ctx, {num(ctx, -1), e})})),
                                        product(ctx, {num(ctx, -1), call(ctx, "log", sum(ctx, {hx, e}))})});
            terms.push_back(product(ctx, {num(ctx, Rational(1, 2)), kk, power(ctx, e, -1), logs}));
        }
    }
    if (terms.empty()) return ctx.make_integer(0);
    return ctx.add(std::move(terms));
}

// The real cube root of the expression u, whose value is u_value != 0.
Expr real_cube_root(Context& ctx, const Expr& u, double u_value) {
    const Expr third = num(ctx, Rational(1, 3));
    if (u_value > 0) return power(ctx, u, third);
    return product(ctx, {num(ctx, -1), power(ctx, product(ctx, {num(ctx, -1), u}), third)});
}

struct RealRoot {
    Expr expr;
    double value = 0;
};

// The largest real root of the monic cubic x^3 + a2 x^2 + a1 x + a0 with no rational root, by
// a real cube root, Cardano's formula or the trigonometric form.
std::optional<RealRoot> cubic_real_root(Context& ctx, const std::vector<Rational>& w) {
    const Rational a2 = w[2], a1 = w[1], a0 = w[0];
    const Rational h = a2 / Rational(3);
    // x = y - h: y^3 + p y + q.
    const Rational p = a1 - a2 * a2 / Rational(3);
    const Rational q = Rational(2) * a2 * a2 * a2 / Rational(27) - a2 * a1 / Rational(3) + a0;
    const Rational disc = q * q / Rational(4) + p * p * p / Rational(27);
    RealRoot K;
    Expr y;
    double yv = 0;
    if (p.is_zero()) {
        // y^3 = -q.
        const double u = -q.to_double();
        yv = std::cbrt(u);
        y = real_cube_root(ctx, num(ctx, -q), u);
    } else if (disc.compare(Rational()) > 0) {
        // Cardano: y = U - p/(3U), U^3 = -q/2 +- sqrt(disc), the sign that keeps U away from 0.
        const Expr root = sqrt_of_number(ctx, disc);
        const double rd = std::sqrt(disc.to_double());
        const bool plus = q.compare(Rational()) <= 0;
        const double uv = -q.to_double() / 2 + (plus ? rd : -rd);
        const Expr u = sum(ctx, {num(ctx, -q / Rational(2)), plus ? root : product(ctx, {num(ctx, -1), root})});
        const Expr U = real_cube_root(ctx, u, uv);
        const double Uv = std::cbrt(uv);
        yv = Uv - p.to_double() / (3 * Uv);
        y = sum(ctx, {U, product(ctx, {num(ctx, -p / Rational(3)), power(ctx, U, -1)})});
    } else if (disc.compare(Rational()) < 0) {
        // Three real roots: y = 2 sqrt(-p/3) cos(acos((3q/(2p)) sqrt(-3/p))/3), -3/p = 1/(-p/3).
        const Rational mp3 = -p / Rational(3);
        const Rational c = Rational(3) * q / (Rational(2) * p);
        const double arg = c.to_double() * std::sqrt(-3 / p.to_double());
        if (!(arg >= -1 && arg <= 1)) return std::nullopt;
        yv = 2 * std::sqrt(mp3.to_double()) * std::cos(std::acos(arg) / 3);
        const Expr inner = product(ctx, {num(ctx, c), sqrt_of_number(ctx, Rational(1) / mp3)});
        const Expr angle = product(ctx, {num(ctx, Rational(1, 3)), call(ctx, "acos", inner)});
        y = product(ctx, {num(ctx, 2), sqrt_of_number(ctx, mp3), call(ctx, "cos", angle)});
    } else {
        return std::nullopt;  // a repeated root: not irreducible
    }
    K.expr = h.is_zero() ? y : sum(ctx, {y, num(ctx, -h)});
    K.value = yv - h.to_double();
    // A few Newton steps on the cubic itself.
    for (int i = 0; i < 3; ++i) {
        const double t = K.value;
        const double f = ((t + a2.to_double()) * t + a1.to_double()) * t + a0.to_double();
        const double fp = (3 * t + 2 * a2.to_double()) * t + a1.to_double();
        if (fp == 0 || !std::isfinite(fp)) break;
        K.value = t - f / fp;
    }
    if (!std::isfinite(K.value)) return std::nullopt;
    return K;
}

// Q(theta) = Q[t]/(w) for the monic cubic w, theta its largest real root.
std::optional<RootField> cubic_root_field(Context& ctx, const std::vector<Rational>& w) {
    std::optional<RealRoot> root = cubic_real_root(ctx, w);
    if (!root) return std::nullopt;
    RootField K;
    K.m = w;
    K.theta = root->expr;
    K.value = root->value;
    return K;
}

// The field Q(sqrt(z)) for z > 0 a root of g (irreducible, degree 2 or 3), z the largest real
// root: the minimal polynomial of sqrt(z) is the factor of g(t^2) that vanishes there.
std::optional<RootField> sqrt_of_root_field(Context& ctx, const PolyQ& g, const std::string& var) {
    const std::uint32_t d = g.total_degree();
    std::vector<Rational> c = dense_coefficients(g);
    const Rational lead = c.back();
    for (Rational& q : c) q /= lead;
    RealRoot z;
    if (d == 2) {
        const Rational disc = c[1] * c[1] / Rational(4) - c[0];
        if (disc.compare(Rational()) <= 0) return std::nullopt;
        z.expr = sum(ctx, {num(ctx, -c[1] / Rational(2)), sqrt_of_number(ctx, disc)});
        z.value = -c[1].to_double() / 2 + std::sqrt(disc.to_double());
    } else if (d == 3) {
        std::optional<RealRoot> r = cubic_real_root(ctx, c);
        if (!r) return std::nullopt;
        z = std::move(*r);
    } else {
        return std::nullopt;
    }
    if (!(z.value > 1e-12) || !std::isfinite(z.value)) return std::nullopt;
    RootField K;
    K.theta = call(ctx, "sqrt", z.expr);
    K.theta_square = z.expr;
    K.value = std::sqrt(z.value);
    std::vector<Rational> even(2 * d + 1, Rational());
    for (std::uint32_t i = 0; i <= d; ++i) even[2 * i] = c[i];
    double best = 0;
    for (const PolyQ& f : factor_polynomial(univariate_from_dense(var, even))) {
        if (f.total_degree() < 2) continue;
        std::vector<Rational> fc = dense_coefficients(f);
        double v = 0, scale = 0, t = 1;
        for (const Rational& q : fc) {
            v += q.to_double() * t;
            scale += std::fabs(q.to_double() * t);
            t *= K.value;
        }
        const double rel = std::fabs(v) / scale;
        if (!std::isfinite(rel) || (!K.m.empty() && rel >= best)) continue;
        best = rel;
        const Rational fl = fc.back();
        for (Rational& q : fc) q /= fl;
        K.m = std::move(fc);
    }
    if (K.m.empty() || best > 1e-8) return std::nullopt;
    return K;
}

// The splittings W = F * C of a monic quartic over real quadratic fields Q(sqrt(z)), F monic
// quadratic; every rational z > 0, not a square, that the resolvent cubic offers.
std::vector<std::pair<RootField, KPoly>> quartic_splittings(Context& ctx, const std::vector<Rational>& w,
                                                            const std::string& var) {
    std::vector<std::pair<RootField, KPoly>> out;
    const Rational a3 = w[3], a2 = w[2], a1 = w[1], a0 = w[0];
    const Rational h = a3 / Rational(4);
    // x = y - h: y^4 + p y^2 + q y + r.
    const Rational p = a2 - Rational(3) * a3 * a3 / Rational(8);
    const Rational q = a1 - a3 * a2 / Rational(2) + a3 * a3 * a3 / Rational(8);
    const Rational r = a0 - a3 * a1 / Rational(4) + a3 * a3 * a2 / Rational(16) -
                       Rational(3) * a3 * a3 * a3 * a3 / Rational(256);
    const auto field = [&](const Rational& z) {
        RootField K;
        K.m = {-z, Rational(0), Rational(1)};
        K.theta = sqrt_of_number(ctx, z);
        K.value = std::sqrt(z.to_double());
        return K;
    };
    // F(y) = y^2 + s y + t over Q(theta), back in x: x^2 + (2h + s) x + (h^2 + h s + t).
    const auto in_x = [&](const RootField& K, const Coords& s, const Coords& t) {
        const Coords hh = k_const(K, h);
        return KPoly{k_add(k_add(k_mul(K, hh, hh), k_mul(K, hh, s)), t), k_add(k_scale(hh, Rational(2)), s),
                     k_const(K, Rational(1))};
    };
    const auto fit = [](const Rational& z) { return z.compare(Rational()) > 0 && !rational_sqrt_if_square(z); };
    if (q.is_zero()) {
        // (y^2 + p/2)^2 - D with D = p^2/4 - r.
        const Rational D = p * p / Rational(4) - r;
        if (fit(D)) {
            RootField K = field(D);
            const Coords s = k_const(K, Rational());
            const Coords t{p / Rational(2), Rational(-1)};
            out.emplace_back(K, in_x(K, s, t));
        }
    }
    // s^2 = z a root of z^3 + 2p z^2 + (p^2 - 4r) z - q^2; t = (p + z - q/s)/2.
    const std::vector<std::string> vars{var};
    const PolyQ resolvent =
        univariate_from_dense(var, {-q * q, p * p - Rational(4) * r, Rational(2) * p, Rational(1)});
    for (const PolyQ& g : factor_polynomial(resolvent)) {
        if (g.total_degree() != 1) continue;
        const Rational z = -coefficient_of_degree(g, 0) / coefficient_of_degree(g, 1);
        if (!fit(z)) continue;
        RootField K = field(z);
        const Coords s{Rational(), Rational(1)};
        const Coords t{(p + z) / Rational(2), -q / (Rational(2) * z)};
        out.emplace_back(K, in_x(K, s, t));
    }
    if (!out.empty()) return out;
    // Otherwise s = theta = sqrt(z) for an irrational root z of the resolvent: a field of degree
    // up to 6, t = (p + theta^2 - q/theta)/2.
    for (const PolyQ& g : factor_polynomial(resolvent)) {
        if (g.total_degree() < 2) continue;
        std::optional<RootField> K = sqrt_of_root_field(ctx, g, var);
        if (!K) continue;
        Coords s(K->degree(), Rational());
        s[1] = Rational(1);
        const std::optional<Coords> inv = k_inv(*K, s);
        if (!inv) continue;
        const Coords t = k_scale(k_sub(k_add(k_const(*K, p), k_mul(*K, s, s)), k_scale(*inv, q)), Rational(1, 2));
        out.emplace_back(*K, in_x(*K, s, t));
    }
    return out;
}

std::optional<Expr> integrate_split(Context& ctx, const RootField& K, const KPoly& F, const std::vector<Rational>& t,
                                    const std::vector<Rational>& w, const std::string& var) {
    const KPoly T = kp_from(K, t), W = kp_from(K, w);
    auto [C, rem] = kp_divmod_monic(K, W, F);
    if (!rem.empty()) return std::nullopt;
    // A = T C^-1 mod F, B = (T - A C)/F.
    const KPoly Cm = kp_divmod_monic(K, C, F).second, Tm = kp_divmod_monic(K, T, F).second;
    if (Cm.empty()) return std::nullopt;
    const std::optional<KPoly> Ci = kp_inverse_mod(K, Cm, F);
    if (!Ci) return std::nullopt;
    const KPoly A = kp_divmod_monic(K, kp_mul(K, Tm, *Ci), F).second;
    auto [B, rem2] = kp_divmod_monic(K, kp_sub(K, T, kp_mul(K, A, C)), F);
    if (!rem2.empty()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    std::optional<Expr> first = integrate_piece(ctx, K, A, F, x);
    if (!first) return std::nullopt;
    // C is monic: W and F are.
    std::optional<Expr> second;
    if (C.size() == 2 || C.size() == 3) second = integrate_piece(ctx, K, B, C, x);
    if (!second) return std::nullopt;
    return sum(ctx, {*first, *second});
}

}  // namespace

std::optional<Expr> log_part_over_root_field(Context& ctx, const PolyQ& T, const PolyQ& W, const std::string& var) {
    const std::uint32_t n = W.total_degree();
    if ((n != 3 && n != 4) || T.total_degree() >= n || T.is_zero()) return std::nullopt;
    const Rational lead = W.leading_coefficient();
    std::vector<Rational> w = dense_coefficients(W), t = dense_coefficients(T);
    for (Rational& c : w) c /= lead;
    for (Rational& c : t) c /= lead;
    t.resize(n, Rational());
    if (n == 3) {
        std::optional<RootField> K = cubic_root_field(ctx, w);
        if (!K) return std::nullopt;
        const KPoly F{Coords{Rational(), Rational(-1), Rational()}, k_const(*K, Rational(1))};  // x - theta
        return integrate_split(ctx, *K, F, t, w, var);
    }
    for (const auto& [K, F] : quartic_splittings(ctx, w, var)) {
        if (std::optional<Expr> r = integrate_split(ctx, K, F, t, w, var)) return r;
    }
    return std::nullopt;
}

}  // namespace orvanel
