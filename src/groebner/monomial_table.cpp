/*
 * Interns exponent vectors, so that equal monomials share one id and equality becomes an integer
 * test. Products, quotients, least common multiples and conversions build their result in one
 * shared scratch buffer, then hand it with its hash and degree to a single lookup that returns the
 * old id or appends a new one. Hashes are linear in the exponents, which lets products and
 * quotients derive theirs without rereading the vector. Appending may reallocate the exponent
 * storage, so a pointer from exponents() must not be kept across an insertion.
 */
#include "groebner/monomial_table.h"

#include <algorithm>
#include <cstring>

#include "kernel/error.h"

namespace orvanel::gb {

// Callers must handle the empty result. For code 5 the block size decides: with nvars = 3, a block
// of 3 gives degrevlex, while a block of 2 leaves a second block and gives nullopt.
std::optional<Order> well_order_of(const MonomialOrder& order, std::size_t nvars) {
    switch (order.code) {
    case MonomialOrder::graded_lex:
        return Order::deglex;
    case MonomialOrder::graded_reverse_lex:
        return Order::degrevlex;
    case MonomialOrder::reversed_lex:
    case MonomialOrder::reversed_graded_lex:
        return std::nullopt;
    case MonomialOrder::block:
        // The second block is compared by falling degree: a local order.
        if (static_cast<std::uint32_t>(order.block_size) >= nvars) return Order::degrevlex;
        return std::nullopt;
    default:
        return Order::lex;
    }
}

namespace {

// Advances the caller's state, so successive calls yield a sequence; the arithmetic wraps modulo
// 2^64 on purpose.
constexpr std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

[[noreturn]] void degree_overflow() { throw Error(kErrLimit, "groebner: exponent exceeds 65535"); }

}  // namespace

MonomialTable::MonomialTable(std::size_t nvars, Order order) : n_(nvars), order_(order) {
    if (nvars > kMaxGroebnerVariables) throw Error(kErrLimit, "groebner: more than 4096 variables");
    std::uint64_t state = 0x5EED5EEDull;
    weight_.resize(n_);
    // The fixed seed makes hashes repeatable between runs. An odd weight is invertible modulo
    // 2^64, so two powers of the same variable never get the same hash.
    for (auto& w : weight_) w = splitmix(state) | 1;
    scratch_.assign(n_, 0);
    // The slot count must stay a power of two, because probing masks with size - 1.
    slots_.assign(1024, 0);
    insert(scratch_.data());  // id 0: the constant monomial
}

// The exact test is still needed after the mask: with 3 variables the mask stops at threshold 10,
// so exponents 11 and 12 look alike there.
bool MonomialTable::divides_exponents(MonId a, MonId b) const noexcept {
    const Exponent* ea = exponents(a);
    const Exponent* eb = exponents(b);
    for (std::size_t i = 0; i < n_; ++i)
        if (ea[i] > eb[i]) return false;
    return true;
}

bool MonomialTable::coprime(MonId a, MonId b) const noexcept {
    const Exponent* ea = exponents(a);
    const Exponent* eb = exponents(b);
    for (std::size_t i = 0; i < n_; ++i)
        if (ea[i] && eb[i]) return false;
    return true;
}

int MonomialTable::compare(MonId a, MonId b) const noexcept {
    if (a == b) return 0;
    const Exponent* ea = exponents(a);
    const Exponent* eb = exponents(b);
    switch (order_) {
    case Order::degrevlex:
        if (degree_[a] != degree_[b]) return degree_[a] < degree_[b] ? -1 : 1;
        // The last differing variable decides, and the larger exponent there is the smaller
        // monomial: x1*x3 < x2^2, since both have degree 2 and x3 occurs only in the first.
        for (std::size_t i = n_; i-- > 0;)
            if (ea[i] != eb[i]) return ea[i] > eb[i] ? -1 : 1;
        return 0;
    case Order::deglex:
        if (degree_[a] != degree_[b]) return degree_[a] < degree_[b] ? -1 : 1;
        [[fallthrough]];
    case Order::lex:
        for (std::size_t i = 0; i < n_; ++i)
            if (ea[i] != eb[i]) return ea[i] < eb[i] ? -1 : 1;
        return 0;
    case Order::elimination:
        if (ea[0] != eb[0]) return ea[0] < eb[0] ? -1 : 1;
        if (degree_[a] != degree_[b]) return degree_[a] < degree_[b] ? -1 : 1;
        // Stops before index 0, whose exponents are already known to be equal.
        for (std::size_t i = n_; i-- > 1;)
            if (ea[i] != eb[i]) return ea[i] > eb[i] ? -1 : 1;
        return 0;
    }
    return 0;
}

Monomial MonomialTable::to_monomial(MonId id) const {
    Monomial m;
    m.resize(n_, 0);
    const Exponent* e = exponents(id);
    for (std::size_t i = 0; i < n_; ++i) m.set(i, e[i]);
    return m;
}

MonId MonomialTable::insert(const Exponent* e) {
    std::uint64_t h = 0;
    std::uint32_t d = 0;
    for (std::size_t i = 0; i < n_; ++i) {
        h += weight_[i] * e[i];
        d += e[i];
    }
    // The sum cannot wrap first: 4096 exponents of at most 65535 stay below 2^32. Bounding the
    // degree also bounds each exponent.
    if (d > kMaxGroebnerDegree) degree_overflow();
    return find_or_add(e, h, d);
}

MonId MonomialTable::insert(const Monomial& m) {
    for (std::size_t i = 0; i < n_; ++i) {
        const auto v = static_cast<std::uint32_t>(m.get(i));
        // Checked before narrowing, as 65536 would otherwise be stored as 0.
        if (v > kMaxGroebnerDegree) degree_overflow();
        scratch_[i] = static_cast<Exponent>(v);
    }
    // Extra trailing zeros are accepted: (2, 0, 0) in a table of two variables becomes (2, 0).
    for (std::size_t i = n_; i < m.size(); ++i)
        if (m[i] != 0) throw Error(kErrIncompatible, "Poly: incompatible variables");
    return insert(scratch_.data());
}

MonId MonomialTable::mul(MonId a, MonId b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const std::uint32_t d = degree_[a] + degree_[b];
    // Must precede the additions: no exponent exceeds its monomial's degree, so a sum within the
    // limit fits in 16 bits.
    if (d > kMaxGroebnerDegree) degree_overflow();
    const Exponent* ea = exponents(a);
    const Exponent* eb = exponents(b);
    for (std::size_t i = 0; i < n_; ++i) scratch_[i] = static_cast<Exponent>(ea[i] + eb[i]);
    return find_or_add(scratch_.data(), hash_[a] + hash_[b], d);
}

MonId MonomialTable::lcm(MonId a, MonId b) {
    const Exponent* ea = exponents(a);
    const Exponent* eb = exponents(b);
    std::uint64_t h = 0;
    std::uint32_t d = 0;
    for (std::size_t i = 0; i < n_; ++i) {
        scratch_[i] = std::max(ea[i], eb[i]);
        // A maximum is not linear, so the hash is rebuilt here instead of being combined from
        // hash_[a] and hash_[b].
        h += weight_[i] * scratch_[i];
        d += scratch_[i];
    }
    if (d > kMaxGroebnerDegree) degree_overflow();
    return find_or_add(scratch_.data(), h, d);
}

// If b did not divide a, an exponent difference would wrap around in 16 bits. No limit check is
// needed, as the degree can only fall.
MonId MonomialTable::quotient(MonId a, MonId b) {
    if (b == 0) return a;
    const Exponent* ea = exponents(a);
    const Exponent* eb = exponents(b);
    for (std::size_t i = 0; i < n_; ++i) scratch_[i] = static_cast<Exponent>(ea[i] - eb[i]);
    return find_or_add(scratch_.data(), hash_[a] - hash_[b], degree_[a] - degree_[b]);
}

// Linear probing; `hash` and `degree` must be those of e. The loop ends because at least half of
// the slots are empty on entry.
MonId MonomialTable::find_or_add(const Exponent* e, std::uint64_t hash, std::uint32_t degree) {
    const std::size_t slot_mask = slots_.size() - 1;
    std::size_t s = static_cast<std::size_t>(hash ^ (hash >> 29)) & slot_mask;
    const std::uint64_t tag = hash & ~std::uint64_t{0xffffffffu};
    while (true) {
        const std::uint64_t stored = slots_[s];
        if (stored == 0) break;
        if ((stored & ~std::uint64_t{0xffffffffu}) == tag) {
            const auto id = static_cast<MonId>((stored & 0xffffffffu) - 1);
            // Different vectors can share a tag, so only the full comparison settles a match.
            if (std::memcmp(exponents(id), e, n_ * sizeof(Exponent)) == 0) return id;
        }
        s = (s + 1) & slot_mask;
    }
    // Keeps id + 1 within the low 32 bits of a slot, clear of the tag.
    if (degree_.size() >= 0x7fffffffu) throw Error(kErrLimit, "groebner: too many monomials");
    const auto id = static_cast<MonId>(degree_.size());
    // e may point into exps_ (never: callers pass scratch_ or outside storage).
    exps_.insert(exps_.end(), e, e + n_);
    degree_.push_back(degree);
    hash_.push_back(hash);
    // Divisibility mask: per variable, one bit for each threshold 1..k (k = 32 / n,
    // at least 1); with more than 32 variables the bits wrap around.
    std::uint32_t mask = 0;
    const std::size_t per = n_ ? std::max<std::size_t>(1, 32 / n_) : 1;
    // With n = 3 and exponents (2, 0, 1), per is 10 and bits 0, 1 and 20 are set. Raising an
    // exponent only adds bits, so a divisor's bits are a subset of its multiple's, even when they
    // wrap around.
    for (std::size_t i = 0; i < n_; ++i)
        for (std::size_t k = 0; k < per && e[i] > k; ++k) mask |= 1u << ((i * per + k) & 31);
    mask_.push_back(mask);
    slots_[s] = tag | (std::uint64_t{id} + 1);
    // Runs after the slot is filled, since growing moves the entries. The 513th monomial is the
    // first to trigger it, taking 1024 slots to 2048.
    if (2 * degree_.size() > slots_.size()) grow();
    return id;
}

void MonomialTable::grow() {
    // The slots doubled, and the monomial arrays at the capacity they grow to.
    const std::uint64_t per_monomial = n_ * sizeof(Exponent) + 2 * sizeof(std::uint32_t) + sizeof(std::uint64_t);
    // The doubled table holds as many monomials as the old one had slots before it grows again,
    // hence slots_.size() * per_monomial.
    charge_.set(slots_.size() * 2 * sizeof(std::uint64_t) + slots_.size() * per_monomial, "monomial table");
    std::vector<std::uint64_t> fresh(slots_.size() * 2, 0);
    const std::size_t slot_mask = fresh.size() - 1;
    // Ids are distinct monomials, so the stored hashes suffice to place them and no exponents are
    // compared.
    for (MonId id = 0; id < degree_.size(); ++id) {
        std::size_t s = static_cast<std::size_t>(hash_[id] ^ (hash_[id] >> 29)) & slot_mask;
        while (fresh[s]) s = (s + 1) & slot_mask;
        fresh[s] = (hash_[id] & ~std::uint64_t{0xffffffffu}) | (std::uint64_t{id} + 1);
    }
    slots_.swap(fresh);
}

}  // namespace orvanel::gb
