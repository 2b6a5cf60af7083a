/*
 * Recovers the factors of a multivariate polynomial from their univariate images in x at a point
 * and their known leading coefficients. For each word prime the other variables are restored one
 * per stage: earlier ones are set to powers of a random point, the images are lifted in x and the
 * new variable, and the coefficients are interpolated on the monomials already found. The results
 * are joined by Chinese remaindering and turned back into rationals. A prime or draw that fails is
 * passed over within fixed limits, and a result is returned only when the product of the factors
 * equals the input.
 */
#include "factor/sparse_hensel.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include "groebner/modular_lift.h"
#include "kernel/wall_clock.h"
#include "poly/power_sums.h"
#include "poly/word_mod.h"

namespace orvanel {
namespace {

using wordmod::Coeffs;
using wordmod::Field;
using u64 = std::uint64_t;
using Exponents = std::vector<std::uint32_t>;  // of y1..ym

/// Word primes tried at most, and primes joined by Chinese remaindering.
constexpr std::size_t kMaxPrimes = 16;
/// Draws of the random point of a stage before the prime is given up.
constexpr int kDraws = 3;
/// Terms of one coefficient (in x and the new variable) of a factor past which
/// the interpolation gives up: its system grows as the square.
constexpr std::size_t kMaxSupport = 2000;
/// Values kept for the interpolation of one stage (8 bytes each) past which it
/// gives up.
constexpr std::size_t kMaxStageValues = std::size_t{1} << 22;

// --- dense univariate arithmetic modulo p --------------------------------------

Coeffs poly_add(const Field& F, const Coeffs& a, const Coeffs& b) {
    // Dense polynomials are kept without trailing zeros, the zero polynomial being empty. The
    // lifting compares rows with != and reads degrees from sizes, so each result is trimmed.
    Coeffs c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < a.size(); ++i) c[i] = a[i];
    for (std::size_t i = 0; i < b.size(); ++i) c[i] = F.add(c[i], b[i]);
    wordmod::trim(c);
    return c;
}

Coeffs poly_sub(const Field& F, const Coeffs& a, const Coeffs& b) {
    Coeffs c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < a.size(); ++i) c[i] = a[i];
    for (std::size_t i = 0; i < b.size(); ++i) c[i] = F.sub(c[i], b[i]);
    wordmod::trim(c);
    return c;
}

Coeffs poly_mul(const Field& F, const Coeffs& a, const Coeffs& b) {
    if (a.empty() || b.empty()) return {};
    return wordmod::mul(F, a, b);
}

/// s with s*a = 1 modulo b; nothing when gcd(a, b) is not 1. Pre: b of degree >= 1.
std::optional<Coeffs> inverse_mod(const Field& F, Coeffs a, const Coeffs& b) {
    // Extended Euclid with the invariant r0 = s0 * a and r1 = s1 * a modulo b. Cofactors of b are
    // not tracked, since they vanish modulo b.
    wordmod::rem_in_place(F, a, b);
    Coeffs r0 = b, r1 = a, s0{}, s1{1};
    while (!r1.empty()) {
        // q = r0 / r1, r0 - q r1.
        Coeffs q(r0.size() >= r1.size() ? r0.size() - r1.size() + 1 : 0, 0);
        Coeffs r = r0;
        const u64 il = F.inv(r1.back());
        while (r.size() >= r1.size() && !r.empty()) {
            const std::size_t shift = r.size() - r1.size();
            const u64 c = F.mul(r.back(), il);
            q[shift] = c;
            for (std::size_t i = 0; i < r1.size(); ++i) r[i + shift] = F.sub(r[i + shift], F.mul(c, r1[i]));
            wordmod::trim(r);
        }
        wordmod::trim(q);
        Coeffs s2 = poly_sub(F, s0, poly_mul(F, q, s1));
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s2);
    }
    // A last nonzero remainder of degree 0 means a and b are coprime; dividing by it turns s0 * a
    // = r0 into s0 * a = 1. For a = x and b = x^2 + 1 the loop ends with r0 = 1 and s0 = -x.
    if (r0.size() != 1) return std::nullopt;
    const u64 il = F.inv(r0[0]);
    for (auto& c : s0) c = F.mul(c, il);
    return s0;
}

/// q(y + a) from q(y) (Horner), coefficients lowest degree first.
Coeffs shifted(const Field& F, const Coeffs& q, u64 a) {
    Coeffs r;
    for (std::size_t k = q.size(); k-- > 0;) {
        // r = r * (y + a) + q[k]
        Coeffs next(r.size() + 1, 0);
        // For y^2 and a = 3, r goes through {1}, {3, 1} and {9, 6, 1}, which is (y + 3)^2.
        for (std::size_t i = 0; i < r.size(); ++i) {
            next[i + 1] = F.add(next[i + 1], r[i]);
            next[i] = F.add(next[i], F.mul(r[i], a));
        }
        next[0] = F.add(next[0], q[k]);
        r = std::move(next);
    }
    wordmod::trim(r);
    return r;
}

// --- polynomials modulo p as term lists ----------------------------------------

struct ModTerm {
    // Exponent of x, which is variable 0 of the polynomial; y[l] belongs to variable l + 1.
    std::uint32_t x;
    Exponents y;
    u64 c;
};

std::optional<u64> residue(const Field& F, const Rational& v) {
    // When p divides the denominator the value has no residue, and the caller moves on to another
    // prime.
    const u64 den = F.reduce(v.den().get_mpz_t());
    if (den == 0) return std::nullopt;
    return F.mul(F.reduce(v.num().get_mpz_t()), F.inv(den));
}

std::optional<std::vector<ModTerm>> terms_mod(const Field& F, const PolyQ& p) {
    std::vector<ModTerm> out;
    out.reserve(p.size());
    for (const auto& t : p.terms()) {
        const auto c = residue(F, t.coefficient);
        if (!c) return std::nullopt;
        Exponents y(p.num_variables() - 1);
        for (std::size_t v = 0; v < y.size(); ++v) y[v] = static_cast<std::uint32_t>(t.exponents.get(v + 1));
        out.push_back({static_cast<std::uint32_t>(t.exponents.get(0)), std::move(y), *c});
    }
    return out;
}

/// prod_{l in [from, to)} v[l]^y[l].
u64 monomial_value(const Field& F, const Exponents& y, const std::vector<u64>& v, std::size_t from, std::size_t to) {
    u64 r = 1;
    for (std::size_t l = from; l < to; ++l)
        if (y[l] > 0) r = F.mul(r, F.pow(v[l], y[l]));
    return r;
}

/// A factor modulo p at one stage: per degree in x, its monomials in the
/// variables so far and their coefficients.
struct Factor {
    // The two lists run in parallel. The outer size minus one is the degree in x, and it stays the
    // same through the stages, so a row may be empty without being removed.
    std::vector<std::vector<Exponents>> monomials;
    std::vector<std::vector<u64>> coefficients;
};

/// Dense bivariate polynomial in x and z: rows by degree in z, each over x.
using Bivariate = std::vector<Coeffs>;

/// Lifts B(x, z) = prod H_i with H_i(x, 0) = u[i] and leading coefficient
/// lc[i](z) in x, up to degree dz in z. Nothing when the images are not coprime
/// or a row of the product cannot be met.
std::optional<std::vector<Bivariate>> lift_bivariate(const Field& F, const Bivariate& B, const std::vector<Coeffs>& u,
                                                     const std::vector<Coeffs>& lc, std::size_t dz) {
    const std::size_t r = u.size();
    // s_i with sum s_i prod_{j != i} u_j = 1, deg s_i < deg u_i.
    std::vector<Coeffs> s(r);
    for (std::size_t i = 0; i < r; ++i) {
        // The inverse of the product of the other images modulo u[i] serves as s_i. The sum of the
        // s_i times those products is then 1 modulo each u[i], and its degree is too low for it to
        // be anything but 1.
        Coeffs others{1};
        for (std::size_t j = 0; j < r; ++j)
            if (j != i) others = poly_mul(F, others, u[j]);
        auto si = inverse_mod(F, std::move(others), u[i]);
        if (!si) return std::nullopt;
        s[i] = std::move(*si);
    }
    const auto row_of = [&](std::size_t k) { return k < B.size() ? B[k] : Coeffs{}; };
    std::vector<Bivariate> H(r, Bivariate(dz + 1));
    for (std::size_t i = 0; i < r; ++i) H[i][0] = u[i];
    // P[i] = H_0 ... H_i as series in z.
    std::vector<Bivariate> P(r, Bivariate(dz + 1));
    // Fills row k of every partial product from rows 0 to k of the factors. Rows below k must be
    // final already; row k itself is computed once before and once after the correction.
    const auto product_row = [&](std::size_t k) {
        P[0][k] = H[0][k];
        for (std::size_t i = 1; i < r; ++i) {
            Coeffs sum;
            for (std::size_t l = 0; l <= k; ++l)
                if (!P[i - 1][l].empty() && !H[i][k - l].empty()) sum = poly_add(F, sum, poly_mul(F, P[i - 1][l], H[i][k - l]));
            P[i][k] = std::move(sum);
        }
    };
    product_row(0);
    // At z = 0 the images must multiply to B exactly, otherwise there is nothing to lift.
    if (P[r - 1][0] != row_of(0)) return std::nullopt;
    for (std::size_t k = 1; k <= dz; ++k) {
        check_wall_clock();
        for (std::size_t i = 0; i < r; ++i) {
            // Row k starts with just its known leading coefficient. The corrections have degree
            // below that of u[i], so they never disturb this entry.
            Coeffs row(u[i].size(), 0);
            row.back() = k < lc[i].size() ? lc[i][k] : 0;
            wordmod::trim(row);
            H[i][k] = std::move(row);
        }
        product_row(k);
        const Coeffs e = poly_sub(F, row_of(k), P[r - 1][k]);
        if (e.empty()) continue;
        for (std::size_t i = 0; i < r; ++i) {
            // The change to row k of the product is the sum of delta_i times the other images.
            // This equals e when e has lower degree in x than the product of the images; the
            // comparison below rejects the other cases.
            Coeffs delta = poly_mul(F, s[i], e);
            wordmod::rem_in_place(F, delta, u[i]);
            H[i][k] = poly_add(F, H[i][k], delta);
        }
        product_row(k);
        if (P[r - 1][k] != row_of(k)) return std::nullopt;
    }
    return H;
}

/// The lifting modulo one prime.
class ModularLift {
public:
    ModularLift(const Field& F, std::vector<ModTerm> f, std::vector<std::vector<ModTerm>> lead, std::vector<u64> a,
                std::uint64_t seed)
        : F_(F), f_(std::move(f)), lead_(std::move(lead)), a_(std::move(a)), m_(a_.size()), rng_(seed) {}

    /// The factors over all variables; nothing when a stage does not settle.
    std::optional<std::vector<Factor>> run(const std::vector<Coeffs>& images);

private:
    /// factors_ extended by the variable j.
    bool stage(std::size_t j);
    /// Rows by degree in y_j of the terms at (beta^t, y_j, a past j), x-degree
    /// included when `by_x`.
    Bivariate evaluate(const std::vector<ModTerm>& terms, const std::vector<u64>& current, std::size_t j,
                       std::size_t dz) const;

    // Held by reference, so the field must outlive this object.
    const Field& F_;
    std::vector<ModTerm> f_;
    std::vector<std::vector<ModTerm>> lead_;
    std::vector<u64> a_;
    std::size_t m_;
    std::mt19937_64 rng_;
    // After stage j these are the factors in x and the variables up to y_j, with each later
    // variable fixed at its coordinate in a_.
    std::vector<Factor> factors_;
};

// Begins with the univariate images, whose coefficients each sit on the constant monomial, and
// extends them one variable at a time. The order matters because each stage takes its supports
// from the one before.
std::optional<std::vector<Factor>> ModularLift::run(const std::vector<Coeffs>& images) {
    factors_.clear();
    for (const Coeffs& u : images) {
        Factor g;
        g.monomials.resize(u.size());
        g.coefficients.resize(u.size());
        for (std::size_t e = 0; e < u.size(); ++e)
            if (u[e] != 0) {
                g.monomials[e].push_back(Exponents(m_, 0));
                g.coefficients[e].push_back(u[e]);
            }
        factors_.push_back(std::move(g));
    }
    for (std::size_t j = 0; j < m_; ++j)
        if (!stage(j)) return std::nullopt;
    return factors_;
}

// Evaluates the terms as a polynomial in x and z = y_j - a_j. The entries of current must already
// contain the values of all variables other than x and y_j, and no term may have a degree in y_j
// above dz.
Bivariate ModularLift::evaluate(const std::vector<ModTerm>& terms, const std::vector<u64>& current, std::size_t j,
                                std::size_t dz) const {
    // rows[x][k]: coefficient of x^x y_j^k; then shifted to z = y_j - a_j.
    std::uint32_t dx = 0;
    for (const ModTerm& t : terms) dx = std::max(dx, t.x);
    std::vector<Coeffs> by_x(dx + 1, Coeffs(dz + 1, 0));
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const ModTerm& t = terms[i];
        u64& c = by_x[t.x][t.y[j]];
        c = F_.add(c, current[i]);
    }
    Bivariate out(dz + 1);
    for (std::size_t x = 0; x <= dx; ++x) {
        const Coeffs z = shifted(F_, by_x[x], a_[j]);
        for (std::size_t k = 0; k < z.size(); ++k) {
            if (z[k] == 0) continue;
            // A row grows only for a nonzero entry and x increases, so every row ends in a nonzero
            // value and needs no trim before it is compared.
            if (out[k].size() <= x) out[k].resize(x + 1, 0);
            out[k][x] = z[k];
        }
    }
    return out;
}

// Interpolates each coefficient of x^e y_j^k from its values at beta, beta^2, ..., beta^T. At
// beta^t a monomial takes the t-th power of its value at beta, so the values are power sums with
// known nodes and unknown weights. Draws that give equal nodes or fail to lift are replaced, up to
// kDraws.
bool ModularLift::stage(std::size_t j) {
    const std::size_t r = factors_.size();
    std::size_t dz = 0;
    for (const ModTerm& t : f_) dz = std::max<std::size_t>(dz, t.y[j]);
    std::size_t n = 1;
    for (const Factor& g : factors_)
        for (std::size_t e = 0; e + 1 < g.monomials.size(); ++e) n = std::max(n, g.monomials[e].size());
    if (n > kMaxSupport) return false;
    // The largest support n counts the unknowns of one system; T adds one value beyond that.
    // Leading rows are left out of n because their coefficients come from lead_.
    const std::size_t T = n + 1;
    std::size_t entries = 0;
    for (const Factor& g : factors_) entries += g.monomials.size() * (dz + 1) * T;
    if (entries > kMaxStageValues) return false;
    // Values of the variables past j at the point, folded into each term.
    const auto base_of = [&](const std::vector<ModTerm>& terms) {
        // These products do not depend on the draw, so they are computed once and reused as the
        // starting values of each draw.
        std::vector<u64> base(terms.size());
        for (std::size_t i = 0; i < terms.size(); ++i)
            base[i] = F_.mul(terms[i].c, monomial_value(F_, terms[i].y, a_, j + 1, m_));
        return base;
    };
    const std::vector<u64> f_base = base_of(f_);
    std::vector<std::vector<u64>> lead_base;
    for (const auto& l : lead_) lead_base.push_back(base_of(l));

    for (int draw = 0; draw < kDraws; ++draw) {
        std::vector<u64> beta(m_, 0);
        // Zero is excluded because it would make every monomial containing y_l vanish. The
        // coordinates from j on stay 0 and are not read.
        for (std::size_t l = 0; l < j; ++l) beta[l] = 1 + rng_() % (F_.p() - 1);
        const auto nodes_of = [&](const std::vector<ModTerm>& terms) {
            std::vector<u64> nodes(terms.size());
            for (std::size_t i = 0; i < terms.size(); ++i) nodes[i] = monomial_value(F_, terms[i].y, beta, 0, j);
            return nodes;
        };
        const std::vector<u64> f_nodes = nodes_of(f_);
        std::vector<std::vector<u64>> lead_nodes;
        for (const auto& l : lead_) lead_nodes.push_back(nodes_of(l));
        // Nodes of each factor's monomials, distinct per degree in x.
        std::vector<std::vector<std::vector<u64>>> g_nodes(r);
        bool distinct = true;
        for (std::size_t i = 0; i < r && distinct; ++i) {
            const Factor& g = factors_[i];
            g_nodes[i].resize(g.monomials.size());
            for (std::size_t e = 0; e < g.monomials.size(); ++e) {
                for (const Exponents& y : g.monomials[e]) g_nodes[i][e].push_back(monomial_value(F_, y, beta, 0, j));
                // Two monomials with the same node could not be told apart from the values, so
                // equal nodes within one degree in x reject the draw. Different degrees are solved
                // separately and may share nodes.
                std::vector<u64> sorted = g_nodes[i][e];
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) distinct = false;
            }
        }
        if (!distinct) continue;
        // values[i][e][k][t]: coefficient of x^e y_j^k of factor i at beta^(t+1).
        std::vector<std::vector<std::vector<std::vector<u64>>>> values(r);
        for (std::size_t i = 0; i < r; ++i)
            values[i].assign(factors_[i].monomials.size(),
                             std::vector<std::vector<u64>>(dz + 1, std::vector<u64>(T, 0)));
        std::vector<u64> f_cur = f_base;
        std::vector<std::vector<u64>> lead_cur = lead_base;
        std::vector<std::vector<std::vector<u64>>> g_cur(r);
        for (std::size_t i = 0; i < r; ++i) g_cur[i] = factors_[i].coefficients;
        bool ok = true;
        for (std::size_t t = 0; t < T && ok; ++t) {
            check_wall_clock();
            // One multiplication by the node per step moves each term from beta^t to beta^(t+1),
            // with no new powering. The leading coefficients and the factors advance in the same
            // way and must stay in step.
            for (std::size_t i = 0; i < f_cur.size(); ++i) f_cur[i] = F_.mul(f_cur[i], f_nodes[i]);
            const Bivariate B = evaluate(f_, f_cur, j, dz);
            std::vector<Coeffs> u(r), lc(r);
            for (std::size_t i = 0; i < r; ++i) {
                for (std::size_t k = 0; k < lead_cur[i].size(); ++k)
                    lead_cur[i][k] = F_.mul(lead_cur[i][k], lead_nodes[i][k]);
                const Bivariate L = evaluate(lead_[i], lead_cur[i], j, dz);
                // The leading coefficients do not involve x, so entry 0 of each row is the whole
                // coefficient of z^k.
                for (const Coeffs& row : L) lc[i].push_back(row.empty() ? 0 : row[0]);
                wordmod::trim(lc[i]);
                u[i].assign(factors_[i].monomials.size(), 0);
                for (std::size_t e = 0; e < u[i].size(); ++e)
                    for (std::size_t q = 0; q < g_cur[i][e].size(); ++q) {
                        g_cur[i][e][q] = F_.mul(g_cur[i][e][q], g_nodes[i][e][q]);
                        u[i][e] = F_.add(u[i][e], g_cur[i][e][q]);
                    }
                wordmod::trim(u[i]);
                // The image must keep its full degree in x, and its top coefficient must agree
                // with the given leading coefficient at z = 0. Otherwise the lift would start from
                // inconsistent data.
                if (u[i].size() != factors_[i].monomials.size() || lc[i].empty() || lc[i][0] != u[i].back()) {
                    ok = false;
                    break;
                }
            }
            if (!ok) break;
            const auto H = lift_bivariate(F_, B, u, lc, dz);
            if (!H) {
                ok = false;
                break;
            }
            for (std::size_t i = 0; i < r; ++i) {
                const std::size_t d = factors_[i].monomials.size() - 1;
                for (std::size_t e = 0; e < d; ++e) {
                    // Collects the coefficient of x^e over all powers of z, since the shift back
                    // to y_j mixes those powers. The leading degree d is not collected.
                    Coeffs column(dz + 1, 0);
                    for (std::size_t k = 0; k <= dz; ++k)
                        if (e < (*H)[i][k].size()) column[k] = (*H)[i][k][e];
                    // Back from z = y_j - a_j to y_j.
                    const Coeffs y = shifted(F_, column, F_.neg(a_[j]));
                    for (std::size_t k = 0; k < y.size(); ++k) values[i][e][k][t] = y[k];
                }
            }
        }
        if (!ok) continue;
        // The coefficients on the supports found so far.
        std::vector<Factor> next(r);
        for (std::size_t i = 0; i < r && ok; ++i) {
            const Factor& g = factors_[i];
            const std::size_t d = g.monomials.size() - 1;
            next[i].monomials.resize(d + 1);
            next[i].coefficients.resize(d + 1);
            for (std::size_t e = 0; e < d && ok; ++e)
                for (std::size_t k = 0; k <= dz; ++k) {
                    const auto& y = values[i][e][k];
                    // Values that are all zero are taken as an absent power of y_j, which adds no
                    // monomials.
                    if (std::all_of(y.begin(), y.end(), [](u64 v) { return v == 0; })) continue;
                    const auto c = wordmod::solve_power_sums(F_, g_nodes[i][e], y);
                    if (!c) {
                        ok = false;
                        break;
                    }
                    for (std::size_t q = 0; q < c->size(); ++q) {
                        if ((*c)[q] == 0) continue;
                        // The solution only weights monomials known from the previous stage, each
                        // now combined with y_j^k. A monomial that cancelled at y_j = a_j
                        // therefore cannot reappear here, and a wrong result is left to the final
                        // product check.
                        Exponents mono = g.monomials[e][q];
                        mono[j] = static_cast<std::uint32_t>(k);
                        next[i].monomials[e].push_back(std::move(mono));
                        next[i].coefficients[e].push_back((*c)[q]);
                    }
                }
            // The leading coefficient is known: lead[i] with the variables past j at a.
            std::map<Exponents, u64> top;
            // Fixing the later variables can make terms coincide, so they are added up by
            // monomial. With y1*y2 + y1 and a value of 3 for y2, the stage of y1 gets the single
            // term 4*y1. Sums that cancel are dropped below.
            for (std::size_t q = 0; q < lead_[i].size(); ++q) {
                Exponents mono = lead_[i][q].y;
                for (std::size_t l = j + 1; l < m_; ++l) mono[l] = 0;
                u64& c = top[mono];
                c = F_.add(c, lead_base[i][q]);
            }
            for (auto& [mono, c] : top)
                if (c != 0) {
                    next[i].monomials[d].push_back(mono);
                    next[i].coefficients[d].push_back(c);
                }
        }
        if (!ok) continue;
        // Replaced only after every factor is solved, so a failed draw leaves the state of the
        // previous stage for the next one.
        factors_ = std::move(next);
        return true;
    }
    return false;
}

std::optional<u64> residue_of_point(const Field& F, const Rational& v) {
    const auto c = residue(F, v);
    // A coordinate that is zero modulo p would erase the monomials containing its variable from
    // the images, and later stages could not recover them.
    if (!c || *c == 0) return std::nullopt;
    return c;
}

}  // namespace

// Takes x as variable 0 of F and the coordinates of a for the remaining variables in order. The
// coefficients in image[i] run from the lowest degree in x, and lead[i] is the leading coefficient
// of factor i in x.
std::optional<std::vector<PolyQ>> sparse_hensel_lift(const PolyQ& F, const std::vector<PolyQ>& lead,
                                                     const std::vector<std::vector<Rational>>& image,
                                                     const std::vector<Rational>& a) {
    const std::size_t r = image.size();
    const std::size_t m = a.size();
    if (r < 2 || lead.size() != r || F.num_variables() != m + 1) return std::nullopt;
    for (const Rational& v : a)
        if (v.is_zero()) return std::nullopt;
    // Per factor, the residues of its coefficients modulo the product of the primes so far,
    // on the support of the first prime.
    std::vector<std::map<std::pair<std::uint32_t, Exponents>, std::size_t>> index(r);
    // One entry per monomial over all factors, addressed through index. Each lies between 0 and
    // modulus - 1 after a prime is joined.
    std::vector<mpz_class> residues;
    mpz_class modulus = 1;
    std::size_t used = 0;
    for (std::size_t attempt = 0; attempt < kMaxPrimes && used < kMaxPrimes; ++attempt) {
        check_wall_clock();
        const Field Fp(wordmod::word_prime(attempt));
        auto f = terms_mod(Fp, F);
        if (!f) continue;
        std::vector<std::vector<ModTerm>> l(r);
        std::vector<Coeffs> u(r);
        std::vector<u64> point(m);
        bool ok = true;
        for (std::size_t v = 0; v < m && ok; ++v) {
            const auto c = residue_of_point(Fp, a[v]);
            ok = c.has_value();
            if (ok) point[v] = *c;
        }
        for (std::size_t i = 0; i < r && ok; ++i) {
            auto li = terms_mod(Fp, lead[i]);
            ok = li.has_value();
            if (!ok) break;
            l[i] = std::move(*li);
            // The image scaled to lead[i](a).
            u64 la = 0;
            // Computes lead[i] at the point. Multiplying a monic image by it gives the top
            // coefficient that the first stage compares with its own evaluation of lead[i].
            for (const ModTerm& t : l[i]) la = Fp.add(la, Fp.mul(t.c, monomial_value(Fp, t.y, point, 0, m)));
            for (const Rational& c : image[i]) {
                const auto v = residue(Fp, c);
                if (!v) {
                    ok = false;
                    break;
                }
                u[i].push_back(Fp.mul(*v, la));
            }
            // A vanishing top coefficient would lower the degree in x, so this prime cannot be
            // used.
            if (!ok || u[i].empty() || u[i].back() == 0) ok = false;
        }
        if (!ok) continue;
        // The seed depends only on the attempt, so repeated calls make the same random draws.
        ModularLift lift(Fp, std::move(*f), std::move(l), std::move(point), 0x5eed0000u + attempt);
        auto factors = lift.run(u);
        if (!factors) {
            // A stage that does not settle at two primes points to a support
            // the interpolation cannot see (or factors that do not lift).
            if (attempt >= 1 && used == 0) return std::nullopt;
            continue;
        }
        // Join the images on the first prime's support.
        std::vector<u64> image_residues(residues.size(), 0);
        bool same_support = true;
        std::size_t terms_here = 0;
        for (std::size_t i = 0; i < r && same_support; ++i) {
            const Factor& g = (*factors)[i];
            for (std::size_t e = 0; e < g.monomials.size(); ++e)
                for (std::size_t q = 0; q < g.monomials[e].size(); ++q) {
                    ++terms_here;
                    const auto key = std::make_pair(static_cast<std::uint32_t>(e), g.monomials[e][q]);
                    auto it = index[i].find(key);
                    if (it == index[i].end()) {
                        // The first prime fixes the support. A later prime with another monomial
                        // is skipped as a whole, before residues or modulus change.
                        if (used > 0) {
                            same_support = false;
                            break;
                        }
                        it = index[i].emplace(key, residues.size()).first;
                        residues.emplace_back(0);
                        image_residues.push_back(0);
                    }
                    image_residues[it->second] = g.coefficients[e][q];
                }
        }
        // Every monomial was found in the index, so equal counts mean equal supports. A smaller
        // count would leave zeros for the missing terms in image_residues.
        if (!same_support || (used > 0 && terms_here != residues.size())) continue;
        // Chinese remaindering: x = x0 + M * ((c - x0) / M mod p).
        mpz_class p;
        wordmod::mpz_set_u64(p.get_mpz_t(), Fp.p());
        mpz_class inverse;
        mpz_invert(inverse.get_mpz_t(), mpz_class(modulus % p).get_mpz_t(), p.get_mpz_t());
        for (std::size_t q = 0; q < residues.size(); ++q) {
            mpz_class c;
            wordmod::mpz_set_u64(c.get_mpz_t(), image_residues[q]);
            // Adding p before the second reduction makes a negative difference nonnegative, as %
            // on mpz_class keeps the sign. For residue 2 modulo 5 and 3 modulo 7 the inverse of 5
            // is 3, the step is 3, and the result is 2 + 5 * 3 = 17.
            mpz_class step = ((c - residues[q]) % p + p) % p * inverse % p;
            residues[q] += modulus * step;
        }
        modulus *= p;
        ++used;
        // Rational reconstruction; the product proves the factors.
        std::vector<PolyQ> out;
        bool reconstructed = true;
        for (std::size_t i = 0; i < r && reconstructed; ++i) {
            PolyQ::TermList terms;
            for (const auto& [key, q] : index[i]) {
                // Failure here is not final: the residues are kept, and another prime enlarges the
                // modulus for the next try.
                const auto v = gb::rational_reconstruct(residues[q], modulus);
                if (!v) {
                    reconstructed = false;
                    break;
                }
                Monomial mono;
                mono.resize(m + 1, 0);
                mono.set(0, key.first);
                for (std::size_t y = 0; y < m; ++y) mono.set(y + 1, key.second[y]);
                terms.push_back({std::move(mono), Rational::from_lowest_terms(v->get_num(), v->get_den())});
            }
            if (reconstructed)
                out.push_back(PolyQ::from_terms(F.variables(), F.order_code(), F.parameter(), std::move(terms)));
        }
        if (!reconstructed) continue;
        PolyQ P = out.front();
        for (std::size_t i = 1; i < r; ++i) {
            check_wall_clock();
            P = P * out[i];
        }
        // The modulus may still be too small for the true coefficients even when each
        // reconstruction succeeds. Comparing over the rationals catches this, and a mismatch goes
        // on to the next prime.
        if (P == F) return out;
    }
    return std::nullopt;
}

}  // namespace orvanel
