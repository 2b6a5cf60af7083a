/*
 * Does complex arithmetic on pairs of MPFR numbers, evaluates expression trees with it, and
 * measures how close a polynomial comes to zero at a point. evaluate_complex walks a tree through
 * a memoizing evaluator and yields an empty result for what it cannot compute. Its value can then
 * go to a ComplexHorner built from the polynomial, and residual_is_negligible compares the result
 * with the size of the terms involved. Precision travels with each number, and mixed operands
 * produce the wider one.
 */
#include "solve/complex_mp.h"

#include <gmp.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "kernel/error.h"

namespace orvanel {

namespace {

mpfr_prec_t clamp_bits(std::uint64_t bits) { return static_cast<mpfr_prec_t>(bits < 2 ? 2 : bits); }

std::uint64_t wider(const ComplexMp& a, const ComplexMp& b) { return std::max(a.bits(), b.bits()); }

// Rounds once, at the precision `out` already has; rounding numerator and denominator separately
// before dividing would add error. The mpq_t takes copies of both parts, so it is cleared here
// without touching q.
void set_rational(mpfr_ptr out, const Rational& q) {
    if (q.is_integer()) {
        mpfr_set_z(out, q.num().get_mpz_t(), MPFR_RNDN);
        return;
    }
    mpq_t v;
    mpq_init(v);
    mpq_set_num(v, q.num().get_mpz_t());
    mpq_set_den(v, q.den().get_mpz_t());
    mpfr_set_q(out, v, MPFR_RNDN);
    mpq_clear(v);
}

// Scratch number at a precision, released on scope exit.
class Scratch {
public:
    explicit Scratch(std::uint64_t bits) { mpfr_init2(v_, clamp_bits(bits)); }
    ~Scratch() { mpfr_clear(v_); }
    // A bitwise copy would make two destructors clear the same MPFR storage.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    operator mpfr_ptr() noexcept { return v_; }

private:
    mpfr_t v_;
};

// r = a * b where r may alias neither operand.
void multiply_into(ComplexMp& r, const ComplexMp& a, const ComplexMp& b, mpfr_ptr t) {
    // r.re is overwritten here while a.re and b.re are still needed for the imaginary part, hence
    // the ban on aliasing. a and b may be the same number, as in squaring. (1 + 2i)(3 + 4i) gives
    // 3 - 8 = -5 and 4 + 6 = 10.
    mpfr_mul(r.re(), a.re(), b.re(), MPFR_RNDN);
    mpfr_mul(t, a.im(), b.im(), MPFR_RNDN);
    mpfr_sub(r.re(), r.re(), t, MPFR_RNDN);
    mpfr_mul(r.im(), a.re(), b.im(), MPFR_RNDN);
    mpfr_mul(t, a.im(), b.re(), MPFR_RNDN);
    mpfr_add(r.im(), r.im(), t, MPFR_RNDN);
}

// Square-and-multiply over the bits of n, lowest first. For n = 5 (binary 101) the result takes in
// base, skips base^2 and takes in base^4. n = 0 returns 1, whatever the base.
ComplexMp power_unsigned(ComplexMp base, std::uint64_t n) {
    ComplexMp result(Rational(1), base.bits());
    ComplexMp tmp(base.bits());
    Scratch t(base.bits());
    while (n != 0) {
        if (n & 1u) {
            // The product goes to tmp and is swapped in, because multiply_into cannot write over
            // its operands.
            multiply_into(tmp, result, base, t);
            std::swap(result, tmp);
        }
        n >>= 1;
        // Skips the squaring after the last bit, which would cost a full product and go unused.
        if (n != 0) {
            multiply_into(tmp, base, base, t);
            std::swap(base, tmp);
        }
    }
    return result;
}

}  // namespace

// mpfr_init2 leaves NaN, so both parts are set to zero. The other constructors delegate here and
// then fill in what they need.
ComplexMp::ComplexMp(std::uint64_t bits) {
    mpfr_init2(re_, clamp_bits(bits));
    mpfr_init2(im_, clamp_bits(bits));
    mpfr_set_zero(re_, 1);
    mpfr_set_zero(im_, 1);
}

ComplexMp::ComplexMp(const Rational& q, std::uint64_t bits) : ComplexMp(bits) { set_rational(re_, q); }

ComplexMp::ComplexMp(double re, double im, std::uint64_t bits) : ComplexMp(bits) {
    mpfr_set_d(re_, re, MPFR_RNDN);
    mpfr_set_d(im_, im, MPFR_RNDN);
}

ComplexMp::ComplexMp(const ComplexMp& o) : ComplexMp(o.bits()) {
    mpfr_set(re_, o.re_, MPFR_RNDN);
    mpfr_set(im_, o.im_, MPFR_RNDN);
}

// Starts as a fresh zero and swaps, so the source is left holding a valid zero that its destructor
// can clear.
ComplexMp::ComplexMp(ComplexMp&& o) noexcept : ComplexMp(o.bits()) {
    mpfr_swap(re_, o.re_);
    mpfr_swap(im_, o.im_);
}

ComplexMp& ComplexMp::operator=(const ComplexMp& o) {
    // mpfr_set_prec discards the current value, so assigning an object to itself without this test
    // would destroy it. Taking over the source's precision makes the copies below exact.
    if (this != &o) {
        mpfr_set_prec(re_, mpfr_get_prec(o.re_));
        mpfr_set_prec(im_, mpfr_get_prec(o.im_));
        mpfr_set(re_, o.re_, MPFR_RNDN);
        mpfr_set(im_, o.im_, MPFR_RNDN);
    }
    return *this;
}

ComplexMp& ComplexMp::operator=(ComplexMp&& o) noexcept {
    // The old value moves into `o` and is released there. Precision travels with each part, and
    // swapping with itself changes nothing.
    mpfr_swap(re_, o.re_);
    mpfr_swap(im_, o.im_);
    return *this;
}

ComplexMp::~ComplexMp() {
    mpfr_clear(re_);
    mpfr_clear(im_);
}

ComplexMp operator+(const ComplexMp& a, const ComplexMp& b) {
    ComplexMp r(wider(a, b));
    mpfr_add(r.re(), a.re(), b.re(), MPFR_RNDN);
    mpfr_add(r.im(), a.im(), b.im(), MPFR_RNDN);
    return r;
}

ComplexMp operator-(const ComplexMp& a, const ComplexMp& b) {
    ComplexMp r(wider(a, b));
    mpfr_sub(r.re(), a.re(), b.re(), MPFR_RNDN);
    mpfr_sub(r.im(), a.im(), b.im(), MPFR_RNDN);
    return r;
}

ComplexMp operator*(const ComplexMp& a, const ComplexMp& b) {
    ComplexMp r(wider(a, b));
    Scratch t(r.bits());
    multiply_into(r, a, b, t);
    return r;
}

// (1 + 2i)/(3 + 4i) has d = 25 and gives 11/25 + 2/25 i. With b = 0 and a finite a, the numerators
// and d are all zero, so both parts become NaN.
ComplexMp operator/(const ComplexMp& a, const ComplexMp& b) {
    const std::uint64_t bits = wider(a, b);
    ComplexMp r(bits);
    Scratch d(bits), t(bits);
    // (a.re + a.im i)(b.re - b.im i) / |b|^2
    mpfr_sqr(d, b.re(), MPFR_RNDN);
    mpfr_sqr(t, b.im(), MPFR_RNDN);
    mpfr_add(d, d, t, MPFR_RNDN);
    mpfr_mul(r.re(), a.re(), b.re(), MPFR_RNDN);
    mpfr_mul(t, a.im(), b.im(), MPFR_RNDN);
    mpfr_add(r.re(), r.re(), t, MPFR_RNDN);
    mpfr_mul(r.im(), a.im(), b.re(), MPFR_RNDN);
    mpfr_mul(t, a.re(), b.im(), MPFR_RNDN);
    mpfr_sub(r.im(), r.im(), t, MPFR_RNDN);
    mpfr_div(r.re(), r.re(), d, MPFR_RNDN);
    mpfr_div(r.im(), r.im(), d, MPFR_RNDN);
    return r;
}

// mpfr_hypot avoids the overflow or underflow that squaring the parts separately could cause.
void complex_abs(mpfr_ptr out, const ComplexMp& z) { mpfr_hypot(out, z.re(), z.im(), MPFR_RNDN); }

double complex_abs_double(const ComplexMp& z) {
    Scratch a(z.bits());
    complex_abs(a, z);
    return mpfr_get_d(a, MPFR_RNDN);
}

ComplexMp complex_sqrt(const ComplexMp& z) {
    const std::uint64_t bits = z.bits();
    ComplexMp r(bits);
    // For zero, t below would be 0 and the division by 2t would give NaN.
    if (z.is_zero()) return r;
    Scratch m(bits), t(bits);
    complex_abs(m, z);
    // The sign of re decides the formula so that t comes from a sum of two non-negative numbers,
    // with no cancellation. 3 + 4i has |z| = 5, so t = sqrt(8/2) = 2 and the root is 2 + i; -3 +
    // 4i takes the other branch and gives 1 + 2i.
    if (mpfr_sgn(z.re()) >= 0) {
        // t = sqrt((|z| + re) / 2); result t + (im / 2t) i
        mpfr_add(t, m, z.re(), MPFR_RNDN);
        mpfr_div_2ui(t, t, 1, MPFR_RNDN);
        mpfr_sqrt(t, t, MPFR_RNDN);
        mpfr_set(r.re(), t, MPFR_RNDN);
        mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
        mpfr_div(r.im(), z.im(), t, MPFR_RNDN);
    } else {
        // t = sqrt((|z| - re) / 2); result |im| / 2t + sign(im) t i
        mpfr_sub(t, m, z.re(), MPFR_RNDN);
        mpfr_div_2ui(t, t, 1, MPFR_RNDN);
        mpfr_sqrt(t, t, MPFR_RNDN);
        mpfr_set(r.im(), t, MPFR_RNDN);
        // mpfr_sgn is 0 for a zero of either sign, so a negative real gets the positive imaginary
        // root: -4 gives 2i.
        if (mpfr_sgn(z.im()) < 0) mpfr_neg(r.im(), r.im(), MPFR_RNDN);
        mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
        mpfr_abs(r.re(), z.im(), MPFR_RNDN);
        mpfr_div(r.re(), r.re(), t, MPFR_RNDN);
    }
    return r;
}

ComplexMp complex_pow(const ComplexMp& z, const Rational& q) {
    const std::uint64_t bits = z.bits();
    // Tested before z, so that 0^0 is 1.
    if (q.is_zero()) return ComplexMp(Rational(1), bits);
    if (z.is_zero()) {
        ComplexMp r(bits);
        // NaN marks the undefined power; the evaluator turns it into an empty result.
        if (mpz_sgn(q.num().get_mpz_t()) < 0) {
            mpfr_set_nan(r.re());
            mpfr_set_nan(r.im());
        }
        return r;
    }
    const bool negative = mpz_sgn(q.num().get_mpz_t()) < 0;
    // The bound keeps the squaring loop to at most 21 rounds. Larger integer exponents go through
    // the logarithm below.
    if (q.is_integer() && mpz_cmpabs_ui(q.num().get_mpz_t(), 1u << 20) <= 0) {
        // mpz_get_ui reads the magnitude.
        const ComplexMp p = power_unsigned(z, mpz_get_ui(q.num().get_mpz_t()));
        return negative ? ComplexMp(Rational(1), bits) / p : p;
    }
    // Powers of the principal root stay on the principal branch, because exp(n/2 Log z) is exp(1/2
    // Log z)^n. For (-4)^(3/2) the root is 2i and its cube is -8i. This avoids the logarithm and
    // trigonometric functions.
    if (q.den() == 2 && mpz_cmpabs_ui(q.num().get_mpz_t(), 1u << 20) <= 0) {
        const ComplexMp p = power_unsigned(complex_sqrt(z), mpz_get_ui(q.num().get_mpz_t()));
        return negative ? ComplexMp(Rational(1), bits) / p : p;
    }
    // exp(q Log z) = |z|^q (cos(q Arg z) + i sin(q Arg z))
    Scratch m(bits), arg(bits), k(bits), c(bits), s(bits);
    // z is non-zero here, so its logarithm is defined. For z = -27 and q = 2/3, the modulus
    // becomes 9 and the angle pi becomes 2pi/3, giving -4.5 + 7.794i and not 9.
    complex_abs(m, z);
    mpfr_atan2(arg, z.im(), z.re(), MPFR_RNDN);
    set_rational(k, q);
    mpfr_log(m, m, MPFR_RNDN);
    mpfr_mul(m, m, k, MPFR_RNDN);
    mpfr_exp(m, m, MPFR_RNDN);
    mpfr_mul(arg, arg, k, MPFR_RNDN);
    mpfr_sin_cos(s, c, arg, MPFR_RNDN);
    ComplexMp r(bits);
    mpfr_mul(r.re(), m, c, MPFR_RNDN);
    mpfr_mul(r.im(), m, s, MPFR_RNDN);
    return r;
}

namespace {

// Evaluates one expression at one precision. The memo is keyed by node address, so the expression
// must stay alive while it is in use. Bindings are held by reference and must outlive the
// evaluator too.
class ComplexEvaluator {
public:
    ComplexEvaluator(const ComplexBindings& bindings, std::uint64_t bits) : bindings_(bindings), bits_(bits) {}

    // Radical expressions repeat their subexpressions (a cube root in every term of an expanded
    // root): each node is evaluated once.
    std::optional<ComplexMp> eval(const Expr& e) {
        // Leaves are cheap and have no children to repeat, so they bypass the memo.
        if (e.children().empty()) return eval_node(e);
        const auto hit = memo_.find(e.get());
        if (hit != memo_.end()) return hit->second;
        // The value is computed before the insertion because the recursion adds entries to the
        // same map. Empty results are stored too, so a subexpression that cannot be evaluated is
        // not tried again.
        std::optional<ComplexMp> v = eval_node(e);
        memo_.emplace(e.get(), v);
        return v;
    }

private:
    std::optional<ComplexMp> eval_node(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: return ComplexMp(e.to_rational(), bits_);
            case ExprKind::Symbol: return symbol(e.name());
            case ExprKind::Add: {
                // Starting from 0, or from 1 for a product, also gives an empty node its usual
                // value. The first operand without a value ends the evaluation.
                ComplexMp s(bits_);
                for (const Expr& c : e.children()) {
                    std::optional<ComplexMp> v = eval(c);
                    if (!v) return std::nullopt;
                    s = s + *v;
                }
                return s;
            }
            case ExprKind::Mul: {
                ComplexMp p(Rational(1), bits_);
                for (const Expr& c : e.children()) {
                    std::optional<ComplexMp> v = eval(c);
                    if (!v) return std::nullopt;
                    p = p * *v;
                }
                return p;
            }
            case ExprKind::Pow: {
                const Expr& x = e.children()[1];
                if (!x.is_number()) return std::nullopt;
                const Rational q = x.to_rational();
                // Tested before the base is evaluated, so an oversized exponent costs no work. The
                // denominator is not limited.
                if (mpz_cmpabs_ui(q.num().get_mpz_t(), 0x7FFFFFFFu) > 0) return std::nullopt;
                std::optional<ComplexMp> b = eval(e.children()[0]);
                if (!b) return std::nullopt;
                // Zero raised to a negative power stops here instead of carrying NaN into the
                // surrounding sums.
                return finite(complex_pow(*b, q));
            }
            case ExprKind::Function: return call(e);
        }
        return std::nullopt;
    }

    std::optional<ComplexMp> symbol(const std::string& name) {
        const auto it = bindings_.find(name);
        // A bound value keeps its own precision, and if that is wider than bits_, the sums and
        // products using it widen as well.
        if (it != bindings_.end()) return it->second;
        if (name == "I") return ComplexMp(0.0, 1.0, bits_);
        return std::nullopt;
    }

    std::optional<ComplexMp> call(const Expr& e) {
        const std::string& name = e.name();
        const auto& args = e.children();
        if (args.empty() && name == "Pi") {
            ComplexMp r(bits_);
            mpfr_const_pi(r.re(), MPFR_RNDN);
            return r;
        }
        if (args.size() == 1 && name == "sqrt") {
            std::optional<ComplexMp> v = eval(args[0]);
            if (!v) return std::nullopt;
            return complex_sqrt(*v);
        }
        return std::nullopt;
    }

    static std::optional<ComplexMp> finite(ComplexMp z) {
        if (!z.is_finite()) return std::nullopt;
        return z;
    }

    const ComplexBindings& bindings_;
    std::uint64_t bits_;
    std::unordered_map<const ExprNode*, std::optional<ComplexMp>> memo_;
};

}  // namespace

std::optional<ComplexMp> evaluate_complex(const Expr& e, const ComplexBindings& bindings, std::uint64_t bits) {
    // Exactly 2^24 bits is still accepted. Too much precision throws, while an expression without
    // a value returns empty.
    if (bits > (std::uint64_t{1} << 24)) throw Error(kErrLimit, "evaluate_complex: precision exceeds maximum 16777216 bits");
    std::optional<ComplexMp> r = ComplexEvaluator(bindings, bits).eval(e);
    // Powers are checked during the walk; this catches non-finite values that arise elsewhere,
    // such as from a binding or an overflowing product.
    if (r && !r->is_finite()) return std::nullopt;
    return r;
}

ComplexHorner::ComplexHorner(const PolyQ& f, std::uint64_t bits) : bits_(bits < 2 ? 2 : bits) {
    for (const auto& t : f.terms()) degree_ = std::max<std::uint32_t>(degree_, static_cast<std::uint32_t>(t.exponents.get(0)));
    coefficients_.resize(std::size_t{degree_} + 1);
    // Every slot is initialised to zero before terms are written, so powers missing from f count
    // as zero coefficients.
    for (auto& c : coefficients_) {
        mpfr_init2(&c, clamp_bits(bits_));
        mpfr_set_zero(&c, 1);
    }
    for (const auto& t : f.terms()) set_rational(&coefficients_[static_cast<std::size_t>(t.exponents.get(0))], t.coefficient);
    for (mpfr_ptr p : {t1_, t2_, t3_, t4_, absz_, rho_}) mpfr_init2(p, clamp_bits(bits_));
    // rho = |c_m| / (|c_m| + max_{k > m} |c_k|)
    std::size_t m = 0;
    while (m < degree_ && mpfr_zero_p(&coefficients_[m])) ++m;
    // For x^2 - 3x + 2, m = 0 and rho = 2/(2 + 3) = 0.4, below both roots 1 and 2. For x^2 - 3x, m
    // = 1 and rho = 3/(3 + 1) = 0.75. A single term leaves the maximum at 0, so rho = 1.
    mpfr_set_zero(t1_, 1);
    for (std::size_t k = m + 1; k <= degree_; ++k) {
        mpfr_abs(t2_, &coefficients_[k], MPFR_RNDN);
        mpfr_max(t1_, t1_, t2_, MPFR_RNDN);
    }
    mpfr_abs(rho_, &coefficients_[m], MPFR_RNDN);
    mpfr_add(t1_, t1_, rho_, MPFR_RNDN);
    mpfr_div(rho_, rho_, t1_, MPFR_RNDN);
}

ComplexHorner::~ComplexHorner() {
    // The vector stores plain MPFR structs without destructors, so each one has to be cleared by
    // hand.
    for (auto& c : coefficients_) mpfr_clear(&c);
    for (mpfr_ptr p : {t1_, t2_, t3_, t4_, absz_, rho_}) mpfr_clear(p);
}

// `value` and `derivative` must be objects other than z, since z is read on each step after they
// are written. The scratch members are shared, so one object cannot serve two evaluations at once.
// For x^2 - 3x + 2 at z = 2, value runs 1, -1, 0, derivative 0, 1, 1 and scale 1, 5, 12.
void ComplexHorner::evaluate(const ComplexMp& z, ComplexMp& value, ComplexMp* derivative, mpfr_ptr scale) {
    // value = value * z + c_k, derivative = derivative * z + value (before the update).
    mpfr_set(value.re(), &coefficients_[degree_], MPFR_RNDN);
    mpfr_set_zero(value.im(), 1);
    if (derivative) {
        mpfr_set_zero(derivative->re(), 1);
        mpfr_set_zero(derivative->im(), 1);
    }
    if (scale) {
        complex_abs(absz_, z);
        // For f = x, rho is 1, so the scale at z = 2^-200 is 1 and the residual counts as tiny.
        // With |z| alone the scale would equal the residual itself.
        mpfr_max(absz_, absz_, rho_, MPFR_RNDN);
        mpfr_abs(scale, &coefficients_[degree_], MPFR_RNDN);
    }
    // The index is unsigned; testing before the decrement visits degree_ - 1 down to 0 and skips
    // the loop for a constant.
    for (std::uint32_t k = degree_; k-- > 0;) {
        if (derivative) {
            // derivative = derivative * z + value
            mpfr_mul(t1_, derivative->re(), z.re(), MPFR_RNDN);
            mpfr_mul(t2_, derivative->im(), z.im(), MPFR_RNDN);
            mpfr_sub(t1_, t1_, t2_, MPFR_RNDN);
            mpfr_mul(t3_, derivative->re(), z.im(), MPFR_RNDN);
            mpfr_mul(t4_, derivative->im(), z.re(), MPFR_RNDN);
            mpfr_add(t3_, t3_, t4_, MPFR_RNDN);
            mpfr_add(derivative->re(), t1_, value.re(), MPFR_RNDN);
            mpfr_add(derivative->im(), t3_, value.im(), MPFR_RNDN);
        }
        // Both new parts are completed in t1_ and t3_ before `value` is written, since each needs
        // the old real and imaginary parts.
        mpfr_mul(t1_, value.re(), z.re(), MPFR_RNDN);
        mpfr_mul(t2_, value.im(), z.im(), MPFR_RNDN);
        mpfr_sub(t1_, t1_, t2_, MPFR_RNDN);
        mpfr_mul(t3_, value.re(), z.im(), MPFR_RNDN);
        mpfr_mul(t4_, value.im(), z.re(), MPFR_RNDN);
        mpfr_add(t3_, t3_, t4_, MPFR_RNDN);
        mpfr_add(value.re(), t1_, &coefficients_[k], MPFR_RNDN);
        mpfr_set(value.im(), t3_, MPFR_RNDN);
        if (scale) {
            mpfr_mul(scale, scale, absz_, MPFR_RNDN);
            mpfr_abs(t1_, &coefficients_[k], MPFR_RNDN);
            mpfr_add(scale, scale, t1_, MPFR_RNDN);
        }
    }
}

// Real Horner evaluation that returns the sign of the rounded result, so very near a root it may
// reflect rounding at bits_. It overwrites t1_.
int ComplexHorner::sign_at_real(mpfr_srcptr x) {
    mpfr_set(t1_, &coefficients_[degree_], MPFR_RNDN);
    for (std::uint32_t k = degree_; k-- > 0;) {
        mpfr_mul(t1_, t1_, x, MPFR_RNDN);
        mpfr_add(t1_, t1_, &coefficients_[k], MPFR_RNDN);
    }
    return mpfr_sgn(t1_);
}

bool residual_is_negligible(ComplexHorner& f, const ComplexMp& z, std::uint64_t slack_bits) {
    if (!z.is_finite()) return false;
    const std::uint64_t bits = f.bits();
    ComplexMp value(bits);
    Scratch scale(bits), size(bits);
    f.evaluate(z, value, nullptr, scale);
    if (!value.is_finite() || !mpfr_number_p(scale)) return false;
    complex_abs(size, value);
    // |f(z)| <= scale * 2^(slack - bits)
    const long shift = static_cast<long>(bits) - static_cast<long>(std::min(slack_bits, bits));
    // Capping the slack at `bits` keeps the shift from going negative, which would raise the limit
    // above the scale. With 388 bits, a slack of 194 and a scale of 12, the limit is 12 * 2^-194.
    mpfr_mul_2si(scale, scale, -shift, MPFR_RNDN);
    // Equality passes, so an exact zero residual is accepted even when the scale is zero.
    return mpfr_lessequal_p(size, scale);
}

}  // namespace orvanel
