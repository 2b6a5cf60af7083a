#pragma once
// Packed exponent vectors for the Gröbner engines: every monomial of a
// computation is stored once in a hash table and named by a 32-bit id, so that
// products, divisibility tests and order comparisons work on small arrays
// instead of `Monomial` objects.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kernel/memory_budget.h"

#include "poly/monomial.h"

namespace orvanel::gb {

using Exponent = std::uint16_t;
using MonId = std::uint32_t;

/// Largest exponent (and total degree) a Gröbner computation accepts.
inline constexpr std::uint32_t kMaxGroebnerDegree = 65535;
/// Largest number of variables a Gröbner computation accepts.
inline constexpr std::size_t kMaxGroebnerVariables = 4096;

/// The well-orderings the engines run under. `elimination` compares the
/// exponent of the first variable first and then the others by graded reverse
/// lex: an elimination order for the first variable that no order code names
/// (the ideal operations eliminate an auxiliary variable under it).
enum class Order : std::uint8_t { lex, deglex, degrevlex, elimination };

/// The well-ordering equal to monomial_less under `order` on vectors of
/// `nvars` exponents: codes 0 (and unknown codes) lex, 1 graded lex, 2 graded
/// reverse lex, 5 with a first block covering every variable graded reverse
/// lex. Empty for the orders that are not well-orderings (3, 4, and 5 with a
/// second block), under which reduction need not terminate.
std::optional<Order> well_order_of(const MonomialOrder& order, std::size_t nvars);

/// Intern table of exponent vectors of one length. Ids are dense (0, 1, ...)
/// and stable; id 0 is the constant monomial. Not thread-safe for insertion;
/// concurrent reads are safe while nobody inserts.
class MonomialTable {
public:
    MonomialTable(std::size_t nvars, Order order);

    std::size_t nvars() const noexcept { return n_; }
    Order order() const noexcept { return order_; }
    std::size_t size() const noexcept { return degree_.size(); }
    /// The bytes charged to the memory budget for the table.
    std::uint64_t charged_bytes() const noexcept { return charge_.bytes(); }

    /// Id of the vector e[0..nvars), added when new.
    MonId insert(const Exponent* e);
    /// Id of m (positions beyond its length read 0). Error 300 "groebner:
    /// exponent exceeds 65535" for a larger exponent or total degree.
    MonId insert(const Monomial& m);
    /// Product a*b. Error 300 when an exponent or the degree passes 65535.
    MonId mul(MonId a, MonId b);
    /// Least common multiple.
    MonId lcm(MonId a, MonId b);
    /// a / b. Pre: b divides a.
    MonId quotient(MonId a, MonId b);

    /// True when a divides b (divisibility mask first, then the exponents).
    bool divides(MonId a, MonId b) const noexcept {
        if (mask_[a] & ~mask_[b]) return false;
        if (degree_[a] > degree_[b]) return false;
        return divides_exponents(a, b);
    }
    /// True when a and b share no variable.
    bool coprime(MonId a, MonId b) const noexcept;
    /// Three-way comparison under the table's order: < 0, 0, > 0 as a <, ==, > b.
    int compare(MonId a, MonId b) const noexcept;
    bool less(MonId a, MonId b) const noexcept { return compare(a, b) < 0; }

    const Exponent* exponents(MonId id) const noexcept { return &exps_[std::size_t(id) * n_]; }
    std::uint32_t degree(MonId id) const noexcept { return degree_[id]; }
    std::uint32_t mask(MonId id) const noexcept { return mask_[id]; }
    /// The vector as a `Monomial` of nvars exponents.
    Monomial to_monomial(MonId id) const;

private:
    bool divides_exponents(MonId a, MonId b) const noexcept;
    MonId find_or_add(const Exponent* e, std::uint64_t hash, std::uint32_t degree);
    void grow();

    std::size_t n_;
    Order order_;
    std::vector<std::uint64_t> weight_;  // per-variable hash weights; hashes add under products
    std::vector<Exponent> exps_;
    std::vector<std::uint32_t> degree_;
    std::vector<std::uint32_t> mask_;
    std::vector<std::uint64_t> hash_;
    // Per slot: the hash's high half above id + 1 (0 = empty), so that a probe
    // rejects most other monomials without reading their hash or exponents.
    std::vector<std::uint64_t> slots_;
    std::vector<Exponent> scratch_;
    MemoryCharge charge_;  // the slots and the per-monomial arrays, as they grow
};

}  // namespace orvanel::gb
