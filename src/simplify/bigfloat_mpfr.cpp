/*
 * Copies values between BigFloat and raw MPFR numbers, and runs one-argument MPFR functions
 * straight into a BigFloat of the wanted precision.
 */
#include "simplify/bigfloat_mpfr.h"

namespace orvanel {

BigFloat mpfr_to_bigfloat(mpfr_srcptr x, std::uint64_t bits) {
    BigFloat out(static_cast<std::size_t>(bits == 0 ? BigFloat::kDefaultPrecision : bits));
    mpfr_set(out.mpfr_value(), x, MPFR_RNDN);
    return out;
}

void bigfloat_to_mpfr(mpfr_ptr out, const BigFloat& x) {
    // Setting the precision discards out's old value, so it has to come before the copy.
    mpfr_set_prec(out, mpfr_get_prec(x.mpfr_value()));
    mpfr_set(out, x.mpfr_value(), MPFR_RNDN);
}

BigFloat bigfloat_mpfr_unary(const BigFloat& x, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), std::uint64_t bits) {
    BigFloat out(static_cast<std::size_t>(bits == 0 ? BigFloat::kDefaultPrecision : bits));
    fn(out.mpfr_value(), x.mpfr_value(), MPFR_RNDN);
    return out;
}

}  // namespace orvanel
