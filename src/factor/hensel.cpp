#include "factor/hensel.h"

#include <algorithm>
#include <utility>

#include "factor/factor_internal.h"
#include "factor/poly_dense.h"
#include "factor/van_hoeij.h"
#include "kernel/error.h"
#include "kernel/gmp_pool.h"
#include "kernel/int_util.h"
#include "kernel/resource_limits.h"

namespace orvanel {

namespace factor_detail {

mpz_class coefficient_bound_dense(const zpoly::ZCoeffs& w) {
    if (w.empty()) return 0;
    mpz_class sum = 0;
    for (const auto& c : w) mpz_addmul(sum.get_mpz_t(), c.get_mpz_t(), c.get_mpz_t());
    mpz_class b = isqrt(sum) + 1;
    mpz_mul_2exp(b.get_mpz_t(), b.get_mpz_t(), static_cast<mp_bitcnt_t>(w.size() - 1));
    return b < 1 ? mpz_class(1) : b;
}

namespace {

/// Smallest k >= 1 with p^k >= target.
uint32_t exponent_reaching(uint64_t p, const mpz_class& target) {
    uint32_t k = 1;
    mpz_class m(static_cast<unsigned long>(p));
    while (m < target) {
        m *= static_cast<unsigned long>(p);
        ++k;
    }
    return k;
}

/// The recombination state of one call.
class Recombiner {
public:
    Recombiner(const zpoly::ZCoeffs& w, const std::vector<nmod::Coeffs>& factors, const nmod::Field& F)
        : r_(factors.size()), degrees_(factors.size()), used_(factors.size(), false) {
        for (std::size_t j = 0; j < r_; ++j) degrees_[j] = static_cast<uint32_t>(nmod::degree(factors[j]));
        mpz_class bound = coefficient_bound_dense(w) * abs(w.back());
        const mpz_class target = (2 * bound + 1) * static_cast<unsigned long>(F.p);
        const uint32_t k = exponent_reaching(F.p, target);
        mpz_ui_pow_ui(modulus_.get_mpz_t(), static_cast<unsigned long>(F.p), k);
        half_ = modulus_ / 2;
        lifted_ = zpoly::multifactor_lift(w, factors, F, k);
    }

    Recombination run(const zpoly::ZCoeffs& w) {
        const ResourceLimits& limits = resource_limits();
        Recombination out;
        std::vector<zpoly::ZCoeffs> stack{w};
        uint64_t items = 0;
        while (!stack.empty()) {
            if (++items > limits.max_hensel_reconstruct_iters) {
                // Out of items: what is left stays whole.
                for (auto& v : stack) out.factors.push_back(zpoly::primitive_positive(v));
                out.complete = false;
                break;
            }
            zpoly::ZCoeffs v = std::move(stack.back());
            stack.pop_back();
            if (zpoly::degree(v) <= 1) {
                if (zpoly::degree(v) == 1) out.factors.push_back(zpoly::primitive_positive(v));
                continue;
            }
            zpoly::ZCoeffs factor, cofactor;
            const Search s = search(v, limits.max_hensel_attempts, factor, cofactor);
            if (s == Search::found) {
                out.factors.push_back(std::move(factor));
                if (zpoly::degree(cofactor) >= 1) stack.push_back(std::move(cofactor));
                continue;
            }
            if (s == Search::exhausted) out.complete = false;
            out.factors.push_back(zpoly::primitive_positive(v));
        }
        return out;
    }

private:
    enum class Search { found, none, exhausted };

    /// Tries one subset: the lifted product times lc(v), reduced symmetrically,
    /// accepted when its primitive part divides v.
    bool try_subset(const zpoly::ZCoeffs& v, const std::vector<std::size_t>& members, zpoly::ZCoeffs& factor,
                    zpoly::ZCoeffs& cofactor) {
        const mpz_class& lc = v.back();
        // Screen on the constant term before forming the product.
        mpz_class c0 = lc;
        for (std::size_t j : members) {
            c0 *= lifted_[j].empty() ? mpz_class(0) : lifted_[j][0];
            mpz_fdiv_r(c0.get_mpz_t(), c0.get_mpz_t(), modulus_.get_mpz_t());
        }
        if (c0 > half_) c0 -= modulus_;
        const mpz_class target = lc * v[0];
        if (sgn(target) != 0 && (sgn(c0) == 0 || !mpz_divisible_p(target.get_mpz_t(), c0.get_mpz_t()))) return false;
        std::vector<const zpoly::ZCoeffs*> polys;
        for (std::size_t j : members) polys.push_back(&lifted_[j]);
        const zpoly::ZCoeffs prod = zpoly::product_symmetric(lc, polys, modulus_);
        if (zpoly::degree(prod) < 1) return false;
        zpoly::ZCoeffs h = zpoly::primitive_positive(prod);
        zpoly::ZCoeffs q;
        if (!zpoly::divides_exactly(v, h, q)) return false;
        factor = std::move(h);
        cofactor = std::move(q);
        for (std::size_t j : members) used_[j] = true;
        return true;
    }

    Search search(const zpoly::ZCoeffs& v, uint64_t max_attempts, zpoly::ZCoeffs& factor, zpoly::ZCoeffs& cofactor) {
        const uint64_t W = static_cast<uint64_t>(zpoly::degree(v)) / 2;
        uint64_t attempts = 0;
        std::vector<std::size_t> members;
        if (r_ <= 20 && (uint64_t(1) << r_) - 1 <= max_attempts) {
            // Masks in increasing numeric order, used factors skipped.
            uint64_t used_mask = 0;
            for (std::size_t j = 0; j < r_; ++j)
                if (used_[j]) used_mask |= uint64_t(1) << j;
            const uint64_t end = uint64_t(1) << r_;
            for (uint64_t N = 1; N < end; ++N) {
                if (++attempts > max_attempts) return Search::exhausted;
                if (N & used_mask) continue;
                uint64_t S = 0;
                members.clear();
                for (std::size_t j = 0; j < r_; ++j)
                    if (N >> j & 1) {
                        S += degrees_[j];
                        members.push_back(j);
                    }
                if (S == 0 || S > W) continue;
                if (try_subset(v, members, factor, cofactor)) return Search::found;
            }
            return Search::none;
        }
        // More masks than attempts: subsets of the unused factors by increasing
        // size, so that every small subset is tried before the limit cuts in.
        std::vector<std::size_t> unused;
        for (std::size_t j = 0; j < r_; ++j)
            if (!used_[j]) unused.push_back(j);
        const std::size_t u = unused.size();
        for (std::size_t size = 1; size <= u; ++size) {
            std::vector<std::size_t> idx(size);
            for (std::size_t i = 0; i < size; ++i) idx[i] = i;
            for (;;) {
                if (++attempts > max_attempts) return Search::exhausted;
                uint64_t S = 0;
                members.clear();
                for (std::size_t i : idx) {
                    S += degrees_[unused[i]];
                    members.push_back(unused[i]);
                }
                if (S > 0 && S <= W && try_subset(v, members, factor, cofactor)) return Search::found;
                // Next combination in lexicographic order.
                std::size_t i = size;
                while (i > 0 && idx[i - 1] == u - size + i - 1) --i;
                if (i == 0) break;
                ++idx[i - 1];
                for (std::size_t t = i; t < size; ++t) idx[t] = idx[t - 1] + 1;
            }
        }
        return Search::none;
    }

    std::size_t r_;
    std::vector<uint32_t> degrees_;
    std::vector<bool> used_;
    mpz_class modulus_, half_;
    std::vector<zpoly::ZCoeffs> lifted_;
};

}  // namespace

Recombination hensel_recombine(const zpoly::ZCoeffs& w, const std::vector<nmod::Coeffs>& factors,
                               const nmod::Field& F) {
    if (factors.size() <= 1 || zpoly::degree(w) <= 1) return {{zpoly::primitive_positive(w)}, true};
    if (factors.size() <= kSubsetSearchFactors) {
        Recombiner rec(w, factors, F);
        Recombination out = rec.run(w);
        if (out.complete) return out;
    }
    // Too many factors for subsets, or the search limits cut in: the lattice
    // method proves every factor it returns irreducible.
    return {van_hoeij_factor(w, factors, F), true};
}

}  // namespace factor_detail

using factor_detail::checked_field;

std::vector<PolyQ> hensel_factor(const PolyQ& f, const std::vector<PolyQ>& factors, int64_t p) {
    if (factors.size() <= 1) return {f};
    const nmod::Field F = checked_field(p, "hensel_factor");
    const Rational c = f.content();
    const PolyQ w = f.primitive_part();
    if (w.is_zero() || w.total_degree() <= 1) return {f};
    const zpoly::ZCoeffs wz = factor_detail::to_zcoeffs(w);
    // The modular factors must be a square-free factorization of w modulo p.
    const nmod::Coeffs wp = zpoly::to_nmod(F, wz);
    if (nmod::degree(wp) != zpoly::degree(wz)) return {f};
    std::vector<nmod::Coeffs> fs;
    nmod::Coeffs prod{1};
    for (const auto& q : factors) {
        fs.push_back(nmod::make_monic(F, factor_detail::to_nmod(F, q)));
        if (nmod::degree(fs.back()) < 1) return {f};
        prod = nmod::mul(F, prod, fs.back());
    }
    if (prod != nmod::make_monic(F, wp)) return {f};
    if (nmod::degree(nmod::gcd(F, prod, nmod::derivative(F, prod))) > 0) return {f};

    const factor_detail::Recombination rec = factor_detail::hensel_recombine(wz, fs, F);
    std::vector<PolyQ> out;
    out.reserve(rec.factors.size());
    for (const auto& z : rec.factors) out.push_back(factor_detail::from_zcoeffs(z, f.variables(), 0, f.parameter()));
    Rational scale = c;
    if (sgn(wz.back()) < 0) scale = -scale;
    if (!out.empty() && !scale.is_zero() && !scale.is_one()) out.front() = out.front() * scale;
    return out;
}

namespace {

PolyQ to_range(const zpoly::ZCoeffs& z, const mpz_class& M, bool symmetric, const PolyQ& like) {
    zpoly::ZCoeffs c = z;
    if (symmetric) zpoly::reduce_symmetric(c, M);
    else zpoly::reduce(c, M);
    return factor_detail::from_zcoeffs(c, like.variables(), like.order_code(), like.parameter());
}

}  // namespace

HenselLift hensel_lift(const PolyQ& f, const PolyQ& g, const PolyQ& h, int64_t p, const mpz_class& bound) {
    const nmod::Field F = checked_field(p, "hensel_lift");
    const mpz_class pz(static_cast<unsigned long>(F.p));
    const mpz_class target = bound * pz;
    uint32_t k = 1;
    mpz_class M = pz;
    while (M < target && k < 201) {
        M *= pz;
        ++k;
    }
    if (k == 1) return {pz, h, g};
    const zpoly::ZCoeffs fz = factor_detail::to_zcoeffs(f);
    zpoly::ZCoeffs gz = factor_detail::to_zcoeffs(g), hz = factor_detail::to_zcoeffs(h);
    if (zpoly::mul(gz, hz) == fz) return {M, h, g};
    if (!zpoly::lift_pair(fz, gz, hz, F, k)) return {pz, h, g};
    const bool symmetric = F.p != 2;
    return {M, to_range(hz, M, symmetric, h), to_range(gz, M, symmetric, g)};
}

bool hensel_step(const PolyQ& f, PolyQ& g, PolyQ& h, const mpz_class& m, int64_t p, const PolyQ& g_p,
                 const PolyQ& h_p) {
    const nmod::Field F = checked_field(p, "hensel_step");
    const zpoly::ZCoeffs fz = factor_detail::to_zcoeffs(f);
    zpoly::ZCoeffs gz = factor_detail::to_zcoeffs(g), hz = factor_detail::to_zcoeffs(h);
    zpoly::ZCoeffs d = fz;
    {
        const zpoly::ZCoeffs gh = zpoly::mul(gz, hz);
        d.resize(std::max(d.size(), gh.size()));
        for (std::size_t i = 0; i < gh.size(); ++i) d[i] -= gh[i];
        zpoly::trim(d);
    }
    if (d.empty()) return true;
    for (auto& c : d) mpz_fdiv_q(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
    const nmod::Coeffs e = zpoly::to_nmod(F, d);
    if (e.empty()) return true;
    const nmod::Coeffs gp = factor_detail::to_nmod(F, g_p), hp = factor_detail::to_nmod(F, h_p);
    nmod::Coeffs gamma, xa, xb;
    nmod::xgcd(F, gp, hp, gamma, xa, xb);
    if (gamma.size() != 1 || gp.empty() || hp.empty()) return false;
    nmod::Coeffs dh = nmod::mul(F, xa, e);
    nmod::rem_inplace(F, dh, hp);
    nmod::Coeffs dg = nmod::mul(F, xb, e);
    nmod::rem_inplace(F, dg, gp);
    auto add_scaled = [&](zpoly::ZCoeffs& x, const nmod::Coeffs& delta) {
        if (x.size() < delta.size()) x.resize(delta.size());
        for (std::size_t i = 0; i < delta.size(); ++i) {
            const mpz_class digit = mpz_class(static_cast<long>(F.to_symmetric(delta[i])));
            mpz_addmul(x[i].get_mpz_t(), digit.get_mpz_t(), m.get_mpz_t());
        }
        zpoly::trim(x);
    };
    add_scaled(gz, dg);
    add_scaled(hz, dh);
    g = factor_detail::from_zcoeffs(gz, g.variables(), g.order_code(), g.parameter());
    h = factor_detail::from_zcoeffs(hz, h.variables(), h.order_code(), h.parameter());
    return true;
}

std::tuple<PolyQ, PolyQ, PolyQ> xgcd_mod_p(const PolyQ& a, const PolyQ& b, int64_t p) {
    const nmod::Field F = checked_field(p, "xgcd_mod_p");
    nmod::Coeffs g, s, t;
    nmod::xgcd(F, factor_detail::to_nmod(F, a), factor_detail::to_nmod(F, b), g, s, t);
    auto conv = [&](const nmod::Coeffs& c) {
        return factor_detail::from_nmod(F, c, a.variables(), a.order_code(), a.parameter());
    };
    return {conv(t), conv(s), conv(g)};
}

mpz_class coefficient_bound(const PolyQ& w) {
    if (w.is_zero()) return 0;
    return factor_detail::coefficient_bound_dense(factor_detail::to_zcoeffs(w));
}

PolyQ symmetric_mod(const PolyQ& f, const mpz_class& M) {
    if (sgn(M) <= 0) throw Error(kErrInvalidArgument, "symmetric_mod: modulus must be positive");
    const mpz_class half = M / 2;
    PolyQ::TermList terms;
    detail::GmpTemp r;  // scratch remainder from the thread's pool
    for (const auto& t : f.terms()) {
        mpz_fdiv_r(r, t.coefficient.num().get_mpz_t(), M.get_mpz_t());
        if (mpz_cmp(r, half.get_mpz_t()) > 0) mpz_sub(r, r, M.get_mpz_t());
        if (mpz_sgn(r.get()) != 0) terms.push_back({t.exponents, Rational(mpz_class(r.get()), mpz_class(1))});
    }
    return PolyQ::from_sorted_terms(f.variables(), 0, f.parameter(), std::move(terms));
}

}  // namespace orvanel
