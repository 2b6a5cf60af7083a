#include "numtheory/euler_product.h"

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/prime_decomposition.h"
#include "poly/nmod_poly.h"

namespace orvanel::nt {

namespace {

constexpr double kBachA = 2.324, kBachB = 3.752;

double bach_bound(double log_abs_disc, std::size_t n, double x) {
    return (kBachA * log_abs_disc + kBachB * double(n)) / (std::sqrt(x) * std::log(x));
}

/// Polynomials of degree below kSmall over Z/p in fixed storage, for the
/// distinct-degree factorization of small defining polynomials.
constexpr std::size_t kSmall = 8;
struct SmallPoly {
    std::array<uint64_t, kSmall + 1> c{};
    int deg = -1;
    void trim() {
        while (deg >= 0 && c[std::size_t(deg)] == 0) --deg;
    }
};

/// a * b mod the monic f (deg f = n). For p below 2^kLazyBits the products
/// are summed in words and reduced once per coefficient.
constexpr int kLazyBits = 26;

SmallPoly mulmod(const nmod::Field& F, const SmallPoly& a, const SmallPoly& b, const SmallPoly& f) {
    std::array<uint64_t, 2 * kSmall> t{};
    const int n = f.deg;
    if (F.p < (uint64_t(1) << kLazyBits)) {
        // Each entry stays below 2 kSmall p^2 < 2^56 before its reduction.
        for (int i = 0; i <= a.deg; ++i)
            for (int j = 0; j <= b.deg; ++j) t[std::size_t(i + j)] += a.c[std::size_t(i)] * b.c[std::size_t(j)];
        for (int k = a.deg + b.deg; k >= n; --k) {
            const uint64_t q = F.reduce(t[std::size_t(k)]);
            if (q == 0) continue;
            // t[k - n + i] -= q f[i], as + q (p - f[i]).
            for (int i = 0; i < n; ++i) t[std::size_t(k - n + i)] += q * (F.p - f.c[std::size_t(i)]);
        }
    } else {
        for (int i = 0; i <= a.deg; ++i)
            for (int j = 0; j <= b.deg; ++j) t[std::size_t(i + j)] = F.add(t[std::size_t(i + j)], F.mul(a.c[std::size_t(i)], b.c[std::size_t(j)]));
        for (int k = a.deg + b.deg; k >= n; --k) {
            const uint64_t q = t[std::size_t(k)];
            if (q == 0) continue;
            for (int i = 0; i < n; ++i) t[std::size_t(k - n + i)] = F.sub(t[std::size_t(k - n + i)], F.mul(q, f.c[std::size_t(i)]));
            t[std::size_t(k)] = 0;
        }
    }
    SmallPoly r;
    for (int i = 0; i < n; ++i) r.c[std::size_t(i)] = F.reduce(t[std::size_t(i)]);
    r.deg = n - 1;
    r.trim();
    return r;
}

/// x a mod the monic f (deg a < deg f).
SmallPoly times_x_mod(const nmod::Field& F, const SmallPoly& a, const SmallPoly& f) {
    const int n = f.deg;
    SmallPoly r;
    if (a.deg < 0) return r;
    const uint64_t top = a.deg == n - 1 ? a.c[std::size_t(n - 1)] : 0;
    for (int i = n - 1; i > 0; --i) r.c[std::size_t(i)] = a.c[std::size_t(i - 1)];
    r.c[0] = 0;
    if (top != 0)
        for (int i = 0; i < n; ++i) r.c[std::size_t(i)] = F.sub(r.c[std::size_t(i)], F.mul(top, f.c[std::size_t(i)]));
    r.deg = n - 1;
    r.trim();
    return r;
}

/// x^e mod f, left to right: a squaring per bit and a shift for each set bit.
SmallPoly x_power_mod(const nmod::Field& F, uint64_t e, const SmallPoly& f) {
    SmallPoly acc;
    acc.c[0] = 1;
    acc.deg = 0;
    for (int bit = 63 - std::countl_zero(e); bit >= 0; --bit) {
        acc = mulmod(F, acc, acc, f);
        if ((e >> bit) & 1) acc = times_x_mod(F, acc, f);
    }
    return acc;
}

/// b^e mod f (square and multiply).
SmallPoly power_mod(const nmod::Field& F, SmallPoly b, uint64_t e, const SmallPoly& f) {
    SmallPoly acc;
    acc.c[0] = 1;
    acc.deg = 0;
    for (; e; e >>= 1) {
        if (e & 1) acc = mulmod(F, acc, b, f);
        if (e > 1) b = mulmod(F, b, b, f);
    }
    return acc;
}

/// a mod b, in place (b non-zero).
void remainder(const nmod::Field& F, SmallPoly& a, const SmallPoly& b) {
    const uint64_t inv = F.inv(b.c[std::size_t(b.deg)]);
    while (a.deg >= b.deg) {
        const uint64_t q = F.mul(a.c[std::size_t(a.deg)], inv);
        const int shift = a.deg - b.deg;
        for (int i = 0; i <= b.deg; ++i)
            a.c[std::size_t(i + shift)] = F.sub(a.c[std::size_t(i + shift)], F.mul(q, b.c[std::size_t(i)]));
        a.trim();
    }
}

SmallPoly gcd(const nmod::Field& F, SmallPoly a, SmallPoly b) {
    while (b.deg >= 0) {
        remainder(F, a, b);
        std::swap(a, b);
    }
    return a;
}

/// a / b for b dividing a (schoolbook).
SmallPoly exact_quotient(const nmod::Field& F, SmallPoly a, const SmallPoly& b) {
    SmallPoly q;
    q.deg = a.deg - b.deg;
    const uint64_t inv = F.inv(b.c[std::size_t(b.deg)]);
    for (int k = q.deg; k >= 0; --k) {
        const uint64_t t = F.mul(a.c[std::size_t(k + b.deg)], inv);
        q.c[std::size_t(k)] = t;
        for (int i = 0; i <= b.deg; ++i) a.c[std::size_t(k + i)] = F.sub(a.c[std::size_t(k + i)], F.mul(t, b.c[std::size_t(i)]));
    }
    return q;
}

}  // namespace

namespace {

/// Residue degrees above an odd p prime to disc(f) = D for f of degree 2 or 3,
/// without the factors: the number r of irreducible factors has
/// (D/p) = (-1)^(n - r) (Stickelberger), and a cubic with (D/p) = 1 splits
/// completely exactly when x^p = x modulo f.
std::vector<int32_t> low_degree_degrees(const NumberField& K, uint64_t p, const mpz_class& polydisc) {
    const int k = mpz_kronecker_ui(polydisc.get_mpz_t(), static_cast<unsigned long>(p));
    if (K.n == 2) return k == 1 ? std::vector<int32_t>{1, 1} : std::vector<int32_t>{2};
    if (k == -1) return {1, 2};
    const nmod::Field F(p);
    SmallPoly f;
    for (std::size_t i = 0; i <= K.n; ++i) f.c[i] = F.from_mpz(K.f[i].get_num());
    f.deg = int(K.n);
    const SmallPoly h = x_power_mod(F, p, f);
    return h.deg == 1 && h.c[0] == 0 && h.c[1] == 1 ? std::vector<int32_t>{1, 1, 1} : std::vector<int32_t>{3};
}

}  // namespace

UnramifiedSplitting unramified_splitting(const NumberField& K, uint64_t p) {
    const nmod::Field F(p);
    UnramifiedSplitting out;
    if (K.n > kSmall) {
        nmod::Coeffs f(K.n + 1);
        for (std::size_t i = 0; i <= K.n; ++i) f[i] = F.from_mpz(K.f[i].get_num());
        for (const auto& d : nmod::distinct_degree(F, f)) {
            for (int64_t k = 0; k < nmod::degree(d.product) / d.degree; ++k) out.degrees.push_back(d.degree);
            if (d.degree == 1) out.linear = d.product;
        }
        if (out.linear.empty()) out.linear = {1};
        return out;
    }
    SmallPoly f;
    for (std::size_t i = 0; i <= K.n; ++i) f.c[i] = F.from_mpz(K.f[i].get_num());
    f.deg = int(K.n);
    auto coeffs = [](const SmallPoly& g) { return nmod::Coeffs(g.c.begin(), g.c.begin() + (g.deg + 1)); };
    if (f.deg == 1) {
        out.degrees = {1};
        out.linear = coeffs(f);
        return out;
    }
    out.linear = {1};
    SmallPoly x;
    x.c[1] = 1;
    x.deg = 1;
    SmallPoly g = f, h = x;  // h = x^(p^d) mod f
    for (int d = 1; 2 * d <= g.deg; ++d) {
        h = d == 1 ? x_power_mod(F, p, f) : power_mod(F, h, p, f);
        SmallPoly hx = h;  // h - x
        if (hx.deg < 1) hx.deg = 1;
        hx.c[1] = F.sub(hx.c[1], 1);
        hx.trim();
        SmallPoly common = gcd(F, g, hx);
        if (common.deg > 0) {
            // Monic, so that it reads as the product of its factors.
            const uint64_t inv = F.inv(common.c[std::size_t(common.deg)]);
            for (int i = 0; i <= common.deg; ++i) common.c[std::size_t(i)] = F.mul(common.c[std::size_t(i)], inv);
            if (d == 1) out.linear = coeffs(common);
        }
        for (int k = 0; k < common.deg / d; ++k) out.degrees.push_back(d);
        if (common.deg > 0) g = exact_quotient(F, g, common);
    }
    if (g.deg > 0) out.degrees.push_back(g.deg);
    return out;
}


uint64_t euler_point(double log_abs_disc, std::size_t n) {
    uint64_t x = 256;
    while (x <= kMaxEulerPoint && bach_bound(log_abs_disc, n, double(x)) > kEulerTolerance) x += x / 4;
    return x;
}

EulerResidue euler_product_residue(const NumberField& K, const MaximalOrderResult& mo, uint64_t keep_up_to,
                                   std::vector<UnramifiedSplitting>* kept) {
    EulerResidue r;
    const double logd = std::log(std::abs(mo.discriminant.get_d()));
    r.x = euler_point(logd, K.n);
    if (r.x > kMaxEulerPoint) return r;
    r.tolerance = bach_bound(logd, K.n, double(r.x));
    const uint64_t x = r.x, top = 2 * x;  // j runs over [x, 2x)
    // tail[q] = sum of the weights j log j over max(q, x) <= j < 2x.
    std::vector<double> tail(top + 1, 0.0);
    for (uint64_t j = top; j-- > 1;) tail[j] = tail[j + 1] + (j >= x ? double(j) * std::log(double(j)) : 0.0);
    const double total = tail[x];
    std::vector<bool> composite(top, false);
    const mpz_class polydisc = K.discriminant().get_num();
    double sum = 0;
    for (uint64_t p = 2; p < top; ++p) {
        if (composite[p]) continue;
        for (uint64_t m = p * p; m < top; m += p) composite[m] = true;
        if ((p & 1023) == 0) check_wall_clock();
        std::vector<int32_t> degrees;
        if (mpz_divisible_ui_p(polydisc.get_mpz_t(), static_cast<unsigned long>(p))) {
            for (const auto& s : prime_decomposition(K, mo, mpz_class(static_cast<unsigned long>(p)))) degrees.push_back(s.f);
        } else if ((K.n == 2 || K.n == 3) && p > 2 && (kept == nullptr || p > keep_up_to)) {
            degrees = low_degree_degrees(K, p, polydisc);
        } else {
            UnramifiedSplitting split = unramified_splitting(K, p);
            degrees = split.degrees;
            if (p <= keep_up_to && kept != nullptr) {
                if (kept->size() <= p) kept->resize(std::size_t(p) + 1);
                (*kept)[p] = std::move(split);
            }
        }
        uint64_t q = p;
        for (int32_t k = 1; q < top; ++k) {
            int32_t c = 0;
            for (int32_t f : degrees)
                if (k % f == 0) c += f;
            if (c != 1) sum += double(c - 1) / (double(k) * double(q)) * tail[q] / total;
            if (q > top / p) break;
            q *= p;
        }
    }
    r.log_residue = sum;
    r.ok = true;
    return r;
}

std::vector<nmod::Coeffs> linear_factors(const nmod::Field& F, const nmod::Coeffs& split) {
    const int64_t r = nmod::degree(split);
    if (r <= 0) return {};
    const nmod::Coeffs g = nmod::make_monic(F, split);
    if (r == 1) return {g};
    if (F.p >= kRootWalkPrime) {
        std::vector<nmod::Coeffs> out = nmod::cantor_zassenhaus(F, g);
        for (const auto& h : out)
            if (nmod::degree(h) != 1) throw Error(kErrInvalidArgument, "linear_factors: the polynomial does not split");
        return out;
    }
    // d[k] = k-th forward difference of g at the current x, from g(0..r).
    std::vector<uint64_t> d(std::size_t(r) + 1);
    for (int64_t x = 0; x <= r; ++x) {
        uint64_t v = 0;
        for (int64_t i = r; i >= 0; --i) v = F.add(F.mul(v, uint64_t(x) % F.p), g[std::size_t(i)]);
        d[std::size_t(x)] = v;
    }
    for (int64_t k = 1; k <= r; ++k)
        for (int64_t x = r; x >= k; --x) d[std::size_t(x)] = F.sub(d[std::size_t(x)], d[std::size_t(x - 1)]);
    std::vector<nmod::Coeffs> out;
    for (uint64_t x = 0; x < F.p && int64_t(out.size()) < r; ++x) {
        if (d[0] == 0) out.push_back({F.neg(x), 1});
        for (int64_t k = 0; k < r; ++k) d[std::size_t(k)] = F.add(d[std::size_t(k)], d[std::size_t(k + 1)]);
    }
    if (int64_t(out.size()) != r) throw Error(kErrInvalidArgument, "linear_factors: the polynomial does not split");
    return out;
}

}  // namespace orvanel::nt
