#include "simplify/bigfloat_mpfr.h"

#include <cmath>
#include <string>

namespace orvanel {
namespace {

std::uint64_t effective_bits(std::uint64_t bits) { return bits == 0 ? BigFloat::kDefaultPrecision : bits; }

/// Digits that make a decimal round trip exact at `bits`.
std::size_t round_trip_digits(std::uint64_t bits) {
    return mpfr_get_str_ndigits(10, static_cast<mpfr_prec_t>(bits < 2 ? 2 : bits));
}

}  // namespace

BigFloat mpfr_to_bigfloat(mpfr_srcptr x, std::uint64_t bits) {
    bits = effective_bits(bits);
    const auto prec = static_cast<std::size_t>(bits);
    if (mpfr_nan_p(x)) return BigFloat(prec) / BigFloat(prec);
    if (mpfr_inf_p(x)) return BigFloat(mpfr_signbit(x) ? -1 : 1, prec) / BigFloat(prec);
    if (mpfr_zero_p(x)) return mpfr_signbit(x) ? -BigFloat(prec) : BigFloat(prec);
    MpfrNum r(bits);
    mpfr_set(r, x, MPFR_RNDN);
    mpfr_exp_t e = 0;
    char* raw = mpfr_get_str(nullptr, &e, 10, round_trip_digits(bits), r, MPFR_RNDN);
    std::string digits(raw);
    mpfr_free_str(raw);
    std::string text;
    if (digits[0] == '-') {
        text = "-";
        digits.erase(0, 1);
    }
    text += "0." + digits + "e" + std::to_string(static_cast<long long>(e));
    return BigFloat(text, prec);
}

void bigfloat_to_mpfr(mpfr_ptr out, const BigFloat& x) {
    const std::uint64_t bits = x.precision() < 2 ? 2 : x.precision();
    mpfr_set_prec(out, static_cast<mpfr_prec_t>(bits));
    const double d = x.to_double();
    if (std::isnan(d)) {
        mpfr_set_nan(out);
        return;
    }
    if (x.is_zero()) {
        mpfr_set_zero(out, std::signbit(d) ? -1 : 1);
        return;
    }
    if (!(x - x).is_zero()) {
        mpfr_set_inf(out, d < 0 ? -1 : 1);
        return;
    }
    // The decimal text is positional, so far exponents are first scaled away by an exact
    // power of two.
    long long shift = 0;
    BigFloat y = x;
    const double ad = std::fabs(d);
    if (!(ad > 1e-280 && ad < 1e280)) {
        shift = static_cast<long long>(std::floor(log(abs(x)).to_double() / std::log(2.0)));
        MpfrNum scale(2);
        mpfr_set_si_2exp(scale, 1, static_cast<mpfr_exp_t>(-shift), MPFR_RNDN);
        y = x * mpfr_to_bigfloat(scale, 2);
    }
    const std::string text = y.to_string(round_trip_digits(bits));
    mpfr_strtofr(out, text.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_mul_2si(out, out, static_cast<long>(shift), MPFR_RNDN);
}

BigFloat bigfloat_mpfr_unary(const BigFloat& x, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), std::uint64_t bits) {
    bits = effective_bits(bits);
    MpfrNum a(2);
    bigfloat_to_mpfr(a, x);
    MpfrNum r(bits);
    fn(r, a, MPFR_RNDN);
    return mpfr_to_bigfloat(r, bits);
}

}  // namespace orvanel
