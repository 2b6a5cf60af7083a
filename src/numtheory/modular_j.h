#pragma once
// The modular invariant j at the CM points of reduced binary quadratic forms,
// in MPFR complex arithmetic with a proven error bound.

#include <mpfr.h>

#include <cstdint>

namespace orvanel {

/// A complex number as two MPFR reals of one precision.
class ComplexFloat {
public:
    explicit ComplexFloat(mpfr_prec_t prec);
    ~ComplexFloat();
    ComplexFloat(const ComplexFloat&) = delete;
    ComplexFloat& operator=(const ComplexFloat&) = delete;
    mpfr_prec_t precision() const { return mpfr_get_prec(re); }
    /// Changes the precision, rounding the value to nearest.
    void round_to(mpfr_prec_t prec);
    mpfr_t re, im;
};

/// j(tau) at tau = (-b + i sqrt|D|) / (2a) for a reduced form (a, b, c) of
/// discriminant D < 0 (|b| <= a <= c), with an absolute error at most
/// 2^-rel_bits * (1 + |j|). The value comes from the theta constants (one
/// series in the nome exp(pi i tau) with the precision of every term cut to
/// what its size needs) through Legendre's lambda = theta2^4 / theta3^4 and
/// j = 256 (1 - lambda + lambda^2)^3 / (lambda (1 - lambda))^2. `out` gets
/// precision rel_bits + 8. Pre: a >= 1, |D| <= 10^12, rel_bits >= 16.
/// Errors: 304 wall clock; 200 "modular_j_at_form: lambda outside its bound"
/// (never expected for a reduced form).
void modular_j_at_form(ComplexFloat& out, std::int64_t a, std::int64_t b, std::int64_t absD, mpfr_prec_t rel_bits);

/// j at the forms of one discriminant with the contract of modular_j_at_form;
/// consecutive forms with the same a share the exponential exp(-pi sqrt|D| /
/// (2a)) and the sine and cosine of pi / (2a), the nome being that radius
/// times a power of the turn. Errors: as modular_j_at_form.
class FormNomes {
public:
    FormNomes(std::int64_t absD, mpfr_prec_t rel_bits);
    void modular_j(ComplexFloat& out, std::int64_t a, std::int64_t b);

private:
    std::int64_t absD_;
    mpfr_prec_t rel_bits_;
    std::int64_t a_ = 0;
    ComplexFloat radius_, turn_;
};

}  // namespace orvanel
