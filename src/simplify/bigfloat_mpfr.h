#pragma once
// Bridge between BigFloat and raw MPFR numbers, for the numeric routines that need MPFR
// functions BigFloat does not wrap (inverse trigonometric, zeta, constants) or that run
// long loops at a working precision of their own.
#include <mpfr.h>

#include <cstdint>

#include "kernel/bigfloat.h"

namespace orvanel {

/// Owning MPFR number; the precision is clamped to at least 2 bits.
class MpfrNum {
public:
    explicit MpfrNum(std::uint64_t bits) { mpfr_init2(v_, static_cast<mpfr_prec_t>(bits < 2 ? 2 : bits)); }
    ~MpfrNum() { mpfr_clear(v_); }
    MpfrNum(const MpfrNum&) = delete;
    MpfrNum& operator=(const MpfrNum&) = delete;
    mpfr_ptr get() noexcept { return v_; }
    mpfr_srcptr get() const noexcept { return v_; }
    operator mpfr_ptr() noexcept { return v_; }
    operator mpfr_srcptr() const noexcept { return v_; }
    // MPFR's predicate macros (mpfr_nan_p, ...) dereference their argument.
    mpfr_ptr operator->() noexcept { return v_; }
    mpfr_srcptr operator->() const noexcept { return v_; }

private:
    mpfr_t v_;
};

/// Sets `out` to exactly the value of x, changing out's precision to x's (at least 2 bits).
/// NaN, infinities and signed zeros carry over; exponents beyond the double range are exact too.
void bigfloat_to_mpfr(mpfr_ptr out, const BigFloat& x);

/// x rounded to nearest at `bits` (0 means the BigFloat default), as a BigFloat of that precision.
BigFloat mpfr_to_bigfloat(mpfr_srcptr x, std::uint64_t bits);

/// The function fn(x) computed by MPFR at `bits`, rounded to nearest.
BigFloat bigfloat_mpfr_unary(const BigFloat& x, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), std::uint64_t bits);

}  // namespace orvanel
