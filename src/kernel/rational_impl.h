#pragma once
// Machine-word helpers shared by the Rational implementation files.
#include <gmp.h>
#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "kernel/gmp_pool.h"
#include "kernel/rational.h"

namespace orvanel::rational_impl {

using detail::GmpTemp;
using detail::GmpTempBlock;
using u128 = unsigned __int128;

constexpr std::uint8_t kFlagsZero = RationalFlags::ZERO | RationalFlags::INTEGER;
constexpr std::uint8_t kFlagsOne = RationalFlags::ONE | RationalFlags::INTEGER;
constexpr std::uint8_t kFlagsMinusOne = RationalFlags::MINUS_ONE | RationalFlags::INTEGER;
constexpr std::uint8_t kFlagsTwo = RationalFlags::TWO | RationalFlags::INTEGER;

inline void set_u64(mpz_ptr z, std::uint64_t v) {
    if constexpr (sizeof(unsigned long) >= sizeof(std::uint64_t)) {
        mpz_set_ui(z, static_cast<unsigned long>(v));
    } else {
        mpz_import(z, 1, 1, sizeof v, 0, 0, &v);
    }
}

inline void set_i64(mpz_ptr z, std::int64_t v) {
    if constexpr (sizeof(long) >= sizeof(std::int64_t)) {
        mpz_set_si(z, static_cast<long>(v));
    } else {
        set_u64(z, v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v));
        if (v < 0) mpz_neg(z, z);
    }
}

// ---- integers without storage
//
// A numerator or denominator of one limb needs no storage of its own. While it
// owns none (_mp_alloc = 0) its limb pointer points either at the numerator's
// spare limb inside the Rational itself, or, for a magnitude below
// kSharedLimbCount, into the read-only table below. GMP reads such an integer
// like any other and never writes through the pointer of an integer without
// storage (it allocates first, which is also how integers fresh from mpz_init
// behave), so the value can only be lost when GMP writes an integer that is
// also one of its own inputs. Only Rational's own two integers are kept this
// way, every GMP call that writes one of them in place runs after
// own_storage(), and whatever moves a numerator between Rationals re-points it
// at its new owner's spare limb.

constexpr std::uint64_t kSharedLimbCount = 4096;

constexpr std::array<mp_limb_t, kSharedLimbCount> make_shared_limbs() {
    std::array<mp_limb_t, kSharedLimbCount> limbs{};
    for (std::uint64_t i = 0; i < kSharedLimbCount; ++i) limbs[i] = static_cast<mp_limb_t>(i);
    return limbs;
}
/// shared_limbs[i] = i.
alignas(64) inline constexpr std::array<mp_limb_t, kSharedLimbCount> shared_limbs = make_shared_limbs();

/// z = +-mag (negative only with mag != 0). Without storage z takes the value
/// in spare (when given), else a shared limb when mag is small, else storage.
/// z's old value must not be needed by anything still to run.
inline void store_word(mpz_ptr z, std::uint64_t mag, bool negative, mp_limb_t* spare) {
    if (mag == 0) {
        z->_mp_size = 0;
        return;
    }
    if (z->_mp_alloc > 0) {
        z->_mp_d[0] = static_cast<mp_limb_t>(mag);
    } else if (spare != nullptr) {
        *spare = static_cast<mp_limb_t>(mag);
        z->_mp_d = spare;
    } else if (mag < kSharedLimbCount) {
        z->_mp_d = const_cast<mp_limb_t*>(&shared_limbs[mag]);
    } else {
        mpz_realloc2(z, 64);
        z->_mp_d[0] = static_cast<mp_limb_t>(mag);
    }
    z->_mp_size = negative ? -1 : 1;
}

/// z = v, without allocating when z has no storage and v has one limb.
inline void copy_integer(mpz_ptr z, mpz_srcptr v, mp_limb_t* spare) {
    if (z == v) return;
    const int s = v->_mp_size;
    if (z->_mp_alloc == 0 && s >= -1 && s <= 1) {
        store_word(z, s == 0 ? 0 : static_cast<std::uint64_t>(v->_mp_d[0]), s < 0, spare);
        return;
    }
    mpz_set(z, v);
}

/// Gives z storage of its own when it has none (same value).
inline void own_storage(mpz_ptr z) {
    if (z->_mp_alloc != 0 || z->_mp_size == 0) return;
    const mp_limb_t v = z->_mp_d[0];
    const int s = z->_mp_size;
    mpz_realloc2(z, 64);
    z->_mp_d[0] = v;
    z->_mp_size = s;
}

/// After z's fields were moved from the owner of from_spare to the owner of
/// to_spare (whose spare limb already holds the moved value): re-points z.
inline void rehome(mpz_ptr z, const mp_limb_t* from_spare, mp_limb_t* to_spare) {
    if (z->_mp_alloc == 0 && z->_mp_d == from_spare) z->_mp_d = to_spare;
}

inline bool one_limb(mpz_srcptr z) { return z->_mp_size >= -1 && z->_mp_size <= 1; }
inline std::uint64_t low_limb(mpz_srcptr z) { return z->_mp_size == 0 ? 0 : static_cast<std::uint64_t>(z->_mp_d[0]); }
inline bool is_unit_den(mpz_srcptr d) { return d->_mp_size == 1 && d->_mp_d[0] == 1; }

// The value of z when it lies in [-2^31, 2^31 - 1].
inline bool small32(mpz_srcptr z, std::int64_t& v) {
    const int s = z->_mp_size;
    if (s == 0) {
        v = 0;
        return true;
    }
    if (s == 1 && z->_mp_d[0] <= 0x7fffffffu) {
        v = static_cast<std::int64_t>(z->_mp_d[0]);
        return true;
    }
    if (s == -1 && z->_mp_d[0] <= 0x80000000u) {
        v = -static_cast<std::int64_t>(z->_mp_d[0]);
        return true;
    }
    return false;
}

// Binary gcd of machine words; gcd(0, b) = b. The loop body is branch-free
// (min and difference), which matters on the small-operand paths.
inline std::uint64_t gcd_u64(std::uint64_t a, std::uint64_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    do {
        b >>= std::countr_zero(b);
        const std::uint64_t lo = std::min(a, b);
        b = std::max(a, b) - lo;
        a = lo;
    } while (b != 0);
    return a << shift;
}

inline std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

// gcd into g, on machine words when both fit in one limb.
inline void gcd_into(mpz_ptr g, mpz_srcptr a, mpz_srcptr b) {
    if (one_limb(a) && one_limb(b))
        set_u64(g, gcd_u64(low_limb(a), low_limb(b)));
    else
        mpz_gcd(g, a, b);
}

inline std::uint8_t flags_of_small(std::int64_t n, std::uint64_t d) {
    if (n == 0) return kFlagsZero;
    if (d == 1) {
        if (n == 1) return kFlagsOne;
        if (n == -1) return kFlagsMinusOne;
        if (n == 2) return kFlagsTwo;
        return RationalFlags::INTEGER;
    }
    if (d == 2) {
        if (n == 1) return RationalFlags::ONE_HALF;
        if (n == -1) return RationalFlags::MINUS_ONE_HALF;
    }
    return 0;
}

struct SmallOperands {
    std::int64_t na, da, nb, db;
};

inline bool small_operands(const mpz_class& na, const mpz_class& da, const mpz_class& nb, const mpz_class& db,
                           SmallOperands& s) {
    return small32(na.get_mpz_t(), s.na) && small32(da.get_mpz_t(), s.da) && small32(nb.get_mpz_t(), s.nb) &&
           small32(db.get_mpz_t(), s.db);
}

/// The shared constants 0 (which = 0), 1 (1) and 1/2 (2), text and hash cached.
const Rational& shared_constant(int which);

}  // namespace orvanel::rational_impl
