#pragma once
// What the polynomials of a Gröbner-basis run hold, charged to the command's
// memory budget: the basis as it grows, and the polynomials of a reduction
// whose coefficients swell.
#include <gmpxx.h>

#include <cstdint>

#include "kernel/memory_budget.h"

namespace orvanel::gb {

/// The limbs GMP holds for an integer (its allocation, not its size: the
/// buffers of a reduction keep the room they grew to), with the allocator's
/// header.
inline std::uint64_t limb_bytes(const mpz_t z) {
    return z->_mp_alloc > 0 ? 16 + sizeof(mp_limb_t) * static_cast<std::uint64_t>(z->_mp_alloc) : 0;
}
inline std::uint64_t coefficient_bytes(const mpz_class& c) { return sizeof(mpz_class) + limb_bytes(c.get_mpz_t()); }
inline std::uint64_t coefficient_bytes(const mpq_class& c) {
    return sizeof(mpq_class) + limb_bytes(c.get_num_mpz_t()) + limb_bytes(c.get_den_mpz_t());
}
template <class W>
std::uint64_t coefficient_bytes(const W&) {
    return sizeof(W);
}

/// The bytes of one polynomial: its coefficients with their limbs and its
/// monomial ids.
template <class Poly>
std::uint64_t poly_bytes(const Poly& p) {
    std::uint64_t bytes = sizeof(Poly) + sizeof(p.mons[0]) * p.mons.capacity();
    for (const auto& c : p.coefs) bytes += coefficient_bytes(c);
    return bytes;
}

/// The bytes of the polynomials a run keeps, charged as they are added
/// (Error 300 past the command's budget).
class BasisCharge {
public:
    template <class Poly>
    void add(const Poly& p) {
        total_ += poly_bytes(p);
        charge_.set(total_, "Gröbner basis");
    }

private:
    std::uint64_t total_ = 0;
    MemoryCharge charge_;
};

}  // namespace orvanel::gb
