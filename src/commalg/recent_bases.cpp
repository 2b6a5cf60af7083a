/*
 * Keeps up to eight computed bases in one list shared by the whole process, so that a repeated
 * request can be answered without a new computation. Lookup and insertion both scan the list under
 * one mutex, comparing the monomial order first and then the generators. The lexicographic
 * functions are the general ones with the order fixed.
 */
#include "commalg/recent_bases.h"

#include <deque>
#include <mutex>
#include <utility>

namespace orvanel {

namespace {

constexpr std::size_t kEntries = 8;
// Bytes of coefficient limbs a kept basis may hold.
constexpr std::size_t kMaxBasisBytes = std::size_t{1} << 20;

// Terms are stored in one order whatever a polynomial's order code, and a
// basis does not depend on the codes of the generators: the codes are not
// compared.
bool same_generators(const std::vector<PolyQ>& a, const std::vector<PolyQ>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].variables() != b[i].variables() || !(a[i] == b[i])) return false;
    return true;
}

// Counts only the limbs in use, not terms or exponents: with 8-byte limbs the coefficient 3/2
// counts 16 bytes.
std::size_t coefficient_bytes(const std::vector<PolyQ>& basis) {
    std::size_t bytes = 0;
    for (const PolyQ& g : basis)
        for (const auto& t : g.terms())
            bytes += sizeof(mp_limb_t) * (mpz_size(t.coefficient.num().get_mpz_t()) +
                                          mpz_size(t.coefficient.den().get_mpz_t()));
    return bytes;
}

struct Entry {
    std::vector<PolyQ> gens;
    std::int32_t order;
    std::vector<PolyQ> basis;
};

struct Recent {
    std::mutex mutex;
    std::deque<Entry> entries;
};

Recent& recent() {
    static Recent r;
    return r;
}

}  // namespace

// The copy is made while the lock is held, so a later eviction cannot affect it. A hit does not
// move its entry.
std::optional<std::vector<PolyQ>> recent_basis(const std::vector<PolyQ>& gens, std::int32_t order) {
    Recent& r = recent();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries)
        if (e.order == order && same_generators(e.gens, gens)) return e.basis;
    return std::nullopt;
}

void keep_basis(const std::vector<PolyQ>& gens, std::int32_t order, const std::vector<PolyQ>& basis) {
    if (coefficient_bytes(basis) + coefficient_bytes(gens) > kMaxBasisBytes) return;
    Recent& r = recent();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Two threads may find the same basis at once; the second copy is dropped here.
    for (const Entry& e : r.entries)
        if (e.order == order && same_generators(e.gens, gens)) return;
    r.entries.push_front({gens, order, basis});
    // New entries go to the front, so the back is the oldest by insertion, not by last use.
    if (r.entries.size() > kEntries) r.entries.pop_back();
}

std::optional<std::vector<PolyQ>> recent_lex_basis(const std::vector<PolyQ>& gens) {
    return recent_basis(gens, MonomialOrder::lex);
}

void keep_lex_basis(const std::vector<PolyQ>& gens, const std::vector<PolyQ>& basis) {
    keep_basis(gens, MonomialOrder::lex, basis);
}

}  // namespace orvanel
