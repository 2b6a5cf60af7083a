#include "groebner/modular_lift.h"

#include <algorithm>
#include <atomic>

#include "groebner/parallel.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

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

// Bits of the leading parts in Lehmer's batches: sums of two such parts,
// and the quotients and cofactors of a batch, stay below 2^63.
constexpr unsigned kLehmerBits = 62;

// floor(x / 2^shift) mod 2^64, from x's limbs (x >= 0).
std::uint64_t bits_at(const mpz_t x, std::size_t shift) {
    const std::size_t limb = shift / GMP_NUMB_BITS, bit = shift % GMP_NUMB_BITS;
    const std::uint64_t lo = mpz_getlimbn(x, static_cast<mp_size_t>(limb));
    if (bit == 0) return lo;
    const std::uint64_t hi = mpz_getlimbn(x, static_cast<mp_size_t>(limb + 1));
    return (lo >> bit) | (hi << (GMP_NUMB_BITS - bit));
}

// out = a x + b y for signed words a, b.
void combine_words(mpz_t out, const mpz_t x, std::int64_t a, const mpz_t y, std::int64_t b) {
    mpz_mul_si(out, x, static_cast<long>(a));
    if (b >= 0)
        mpz_addmul_ui(out, y, static_cast<unsigned long>(b));
    else
        mpz_submul_ui(out, y, static_cast<unsigned long>(-b));
}

// One batch of Lehmer's algorithm on the remainders r0 > r1 > 0 of Euclid's
// algorithm and their cofactors s0, s1 (Knuth, TAOCP vol. 2, 4.5.2,
// Algorithm L): the quotients that the leading kLehmerBits bits of r0 (and
// the bits of r1 at the same place) determine, applied to all four at once;
// when they determine none, one plain step. False when r0 is too short for a
// batch (the plain steps are then as fast).
bool lehmer_batch(mpz_class& r0, mpz_class& r1, mpz_class& s0, mpz_class& s1, mpz_class& t, mpz_class& w) {
    const std::size_t n = mpz_sizeinbase(r0.get_mpz_t(), 2);
    if (n <= 2 * GMP_NUMB_BITS) return false;
    const std::size_t shift = n - kLehmerBits;
    std::int64_t u = static_cast<std::int64_t>(bits_at(r0.get_mpz_t(), shift));
    std::int64_t v = static_cast<std::int64_t>(bits_at(r1.get_mpz_t(), shift));
    std::int64_t A = 1, B = 0, C = 0, D = 1;
    while (v + C != 0 && v + D != 0) {
        const std::int64_t q = (u + A) / (v + C);
        if (q != (u + B) / (v + D)) break;
        std::int64_t T = A - q * C;
        A = C;
        C = T;
        T = B - q * D;
        B = D;
        D = T;
        T = u - q * v;
        u = v;
        v = T;
    }
    if (B == 0) {
        mpz_fdiv_qr(t.get_mpz_t(), w.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
        r0.swap(r1);
        r1.swap(w);
        mpz_submul(s0.get_mpz_t(), t.get_mpz_t(), s1.get_mpz_t());
        s0.swap(s1);
        return true;
    }
    combine_words(t.get_mpz_t(), r0.get_mpz_t(), A, r1.get_mpz_t(), B);
    combine_words(w.get_mpz_t(), r0.get_mpz_t(), C, r1.get_mpz_t(), D);
    r0.swap(t);
    r1.swap(w);
    combine_words(t.get_mpz_t(), s0.get_mpz_t(), A, s1.get_mpz_t(), B);
    combine_words(w.get_mpz_t(), s0.get_mpz_t(), C, s1.get_mpz_t(), D);
    s0.swap(t);
    s1.swap(w);
    return true;
}

// The state of a reconstruction before a batch.
struct LehmerState {
    mpz_class r0, r1, s0, s1;
    void assign(const mpz_class& a, const mpz_class& b, const mpz_class& c, const mpz_class& d) {
        r0 = a;
        r1 = b;
        s0 = c;
        s1 = d;
    }
    void restore(mpz_class& a, mpz_class& b, mpz_class& c, mpz_class& d) {
        a.swap(r0);
        b.swap(r1);
        c.swap(s0);
        d.swap(s1);
    }
};

// rational_reconstruct with its bound computed once by the caller.
std::optional<mpq_class> reconstruct_within(const mpz_class& r, const mpz_class& m, const mpz_class& bound) {
    if (r <= bound) return mpq_class(r);  // an integer (most coefficients are small)
    {
        mpz_class neg = m - r;
        if (neg <= bound) return mpq_class(-neg);
    }
    mpz_class r0 = m, r1 = r, s0 = 0, s1 = 1, q, tmp;
    if constexpr (kLongWord) {
        // Far from the bound, the remainders shrink by Lehmer's batches; a
        // batch that passes the bound is undone, so that the plain steps
        // below stop at the first remainder within it, as without batches.
        const std::size_t stop_bits = mpz_sizeinbase(bound.get_mpz_t(), 2) + 2 * kLehmerBits;
        LehmerState saved;
        while (mpz_sizeinbase(r1.get_mpz_t(), 2) > stop_bits) {
            saved.assign(r0, r1, s0, s1);
            if (!lehmer_batch(r0, r1, s0, s1, q, tmp)) break;
            if (r1 <= bound) {
                saved.restore(r0, r1, s0, s1);
                break;
            }
        }
    }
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

namespace {

// True when a/b = v satisfies a = b r_i (mod p_i) for the residues r_i modulo
// the primes p_i.
bool agrees(const mpq_class& v, const std::vector<std::uint64_t>& residues, const std::vector<std::uint64_t>& primes) {
    for (std::size_t i = 0; i < primes.size(); ++i) {
        const std::uint64_t p = primes[i];
        const std::uint64_t a = residue_of(v.get_num_mpz_t(), p), b = residue_of(v.get_den_mpz_t(), p);
        if (b == 0 || mulmod(b, residues[i], p) != a) return false;
    }
    return true;
}

}  // namespace

// The Chinese remainder modulo the product P of distinct primes p_i of word
// residues r_i, by a product tree: with s_i = r_i (P/p_i)^-1 mod p_i, the sum
// of s_i P/p_i is r modulo P, and a node's value is that of its left half
// times the product of its right half plus the converse. Then, with the
// residues already combined modulo M, the residue modulo M·P.
class BasisCrt::PendingTree {
public:
    PendingTree(const std::vector<std::uint64_t>& primes, const mpz_class& combined)
        : primes_(primes), cofactor_inv_(primes.size()), nodes_(4 * primes.size()) {
        for (std::size_t i = 0; i < primes_.size(); ++i) {
            const std::uint64_t p = primes_[i];
            std::uint64_t c = 1;
            for (std::size_t j = 0; j < primes_.size(); ++j)
                if (j != i) c = mulmod(c, primes_[j] % p, p);
            cofactor_inv_[i] = invmod(c, p);
        }
        build(1, 0, primes_.size());
        if (combined != 1) mpz_invert(combined_inv_.get_mpz_t(), combined.get_mpz_t(), product().get_mpz_t());
        depth_ = 1;
        for (std::size_t n = primes_.size(); n > 1; n = (n + 1) / 2) ++depth_;
    }

    const mpz_class& product() const { return nodes_[1]; }
    std::size_t depth() const { return depth_; }

    /// The integers full_residue works in (depth() + 2 of them), each made
    /// large enough for a residue modulo M·P at once: grown step by step,
    /// their reallocations on the pool's threads wait on malloc's locks.
    std::vector<mpz_class> scratch(const mpz_class& combined) const {
        std::vector<mpz_class> out(depth_ + 2);
        const mp_bitcnt_t bits =
            mpz_sizeinbase(product().get_mpz_t(), 2) + mpz_sizeinbase(combined.get_mpz_t(), 2) + 2 * GMP_NUMB_BITS;
        for (mpz_class& z : out) mpz_realloc2(z.get_mpz_t(), bits);
        return out;
    }

    /// The residue r modulo P of the residues r_i (consumed: `words` is scaled
    /// in place); scratch holds depth() integers.
    void combine(std::vector<std::uint64_t>& words, mpz_class& out, std::vector<mpz_class>& scratch) const {
        for (std::size_t i = 0; i < primes_.size(); ++i) words[i] = mulmod(words[i], cofactor_inv_[i], primes_[i]);
        value(1, 0, primes_.size(), words, out.get_mpz_t(), scratch, 0);
        mpz_fdiv_r(out.get_mpz_t(), out.get_mpz_t(), product().get_mpz_t());
    }

    /// r = rc + M ((x - rc) M^-1 mod P): the residue modulo M·P of rc modulo
    /// M and x modulo P.
    void merge(mpz_class& rc, const mpz_class& x, const mpz_class& combined, mpz_class& tmp) const {
        mpz_fdiv_r(tmp.get_mpz_t(), rc.get_mpz_t(), product().get_mpz_t());
        mpz_sub(tmp.get_mpz_t(), x.get_mpz_t(), tmp.get_mpz_t());
        mpz_mul(tmp.get_mpz_t(), tmp.get_mpz_t(), combined_inv_.get_mpz_t());
        mpz_fdiv_r(tmp.get_mpz_t(), tmp.get_mpz_t(), product().get_mpz_t());
        mpz_addmul(rc.get_mpz_t(), combined.get_mpz_t(), tmp.get_mpz_t());
    }

private:
    void build(std::size_t node, std::size_t lo, std::size_t hi) {
        if (hi - lo == 1) {
            set_word(nodes_[node].get_mpz_t(), primes_[lo]);
            return;
        }
        const std::size_t mid = (lo + hi) / 2;
        build(2 * node, lo, mid);
        build(2 * node + 1, mid, hi);
        mpz_mul(nodes_[node].get_mpz_t(), nodes_[2 * node].get_mpz_t(), nodes_[2 * node + 1].get_mpz_t());
    }

    void value(std::size_t node, std::size_t lo, std::size_t hi, const std::vector<std::uint64_t>& s, mpz_t out,
               std::vector<mpz_class>& scratch, std::size_t level) const {
        if (hi - lo == 1) {
            set_word(out, s[lo]);
            return;
        }
        const std::size_t mid = (lo + hi) / 2;
        value(2 * node, lo, mid, s, out, scratch, level + 1);
        value(2 * node + 1, mid, hi, s, scratch[level].get_mpz_t(), scratch, level + 1);
        mpz_mul(out, out, nodes_[2 * node + 1].get_mpz_t());
        mpz_addmul(out, scratch[level].get_mpz_t(), nodes_[2 * node].get_mpz_t());
    }

    static void set_word(mpz_t out, std::uint64_t w) {
        if constexpr (kLongWord)
            mpz_set_ui(out, static_cast<unsigned long>(w));
        else
            mpz_import(out, 1, 1, sizeof(w), 0, 0, &w);
    }

    std::vector<std::uint64_t> primes_;
    std::vector<std::uint64_t> cofactor_inv_;
    std::vector<mpz_class> nodes_;  // products of ranges of primes, node 1 the whole
    mpz_class combined_inv_;        // M^-1 mod P
    std::size_t depth_ = 1;
};

void BasisCrt::add(const std::vector<ModpPolyWide>& image, std::uint64_t p) {
    if (image.size() != polys_.size()) throw Error(kErrDomain, "groebner: image of another shape");
    const std::size_t earlier = pending_primes_.size();
    std::size_t terms = 0;
    for (const ModpPolyWide& f : image) terms += f.size();
    run_tasks(task_count(polys_.size(), 2, terms), [&](std::size_t first, std::size_t step) {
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
                        pos.pending.emplace_back(earlier, 0);
                        pos.lifted.emplace_back();
                        pos.has_lifted.push_back(0);
                        seen.push_back(0);
                    }
                    at = it->second;
                }
                seen[at] = 1;
                pos.pending[at].push_back(f.coefs[t]);
            }
            for (std::size_t t = 0; t < pos.mons.size(); ++t)
                if (!seen[t]) pos.pending[t].push_back(0);
        }
    });
    pending_primes_.push_back(p);
    if constexpr (kLongWord)
        mpz_mul_ui(modulus_.get_mpz_t(), modulus_.get_mpz_t(), static_cast<unsigned long>(p));
    else
        modulus_ *= mpz_of_word(p);
    ++primes_;
    charge();
}

void BasisCrt::charge() {
    std::uint64_t bytes = 0;
    for (const Position& pos : polys_) {
        // A term's monomial, its index entry and its integer's record.
        bytes += pos.mons.size() * (sizeof(MonId) + 32 + sizeof(mpz_class) + sizeof(pos.pending[0]));
        for (const mpz_class& r : pos.residues)
            bytes += static_cast<std::uint64_t>(r.get_mpz_t()->_mp_alloc) * sizeof(mp_limb_t);
        for (const auto& w : pos.pending) bytes += w.capacity() * sizeof(std::uint64_t);
        bytes += pos.lifted.size() * (sizeof(mpq_class) + 1);
        for (const mpq_class& q : pos.lifted)
            bytes += static_cast<std::uint64_t>(q.get_num_mpz_t()->_mp_alloc + q.get_den_mpz_t()->_mp_alloc) *
                     sizeof(mp_limb_t);
    }
    charge_.set(bytes, "Chinese remainder lift");
}

void BasisCrt::full_residue(const Position& pos, std::size_t t, const PendingTree* tree, mpz_class& out,
                            std::vector<mpz_class>& scratch, std::vector<std::uint64_t>& words) const {
    if (!tree) {
        out = pos.residues[t];
        return;
    }
    words = pos.pending[t];
    mpz_class& x = scratch[scratch.size() - 2];
    tree->combine(words, x, scratch);
    if (combined_ == 1) {
        out = x;
        return;
    }
    out = pos.residues[t];
    tree->merge(out, x, combined_, scratch.back());
}

void BasisCrt::combine_pending() {
    if (pending_primes_.empty()) return;
    const PendingTree tree(pending_primes_, combined_);
    // By runs of terms: one polynomial of a lift can hold most of its terms.
    for_each_chunk(chunks(), [&](const Chunk& part) {
        std::vector<mpz_class> scratch = tree.scratch(combined_);
        std::vector<std::uint64_t> words;
        Position& pos = polys_[part.poly];
        mpz_class r;
        for (std::size_t t = part.first; t < part.last; ++t) {
            if (pos.has_lifted[t] && !agrees(pos.lifted[t], pos.pending[t], pending_primes_)) {
                pos.has_lifted[t] = 0;
                pos.lifted[t] = 0;
            }
            full_residue(pos, t, &tree, r, scratch, words);
            pos.residues[t].swap(r);
            std::vector<std::uint64_t>().swap(pos.pending[t]);
        }
        return true;
    });
    combined_ = modulus_;
    pending_primes_.clear();
    charge();
}

bool BasisCrt::sample_reconstructs() {
    if (sample_failed_at_ > 0 && primes_ < sample_failed_at_ + std::max<std::size_t>(1, sample_failed_at_ / 16))
        return false;
    const mpz_class bound = reconstruction_bound(modulus_);
    const std::optional<PendingTree> tree =
        pending_primes_.empty() ? std::nullopt : std::optional<PendingTree>(std::in_place, pending_primes_, combined_);
    const auto sample_of = [&](std::size_t k, std::vector<mpz_class>& scratch, std::vector<std::uint64_t>& words,
                               mpz_class& r) {
        const Position& pos = polys_[k];
        if (pos.mons.empty()) return true;
        full_residue(pos, pos.mons.size() - 1, tree ? &*tree : nullptr, r, scratch, words);
        return reconstruct_within(r, modulus_, bound).has_value();
    };
    const auto fail = [&](std::size_t k) {
        sample_failed_at_ = primes_;
        sample_failed_poly_ = k;
        return false;
    };
    if (sample_failed_at_ > 0 && sample_failed_poly_ < polys_.size()) {
        std::vector<mpz_class> scratch = tree ? tree->scratch(combined_) : std::vector<mpz_class>(2);
        std::vector<std::uint64_t> words;
        mpz_class r;
        if (!sample_of(sample_failed_poly_, scratch, words, r)) return fail(sample_failed_poly_);
    }
    std::atomic<std::size_t> failed{polys_.size()};
    // One residue a polynomial, each of a few limbs per prime.
    const std::size_t work = polys_.size() * (pending_primes_.size() + mpz_size(modulus_.get_mpz_t())) * 64;
    run_tasks(task_count(polys_.size(), 8, work), [&](std::size_t first, std::size_t step) {
        std::vector<mpz_class> scratch = tree ? tree->scratch(combined_) : std::vector<mpz_class>(2);
        std::vector<std::uint64_t> words;
        mpz_class r;
        for (std::size_t k = first; k < polys_.size() && failed == polys_.size(); k += step) {
            if (sample_failed_at_ > 0 && k == sample_failed_poly_) continue;
            if (!sample_of(k, scratch, words, r)) {
                std::size_t none = polys_.size();
                failed.compare_exchange_strong(none, k);
            }
        }
    });
    if (failed != polys_.size()) return fail(failed);
    return true;
}

std::vector<BasisCrt::Chunk> BasisCrt::chunks() const {
    std::vector<Chunk> out;
    for (std::size_t k = 0; k < polys_.size(); ++k)
        for (std::size_t lo = 0; lo < polys_[k].mons.size(); lo += kChunkTerms)
            out.push_back({k, lo, std::min(lo + kChunkTerms, polys_[k].mons.size())});
    return out;
}

void BasisCrt::for_each_chunk(const std::vector<Chunk>& chunks, const std::function<bool(const Chunk&)>& body) const {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    // A term's residue or reconstruction costs at most about the square of
    // the modulus' limbs, and mostly far less (a shared denominator, a sample
    // that fails early). Pieces of work under kChunkSharedWork took less
    // processor time, and no more wall-clock time, on this thread than shared
    // on the pool (whose wake-ups and allocations across threads cost several
    // times the work itself here): the lifts of small ideals' bases all are.
    constexpr std::size_t kChunkSharedWork = std::size_t{1} << 26;
    const std::size_t limbs = mpz_size(modulus_.get_mpz_t()) + pending_primes_.size() + 1;
    std::size_t terms = 0;
    for (const Chunk& c : chunks) terms += c.last - c.first;
    const std::size_t work = terms * limbs * limbs;
    run_tasks(work < kChunkSharedWork ? 0 : task_count(chunks.size(), 1), [&](std::size_t, std::size_t) {
        for (std::size_t c = next++; c < chunks.size() && !stop; c = next++) {
            check_wall_clock();
            if (!body(chunks[c])) stop = true;
        }
    });
}

std::optional<std::vector<QPoly>> BasisCrt::reconstruct(const MonomialTable& table) {
    combine_pending();
    const mpz_class bound = reconstruction_bound(modulus_);
    const std::vector<Chunk> parts = chunks();
    std::atomic<bool> failed{false};
    for_each_chunk(parts, [&](const Chunk& part) {
        Position& pos = polys_[part.poly];
        // Coefficients of one polynomial usually share denominators: try the
        // running common denominator first, which keeps most of them integral.
        mpz_class den = 1;
        for (std::size_t t = part.first; t < part.last; ++t) {
            if (pos.has_lifted[t]) {
                if (den == 1) den = pos.lifted[t].get_den();
                continue;
            }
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
                if (!c) {
                    failed = true;
                    return false;
                }
                mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), c->get_den_mpz_t());
            }
            pos.lifted[t] = std::move(*c);
            pos.has_lifted[t] = 1;
        }
        return true;
    });
    charge();
    if (failed) return std::nullopt;
    std::vector<QPoly> out(polys_.size());
    std::size_t terms = 0;
    for (const Position& pos : polys_) terms += pos.mons.size();
    run_tasks(task_count(out.size(), 2, terms), [&](std::size_t first, std::size_t step) {
        for (std::size_t k = first; k < out.size(); k += step) {
            const Position& pos = polys_[k];
            for (std::size_t t = 0; t < pos.mons.size(); ++t) {
                if (!pos.has_lifted[t] || sgn(pos.lifted[t]) == 0) continue;
                out[k].mons.push_back(pos.mons[t]);
                out[k].coefs.push_back(pos.lifted[t]);
            }
            sort_terms(out[k], table);
        }
    });
    return out;
}

void BasisCrt::forget_lifted() {
    for (Position& pos : polys_) {
        std::vector<mpq_class>(pos.lifted.size()).swap(pos.lifted);
        std::fill(pos.has_lifted.begin(), pos.has_lifted.end(), 0);
    }
    charge();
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
    Group* g = lead();
    if (!g || g->members < 2 || !g->crt.sample_reconstructs()) return std::nullopt;
    auto lift = g->crt.reconstruct(table);
    if (!lift || !lift_matches_image(*lift, g->held_out, g->held_out_p)) return std::nullopt;
    // The caller checks the lift, and seldom refuses it: the memory of the
    // kept values is left to the check.
    g->crt.forget_lifted();
    return lift;
}

}  // namespace orvanel::gb
