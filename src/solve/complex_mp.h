#pragma once
// Complex numbers with MPFR parts, the principal-branch evaluation of radical
// expressions, and Horner evaluation of rational polynomials at such numbers.
// The equation solvers use them to check closed-form roots by substitution and
// to refine numeric roots beyond double precision.
#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"
#include "poly/poly.h"

namespace orvanel {

/// A complex number re + im*i whose parts are MPFR numbers of one precision. Results of the
/// free functions below take the larger precision of their operands and round to nearest.
class ComplexMp {
public:
    /// 0 at `bits` (at least 2).
    explicit ComplexMp(std::uint64_t bits);
    /// The exact rational q (rounded to `bits`) with imaginary part 0.
    ComplexMp(const Rational& q, std::uint64_t bits);
    /// re + im*i from doubles.
    ComplexMp(double re, double im, std::uint64_t bits);
    ComplexMp(const ComplexMp& o);
    ComplexMp(ComplexMp&& o) noexcept;
    ComplexMp& operator=(const ComplexMp& o);
    ComplexMp& operator=(ComplexMp&& o) noexcept;
    ~ComplexMp();

    std::uint64_t bits() const noexcept { return static_cast<std::uint64_t>(mpfr_get_prec(re_)); }
    mpfr_ptr re() noexcept { return re_; }
    mpfr_ptr im() noexcept { return im_; }
    mpfr_srcptr re() const noexcept { return re_; }
    mpfr_srcptr im() const noexcept { return im_; }
    double real_double() const noexcept { return mpfr_get_d(re_, MPFR_RNDN); }
    double imag_double() const noexcept { return mpfr_get_d(im_, MPFR_RNDN); }
    /// Both parts are finite numbers (no NaN, no infinity).
    bool is_finite() const noexcept { return mpfr_number_p(re_) && mpfr_number_p(im_); }
    bool is_zero() const noexcept { return mpfr_zero_p(re_) && mpfr_zero_p(im_); }

private:
    mpfr_t re_;
    mpfr_t im_;
};

ComplexMp operator+(const ComplexMp& a, const ComplexMp& b);
ComplexMp operator-(const ComplexMp& a, const ComplexMp& b);
ComplexMp operator*(const ComplexMp& a, const ComplexMp& b);
/// a / b; a zero divisor gives non-finite parts.
ComplexMp operator/(const ComplexMp& a, const ComplexMp& b);
/// |z| at z's precision.
double complex_abs_double(const ComplexMp& z);
/// |z| written into out (out keeps its own precision).
void complex_abs(mpfr_ptr out, const ComplexMp& z);
/// Principal square root: real part >= 0, and the imaginary part takes the sign of z's
/// imaginary part (the positive imaginary axis for negative reals).
ComplexMp complex_sqrt(const ComplexMp& z);
/// Principal power z^q = exp(q * Log z) with Arg z in (-pi, pi]; integer q by repeated
/// squaring. 0^q is 0 for q > 0 and non-finite for q < 0; z^0 is 1.
ComplexMp complex_pow(const ComplexMp& z, const Rational& q);

/// Values of symbols for evaluate_complex, by name.
using ComplexBindings = std::unordered_map<std::string, ComplexMp>;

/// Value of e at `bits`: numbers, bound symbols, the symbol I (the imaginary unit, when not
/// bound), sums, products, powers with numeric exponents (principal branch) and the calls
/// sqrt (principal) and Pi(). Empty for any other node, an unbound symbol, a result that is
/// not finite (a zero divisor), or a power beyond 2^31 - 1 in its exponent's numerator.
std::optional<ComplexMp> evaluate_complex(const Expr& e, const ComplexBindings& bindings, std::uint64_t bits);

/// A univariate polynomial with rational coefficients held as MPFR numbers, for repeated
/// evaluation at complex points without allocation per step.
class ComplexHorner {
public:
    /// Coefficients of f in its first variable (the exponent of that variable in each term),
    /// rounded to `bits`. Pre: f has at least one term.
    ComplexHorner(const PolyQ& f, std::uint64_t bits);
    ComplexHorner(const ComplexHorner&) = delete;
    ComplexHorner& operator=(const ComplexHorner&) = delete;
    ~ComplexHorner();

    std::uint32_t degree() const noexcept { return degree_; }
    std::uint64_t bits() const noexcept { return bits_; }
    /// value = f(z), derivative = f'(z) (when not null), scale = sum |c_k| r^k with
    /// r = max(|z|, rho) (when not null): the size against which a residual counts as zero.
    /// rho = |c_m| / (|c_m| + max over k > m of |c_k|), m the lowest exponent of f, is
    /// Cauchy's lower bound of the non-zero roots; it keeps a value near an exact root 0 from
    /// being measured against nothing but itself.
    void evaluate(const ComplexMp& z, ComplexMp& value, ComplexMp* derivative, mpfr_ptr scale);
    /// Sign of f at the real point x (-1, 0 or 1).
    int sign_at_real(mpfr_srcptr x);

private:
    std::uint32_t degree_ = 0;
    std::uint64_t bits_ = 0;
    std::vector<__mpfr_struct> coefficients_;  // c_0 .. c_degree
    mpfr_t t1_, t2_, t3_, t4_, absz_, rho_;
};

/// True when |f(z)| <= 2^(slack - bits) times the scale of ComplexHorner::evaluate, f evaluated
/// at f's precision; false for a non-finite z.
bool residual_is_negligible(ComplexHorner& f, const ComplexMp& z, std::uint64_t slack_bits);

}  // namespace orvanel
