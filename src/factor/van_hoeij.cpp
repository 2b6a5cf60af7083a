#include "factor/van_hoeij.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "factor/factor_internal.h"
#include "factor/lattice_reduce.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel::factor_detail {
namespace {

/// Rounds of adding power sums and reducing before the search gives up.
constexpr int kMaxRounds = 400;
/// Safety factor on the squared norm bound against rounding in the
/// floating-point Gram-Schmidt norms: a vector is dropped only well above it.
constexpr long double kNormMargin = 1.25L;
/// Most bits of p-adic precision per lattice column before the search gives up.
constexpr double kMaxColumnBits = 16384;

/// log2 |a|, -infinity for 0.
double log2_abs(const mpz_class& a) {
    if (sgn(a) == 0) return -INFINITY;
    long e = 0;
    const double d = mpz_get_d_2exp(&e, a.get_mpz_t());
    return std::log2(std::fabs(d)) + static_cast<double>(e);
}

/// Upper bound on log2 of the moduli of the complex roots of w (Fujiwara).
double log2_root_bound(const zpoly::ZCoeffs& w) {
    const std::size_t n = w.size() - 1;
    const double top = log2_abs(w.back());
    double best = -INFINITY;
    for (std::size_t i = 1; i <= n; ++i) {
        double l = log2_abs(w[n - i]);
        if (!std::isfinite(l)) continue;
        if (i == n) l -= 1;  // |a_0 / (2 a_n)|^(1/n)
        best = std::max(best, (l - top) / static_cast<double>(i));
    }
    // Rounding of the double logarithms is covered by the slack.
    return std::isfinite(best) ? best + 1.0 + 1e-6 : 0.0;
}

class VanHoeij {
public:
    VanHoeij(const zpoly::ZCoeffs& w, const std::vector<nmod::Coeffs>& factors, const nmod::Field& F)
        : w_(w), factors_(factors), F_(F), n_(static_cast<std::size_t>(zpoly::degree(w))), r_(factors.size()),
          lc_(w.back()), log2p_(std::log2(static_cast<double>(F.p))) {
        log2_root_ = log2_root_bound(w);
        log2_lc_ = log2_abs(lc_);
        const mpz_class bound = coefficient_bound_dense(w) * abs(lc_);
        reconstruct_bits_ = log2_abs(2 * bound + 1) + 1;
    }

    std::vector<zpoly::ZCoeffs> run();

private:
    void lift_to(uint32_t k);
    void ensure_traces(std::size_t J);
    bool try_partition(const std::vector<IntRow>& M, std::vector<zpoly::ZCoeffs>& out) const;
    uint32_t digits(double bits) const { return static_cast<uint32_t>(std::ceil(bits / log2p_)); }

    const zpoly::ZCoeffs& w_;
    const std::vector<nmod::Coeffs>& factors_;
    const nmod::Field& F_;
    std::size_t n_, r_;
    mpz_class lc_;
    double log2p_, log2_root_ = 0, log2_lc_ = 0, reconstruct_bits_ = 0;

    uint32_t k_ = 0;
    mpz_class modulus_;
    std::vector<zpoly::ZCoeffs> lifted_;
    /// traces_[i][j - 1] = lc^j * (sum of the j-th powers of the roots of
    /// lifted_[i]) modulo modulus_, symmetric.
    std::vector<std::vector<mpz_class>> traces_;
};

void VanHoeij::lift_to(uint32_t k) {
    lifted_ = zpoly::multifactor_lift(w_, factors_, F_, k);
    k_ = k;
    mpz_ui_pow_ui(modulus_.get_mpz_t(), static_cast<unsigned long>(F_.p), k);
    traces_.clear();
}

void VanHoeij::ensure_traces(std::size_t J) {
    if (!traces_.empty() && traces_.front().size() >= J) return;
    const mpz_class half = modulus_ / 2;
    traces_.assign(r_, {});
    for (std::size_t i = 0; i < r_; ++i) {
        check_wall_clock();
        const zpoly::ZCoeffs& g = lifted_[i];  // monic
        const std::size_t d = g.size() - 1;
        std::vector<mpz_class> s(J + 1);
        // Newton's identities: s_k = -k a_(d-k) - sum_(i=1)^(k-1) a_(d-i) s_(k-i).
        for (std::size_t k = 1; k <= J; ++k) {
            mpz_class v = 0;
            if (k <= d) v = -mpz_class(static_cast<unsigned long>(k)) * g[d - k];
            for (std::size_t t = 1; t < k && t <= d; ++t) mpz_submul(v.get_mpz_t(), g[d - t].get_mpz_t(), s[k - t].get_mpz_t());
            mpz_fdiv_r(v.get_mpz_t(), v.get_mpz_t(), modulus_.get_mpz_t());
            s[k] = std::move(v);
        }
        std::vector<mpz_class>& out = traces_[i];
        out.resize(J);
        mpz_class lcpow = 1;
        for (std::size_t k = 1; k <= J; ++k) {
            lcpow *= lc_;
            mpz_fdiv_r(lcpow.get_mpz_t(), lcpow.get_mpz_t(), modulus_.get_mpz_t());
            mpz_class t = s[k] * lcpow;
            mpz_fdiv_r(t.get_mpz_t(), t.get_mpz_t(), modulus_.get_mpz_t());
            if (t > half) t -= modulus_;
            out[k - 1] = std::move(t);
        }
    }
}

bool VanHoeij::try_partition(const std::vector<IntRow>& M, std::vector<zpoly::ZCoeffs>& out) const {
    const std::size_t s = M.size();
    // In a basis of the span of a partition's indicator vectors, the columns
    // are equal exactly within a block.
    std::map<std::vector<mpz_class>, std::vector<std::size_t>> groups;
    std::vector<const std::vector<std::size_t>*> order;
    for (std::size_t i = 0; i < r_; ++i) {
        std::vector<mpz_class> key(s);
        bool zero = true;
        for (std::size_t q = 0; q < s; ++q) {
            key[q] = M[q][i];
            zero = zero && sgn(key[q]) == 0;
        }
        if (zero) return false;
        auto [it, fresh] = groups.try_emplace(std::move(key));
        it->second.push_back(i);
        if (fresh) order.push_back(&it->second);
    }
    if (groups.size() != s) return false;
    zpoly::ZCoeffs v = w_;
    std::vector<zpoly::ZCoeffs> found;
    for (const auto* block : order) {
        check_wall_clock();
        std::vector<const zpoly::ZCoeffs*> polys;
        for (std::size_t i : *block) polys.push_back(&lifted_[i]);
        const zpoly::ZCoeffs prod = zpoly::product_symmetric(v.back(), polys, modulus_);
        if (zpoly::degree(prod) < 1) return false;
        zpoly::ZCoeffs h = zpoly::primitive_positive(prod);
        zpoly::ZCoeffs q;
        if (!zpoly::divides_exactly(v, h, q)) return false;
        found.push_back(std::move(h));
        v = std::move(q);
    }
    if (zpoly::degree(v) != 0) return false;
    out = std::move(found);
    return true;
}

std::vector<zpoly::ZCoeffs> VanHoeij::run() {
    // Basis of a lattice known to hold the true factors' 0/1 vectors.
    std::vector<IntRow> M(r_, IntRow(r_, mpz_class(0)));
    for (std::size_t i = 0; i < r_; ++i) M[i][i] = 1;
    lift_to(std::max<uint32_t>(1, digits(reconstruct_bits_)));
    std::size_t next_j = 1;
    double scale = 1.0;
    std::size_t batch = 0;  // power sums per round; grows while rounds make no progress
    for (int round = 0; round < kMaxRounds; ++round) {
        check_wall_clock();
        const std::size_t s = M.size();
        if (s == 1) return {zpoly::primitive_positive(w_)};
        std::vector<zpoly::ZCoeffs> out;
        if (try_partition(M, out)) return out;

        if (batch == 0) batch = std::min(s, std::max<std::size_t>(4, s / 4));
        // Power sums of subsets of roots spread evenly round a circle vanish
        // up to high orders (x^n - b has none below n), so the batches run
        // on towards the degree rather than start again.
        const std::size_t nb = std::min(batch, n_ + 1 - next_j);
        const std::size_t J = next_j + nb - 1;
        const long double rl = static_cast<long double>(r_);
        const long double bound2 = rl + static_cast<long double>(nb) * (1 + rl / 2) * (1 + rl / 2);
        const double log2_b0 = 0.5 * std::log2(static_cast<double>(bound2));
        const double dim = static_cast<double>(s + nb);
        const double extra = scale * dim / static_cast<double>(nb) * (log2_b0 + 0.06 * dim + 1) + 8;
        if (extra > kMaxColumnBits)
            throw Error(kErrLimit, "factor_poly: recombination needs more than " +
                                       std::to_string(static_cast<int>(kMaxColumnBits)) + " bits of precision (degree " +
                                       std::to_string(n_) + ", " + std::to_string(r_) + " modular factors)");
        // Cut of column j: p^c_j bounds |lc^j * power sum| <= n (|lc| R)^j.
        std::vector<uint32_t> cut(nb);
        uint32_t need = digits(reconstruct_bits_);
        for (std::size_t q = 0; q < nb; ++q) {
            const double j = static_cast<double>(next_j + q);
            const double bits = std::log2(static_cast<double>(n_)) + j * (log2_lc_ + log2_root_) + 2;
            cut[q] = std::max<uint32_t>(1, digits(std::max(bits, 1.0)));
            need = std::max(need, cut[q] + digits(extra));
        }
        if (need > k_) lift_to(need + need / 4);
        ensure_traces(J);

        // Rows [M_q | sum_i M_q[i] round(t_ij / p^c_j) mod p^(k - c_j)] and
        // [0 | p^(k - c_j) e_j].
        const mpz_class pz(static_cast<unsigned long>(F_.p));
        std::vector<IntRow> rows;
        rows.reserve(s + nb);
        std::vector<std::vector<mpz_class>> Y(nb, std::vector<mpz_class>(r_));
        std::vector<mpz_class> col_mod(nb);
        // Only the digits from p^c_j up to p^(c_j + e) of each power sum enter
        // the lattice: a congruence modulo p^k holds modulo p^(c_j + e) too.
        const uint32_t e = std::min<uint32_t>(digits(extra), k_ - *std::max_element(cut.begin(), cut.end()));
        for (std::size_t q = 0; q < nb; ++q) {
            mpz_class pc, window;
            mpz_pow_ui(pc.get_mpz_t(), pz.get_mpz_t(), cut[q]);
            mpz_pow_ui(col_mod[q].get_mpz_t(), pz.get_mpz_t(), e);
            window = pc * col_mod[q];
            const mpz_class half = pc / 2;
            for (std::size_t i = 0; i < r_; ++i) {
                mpz_class t;
                mpz_fdiv_r(t.get_mpz_t(), traces_[i][next_j + q - 1].get_mpz_t(), window.get_mpz_t());
                t += half;
                mpz_fdiv_q(Y[q][i].get_mpz_t(), t.get_mpz_t(), pc.get_mpz_t());
            }
        }
        for (std::size_t row = 0; row < s; ++row) {
            IntRow v(r_ + nb);
            for (std::size_t i = 0; i < r_; ++i) v[i] = M[row][i];
            for (std::size_t q = 0; q < nb; ++q) {
                mpz_class acc = 0;
                for (std::size_t i = 0; i < r_; ++i)
                    if (sgn(M[row][i]) != 0) mpz_addmul(acc.get_mpz_t(), M[row][i].get_mpz_t(), Y[q][i].get_mpz_t());
                mpz_fdiv_r(acc.get_mpz_t(), acc.get_mpz_t(), col_mod[q].get_mpz_t());
                if (acc > col_mod[q] / 2) acc -= col_mod[q];
                v[r_ + q] = std::move(acc);
            }
            rows.push_back(std::move(v));
        }
        for (std::size_t q = 0; q < nb; ++q) {
            IntRow v(r_ + nb, mpz_class(0));
            v[r_ + q] = col_mod[q];
            rows.push_back(std::move(v));
        }
        lll_reduce(rows);
        // Vectors of norm <= B0 lie in the span of the basis vectors before
        // the trailing ones whose Gram-Schmidt norms all exceed B0.
        const std::vector<long double> gs = gram_schmidt_norms(rows);
        std::size_t keep = rows.size();
        while (keep > 0 && gs[keep - 1] > bound2 * kNormMargin) --keep;
        if (keep == 0) throw Error(kErrDomain, "factor_poly: recombination lattice lost the factors");
        std::vector<IntRow> next;
        next.reserve(keep);
        for (std::size_t q = 0; q < keep; ++q) next.emplace_back(rows[q].begin(), rows[q].begin() + static_cast<std::ptrdiff_t>(r_));
        lll_reduce(next);
        const bool progress = next.size() < s;
        M = std::move(next);
        next_j += nb;
        batch = progress ? std::min(M.size(), std::max<std::size_t>(4, M.size() / 4)) : 2 * batch;
        if (next_j > n_) {
            // Every power sum up to the degree used: more precision, and the
            // power sums again from the first.
            scale *= 2;
            next_j = 1;
            batch = 0;
        }
    }
    throw Error(kErrLimit, "factor_poly: recombination did not finish within " + std::to_string(kMaxRounds) +
                               " rounds (degree " + std::to_string(n_) + ", " + std::to_string(r_) +
                               " modular factors)");
}

}  // namespace

std::vector<zpoly::ZCoeffs> van_hoeij_factor(const zpoly::ZCoeffs& w, const std::vector<nmod::Coeffs>& factors,
                                             const nmod::Field& F) {
    if (factors.size() <= 1 || zpoly::degree(w) <= 1) return {zpoly::primitive_positive(w)};
    VanHoeij vh(w, factors, F);
    return vh.run();
}

}  // namespace orvanel::factor_detail

