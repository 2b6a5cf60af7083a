// The self-initialising quadratic sieve. For the multiplier k and one
// polynomial family, (A x + B)^2 - k n = A g(x) with g(x) = A x^2 + 2 B x + C;
// x runs over [-M, M), and g(x) is sieved by every factor-base prime p through
// its two roots ainv (+-t - B) mod p, t^2 = k n mod p. The 2^(s-1) values of B
// of one A = q_1 ... q_s are walked in Gray-code order, so that each new B moves
// every root by one addition. Values of g left with one prime above the factor
// base are kept and paired by that prime. Word-size arithmetic throughout the
// sieve; GMP for the polynomial values, their division and the square root.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "factor/factor_integer_internal.h"

namespace orvanel::detail {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u32 kBlock = 32768;         // sieve block in bytes (level-1 cache)
constexpr u32 kSmallPrime = 40;       // primes below are not sieved, only trial-divided
constexpr u32 kExtraRelations = 48;   // relations beyond the factor-base size
// Bits below the size a value needs to be a relation at which the sieve
// reports it: covers the primes below kSmallPrime, the prime powers and the
// rounded logarithms the sieve leaves out; lower values cost more trial
// divisions, higher ones more sieving.
constexpr double kThresholdSlack = 10.0;

// Sizes by the bit length of k n: factor-base size, large-prime bound as a
// multiple of the largest factor-base prime, blocks on each side of 0.
struct SieveSize {
    u32 bits, primes, large_multiple, blocks;
};
constexpr SieveSize kSizes[] = {{64, 70, 20, 1},     {90, 120, 30, 1},    {110, 200, 40, 1},
                                {130, 380, 50, 1},   {150, 700, 60, 1},   {170, 1200, 70, 2},
                                {190, 2600, 80, 2},  {210, 4200, 100, 3}, {230, 6000, 120, 4},
                                {260, 10000, 150, 6}};

u64 mulmod(u64 a, u64 b, u64 p) { return a * b % p; }

u64 powmod(u64 a, u64 e, u64 p) {
    u64 r = 1;
    for (a %= p; e; e >>= 1, a = mulmod(a, a, p))
        if (e & 1) r = mulmod(r, a, p);
    return r;
}

// a^-1 mod p for p prime, p does not divide a (extended Euclid).
u64 invmod(u64 a, u64 p) {
    std::int64_t r0 = static_cast<std::int64_t>(p), r1 = static_cast<std::int64_t>(a % p), s0 = 0, s1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        std::tie(r0, r1) = std::make_pair(r1, r0 - q * r1);
        std::tie(s0, s1) = std::make_pair(s1, s0 - q * s1);
    }
    return static_cast<u64>(s0 < 0 ? s0 + static_cast<std::int64_t>(p) : s0);
}

// The Legendre symbol (a / p) for an odd prime p, as 1, -1 or 0.
int legendre(u64 a, u64 p) {
    a %= p;
    int t = 1;
    while (a != 0) {
        while (a % 2 == 0) {
            a /= 2;
            if (p % 8 == 3 || p % 8 == 5) t = -t;
        }
        std::swap(a, p);
        if (a % 4 == 3 && p % 4 == 3) t = -t;
        a %= p;
    }
    return p == 1 ? t : 0;
}

// x mod d for 32-bit x and d by two products (Lemire's remainder), with
// magic = 2^64 / d rounded up.
inline u32 fast_mod(u32 x, u32 d, u64 magic) {
    return static_cast<u32>((static_cast<unsigned __int128>(magic * x) * d) >> 64);
}

// Square root of the quadratic residue a modulo the odd prime p (Tonelli-Shanks).
u64 sqrtmod(u64 a, u64 p) {
    a %= p;
    if (a == 0) return 0;
    if (p % 4 == 3) return powmod(a, (p + 1) / 4, p);
    u64 q = p - 1;
    u32 s = 0;
    while (q % 2 == 0) q /= 2, ++s;
    u64 z = 2;
    while (powmod(z, (p - 1) / 2, p) != p - 1) ++z;
    u64 c = powmod(z, q, p), r = powmod(a, (q + 1) / 2, p), t = powmod(a, q, p);
    u32 m = s;
    while (t != 1) {
        u32 i = 0;
        for (u64 tt = t; tt != 1; tt = mulmod(tt, tt, p)) ++i;
        u64 b = c;
        for (u32 j = 0; j + i + 1 < m; ++j) b = mulmod(b, b, p);
        r = mulmod(r, b, p);
        c = mulmod(b, b, p);
        t = mulmod(t, c, p);
        m = i;
    }
    return r;
}

// The odd primes below 2^21, built once: enough for a factor base of about
// 75000 primes.
const std::vector<u32>& odd_primes() {
    static const std::vector<u32> primes = [] {
        constexpr u32 kBound = 1u << 21;
        std::vector<char> composite(kBound, 0);
        std::vector<u32> out;
        for (u32 p = 3; p < kBound; p += 2) {
            if (composite[p]) continue;
            out.push_back(p);
            for (u64 q = u64{p} * p; q < kBound; q += 2 * p) composite[q] = 1;
        }
        return out;
    }();
    return primes;
}

// Knuth and Schroeppel's choice of k: the expected contribution of the small
// primes to the logarithm of a sieve value, less half the logarithm of k.
u32 choose_multiplier(const mpz_class& n, const std::vector<u32>& primes) {
    static constexpr u32 kCandidates[] = {1,  3,  5,  7,  11, 13, 15, 17, 19, 21, 23, 29, 31, 33, 35, 37,
                                          39, 41, 43, 47, 51, 53, 55, 57, 59, 61, 65, 67, 69, 71, 73};
    u32 best = 1;
    double best_score = -1e300;
    const double ln2 = std::log(2.0);
    // (n / p) and log p for the odd primes below 1000, once.
    std::vector<int> symbol;
    std::vector<double> logs;
    for (std::size_t i = 0; i < primes.size() && primes[i] < 1000; ++i) {
        symbol.push_back(legendre(mpz_fdiv_ui(n.get_mpz_t(), primes[i]), primes[i]));
        logs.push_back(std::log(static_cast<double>(primes[i])));
    }
    // (k / p) for every candidate k and odd prime p below 1000, once.
    static const std::vector<std::vector<int>> k_symbol = [&] {
        std::vector<std::vector<int>> out;
        for (u32 k : kCandidates) {
            out.emplace_back();
            for (std::size_t i = 0; primes[i] < 1000; ++i) out.back().push_back(legendre(k, primes[i]));
        }
        return out;
    }();
    for (std::size_t c = 0; c < std::size(kCandidates); ++c) {
        const u32 k = kCandidates[c];
        double score = -0.5 * std::log(static_cast<double>(k));
        switch (static_cast<u32>((k * mpz_fdiv_ui(n.get_mpz_t(), 8)) % 8)) {
        case 1: score += 2 * ln2; break;
        case 5: score += ln2; break;
        default: score += 0.5 * ln2; break;
        }
        for (std::size_t i = 0; i < symbol.size(); ++i) {
            const u32 p = primes[i];
            if (k % p == 0)
                score += logs[i] / p;
            else if (symbol[i] * k_symbol[c][i] == 1)
                score += 2 * logs[i] / (p - 1);
        }
        if (score > best_score) best_score = score, best = k;
    }
    return best;
}

struct Relation {
    mpz_class y;                 // y^2 = the product below, modulo n
    std::vector<u32> factors;    // factor-base indices, with repetition
    u64 large = 1;               // the prime above the factor base, or 1
};

class Siqs {
public:
    Siqs(const mpz_class& n, const FactorDeadline& deadline) : n_(n), deadline_(deadline) {}
    mpz_class run();

private:
    bool build_factor_base();
    bool next_a();
    void first_b();
    void next_b(u32 index);
    void sieve_polynomial();
    void check_candidate(u32 position);
    mpz_class combine();

    const mpz_class& n_;
    const FactorDeadline& deadline_;
    mpz_class kn_;
    u32 k_ = 1, m_ = 0;        // multiplier, half interval
    u32 threshold_ = 0;
    u64 large_bound_ = 0;
    mpz_class factor_;         // a factor met on the way (p | n)

    // Factor base: index 0 stands for -1, index 1 for 2, then odd primes.
    std::vector<u32> prime_, root_;
    std::vector<std::uint8_t> log_;
    u32 first_sieved_ = 2;     // first index with prime >= kSmallPrime

    // Current family: A = product of prime_[a_index_[l]].
    mpz_class a_, b_, c_;
    std::vector<u32> a_index_;
    std::vector<mpz_class> b_part_;
    std::unordered_set<u64> a_seen_;
    std::mt19937_64 rng_{12345};

    // Sieved primes of the family (factor base less A's and k's primes).
    std::vector<u64> sp_magic_;
    std::vector<u32> sp_index_, sp_prime_, sp_ainv_, sp_root1_, sp_root2_, sp_next1_, sp_next2_;
    std::vector<std::uint8_t> sp_log_;
    std::vector<std::vector<u32>> sp_delta_;  // 2 B_l / A mod p

    std::vector<std::uint8_t> sieve_;
    std::vector<Relation> full_, partial_;
    std::unordered_map<u64, u32> partial_by_large_;
    u32 pairs_ = 0;
    mpz_class g_, y_;  // scratch
};

bool Siqs::build_factor_base() {
    const u32 bits = static_cast<u32>(mpz_sizeinbase(n_.get_mpz_t(), 2));
    std::size_t row = 0;
    while (row + 1 < std::size(kSizes) && kSizes[row + 1].bits <= bits) ++row;
    const SieveSize& lo = kSizes[row];
    const SieveSize& hi = kSizes[std::min(row + 1, std::size(kSizes) - 1)];
    u32 target = lo.primes;
    if (hi.bits > lo.bits && bits > lo.bits)
        target += static_cast<u32>(u64{hi.primes - lo.primes} * std::min(bits - lo.bits, hi.bits - lo.bits) /
                                   (hi.bits - lo.bits));
    m_ = lo.blocks * kBlock;
    const u32 large_multiple = lo.large_multiple;

    const std::vector<u32>& primes = odd_primes();
    for (std::size_t i = 0; primes[i] < 1000; ++i)
        if (mpz_divisible_ui_p(n_.get_mpz_t(), primes[i])) {
            factor_ = primes[i];
            return false;
        }
    k_ = choose_multiplier(n_, primes);
    kn_ = n_ * k_;
    prime_ = {1, 2};
    root_ = {0, 1};
    log_ = {0, 1};
    for (u32 p : primes) {
        if (prime_.size() >= target) break;
        const u64 r = mpz_fdiv_ui(kn_.get_mpz_t(), p);
        if (r == 0) {
            if (k_ % p != 0) {  // p divides n
                factor_ = p;
                return false;
            }
        } else if (legendre(r, p) != 1) {
            continue;
        }
        prime_.push_back(p);
        root_.push_back(static_cast<u32>(sqrtmod(r, p)));
        log_.push_back(static_cast<std::uint8_t>(std::lround(std::log2(static_cast<double>(p)))));
    }
    while (first_sieved_ < prime_.size() && prime_[first_sieved_] < kSmallPrime) ++first_sieved_;
    const u64 pmax = prime_.back();
    large_bound_ = std::min<u64>(pmax * large_multiple, pmax * pmax);
    // Sieve values reach about M sqrt(k n / 2); a value that leaves at most a
    // large prime after the factor base sums to at least this many bits, less
    // the small primes and prime powers the sieve leaves out.
    const double value_bits = std::log2(static_cast<double>(m_)) + 0.5 * mpz_sizeinbase(kn_.get_mpz_t(), 2) - 0.5;
    const double t = value_bits - std::log2(static_cast<double>(large_bound_)) - kThresholdSlack;
    threshold_ = static_cast<u32>(std::clamp(t, 10.0, 120.0));
    return prime_.size() > first_sieved_ + 20;
}

// A new A = q_1 ... q_s near sqrt(2 k n) / M from primes of the middle of
// the factor base, never used before.
bool Siqs::next_a() {
    const double log_target = 0.5 * (static_cast<double>(mpz_sizeinbase(kn_.get_mpz_t(), 2)) + 1.0) -
                              std::log2(static_cast<double>(m_));
    const double pmax = prime_.back();
    u32 s = std::max(2u, static_cast<u32>(std::lround(log_target / 11.5)));
    while (s < 20 && std::exp2(log_target / s) > pmax / 3) ++s;
    const double q = std::exp2(log_target / s);
    // The window of candidate indices: primes within a factor 2 of q.
    u32 lo = first_sieved_, hi = static_cast<u32>(prime_.size());
    while (lo < hi && prime_[lo] < q / 2) ++lo;
    while (hi > lo && prime_[hi - 1] > q * 2) --hi;
    while (hi - lo < s + 8 && (lo > first_sieved_ || hi < prime_.size())) {
        if (lo > first_sieved_) --lo;
        if (hi < prime_.size()) ++hi;
    }
    u32 eligible = 0;
    for (u32 i = lo; i < hi; ++i) eligible += k_ % prime_[i] != 0;
    if (eligible < s + 2) return false;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        a_index_.clear();
        double log_a = 0;
        while (a_index_.size() + 1 < s) {
            const u32 i = lo + static_cast<u32>(rng_() % (hi - lo));
            if (k_ % prime_[i] == 0 || std::find(a_index_.begin(), a_index_.end(), i) != a_index_.end()) continue;
            a_index_.push_back(i);
            log_a += std::log2(static_cast<double>(prime_[i]));
        }
        // The last prime brings A closest to the target.
        const double want = std::exp2(log_target - log_a);
        u32 best = 0;
        double best_gap = 1e300;
        for (u32 i = first_sieved_; i < prime_.size(); ++i) {
            if (k_ % prime_[i] == 0 || std::find(a_index_.begin(), a_index_.end(), i) != a_index_.end()) continue;
            const double gap = std::fabs(std::log(prime_[i] / want));
            if (gap < best_gap) best_gap = gap, best = i;
        }
        if (best == 0) continue;
        a_index_.push_back(best);
        std::sort(a_index_.begin(), a_index_.end());
        u64 key = 0;
        for (u32 i : a_index_) key = key * 0x9e3779b97f4a7c15ULL + i;
        if (!a_seen_.insert(key).second) continue;
        a_ = 1;
        for (u32 i : a_index_) a_ *= prime_[i];
        return true;
    }
    return false;
}

// B_l = (A / q_l) ((t_l (A / q_l)^-1) mod q_l): B_l^2 = k n mod q_l, and
// B_l = 0 mod q_j otherwise. B = B_1 + ... + B_s has B^2 = k n mod A.
void Siqs::first_b() {
    const std::size_t s = a_index_.size();
    b_part_.assign(s, 0);
    b_ = 0;
    mpz_class rest;
    for (std::size_t l = 0; l < s; ++l) {
        const u32 q = prime_[a_index_[l]];
        mpz_divexact_ui(rest.get_mpz_t(), a_.get_mpz_t(), q);
        u64 gamma = mulmod(root_[a_index_[l]], invmod(mpz_fdiv_ui(rest.get_mpz_t(), q), q), q);
        if (gamma > q / 2) gamma = q - gamma;
        b_part_[l] = rest * static_cast<unsigned long>(gamma);
        b_ += b_part_[l];
    }
    // The sieved primes and their roots for this family.
    sp_index_.clear();
    for (u32 i = first_sieved_; i < prime_.size(); ++i)
        if (k_ % prime_[i] != 0 && std::find(a_index_.begin(), a_index_.end(), i) == a_index_.end())
            sp_index_.push_back(i);
    const std::size_t count = sp_index_.size();
    sp_prime_.resize(count), sp_ainv_.resize(count), sp_root1_.resize(count), sp_root2_.resize(count);
    sp_next1_.resize(count), sp_next2_.resize(count), sp_log_.resize(count), sp_magic_.resize(count);
    sp_delta_.resize(s);
    for (auto& d : sp_delta_) d.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        const u32 i = sp_index_[j], p = prime_[i];
        sp_prime_[j] = p;
        sp_magic_[j] = ~u64{0} / p + 1;
        sp_log_[j] = log_[i];
        const u64 ainv = invmod(mpz_fdiv_ui(a_.get_mpz_t(), p), p);
        sp_ainv_[j] = static_cast<u32>(ainv);
        for (std::size_t l = 0; l < s; ++l)
            sp_delta_[l][j] = static_cast<u32>(mulmod(2 * mpz_fdiv_ui(b_part_[l].get_mpz_t(), p) % p, ainv, p));
        const u64 bm = mpz_fdiv_ui(b_.get_mpz_t(), p), t = root_[i], shift = m_ % p;
        sp_root1_[j] = static_cast<u32>((mulmod((t + p - bm) % p, ainv, p) + shift) % p);
        sp_root2_[j] = static_cast<u32>((mulmod((2 * p - t - bm) % p, ainv, p) + shift) % p);
    }
}

// From the B of Gray code index - 1 to that of index: the bit that flips
// subtracts or adds 2 B_l, and each root moves by the matching delta.
void Siqs::next_b(u32 index) {
    const u32 l = static_cast<u32>(std::countr_zero(index)) + 1;
    const bool set = ((index ^ (index >> 1)) >> (l - 1)) & 1;
    const std::vector<u32>& delta = sp_delta_[l];
    const std::size_t count = sp_index_.size();
    if (set) {  // B -= 2 B_l: roots ainv (+-t - B) grow by delta
        b_ -= 2 * b_part_[l];
        for (std::size_t j = 0; j < count; ++j) {
            const u32 p = sp_prime_[j], d = delta[j];
            u32 r = sp_root1_[j] + d;
            sp_root1_[j] = r >= p ? r - p : r;
            r = sp_root2_[j] + d;
            sp_root2_[j] = r >= p ? r - p : r;
        }
    } else {
        b_ += 2 * b_part_[l];
        for (std::size_t j = 0; j < count; ++j) {
            const u32 p = sp_prime_[j], d = delta[j];
            sp_root1_[j] = sp_root1_[j] >= d ? sp_root1_[j] - d : sp_root1_[j] + p - d;
            sp_root2_[j] = sp_root2_[j] >= d ? sp_root2_[j] - d : sp_root2_[j] + p - d;
        }
    }
}

void Siqs::sieve_polynomial() {
    // C = (B^2 - k n) / A, exact since B^2 = k n mod A.
    c_ = b_ * b_ - kn_;
    mpz_divexact(c_.get_mpz_t(), c_.get_mpz_t(), a_.get_mpz_t());
    const std::size_t count = sp_index_.size();
    std::copy(sp_root1_.begin(), sp_root1_.end(), sp_next1_.begin());
    std::copy(sp_root2_.begin(), sp_root2_.end(), sp_next2_.begin());
    // Every byte starts at 128 - threshold: a byte reaches 128 (its top bit)
    // once its logarithms sum to the threshold.
    const std::uint8_t start = static_cast<std::uint8_t>(128 - std::min<u32>(threshold_, 127));
    std::uint8_t* s = sieve_.data();
    const u32 blocks = 2 * m_ / kBlock;
    for (u32 block = 0; block < blocks; ++block) {
        std::memset(s, start, kBlock);
        for (std::size_t j = 0; j < count; ++j) {
            const u32 p = sp_prime_[j];
            const std::uint8_t lg = sp_log_[j];
            u32 r1 = sp_next1_[j], r2 = sp_next2_[j];
            if (r1 > r2) std::swap(r1, r2);
            // Both roots in step while the larger one stays in the block.
            while (r2 < kBlock) {
                s[r1] += lg;
                s[r2] += lg;
                r1 += p;
                r2 += p;
            }
            if (r1 < kBlock) {
                s[r1] += lg;
                r1 += p;
            }
            sp_next1_[j] = r1 - kBlock;
            sp_next2_[j] = r2 - kBlock;
        }
        constexpr std::uint64_t kTop = 0x8080808080808080ULL;
        for (u32 b = 0; b < kBlock; b += 32) {
            std::uint64_t w[4];
            std::memcpy(w, s + b, sizeof w);
            if (((w[0] | w[1] | w[2] | w[3]) & kTop) == 0) continue;
            for (u32 i = b; i < b + 32; ++i)
                if (s[i] & 0x80) check_candidate(block * kBlock + i);
        }
    }
}

// Divides g(x) at the sieve position by the factor base: the sieved primes
// by the root test, the others by division. Keeps the relation when at most
// one prime above the factor base is left.
void Siqs::check_candidate(u32 position) {
    const long x = static_cast<long>(position) - static_cast<long>(m_);
    // g = (A x + 2 B) x + C, y = A x + B.
    mpz_mul_si(y_.get_mpz_t(), a_.get_mpz_t(), x);
    g_ = y_ + 2 * b_;
    mpz_mul_si(g_.get_mpz_t(), g_.get_mpz_t(), x);
    g_ += c_;
    y_ += b_;
    if (sgn(g_) == 0) return;
    Relation rel;
    if (sgn(g_) < 0) {
        rel.factors.push_back(0);
        g_ = -g_;
    }
    const mp_bitcnt_t twos = mpz_scan1(g_.get_mpz_t(), 0);
    if (twos > 0) {
        mpz_tdiv_q_2exp(g_.get_mpz_t(), g_.get_mpz_t(), twos);
        rel.factors.insert(rel.factors.end(), twos, 1);
    }
    const auto divide_out = [&](u32 i) {
        while (mpz_divisible_ui_p(g_.get_mpz_t(), prime_[i])) {
            mpz_divexact_ui(g_.get_mpz_t(), g_.get_mpz_t(), prime_[i]);
            rel.factors.push_back(i);
        }
    };
    // The primes that are not sieved: small ones, k's and A's.
    for (u32 i = 2; i < first_sieved_; ++i) divide_out(i);
    for (u32 i = first_sieved_; i < prime_.size() && prime_[i] < 100; ++i)
        if (k_ % prime_[i] == 0) divide_out(i);
    for (u32 i : a_index_) {
        rel.factors.push_back(i);  // the factor A of A g(x)
        divide_out(i);
    }
    const std::size_t count = sp_index_.size();
    for (std::size_t j = 0; j < count; ++j) {
        const u32 r = fast_mod(position, sp_prime_[j], sp_magic_[j]);
        if (r == sp_root1_[j] || r == sp_root2_[j]) divide_out(sp_index_[j]);
    }
    if (g_ == 1) {
        rel.y = y_;
        full_.push_back(std::move(rel));
        return;
    }
    if (mpz_sizeinbase(g_.get_mpz_t(), 2) > 64) return;
    const u64 rest = mpz_get_ui(g_.get_mpz_t());
    if (rest >= large_bound_) return;
    rel.y = y_;
    rel.large = rest;
    auto [it, fresh] = partial_by_large_.emplace(rest, static_cast<u32>(partial_.size()));
    if (!fresh) ++pairs_;
    partial_.push_back(std::move(rel));
}

// The square roots of the dependencies: for each, x = product of the y and
// z = square root of the product of the values, then gcd(x - z, n).
mpz_class Siqs::combine() {
    // Rows: the full relations, then pairs of partial relations with the same
    // large prime (the first with each later one).
    std::vector<std::pair<u32, u32>> members;  // (relation, partner or ~0)
    for (u32 i = 0; i < full_.size(); ++i) members.emplace_back(i, ~0u);
    for (u32 i = 0; i < partial_.size(); ++i) {
        const u32 first = partial_by_large_.at(partial_[i].large);
        if (first != i) members.emplace_back(first, i);
    }
    const u32 columns = static_cast<u32>(prime_.size());
    std::vector<std::vector<u32>> rows;
    rows.reserve(members.size());
    std::vector<u32> parity(columns, 0);
    for (const auto& [a, b] : members) {
        std::vector<u32> odd;
        const auto add = [&](const Relation& r) {
            for (u32 f : r.factors) parity[f] ^= 1;
        };
        const Relation& ra = b == ~0u ? full_[a] : partial_[a];
        add(ra);
        if (b != ~0u) add(partial_[b]);
        const auto collect = [&](const Relation& r) {
            for (u32 f : r.factors)
                if (parity[f]) odd.push_back(f), parity[f] = 0;
        };
        collect(ra);
        if (b != ~0u) collect(partial_[b]);
        std::sort(odd.begin(), odd.end());
        rows.push_back(std::move(odd));
    }
    const auto deps = gf2_dependencies(rows, columns, 64);
    std::vector<u32> exponent(columns);
    mpz_class x, z, d, pk;
    for (const auto& dep : deps) {
        if (deadline_.passed()) return 0;
        std::fill(exponent.begin(), exponent.end(), 0);
        x = 1;
        z = 1;
        for (u32 row : dep) {
            const auto [a, b] = members[row];
            const Relation& ra = b == ~0u ? full_[a] : partial_[a];
            x = x * ra.y % n_;
            for (u32 f : ra.factors) ++exponent[f];
            if (b != ~0u) {
                const Relation& rb = partial_[b];
                x = x * rb.y % n_;
                for (u32 f : rb.factors) ++exponent[f];
                z = z * static_cast<unsigned long>(rb.large) % n_;
            }
        }
        bool even = true;
        for (u32 i = 1; i < columns; ++i) {
            if (exponent[i] % 2 != 0) {
                even = false;
                break;
            }
            if (exponent[i] == 0) continue;
            mpz_powm_ui(pk.get_mpz_t(), mpz_class(prime_[i]).get_mpz_t(), exponent[i] / 2, n_.get_mpz_t());
            z = z * pk % n_;
        }
        if (!even || exponent[0] % 2 != 0) continue;
        d = x - z;
        mpz_gcd(d.get_mpz_t(), d.get_mpz_t(), n_.get_mpz_t());
        if (d > 1 && d < n_) return d;
    }
    return 0;
}

mpz_class Siqs::run() {
    if (mpz_perfect_square_p(n_.get_mpz_t())) return sqrt(n_);
    if (!build_factor_base()) return factor_;
    sieve_.resize(kBlock);
    const u32 needed = static_cast<u32>(prime_.size()) + kExtraRelations;
    for (int round = 0; round < 4; ++round) {
        while (full_.size() + pairs_ < needed + round * kExtraRelations) {
            if (deadline_.passed() || !next_a()) return 0;
            first_b();
            const u32 polys = 1u << (a_index_.size() - 1);
            for (u32 i = 0; i < polys; ++i) {
                if (i > 0 && deadline_.passed()) return 0;
                if (i > 0) next_b(i);
                sieve_polynomial();
            }
        }
        if (mpz_class d = combine(); d != 0) return d;
    }
    return 0;
}

}  // namespace

mpz_class siqs(const mpz_class& n, const FactorDeadline& deadline) {
    if (n < 4 || mpz_even_p(n.get_mpz_t())) return n % 2 == 0 && n > 2 ? mpz_class(2) : mpz_class(0);
    Siqs sieve(n, deadline);
    return sieve.run();
}

}  // namespace orvanel::detail
