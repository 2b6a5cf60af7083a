#include "numtheory/embeddings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"
#include "poly/aberth.h"
#include "poly/root_inclusion.h"

namespace orvanel::nt {

namespace {

BigFloat big(const mpq_class& q, std::size_t prec) { return BigFloat(Rational(q.get_num(), q.get_den()), prec); }

ComplexBig cmul(const ComplexBig& a, const ComplexBig& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

/// f(z) and f'(z) by Horner's rule.
void horner(const std::vector<BigFloat>& c, const ComplexBig& z, ComplexBig& f, ComplexBig& df, std::size_t prec) {
    const BigFloat zero(0, prec);
    f = {c.back(), zero};
    df = {zero, zero};
    for (std::size_t i = c.size() - 1; i-- > 0;) {
        df = cmul(df, z);
        df.re = df.re + f.re;
        df.im = df.im + f.im;
        f = cmul(f, z);
        f.re = f.re + c[i];
    }
}

}  // namespace

namespace {

/// The roots of f in double precision, r1 real ones (ascending) then one of each
/// conjugate pair with positive imaginary part: from the root finder that proves
/// each root apart from the others (real roots exactly real, pairs exactly
/// conjugate); when it reaches no proof, from Aberth's iteration, a root counting
/// as real when its imaginary part is negligible against the largest root.
std::vector<std::complex<double>> embedding_starts(const NumberField& K, std::size_t& r1) {
    const std::size_t n = K.n;
    std::vector<std::complex<double>> z;
    bool proven = false;
    {
        PolyQ f({"x"}, MonomialOrder::lex, PolyQ::kDefaultParameter);
        for (std::size_t i = 0; i <= n; ++i)
            if (K.f[i] != 0) f.add_term(Monomial({static_cast<int>(i)}), Rational(K.f[i].get_num(), K.f[i].get_den()));
        if (std::optional<std::vector<std::complex<double>>> roots = isolated_roots(f)) {
            z = std::move(*roots);
            proven = z.size() == n;
        }
    }
    if (!proven) {
        std::vector<double> cd;  // highest degree first for the root finder
        for (std::size_t i = n + 1; i-- > 0;) cd.push_back(K.f[i].get_d());
        z = polynomial_roots_numeric(cd);
    }
    double scale = 1;
    for (const auto& r : z) scale = std::max(scale, std::abs(r));
    std::vector<std::complex<double>> real, cplx;
    for (const auto& r : z) {
        if (proven ? r.imag() == 0 : std::abs(r.imag()) < 1e-9 * scale)
            real.push_back({r.real(), 0.0});
        else if (r.imag() > 0)
            cplx.push_back(r);
    }
    std::sort(real.begin(), real.end(), [](auto a, auto b) { return a.real() < b.real(); });
    if (real.size() + 2 * cplx.size() != n) throw Error(kErrUnsupported, "embeddings: roots did not converge");
    r1 = real.size();
    real.insert(real.end(), cplx.begin(), cplx.end());
    return real;
}

/// Bits that rounding in f(z) costs a Newton step at the root z: the sum of
/// |c_i| |z|^i against |z f'(z)|, evaluated in double.
std::size_t newton_guard_bits(const NumberField& K, std::complex<double> z) {
    double bound = 0, az = std::abs(z), p = 1;
    std::complex<double> df = 0;
    for (std::size_t i = 0; i <= K.n; ++i, p *= az) bound += std::abs(K.f[i].get_d()) * p;
    for (std::size_t i = K.n; i >= 1; --i) df = df * z + double(i) * K.f[i].get_d();
    const double den = std::abs(df) * std::max(1.0, az);
    const double ratio = den > 0 && std::isfinite(bound) ? bound / den : 1e300;
    return 16 + static_cast<std::size_t>(std::max(0.0, std::ceil(std::log2(std::max(1.0, ratio)))));
}

}  // namespace

Embeddings field_embeddings(const NumberField& K, std::size_t precision) {
    Embeddings E;
    E.roots_d = embedding_starts(K, E.r1);
    E.r2 = E.roots_d.size() - E.r1;
    E.precision = precision;
    for (std::size_t j = 0; j < E.roots_d.size(); ++j) {
        // Newton's method at a working precision wide enough that the rounding in
        // f(z) stays below the accuracy asked for, then rounded to `precision`.
        const std::size_t work = precision + std::min<std::size_t>(newton_guard_bits(K, E.roots_d[j]), 4 * precision + 64);
        std::vector<BigFloat> c;
        for (std::size_t i = 0; i <= K.n; ++i) c.push_back(big(K.f[i], work));
        ComplexBig w{BigFloat(E.roots_d[j].real(), work), BigFloat(E.roots_d[j].imag(), work)};
        BigFloat tol(work);  // 2^-(precision + 4) max(1, |z|)
        mpfr_set_ui_2exp(tol.mpfr_value(), 1, -static_cast<mpfr_exp_t>(precision) - 4, MPFR_RNDN);
        tol = tol * BigFloat(std::max(1.0, std::abs(E.roots_d[j])), work);
        bool settled = false;
        for (int it = 0; it < 60 && !settled; ++it) {
            check_wall_clock();
            ComplexBig f, df;
            horner(c, w, f, df, work);
            const BigFloat den = df.re * df.re + df.im * df.im;
            if (den.is_zero()) throw Error(kErrUnsupported, "embeddings: roots did not converge");
            const BigFloat dre = (f.re * df.re + f.im * df.im) / den;
            const BigFloat dim = (f.im * df.re - f.re * df.im) / den;
            w.re = w.re - dre;
            if (j >= E.r1) w.im = w.im - dim;
            settled = abs(dre) <= tol && (j < E.r1 || abs(dim) <= tol);
        }
        if (!settled) throw Error(kErrUnsupported, "embeddings: roots did not converge");
        E.roots.push_back({BigFloat(precision), BigFloat(precision)});
        mpfr_set(E.roots.back().re.mpfr_value(), w.re.mpfr_value(), MPFR_RNDN);
        mpfr_set(E.roots.back().im.mpfr_value(), w.im.mpfr_value(), MPFR_RNDN);
    }
    return E;
}

ComplexBig Embeddings::evaluate(const QVec& v, std::size_t j) const {
    const ComplexBig& z = roots[j];
    ComplexBig s{BigFloat(0, precision), BigFloat(0, precision)};
    for (std::size_t i = v.size(); i-- > 0;) {
        s = cmul(s, z);
        if (v[i] != 0) s.re = s.re + big(v[i], precision);
    }
    return s;
}

std::complex<double> Embeddings::evaluate_d(const QVec& v, std::size_t j) const {
    std::complex<double> s = 0;
    for (std::size_t i = v.size(); i-- > 0;) s = s * roots_d[j] + v[i].get_d();
    return s;
}

std::vector<BigFloat> Embeddings::log_vector(const QVec& v) const {
    std::vector<BigFloat> out;
    for (std::size_t j = 0; j < roots.size(); ++j) {
        const ComplexBig s = evaluate(v, j);
        const BigFloat l = log(s.re * s.re + s.im * s.im);  // 2 log|s|
        out.push_back(j < r1 ? l / BigFloat(2, precision) : l);
    }
    return out;
}

std::vector<double> Embeddings::log_vector_d(const QVec& v) const {
    std::vector<double> out;
    for (std::size_t j = 0; j < roots_d.size(); ++j) {
        const double l = std::log(std::abs(evaluate_d(v, j)));
        out.push_back(j < r1 ? l : 2 * l);
    }
    return out;
}

}  // namespace orvanel::nt
