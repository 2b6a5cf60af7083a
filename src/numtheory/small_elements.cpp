#include "numtheory/small_elements.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "factor/lattice_reduce.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"

namespace orvanel::nt {

namespace {

/// Real coordinates of the embedding of sum c_k w_k: real places, then sqrt2 Re and sqrt2 Im.
std::vector<double> real_embedding(const BasisSigma& bs, const ZVec& c) {
    std::vector<double> out;
    for (std::size_t j = 0; j < bs.places; ++j) {
        std::complex<double> s = 0;
        for (std::size_t k = 0; k < c.size(); ++k)
            if (c[k] != 0) s += c[k].get_d() * bs.sigma[k][j];
        if (j < bs.r1) {
            out.push_back(s.real());
        } else {
            out.push_back(std::sqrt(2.0) * s.real());
            out.push_back(std::sqrt(2.0) * s.imag());
        }
    }
    return out;
}

}  // namespace

namespace {

/// Integer rows carried along by the reduction: GMP integers, or words while
/// every entry stays below 2^kWordRowBits (false past it: the caller retries).
constexpr int kWordRowBits = 52;

bool sub_multiple(ZVec& x, long double q, const ZVec& y) {
    const mpz_class qz(static_cast<double>(q));
    for (std::size_t t = 0; t < x.size(); ++t) x[t] -= qz * y[t];
    return true;
}

bool sub_multiple(std::vector<int64_t>& x, long double q, const std::vector<int64_t>& y) {
    if (std::abs(q) >= std::ldexp(1.0L, kWordRowBits)) return false;
    const int64_t qi = int64_t(q), limit = int64_t(1) << kWordRowBits;
    for (std::size_t t = 0; t < x.size(); ++t) {
        const __int128 v = __int128(x[t]) - __int128(qi) * y[t];
        if (v >= limit || v <= -limit) return false;
        x[t] = int64_t(v);
    }
    return true;
}

template <class Rows>
bool float_lll_rows(std::vector<std::vector<long double>>& b, Rows& rows) {
    const std::size_t m = b.size(), d = b[0].size();
    auto dot = [&](const std::vector<long double>& x, const std::vector<long double>& y) {
        long double s = 0;
        for (std::size_t i = 0; i < d; ++i) s += x[i] * y[i];
        return s;
    };
    std::vector<std::vector<long double>> mu(m, std::vector<long double>(m, 0)), star(m);
    std::vector<long double> B(m);
    auto gram_schmidt = [&]() {
        for (std::size_t i = 0; i < m; ++i) {
            star[i] = b[i];
            for (std::size_t j = 0; j < i; ++j) {
                mu[i][j] = dot(b[i], star[j]) / B[j];
                for (std::size_t t = 0; t < d; ++t) star[i][t] -= mu[i][j] * star[j][t];
            }
            B[i] = dot(star[i], star[i]);
            if (!(B[i] > 0)) return false;
        }
        return true;
    };
    if (!gram_schmidt()) return false;
    std::size_t k = 1;
    for (int steps = 0; k < m; ++steps) {
        if (steps > 2000) return false;
        for (std::size_t j = k; j-- > 0;) {
            const long double q = std::floor(mu[k][j] + 0.5L);
            if (q == 0) continue;
            if (std::abs(q) > 1e15L) return false;
            for (std::size_t t = 0; t < d; ++t) b[k][t] -= q * b[j][t];
            if (!sub_multiple(rows[k], q, rows[j])) return false;
            // b*_k is unchanged; only the coefficients of row k move.
            for (std::size_t i = 0; i < j; ++i) mu[k][i] -= q * mu[j][i];
            mu[k][j] -= q;
        }
        if (B[k] >= (0.99L - mu[k][k - 1] * mu[k][k - 1]) * B[k - 1]) {
            ++k;
        } else {
            std::swap(b[k], b[k - 1]);
            std::swap(rows[k], rows[k - 1]);
            if (!gram_schmidt()) return false;
            k = std::max<std::size_t>(k - 1, 1);
        }
    }
    return true;
}

}  // namespace

bool float_lll(std::vector<std::vector<long double>>& b, ZMat& rows) { return float_lll_rows(b, rows); }

bool float_lll(std::vector<std::vector<long double>>& b, std::vector<std::vector<int64_t>>& rows) {
    return float_lll_rows(b, rows);
}

BasisSigma basis_sigma(const OrderBasis& O, const Embeddings& E) {
    BasisSigma bs;
    bs.r1 = E.r1;
    bs.places = E.roots_d.size();
    bs.sigma.resize(O.n());
    for (std::size_t k = 0; k < O.n(); ++k)
        for (std::size_t j = 0; j < bs.places; ++j) bs.sigma[k].push_back(E.evaluate_d(O.basis[k], j));
    return bs;
}

ZMat reduced_basis(const OrderBasis& O, const Embeddings& E) {
    ZMat identity(O.n(), ZVec(O.n(), 0));
    for (std::size_t i = 0; i < O.n(); ++i) identity[i][i] = 1;
    return reduced_lattice_basis(basis_sigma(O, E), identity);
}

ZMat reduced_lattice_basis(const BasisSigma& bs, const ZMat& lattice) {
    const std::size_t n = lattice.size();
    std::vector<std::vector<double>> emb;
    double top = 1;
    for (const auto& row : lattice) {
        emb.push_back(real_embedding(bs, row));
        for (double v : emb.back()) top = std::max(top, std::abs(v));
    }
    if (n <= kFloatLllDimension) {
        std::vector<std::vector<long double>> b(n);
        for (std::size_t i = 0; i < n; ++i) b[i].assign(emb[i].begin(), emb[i].end());
        // Ideals of the factor base have small Hermite bases: their rows go in words.
        bool words = true;
        std::vector<std::vector<int64_t>> small(n, std::vector<int64_t>(n));
        for (std::size_t i = 0; i < n && words; ++i)
            for (std::size_t m = 0; m < n && words; ++m) {
                words = mpz_sizeinbase(lattice[i][m].get_mpz_t(), 2) < 40;
                if (words) small[i][m] = int64_t(lattice[i][m].get_d());
            }
        if (words && float_lll(b, small)) {
            ZMat rows(n, ZVec(n));
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t m = 0; m < n; ++m) rows[i][m] = mpz_from_int64(small[i][m]);
            return rows;
        }
        if (words)
            for (std::size_t i = 0; i < n; ++i) b[i].assign(emb[i].begin(), emb[i].end());
        ZMat rows = lattice;
        if (float_lll(b, rows)) return rows;
    }
    const double scale = std::ldexp(1.0, 40) / top;
    std::vector<factor_detail::IntRow> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        rows[i].assign(2 * n, 0);
        for (std::size_t m = 0; m < n; ++m) rows[i][m] = lattice[i][m];
        for (std::size_t j = 0; j < n; ++j) rows[i][n + j] = mpz_class(std::nearbyint(emb[i][j] * scale));
    }
    factor_detail::lll_reduce(rows);
    ZMat out;
    for (const auto& r : rows) out.emplace_back(r.begin(), r.begin() + long(n));
    if (out.size() != n) return {};
    return out;
}

std::vector<SmallElement> small_elements(const OrderBasis& O, const Embeddings& E, std::size_t limit) {
    const std::size_t n = O.n();
    ZMat identity(n, ZVec(n, 0));
    for (std::size_t i = 0; i < n; ++i) identity[i][i] = 1;
    return lattice_small_elements(basis_sigma(O, E), identity, limit);
}

void for_each_small_element(const BasisSigma& bs, const ZMat& lattice, std::size_t limit,
                            const std::function<bool(const SmallElement&)>& visit) {
    const std::size_t n = lattice.size();
    if (n == 0 || limit == 0) return;
    ZMat red = reduced_lattice_basis(bs, lattice);
    if (red.size() != n) red = lattice;
    // Embeddings of the reduced basis: every combination is evaluated in doubles.
    const std::size_t places = bs.places;
    std::vector<std::vector<std::complex<double>>> red_sigma(n, std::vector<std::complex<double>>(places, 0));
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t m = 0; m < n; ++m)
            if (red[k][m] != 0)
                for (std::size_t j = 0; j < places; ++j) red_sigma[k][j] += red[k][m].get_d() * bs.sigma[m][j];
    std::size_t visited = 0;
    bool go_on = true;
    // One element, rewritten in place for each combination.
    SmallElement e;
    e.coordinates.assign(n, 0);
    e.sigma.assign(places, 0);
    std::vector<int> c(n, 0);
    // Vectors of L1 size exactly s whose first non-zero entry is positive.
    auto walk = [&](auto& self, std::size_t i, int left, bool leading) -> void {
        if (!go_on) return;
        if (i == n) {
            if (left != 0) return;
            check_wall_clock();
            for (auto& x : e.coordinates) x = 0;
            for (auto& x : e.sigma) x = 0;
            for (std::size_t k = 0; k < n; ++k) {
                if (c[k] == 0) continue;
                const unsigned long a = static_cast<unsigned long>(std::abs(c[k]));
                for (std::size_t m = 0; m < n; ++m) {
                    if (red[k][m] == 0) continue;
                    if (c[k] > 0) mpz_addmul_ui(e.coordinates[m].get_mpz_t(), red[k][m].get_mpz_t(), a);
                    else mpz_submul_ui(e.coordinates[m].get_mpz_t(), red[k][m].get_mpz_t(), a);
                }
                for (std::size_t j = 0; j < places; ++j) e.sigma[j] += double(c[k]) * red_sigma[k][j];
            }
            double norm = 1;
            for (std::size_t j = 0; j < places; ++j) {
                const double a = std::abs(e.sigma[j]);
                norm *= j < bs.r1 ? a : a * a;
            }
            e.norm = norm;
            go_on = visit(e) && ++visited < limit;
            return;
        }
        const std::size_t rest = n - i - 1;
        for (int v = -left; v <= left && go_on; ++v) {
            if (leading && v < 0) continue;
            const int r = left - std::abs(v);
            if (rest == 0 && r != 0) continue;
            c[i] = v;
            self(self, i + 1, r, leading && v == 0);
        }
        c[i] = 0;
    };
    for (int s = 1; go_on && s <= 64; ++s) walk(walk, 0, s, true);
}

std::vector<SmallElement> lattice_small_elements(const BasisSigma& bs, const ZMat& lattice, std::size_t limit) {
    std::vector<SmallElement> out;
    out.reserve(std::min<std::size_t>(limit, 1024));
    for_each_small_element(bs, lattice, limit, [&](const SmallElement& e) {
        out.push_back(e);
        return true;
    });
    return out;
}

}  // namespace orvanel::nt

namespace orvanel::nt {

EmbeddingSolver::EmbeddingSolver(const OrderBasis& O, const Embeddings& E) : n_(O.n()), r1_(E.r1) {
    // Column i: the real embedding vector of w_i; inverted by Gauss-Jordan.
    std::vector<std::vector<double>> a(n_, std::vector<double>(2 * n_, 0.0));
    for (std::size_t i = 0; i < n_; ++i) {
        std::size_t row = 0;
        for (std::size_t j = 0; j < E.roots_d.size(); ++j) {
            const std::complex<double> s = E.evaluate_d(O.basis[i], j);
            a[row++][i] = s.real();
            if (j >= E.r1) a[row++][i] = s.imag();
        }
    }
    for (std::size_t i = 0; i < n_; ++i) a[i][n_ + i] = 1;
    for (std::size_t c = 0; c < n_; ++c) {
        std::size_t best = c;
        for (std::size_t i = c + 1; i < n_; ++i)
            if (std::abs(a[i][c]) > std::abs(a[best][c])) best = i;
        std::swap(a[best], a[c]);
        const double piv = a[c][c];
        for (auto& x : a[c]) x /= piv;
        for (std::size_t i = 0; i < n_; ++i) {
            if (i == c || a[i][c] == 0) continue;
            const double f = a[i][c];
            for (std::size_t j = 0; j < 2 * n_; ++j) a[i][j] -= f * a[c][j];
        }
    }
    inv_.assign(n_, std::vector<double>(n_));
    for (std::size_t i = 0; i < n_; ++i)
        for (std::size_t j = 0; j < n_; ++j) inv_[i][j] = a[i][n_ + j];
}

bool EmbeddingSolver::integral_coordinates(const std::vector<std::complex<double>>& sigma, ZVec& out) const {
    std::vector<double> v;
    for (std::size_t j = 0; j < sigma.size(); ++j) {
        v.push_back(sigma[j].real());
        if (j >= r1_) v.push_back(sigma[j].imag());
    }
    out.assign(n_, 0);
    for (std::size_t i = 0; i < n_; ++i) {
        double c = 0;
        for (std::size_t j = 0; j < n_; ++j) c += inv_[i][j] * v[j];
        const double r = std::nearbyint(c);
        if (std::abs(c - r) > 1e-6 || std::abs(r) > 1e15) return false;
        out[i] = mpz_class(r);
    }
    return true;
}

}  // namespace orvanel::nt
