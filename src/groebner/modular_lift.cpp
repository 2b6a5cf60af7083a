#include "groebner/modular_lift.h"

#include <algorithm>
#include <atomic>

#include "groebner/parallel.h"
#include "kernel/error.h"

namespace orvanel::gb {

namespace {

// GMP's word arguments are unsigned long; where that is narrower than the
// residues, the word goes through an mpz.
constexpr bool kLongWord = sizeof(unsigned long) >= sizeof(std::uint64_t);

mpz_class mpz_of_word(std::uint64_t w) {
    mpz_class out;
    mpz_import(out.get_mpz_t(), 1, 1, sizeof(w), 0, 0, &w);
    return out;
}

}  // namespace

std::uint64_t residue_of(const mpz_t r, std::uint64_t p) {
    if constexpr (kLongWord) {
        return mpz_fdiv_ui(r, static_cast<unsigned long>(p));
    } else {
        mpz_class q;
        mpz_fdiv_r(q.get_mpz_t(), r, mpz_of_word(p).get_mpz_t());
        std::uint64_t out = 0;
        mpz_export(&out, nullptr, 1, sizeof(out), 0, 0, q.get_mpz_t());
        return out;
    }
}

namespace {

// r += m * t.
void add_word_multiple(mpz_t r, const mpz_t m, std::uint64_t t) {
    if constexpr (kLongWord)
        mpz_addmul_ui(r, m, static_cast<unsigned long>(t));
    else
        mpz_addmul(r, m, mpz_of_word(t).get_mpz_t());
}

}  // namespace

std::vector<ModpPolyWide> widen(const std::vector<ModpPoly>& polys) {
    std::vector<ModpPolyWide> out(polys.size());
    for (std::size_t k = 0; k < polys.size(); ++k) {
        out[k].mons = polys[k].mons;
        out[k].coefs.assign(polys[k].coefs.begin(), polys[k].coefs.end());
    }
    return out;
}

namespace {

// floor(sqrt(m / 2)): the bound on numerator and denominator.
mpz_class reconstruction_bound(const mpz_class& m) {
    mpz_class bound = m / 2;
    mpz_sqrt(bound.get_mpz_t(), bound.get_mpz_t());
    return bound;
}

// rational_reconstruct with its bound computed once by the caller.
std::optional<mpq_class> reconstruct_within(const mpz_class& r, const mpz_class& m, const mpz_class& bound) {
    if (r <= bound) return mpq_class(r);  // an integer (most coefficients are small)
    {
        mpz_class neg = m - r;
        if (neg <= bound) return mpq_class(-neg);
    }
    mpz_class r0 = m, r1 = r, s0 = 0, s1 = 1, q, tmp;
    while (r1 > bound) {
        mpz_fdiv_qr(q.get_mpz_t(), tmp.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
        r0.swap(r1);
        r1.swap(tmp);
        tmp = s0 - q * s1;
        s0.swap(s1);
        s1.swap(tmp);
    }
    if (s1 == 0 || abs(s1) > bound) return std::nullopt;
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), r1.get_mpz_t(), s1.get_mpz_t());
    if (g != 1) return std::nullopt;
    mpz_gcd(g.get_mpz_t(), s1.get_mpz_t(), m.get_mpz_t());
    if (g != 1) return std::nullopt;
    if (s1 < 0) {
        s1 = -s1;
        r1 = -r1;
    }
    mpq_class out(r1, s1);
    out.canonicalize();
    return out;
}

}  // namespace

std::optional<mpq_class> rational_reconstruct(const mpz_class& r, const mpz_class& m) {
    return reconstruct_within(r, m, reconstruction_bound(m));
}

void BasisCrt::add(const std::vector<ModpPolyWide>& image, std::uint64_t p) {
    if (image.size() != polys_.size()) throw Error(kErrDomain, "groebner: image of another shape");
    const std::uint64_t m_mod_p = residue_of(modulus_.get_mpz_t(), p);
    const std::uint64_t m_inv = primes_ == 0 ? 1 : invmod(m_mod_p, p);
    // Residues grow by a word a prime: room for as many again at once, not a
    // reallocation at every prime.
    const auto room = static_cast<mp_bitcnt_t>(2 * (mpz_size(modulus_.get_mpz_t()) + 2) * GMP_NUMB_BITS);
    auto combine = [&](mpz_class& r, std::uint64_t s) {
        if (static_cast<std::size_t>(r.get_mpz_t()->_mp_alloc) < mpz_size(modulus_.get_mpz_t()) + 2)
            mpz_realloc2(r.get_mpz_t(), room);
        const std::uint64_t r_mod_p = residue_of(r.get_mpz_t(), p);
        const std::uint64_t diff = s >= r_mod_p ? s - r_mod_p : s + (p - r_mod_p);
        const std::uint64_t t = mulmod(diff, m_inv, p);
        if (t) add_word_multiple(r.get_mpz_t(), modulus_.get_mpz_t(), t);
    };
    // The polynomials on the worker pool (the coefficients of a lift with
    // hundreds of digits make this the main thread's largest share).
    run_tasks(task_count(polys_.size(), 2), [&](std::size_t first, std::size_t step) {
        for (std::size_t k = first; k < polys_.size(); k += step) {
            Position& pos = polys_[k];
            const ModpPolyWide& f = image[k];
            std::vector<char> seen(pos.mons.size(), 0);
            for (std::size_t t = 0; t < f.size(); ++t) {
                // Images of one group mostly have the same terms in the same
                // order: the term at the same place first, then the index.
                std::size_t at = t;
                if (t >= pos.mons.size() || pos.mons[t] != f.mons[t]) {
                    auto it = pos.index.find(f.mons[t]);
                    if (it == pos.index.end()) {
                        it = pos.index.emplace(f.mons[t], pos.mons.size()).first;
                        pos.mons.push_back(f.mons[t]);
                        pos.residues.emplace_back(0);
                        seen.push_back(0);
                    }
                    at = it->second;
                }
                seen[at] = 1;
                combine(pos.residues[at], f.coefs[t]);
            }
            for (std::size_t t = 0; t < pos.mons.size(); ++t)
                if (!seen[t]) combine(pos.residues[t], 0);
        }
    });
    if constexpr (kLongWord)
        mpz_mul_ui(modulus_.get_mpz_t(), modulus_.get_mpz_t(), static_cast<unsigned long>(p));
    else
        modulus_ *= mpz_of_word(p);
    ++primes_;
    std::uint64_t bytes = 0;
    for (const Position& pos : polys_) {
        // A term's monomial, its index entry and its integer's record.
        bytes += pos.mons.size() * (sizeof(MonId) + 32 + sizeof(mpz_class));
        for (const mpz_class& r : pos.residues)
            bytes += static_cast<std::uint64_t>(r.get_mpz_t()->_mp_alloc) * sizeof(mp_limb_t);
    }
    charge_.set(bytes, "Chinese remainder lift");
}

bool BasisCrt::sample_reconstructs() const {
    const mpz_class bound = reconstruction_bound(modulus_);
    for (const auto& pos : polys_)
        if (!pos.residues.empty() && !reconstruct_within(pos.residues.back(), modulus_, bound)) return false;
    return true;
}

std::optional<std::vector<QPoly>> BasisCrt::reconstruct(const MonomialTable& table) const {
    std::vector<QPoly> out(polys_.size());
    const mpz_class bound = reconstruction_bound(modulus_);
    std::atomic<bool> failed{false};
    // One polynomial; false when a coefficient does not reconstruct.
    auto lift_one = [&](std::size_t k) {
        const Position& pos = polys_[k];
        QPoly& f = out[k];
        // Coefficients of one polynomial usually share denominators: try the
        // running common denominator first, which keeps most of them integral.
        mpz_class den = 1;
        for (std::size_t t = 0; t < pos.mons.size(); ++t) {
            if (pos.residues[t] == 0) continue;
            std::optional<mpq_class> c;
            if (den != 1) {
                const mpz_class scaled = pos.residues[t] * den % modulus_;
                // An integer (the numerator over den) when scaled or its
                // negative is within the bound.
                mpz_class num = scaled;
                if (num > bound) num -= modulus_;
                if (abs(num) <= bound) {
                    mpq_class q(num, den);
                    q.canonicalize();
                    // Accept only when q itself meets the bounds (it then is the
                    // unique reconstruction); its denominator divides den.
                    if (abs(q.get_num()) <= bound && q.get_den() <= bound) c = q;
                }
            }
            if (!c) {
                c = reconstruct_within(pos.residues[t], modulus_, bound);
                if (!c) return false;
                mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), c->get_den_mpz_t());
            }
            f.mons.push_back(pos.mons[t]);
            f.coefs.push_back(std::move(*c));
        }
        sort_terms(f, table);
        return true;
    };
    run_tasks(task_count(polys_.size(), 2), [&](std::size_t first, std::size_t step) {
        for (std::size_t k = first; k < polys_.size() && !failed; k += step)
            if (!lift_one(k)) failed = true;
    });
    if (failed) return std::nullopt;
    return out;
}

bool lift_matches_image(const std::vector<QPoly>& lift, const std::vector<ModpPolyWide>& image, std::uint64_t p) {
    if (lift.size() != image.size()) return false;
    for (std::size_t k = 0; k < lift.size(); ++k) {
        std::unordered_map<MonId, std::uint64_t> want;
        for (std::size_t t = 0; t < image[k].size(); ++t) want.emplace(image[k].mons[t], image[k].coefs[t]);
        std::size_t matched = 0;
        for (std::size_t s = 0; s < lift[k].size(); ++s) {
            const mpq_class& c = lift[k].coefs[s];
            const std::uint64_t d = residue_of(c.get_den_mpz_t(), p);
            if (d == 0) return false;
            const std::uint64_t n = residue_of(c.get_num_mpz_t(), p);
            const std::uint64_t v = mulmod(n, invmod(d, p), p);
            if (v == 0) continue;
            const auto it = want.find(lift[k].mons[s]);
            if (it == want.end() || it->second != v) return false;
            ++matched;
        }
        if (matched != want.size()) return false;
    }
    return true;
}

void ImageGroups::add(std::vector<MonId> key, std::vector<ModpPolyWide> image, std::uint64_t p) {
    auto it = groups_.find(key);
    if (it == groups_.end()) {
        it = groups_.emplace(key, Group(image.size())).first;
        it->second.first_seen = groups_.size();
        it->second.key = std::move(key);
    }
    Group& g = it->second;
    if (g.members > 0) g.crt.add(g.held_out, g.held_out_p);
    std::uint64_t terms = 0;
    for (const ModpPolyWide& f : image) terms += f.size();
    g.held_out_charge.set(terms * (sizeof(MonId) + sizeof(std::uint64_t)), "modular image");
    g.held_out = std::move(image);
    g.held_out_p = p;
    ++g.members;
}

const ImageGroups::Group* ImageGroups::lead() const {
    const Group* best = nullptr;
    for (const auto& [key, g] : groups_)
        if (!best || g.members > best->members || (g.members == best->members && g.first_seen < best->first_seen))
            best = &g;
    return best;
}

std::vector<MonId> ImageGroups::lead_key() const {
    const Group* g = lead();
    return g ? g->key : std::vector<MonId>{};
}

std::size_t ImageGroups::lead_members() const {
    const Group* g = lead();
    return g ? g->members : 0;
}

std::size_t ImageGroups::other_members() const {
    std::size_t n = 0;
    for (const auto& [key, g] : groups_) n += g.members;
    return n - lead_members();
}

std::optional<std::vector<QPoly>> ImageGroups::try_lift(const MonomialTable& table) {
    const Group* g = lead();
    if (!g || g->members < 2 || !g->crt.sample_reconstructs()) return std::nullopt;
    auto lift = g->crt.reconstruct(table);
    if (!lift || !lift_matches_image(*lift, g->held_out, g->held_out_p)) return std::nullopt;
    return lift;
}

}  // namespace orvanel::gb
