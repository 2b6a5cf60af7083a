#pragma once
// Machine-word helpers shared by the Rational implementation files.
#include <gmp.h>
#include <gmpxx.h>

#include <algorithm>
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
