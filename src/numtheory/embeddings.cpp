#include "numtheory/embeddings.h"

#include <algorithm>
#include <cmath>

#include "kernel/error.h"
#include "kernel/rational.h"
#include "poly/aberth.h"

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

Embeddings field_embeddings(const NumberField& K, std::size_t precision) {
    const std::size_t n = K.n;
    std::vector<double> cd;  // highest degree first for the root finder
    for (std::size_t i = n + 1; i-- > 0;) cd.push_back(K.f[i].get_d());
    std::vector<std::complex<double>> z = polynomial_roots_numeric(cd);
    double scale = 1;
    for (const auto& r : z) scale = std::max(scale, std::abs(r));
    std::vector<std::complex<double>> real, cplx;
    for (const auto& r : z) {
        if (std::abs(r.imag()) < 1e-9 * scale)
            real.push_back({r.real(), 0.0});
        else if (r.imag() > 0)
            cplx.push_back(r);
    }
    std::sort(real.begin(), real.end(), [](auto a, auto b) { return a.real() < b.real(); });
    if (real.size() + 2 * cplx.size() != n) throw Error(kErrUnsupported, "embeddings: roots did not converge");
    Embeddings E;
    E.r1 = real.size();
    E.r2 = cplx.size();
    E.precision = precision;
    std::vector<BigFloat> c;
    for (std::size_t i = 0; i <= n; ++i) c.push_back(big(K.f[i], precision));
    const BigFloat tol = BigFloat(std::pow(2.0, -double(precision) + 8.0), precision) * BigFloat(scale + 1, precision);
    for (const auto& r : real) E.roots_d.push_back(r);
    for (const auto& r : cplx) E.roots_d.push_back(r);
    for (std::size_t j = 0; j < E.roots_d.size(); ++j) {
        ComplexBig w{BigFloat(E.roots_d[j].real(), precision), BigFloat(E.roots_d[j].imag(), precision)};
        bool settled = false;
        for (int it = 0; it < 60 && !settled; ++it) {
            ComplexBig f, df;
            horner(c, w, f, df, precision);
            const BigFloat den = df.re * df.re + df.im * df.im;
            if (den.is_zero()) throw Error(kErrUnsupported, "embeddings: roots did not converge");
            const BigFloat dre = (f.re * df.re + f.im * df.im) / den;
            const BigFloat dim = (f.im * df.re - f.re * df.im) / den;
            w.re = w.re - dre;
            if (j >= E.r1) w.im = w.im - dim;
            settled = abs(dre) <= tol && (j < E.r1 || abs(dim) <= tol);
        }
        if (!settled) throw Error(kErrUnsupported, "embeddings: roots did not converge");
        E.roots.push_back(std::move(w));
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
