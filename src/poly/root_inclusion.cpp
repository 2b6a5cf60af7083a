#include "poly/root_inclusion.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using Cd = std::complex<double>;

constexpr double kRoundoff = 0x1p-53;
constexpr int kDoubleSweeps = 150;
constexpr int kMpSweeps = 60;
constexpr int kMaxMpSweeps = 3000;
constexpr mpfr_prec_t kFirstBits = 128;
constexpr mpfr_prec_t kMaxBits = 8192;
// Moduli of roots (log2) that the double copies and the printed answer can carry.
constexpr double kRangeLog2 = 900.0;
// A root is accepted when its disk's radius is at most 2^kTargetLog2 times its modulus.
constexpr double kTargetLog2 = -48.0;
// Pairs closer than this, relative to their moduli, take their difference from MPFR.
constexpr double kCloseRatio = 0x1p-20;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool finite_complex(Cd z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// |z| without the cost of hypot where the squares neither overflow nor underflow.
double modulus_of(Cd z) {
    const double n2 = z.real() * z.real() + z.imag() * z.imag();
    return n2 > 0x1p-1000 && n2 < 0x1p1000 ? std::sqrt(n2) : std::hypot(z.real(), z.imag());
}

// log2(2^a + 2^b).
double log2_sum(double a, double b) {
    if (a < b) std::swap(a, b);
    if (b == -kInfinity) return a;
    return a + std::log2(1.0 + std::exp2(b - a));
}

// One term of a polynomial: mant * 2^exp (0.5 <= |mant| < 1) at `degree`.
struct ScaledTerm {
    std::uint32_t degree;
    double mant;
    std::int64_t exp;
};

// v * 2^e, and t * 2^e the sum of the moduli of the terms that made v.
struct ScaledValue {
    Cd v;
    double t;
    std::int64_t e;
};

ScaledTerm scaled_term(const mpz_class& num, const mpz_class& den, std::uint32_t degree) {
    long en = 0, ed = 0;
    const double mn = mpz_get_d_2exp(&en, num.get_mpz_t());
    const double md = mpz_get_d_2exp(&ed, den.get_mpz_t());
    int k = 0;
    const double m = std::frexp(mn / md, &k);
    return {degree, m, static_cast<std::int64_t>(en) - ed + k};
}

// Keeps t in [2^-300, 2^300] by moving powers of two into the exponent.
inline void rescale(ScaledValue& r) {
    if (r.t >= 0x1p-300 && r.t <= 0x1p300) return;
    if (!(r.t > 0.0) || !std::isfinite(r.t)) return;
    int k = 0;
    std::frexp(r.t, &k);
    r.v = Cd(std::ldexp(r.v.real(), -k), std::ldexp(r.v.imag(), -k));
    r.t = std::ldexp(r.t, -k);
    r.e += k;
}

// a * b, both scaled.
ScaledValue scaled_product(const ScaledValue& a, const ScaledValue& b) {
    const double re = a.v.real() * b.v.real() - a.v.imag() * b.v.imag();
    const double im = a.v.real() * b.v.imag() + a.v.imag() * b.v.real();
    ScaledValue r{Cd(re, im), a.t * b.t, a.e + b.e};
    rescale(r);
    return r;
}

// z^g (with |z|^g as its t) by binary powering.
ScaledValue scaled_power(const ScaledValue& z, std::uint32_t g) {
    ScaledValue result{Cd(1.0, 0.0), 1.0, 0}, base = z;
    for (;;) {
        if (g & 1) result = scaled_product(result, base);
        g >>= 1;
        if (!g) return result;
        base = scaled_product(base, base);
    }
}

// Horner's rule over the terms (decreasing degrees) at z, the exponent kept apart so that no
// power or coefficient overflows; gaps between degrees go through powers.
ScaledValue evaluate_scaled(const std::vector<ScaledTerm>& terms, Cd z) {
    const double big = std::max(std::fabs(z.real()), std::fabs(z.imag()));
    int ez = 0;
    Cd zn = z;
    if (big > 0.0 && std::isfinite(big)) {
        std::frexp(big, &ez);
        zn = Cd(std::ldexp(z.real(), -ez), std::ldexp(z.imag(), -ez));
    }
    const ScaledValue zs{zn, modulus_of(zn), ez};
    ScaledValue r{Cd(terms[0].mant, 0.0), std::fabs(terms[0].mant), terms[0].exp};
    auto times_z = [&](std::uint32_t count) {
        if (count > 3) {
            r = scaled_product(r, scaled_power(zs, count));
            return;
        }
        for (std::uint32_t s = 0; s < count; ++s) r = scaled_product(r, zs);
    };
    for (std::size_t k = 1; k < terms.size(); ++k) {
        times_z(terms[k - 1].degree - terms[k].degree);
        std::int64_t d = terms[k].exp - r.e;
        if (d > 600) {  // the new coefficient dwarfs the value so far
            const int drop = static_cast<int>(std::min<std::int64_t>(d, 4000));
            r.v = Cd(std::ldexp(r.v.real(), -drop), std::ldexp(r.v.imag(), -drop));
            r.t = std::ldexp(r.t, -drop);
            r.e += drop;
            d = terms[k].exp - r.e;
        }
        const int shift = static_cast<int>(std::max<std::int64_t>(d, -4000));
        r.v += std::ldexp(terms[k].mant, shift);
        r.t += std::ldexp(std::fabs(terms[k].mant), shift);
        rescale(r);
    }
    times_z(terms.back().degree);
    return r;
}

// p and p' as scaled terms, decreasing degrees; the leading coefficient's log2 modulus.
struct DoublePoly {
    std::vector<ScaledTerm> p, dp;
    std::uint32_t degree = 0;
    double log2_lead = 0.0;
};

// Sum over j != i of 1 / (z_i - z_j) in double.
Cd pair_sum_double(const std::vector<Cd>& z, std::size_t i) {
    double sr = 0.0, si = 0.0;
    const double xr = z[i].real(), xi = z[i].imag();
    for (std::size_t j = 0; j < z.size(); ++j) {
        if (j == i) continue;
        const double dr = xr - z[j].real(), di = xi - z[j].imag();
        const double n2 = dr * dr + di * di;
        if (n2 > 0x1p-1000 && n2 < 0x1p1000) {
            const double inv = 1.0 / n2;
            sr += dr * inv;
            si -= di * inv;
        } else if (dr != 0.0 || di != 0.0) {
            const Cd q = 1.0 / Cd(dr, di);
            sr += q.real();
            si += q.imag();
        }
    }
    return {sr, si};
}

// Starting values on the circles of the Newton polygon of the coefficient moduli: each edge
// from degree k1 to k2 gives k2 - k1 points on the circle of radius
// (|a_k1| / |a_k2|)^(1/(k2 - k1)), at angles offset from any symmetry of the polynomial.
// Empty when a circle lies outside the range of doubles.
std::optional<std::vector<Cd>> newton_polygon_start(const DoublePoly& f) {
    struct Point {
        double x, y;
    };
    std::vector<Point> hull;
    for (auto it = f.p.rbegin(); it != f.p.rend(); ++it) {  // increasing degree
        const Point q{static_cast<double>(it->degree), std::log2(std::fabs(it->mant)) + static_cast<double>(it->exp)};
        while (hull.size() >= 2) {
            const Point& o = hull[hull.size() - 2];
            const Point& a = hull.back();
            if ((a.x - o.x) * (q.y - o.y) - (a.y - o.y) * (q.x - o.x) < 0.0) break;
            hull.pop_back();
        }
        hull.push_back(q);
    }
    std::vector<Cd> z;
    z.reserve(f.degree);
    constexpr double kTwoPi = 6.283185307179586;
    for (std::size_t e = 1; e < hull.size(); ++e) {
        const double count = hull[e].x - hull[e - 1].x;
        const double log2_radius = (hull[e - 1].y - hull[e].y) / count;
        if (!(std::fabs(log2_radius) < kRangeLog2)) return std::nullopt;
        const double radius = std::exp2(log2_radius);
        const double offset = 0.7 + 1.9 * static_cast<double>(e);
        const auto n = static_cast<std::uint32_t>(count);
        for (std::uint32_t j = 0; j < n; ++j) z.push_back(std::polar(radius, (kTwoPi * j + offset) / count));
    }
    return z;
}

// Aberth-Ehrlich sweeps in double, each root updated in place, until every correction is at
// the level of rounding or the sweeps run out.
void aberth_double(const DoublePoly& f, std::vector<Cd>& z) {
    const std::size_t m = z.size();
    std::vector<char> active(m, 1);
    const double noise = 8.0 * (f.degree + 2) * kRoundoff;
    for (int sweep = 0; sweep < kDoubleSweeps; ++sweep) {
        check_wall_clock();
        bool any = false;
        for (std::size_t i = 0; i < m; ++i) {
            if (!active[i]) continue;
            any = true;
            const ScaledValue P = evaluate_scaled(f.p, z[i]);
            if (modulus_of(P.v) <= noise * P.t) {
                active[i] = 0;
                continue;
            }
            const ScaledValue D = evaluate_scaled(f.dp, z[i]);
            const int shift = static_cast<int>(std::clamp<std::int64_t>(P.e - D.e, -4000, 4000));
            Cd N = P.v / D.v;
            N = Cd(std::ldexp(N.real(), shift), std::ldexp(N.imag(), shift));
            const Cd S = pair_sum_double(z, i);
            Cd w = N / (1.0 - N * S);
            if (!finite_complex(w)) w = N;
            if (!finite_complex(w) || !finite_complex(z[i] - w)) {
                active[i] = 0;
                continue;
            }
            z[i] -= w;
            if (modulus_of(w) <= 0x1p-50 * modulus_of(z[i])) active[i] = 0;
        }
        if (!any) break;
    }
}

// A complex number with MPFR parts.
struct MpComplex {
    explicit MpComplex(mpfr_prec_t bits) {
        mpfr_init2(re, bits);
        mpfr_init2(im, bits);
        mpfr_set_zero(re, 1);
        mpfr_set_zero(im, 1);
    }
    ~MpComplex() {
        mpfr_clear(re);
        mpfr_clear(im);
    }
    MpComplex(const MpComplex&) = delete;
    MpComplex& operator=(const MpComplex&) = delete;
    void raise(mpfr_prec_t bits) {
        mpfr_prec_round(re, bits, MPFR_RNDN);
        mpfr_prec_round(im, bits, MPFR_RNDN);
    }
    void set(Cd z) {
        mpfr_set_d(re, z.real(), MPFR_RNDN);
        mpfr_set_d(im, z.imag(), MPFR_RNDN);
    }
    Cd to_double() const { return {mpfr_get_d(re, MPFR_RNDN), mpfr_get_d(im, MPFR_RNDN)}; }
    bool finite() const { return mpfr_number_p(re) && mpfr_number_p(im); }
    bool zero() const { return mpfr_zero_p(re) && mpfr_zero_p(im); }
    // Binary exponent of the larger part; very negative for 0.
    mpfr_exp_t magnitude() const {
        mpfr_exp_t e = std::numeric_limits<mpfr_exp_t>::min() / 2;
        if (!mpfr_zero_p(re)) e = std::max(e, mpfr_get_exp(re));
        if (!mpfr_zero_p(im)) e = std::max(e, mpfr_get_exp(im));
        return e;
    }
    mpfr_t re, im;
};

// Working storage of the MPFR stage at one precision.
class MpWork {
public:
    explicit MpWork(mpfr_prec_t bits) : t1_(bits), t2_(bits), base_(bits), power_(bits) {
        mpfr_init2(den_, bits);
    }
    ~MpWork() { mpfr_clear(den_); }
    MpWork(const MpWork&) = delete;
    MpWork& operator=(const MpWork&) = delete;

    // out = a * b; out may be a or b.
    void mul(MpComplex& out, const MpComplex& a, const MpComplex& b) {
        mpfr_fmms(t1_.re, a.re, b.re, a.im, b.im, MPFR_RNDN);
        mpfr_fmma(t1_.im, a.re, b.im, a.im, b.re, MPFR_RNDN);
        mpfr_swap(out.re, t1_.re);
        mpfr_swap(out.im, t1_.im);
    }
    // out = a / b; out may be a or b; non-finite parts for b = 0.
    void div(MpComplex& out, const MpComplex& a, const MpComplex& b) {
        mpfr_fmma(den_, b.re, b.re, b.im, b.im, MPFR_RNDN);
        mpfr_fmma(t2_.re, a.re, b.re, a.im, b.im, MPFR_RNDN);
        mpfr_fmms(t2_.im, a.im, b.re, a.re, b.im, MPFR_RNDN);
        mpfr_div(t2_.re, t2_.re, den_, MPFR_RNDN);
        mpfr_div(t2_.im, t2_.im, den_, MPFR_RNDN);
        mpfr_swap(out.re, t2_.re);
        mpfr_swap(out.im, t2_.im);
    }
    // v = v * z^count (binary powering for gaps).
    void times_power(MpComplex& v, const MpComplex& z, std::uint32_t count) {
        if (count == 0) return;
        if (count <= 2) {
            for (std::uint32_t s = 0; s < count; ++s) mul(v, v, z);
            return;
        }
        mpfr_set(base_.re, z.re, MPFR_RNDN);
        mpfr_set(base_.im, z.im, MPFR_RNDN);
        bool first = true;
        for (std::uint32_t g = count;;) {
            if (g & 1) {
                if (first) {
                    mpfr_set(power_.re, base_.re, MPFR_RNDN);
                    mpfr_set(power_.im, base_.im, MPFR_RNDN);
                    first = false;
                } else {
                    mul(power_, power_, base_);
                }
            }
            g >>= 1;
            if (!g) break;
            mul(base_, base_, base_);
        }
        mul(v, v, power_);
    }

private:
    MpComplex t1_, t2_, base_, power_;
    mpfr_t den_;
};

// Coefficients (decreasing degrees) rounded to one precision.
class MpTerms {
public:
    MpTerms(const std::vector<std::pair<std::uint32_t, Rational>>& terms, mpfr_prec_t bits) {
        values_.reserve(terms.size());
        for (const auto& [degree, q] : terms) {
            auto c = std::make_unique<MpComplex>(bits);
            mpfr_set_z(c->re, q.num().get_mpz_t(), MPFR_RNDN);
            mpfr_div_z(c->re, c->re, q.den().get_mpz_t(), MPFR_RNDN);
            degrees_.push_back(degree);
            values_.push_back(std::move(c));
        }
    }
    // out = p(z) by Horner's rule with powers for the gaps.
    void evaluate(const MpComplex& z, MpComplex& out, MpWork& w) const {
        mpfr_set(out.re, values_[0]->re, MPFR_RNDN);
        mpfr_set_zero(out.im, 1);
        for (std::size_t k = 1; k < values_.size(); ++k) {
            w.times_power(out, z, degrees_[k - 1] - degrees_[k]);
            mpfr_add(out.re, out.re, values_[k]->re, MPFR_RNDN);
        }
        w.times_power(out, z, degrees_.back());
    }

private:
    std::vector<std::uint32_t> degrees_;
    std::vector<std::unique_ptr<MpComplex>> values_;
};

// The polynomial in both forms, for the MPFR stage.
struct RootProblem {
    DoublePoly dbl;
    std::vector<std::pair<std::uint32_t, Rational>> p, dp;  // decreasing degrees
    bool even = true, odd = true;                            // all exponents even / all odd
};

// The approximations of the MPFR stage: MPFR values and their double copies.
class MpRoots {
public:
    MpRoots(const std::vector<Cd>& start, mpfr_prec_t bits) : bits_(bits), zd_(start), diff_(bits) {
        for (const Cd& c : start) {
            z_.push_back(std::make_unique<MpComplex>(bits));
            z_.back()->set(c);
        }
    }
    void raise(mpfr_prec_t bits) {
        bits_ = bits;
        for (auto& z : z_) z->raise(bits);
        diff_.raise(bits);
    }
    std::size_t size() const { return zd_.size(); }
    mpfr_prec_t bits() const { return bits_; }
    MpComplex& at(std::size_t i) { return *z_[i]; }
    const std::vector<Cd>& doubles() const { return zd_; }
    // Working number at the roots' precision, free between calls.
    MpComplex& scratch() { return diff_; }
    void refresh(std::size_t i) { zd_[i] = z_[i]->to_double(); }

    // z_i - z_j in double, with a bound eps on its relative error (infinite when the pair
    // cannot be told apart).
    Cd gap(std::size_t i, std::size_t j, double& eps) { return gap_from(*z_[i], zd_[i], j, eps); }
    // c - z_j likewise, cd the double value of c.
    Cd gap_from(const MpComplex& c, Cd cd, std::size_t j, double& eps) {
        const Cd d = cd - zd_[j];
        const double a = modulus_of(d), s = modulus_of(cd) + modulus_of(zd_[j]);
        if (a > kCloseRatio * s) {
            eps = 4.0 * kRoundoff * s / a;
            return d;
        }
        mpfr_sub(diff_.re, c.re, z_[j]->re, MPFR_RNDN);
        mpfr_sub(diff_.im, c.im, z_[j]->im, MPFR_RNDN);
        const Cd e = diff_.to_double();
        eps = modulus_of(e) > 0x1p-1000 ? 8.0 * kRoundoff : kInfinity;
        return e;
    }
    // True when the disk D(c, r) meets no disk of the roots but root skip's.
    bool apart(const MpComplex& c, double r, std::size_t skip, const std::vector<double>& radii) {
        const Cd cd = c.to_double();
        double eps = 0.0;
        const double size = modulus_of(cd);
        for (std::size_t j = 0; j < zd_.size(); ++j) {
            if (j == skip) continue;
            // far apart in one coordinate: no need for the exact test
            const double reach = 2.0 * (r + radii[j]) + 16.0 * kRoundoff * (size + std::fabs(zd_[j].real()) + std::fabs(zd_[j].imag()));
            if (std::fabs(cd.real() - zd_[j].real()) > reach || std::fabs(cd.imag() - zd_[j].imag()) > reach) continue;
            const double a = modulus_of(gap_from(c, cd, j, eps));
            if (!(a * (1.0 - eps) > (r + radii[j]) * (1.0 + 4.0 * kRoundoff))) return false;
        }
        return true;
    }
    // Disk i meets no other disk and is narrow enough to accept its root.
    bool accepted(std::size_t i, const std::vector<double>& radii) {
        return radii[i] <= std::exp2(kTargetLog2) * modulus_of(zd_[i]) && apart(*z_[i], radii[i], i, radii);
    }

private:
    mpfr_prec_t bits_;
    std::vector<std::unique_ptr<MpComplex>> z_;
    std::vector<Cd> zd_;
    MpComplex diff_;
};

// Aberth-Ehrlich sweeps at the roots' precision over the active roots, in place, until every
// active correction is below the precision or the sweeps run out. The pair sums are formed in
// double from differences accurate to double: they only scale the correction.
void aberth_mp(const MpTerms& p, const MpTerms& dp, MpRoots& roots, std::vector<char> active) {
    const mpfr_prec_t bits = roots.bits();
    MpWork work(bits);
    MpComplex value(bits), slope(bits), ratio(bits), sum(bits), correction(bits);
    const std::size_t m = roots.size();
    // kMpSweeps full sweeps' worth of root updates: a few roots still moving (a tight cluster,
    // which Aberth's steps approach by a constant factor at a time) get many more sweeps.
    std::size_t updates = static_cast<std::size_t>(kMpSweeps) * m;
    for (int sweep = 0; sweep < kMaxMpSweeps && updates > 0; ++sweep) {
        check_wall_clock();
        bool any = false;
        for (std::size_t i = 0; i < m; ++i) {
            if (!active[i]) continue;
            check_wall_clock();
            any = true;
            if (updates > 0) --updates;
            MpComplex& z = roots.at(i);
            p.evaluate(z, value, work);
            if (value.zero()) {
                active[i] = 0;
                continue;
            }
            dp.evaluate(z, slope, work);
            work.div(ratio, value, slope);
            double sr = 0.0, si = 0.0, eps = 0.0;
            for (std::size_t j = 0; j < m; ++j) {
                if (j == i) continue;
                const Cd d = roots.gap(i, j, eps);
                const double n2 = d.real() * d.real() + d.imag() * d.imag();
                if (n2 > 0x1p-1000 && n2 < 0x1p1000) {
                    sr += d.real() / n2;
                    si -= d.imag() / n2;
                } else if (d != Cd(0.0, 0.0)) {
                    const Cd q = 1.0 / d;
                    sr += q.real();
                    si += q.imag();
                }
            }
            // correction = ratio / (1 - ratio * sum)
            sum.set(Cd(sr, si));
            work.mul(sum, ratio, sum);
            mpfr_ui_sub(sum.re, 1, sum.re, MPFR_RNDN);
            mpfr_neg(sum.im, sum.im, MPFR_RNDN);
            work.div(correction, ratio, sum);
            if (!correction.finite()) {
                mpfr_set(correction.re, ratio.re, MPFR_RNDN);
                mpfr_set(correction.im, ratio.im, MPFR_RNDN);
            }
            if (!correction.finite()) {
                active[i] = 0;
                continue;
            }
            mpfr_sub(z.re, z.re, correction.re, MPFR_RNDN);
            mpfr_sub(z.im, z.im, correction.im, MPFR_RNDN);
            roots.refresh(i);
            if (correction.zero() || correction.magnitude() < z.magnitude() - (bits - 6)) active[i] = 0;
        }
        if (!any) break;
    }
}

// log2 |z| of an MPFR complex number; -infinity for 0.
double log2_modulus(const MpComplex& z) {
    mpfr_t h;
    mpfr_init2(h, 64);
    mpfr_hypot(h, z.re, z.im, MPFR_RNDU);
    double out = -kInfinity;
    if (!mpfr_zero_p(h)) {
        long e = 0;
        const double mant = mpfr_get_d_2exp(&e, h, MPFR_RNDU);
        out = std::log2(mant) + static_cast<double>(e);
    }
    mpfr_clear(h);
    return out;
}

// Disk radii m |p(z_i)| / |a_m prod (z_i - z_j)|, with |p(z_i)| enlarged by the error bound of
// its evaluation at the roots' precision and the product shrunk by the error of its factors.
std::vector<double> inclusion_radii(const RootProblem& f, const MpTerms& p, MpRoots& roots) {
    const std::size_t m = roots.size();
    const mpfr_prec_t bits = roots.bits();
    MpWork work(bits);
    MpComplex value(bits);
    // Rounding of the coefficients, the powers and Horner's steps, counted generously.
    const double operations = 2.0 * f.dbl.degree + 2.0 * static_cast<double>(f.p.size()) + 8.0;
    const double log2_error_scale = std::log2(2.02 * operations) - static_cast<double>(bits);
    std::vector<double> radii(m, kInfinity);
    for (std::size_t i = 0; i < m; ++i) {
        check_wall_clock();
        p.evaluate(roots.at(i), value, work);
        const ScaledValue bound = evaluate_scaled(f.dbl.p, roots.doubles()[i]);
        const double log2_t = std::log2(bound.t) + static_cast<double>(bound.e);
        const double log2_value = log2_sum(log2_modulus(value), log2_error_scale + log2_t);
        // prod |z_i - z_j| as product * 2^exponent, the mantissas in [0.5, 1)
        double product = 1.0, eps_sum = 0.0, eps = 0.0;
        std::int64_t exponent = 0;
        for (std::size_t j = 0; j < m; ++j) {
            if (j == i) continue;
            const Cd d = roots.gap(i, j, eps);
            eps_sum += eps;
            int k = 0;
            product *= std::frexp(modulus_of(d), &k);
            exponent += k;
            if (product < 0x1p-500) {
                product = std::frexp(product, &k);
                exponent += k;
            }
        }
        const double log2_product = std::log2(product) + static_cast<double>(exponent);
        eps_sum += 4.0 * static_cast<double>(m) * kRoundoff;  // rounding of the product
        if (!(eps_sum < 0.5)) continue;
        const double log2_radius = std::log2(static_cast<double>(m)) + log2_value - f.dbl.log2_lead - log2_product -
                                   std::log2(1.0 - eps_sum) + 0.01;
        // A radius below the normal doubles would round towards 0 and prove too much: a
        // larger disk still holds the root, so the radius is at least 2^-1020.
        if (log2_radius < 1000.0) radii[i] = std::exp2(std::max(log2_radius, -1020.0));
    }
    return radii;
}

// Accepted roots, or empty when some disk is too wide or meets another, or when a disk meets
// the real axis without proving its root real (undecided[i] set: the next precision decides,
// so that an imaginary part left non-zero always means a root off the axis). Real roots proven
// real lose their imaginary part; for even or odd f, roots proven on the imaginary axis lose
// their real part; conjugate pairs are made exact.
std::optional<std::vector<Cd>> accepted_roots(const RootProblem& f, MpRoots& roots, const std::vector<double>& radii,
                                              std::vector<char>& undecided) {
    const std::vector<Cd> zd = roots.doubles();
    const std::size_t m = zd.size();
    std::vector<Cd> out(zd);
    std::vector<char> real(m, 0);
    undecided.assign(m, 0);
    MpComplex center(roots.bits());
    bool all = true;
    for (std::size_t i = 0; i < m && all; ++i) {
        if (!roots.accepted(i, radii)) all = false;
    }
    if (!all) return std::nullopt;
    for (std::size_t i = 0; i < m; ++i) {
        // The conjugate of the root in D_i is a root in the mirrored disk; when a disk around
        // both meets no other disk, the two roots are one: the root is real.
        const double wide = (std::fabs(zd[i].imag()) + radii[i]) * (1.0 + 4.0 * kRoundoff);
        if (std::fabs(zd[i].imag()) <= radii[i] * (1.0 + 4.0 * kRoundoff)) {
            mpfr_set(center.re, roots.at(i).re, MPFR_RNDN);
            mpfr_set_zero(center.im, 1);
            if (roots.apart(center, wide, i, radii)) {
                out[i] = Cd(zd[i].real(), 0.0);
                real[i] = 1;
                continue;
            }
            undecided[i] = 1;
            all = false;
            continue;
        }
        // For p(-x) = +-p(x), -conj(root) is a root too: the same argument on the imaginary axis.
        const double tall = (std::fabs(zd[i].real()) + radii[i]) * (1.0 + 4.0 * kRoundoff);
        if ((f.even || f.odd) && std::fabs(zd[i].real()) <= radii[i]) {
            mpfr_set_zero(center.re, 1);
            mpfr_set(center.im, roots.at(i).im, MPFR_RNDN);
            if (roots.apart(center, tall, i, radii)) out[i] = Cd(0.0, zd[i].imag());
        }
    }
    if (!all) return std::nullopt;
    // Each root below the real axis takes the conjugate of its partner above it.
    for (std::size_t i = 0; i < m; ++i) {
        if (real[i] || out[i].imag() >= 0.0) continue;
        const Cd mirror = std::conj(out[i]);
        std::size_t best = m;
        double best_distance = kInfinity;
        for (std::size_t j = 0; j < m; ++j) {
            if (real[j] || out[j].imag() <= 0.0) continue;
            const double d = modulus_of(out[j] - mirror);
            if (d < best_distance) best_distance = d, best = j;
        }
        if (best < m && best_distance <= radii[i] + radii[best]) out[i] = std::conj(out[best]);
    }
    return out;
}

// Aberth's iteration keeps a pair of conjugate approximations conjugate, so a pair that closes
// in on two real roots nearer than its distance from the axis never reaches them: the pair
// draws together across the axis, its gap shrinking from one precision to the next, and no
// disk separates. Each such pair (both still active, one above and one below the axis, close
// against their size) is turned about its midpoint to a slanted pair,
// which the next sweeps can take apart.
void unmirror_close_pairs(MpRoots& roots, const std::vector<char>& active) {
    const std::vector<Cd> zd = roots.doubles();
    const std::size_t m = zd.size();
    MpComplex& mid = roots.scratch();
    std::vector<char> moved(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
        if (!active[i] || moved[i] || !(zd[i].imag() > 0.0)) continue;
        for (std::size_t j = 0; j < m; ++j) {
            if (j == i || !active[j] || moved[j] || !(zd[j].imag() < 0.0)) continue;
            if (zd[i].imag() - zd[j].imag() > 0x1p-30 * modulus_of(zd[i]) ||
                std::fabs(zd[i].real() - zd[j].real()) > 0x1p-30 * modulus_of(zd[i]))
                continue;
            double eps = 0.0;
            const double h = modulus_of(roots.gap(i, j, eps)) / 2.0;
            if (!(eps < 0.5) || !(h > 0.0)) continue;
            // mid = (z_i + z_j) / 2 and half the gap h: z_i = mid + h (0.8 + 0.6 i),
            // z_j = mid - h (0.8 + 0.6 i)
            MpComplex& a = roots.at(i);
            MpComplex& b = roots.at(j);
            mpfr_add(mid.re, a.re, b.re, MPFR_RNDN);
            mpfr_div_2ui(mid.re, mid.re, 1, MPFR_RNDN);
            mpfr_add(mid.im, a.im, b.im, MPFR_RNDN);
            mpfr_div_2ui(mid.im, mid.im, 1, MPFR_RNDN);
            mpfr_set_d(a.im, 0.6 * h, MPFR_RNDN);
            mpfr_set_d(a.re, 0.8 * h, MPFR_RNDN);
            mpfr_sub(b.re, mid.re, a.re, MPFR_RNDN);
            mpfr_sub(b.im, mid.im, a.im, MPFR_RNDN);
            mpfr_add(a.re, mid.re, a.re, MPFR_RNDN);
            mpfr_add(a.im, mid.im, a.im, MPFR_RNDN);
            roots.refresh(i);
            roots.refresh(j);
            moved[i] = moved[j] = 1;
            break;
        }
    }
}

RootProblem root_problem(const PolyQ& g, std::uint32_t degree) {
    RootProblem f;
    for (const auto& t : g.terms()) {
        const auto k = static_cast<std::uint32_t>(t.exponents.get(0));
        f.p.emplace_back(k, t.coefficient);
        if (k > 0) f.dp.emplace_back(k - 1, t.coefficient * Rational(static_cast<std::int32_t>(k)));
        (k % 2 == 0 ? f.odd : f.even) = false;
    }
    auto by_degree = [](const auto& a, const auto& b) { return a.first > b.first; };
    std::sort(f.p.begin(), f.p.end(), by_degree);
    std::sort(f.dp.begin(), f.dp.end(), by_degree);
    f.dbl.degree = degree;
    for (const auto& [k, q] : f.p) f.dbl.p.push_back(scaled_term(q.num(), q.den(), k));
    for (const auto& [k, q] : f.dp) f.dbl.dp.push_back(scaled_term(q.num(), q.den(), k));
    f.dbl.log2_lead = std::log2(std::fabs(f.dbl.p[0].mant)) + static_cast<double>(f.dbl.p[0].exp);
    return f;
}

}  // namespace

std::pair<PolyQ, std::uint32_t> strip_zero_roots(const PolyQ& f) {
    std::uint32_t k = std::numeric_limits<std::uint32_t>::max();
    for (const auto& t : f.terms()) k = std::min(k, static_cast<std::uint32_t>(t.exponents.get(0)));
    if (f.terms().empty() || k == 0) return {f, 0};
    PolyQ g(f.variables(), f.order_code(), f.parameter());
    for (const auto& t : f.terms()) {
        Monomial m = t.exponents;
        m.set(0, m.get(0) - static_cast<int>(k));
        g.add_term(std::move(m), t.coefficient);
    }
    return {std::move(g), k};
}

std::optional<std::vector<std::complex<double>>> isolated_roots(const PolyQ& g) {
    std::uint32_t degree = 0;
    for (const auto& t : g.terms()) degree = std::max(degree, static_cast<std::uint32_t>(t.exponents.get(0)));
    if (degree == 0) return std::nullopt;
    // The root 0, exactly; square-free allows it once.
    const auto [h, zeros] = strip_zero_roots(g);
    if (zeros > 1) return std::nullopt;
    std::vector<Cd> out(zeros, Cd(0.0, 0.0));
    degree -= zeros;
    if (degree == 0) return out;
    const RootProblem f = root_problem(h, degree);
    std::optional<std::vector<Cd>> start = newton_polygon_start(f.dbl);
    if (!start || start->size() != degree) return std::nullopt;
    aberth_double(f.dbl, *start);
    for (const Cd& c : *start)
        if (!finite_complex(c)) return std::nullopt;

    MpRoots roots(*start, kFirstBits);
    auto in_range = [&] {
        for (const Cd& c : roots.doubles())
            if (!(std::fabs(std::log2(modulus_of(c))) < kRangeLog2)) return false;
        return true;
    };
    std::vector<char> active(degree, 1), undecided;
    for (mpfr_prec_t bits = kFirstBits; bits <= kMaxBits; bits *= 2) {
        check_wall_clock();
        if (bits != roots.bits()) roots.raise(bits);
        const MpTerms p(f.p, bits), dp(f.dp, bits);
        aberth_mp(p, dp, roots, active);
        if (!in_range()) return std::nullopt;
        const std::vector<double> radii = inclusion_radii(f, p, roots);
        std::optional<std::vector<Cd>> accepted = accepted_roots(f, roots, radii, undecided);
        if (accepted) {
            out.insert(out.end(), accepted->begin(), accepted->end());
            return out;
        }
        // Iterate again, at the next precision, the roots whose disks are too wide, meet another
        // or meet the real axis undecided.
        for (std::size_t i = 0; i < degree; ++i) active[i] = undecided[i] || !roots.accepted(i, radii);
        unmirror_close_pairs(roots, active);
    }
    return std::nullopt;
}

}  // namespace orvanel
