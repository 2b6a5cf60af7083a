#include "simplify/eval_magnitude.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <utility>

#include "kernel/rational.h"
#include "kernel/stack_guard.h"
#include "kernel/wall_clock.h"
#include "simplify/bigfloat_mpfr.h"
#include "simplify/zeta_enclosure.h"

namespace orvanel {
namespace {

/// Raised inside the evaluator for a shape no rule reaches.
struct NoMagnitude {};

/// MPFR's overflow and underflow flags raised by fn(), the flags set before kept.
template <class Fn>
bool out_of_range_during(Fn&& fn) {
    const mpfr_flags_t before = mpfr_flags_save();
    mpfr_clear_flags();
    fn();
    const bool out = mpfr_overflow_p() || mpfr_underflow_p();
    mpfr_flags_restore(before | mpfr_flags_save(), MPFR_FLAGS_ALL);
    return out;
}

class MagnitudeEvaluator {
public:
    explicit MagnitudeEvaluator(std::uint64_t precision) : p_(precision) {}

    DecimalMagnitude eval(const Expr& e) {
        check_stack_depth();
        check_wall_clock();
        switch (e.kind()) {
            case ExprKind::Mul: {
                DecimalMagnitude m{1, point(0)};
                for (const Expr& c : e.children()) {
                    const DecimalMagnitude f = eval(c);
                    m.sign *= f.sign;
                    m.log10 = add(m.log10, f.log10);
                }
                return m;
            }
            case ExprKind::Pow: return power(e.children()[0], e.children()[1]);
            case ExprKind::Function:
                if (e.children().size() == 1) {
                    const std::string& name = e.name();
                    if (name == "exp") return {1, divide_by_log10(bounded(e.children()[0]))};
                    if (name == "Gamma") return gamma(e, e.children()[0], 0);
                    if (name == "factorial") return gamma(e, e.children()[0], 1);
                    if (name == "Zeta") return zeta(e, e.children()[0]);
                }
                return generic(e);
            default: return generic(e);
        }
    }

private:
    Enclosure fresh() const { return {BigFloat(static_cast<std::size_t>(p_)), BigFloat(static_cast<std::size_t>(p_))}; }

    Enclosure point(long v) const {
        Enclosure r = fresh();
        mpfr_set_si(r.lo.mpfr_value(), v, MPFR_RNDN);
        mpfr_set_si(r.hi.mpfr_value(), v, MPFR_RNDN);
        return r;
    }

    Enclosure whole() const {
        Enclosure r = fresh();
        mpfr_set_inf(r.lo.mpfr_value(), -1);
        mpfr_set_inf(r.hi.mpfr_value(), 1);
        return r;
    }

    static bool finite(const Enclosure& a) {
        return mpfr_number_p(a.lo.mpfr_value()) && mpfr_number_p(a.hi.mpfr_value());
    }

    Enclosure add(const Enclosure& a, const Enclosure& b) const {
        Enclosure r = fresh();
        mpfr_add(r.lo.mpfr_value(), a.lo.mpfr_value(), b.lo.mpfr_value(), MPFR_RNDD);
        mpfr_add(r.hi.mpfr_value(), a.hi.mpfr_value(), b.hi.mpfr_value(), MPFR_RNDU);
        if (mpfr_nan_p(r.lo.mpfr_value()) || mpfr_nan_p(r.hi.mpfr_value())) return whole();
        return r;
    }

    Enclosure subtract(const Enclosure& a, const Enclosure& b) const {
        Enclosure r = fresh();
        mpfr_sub(r.lo.mpfr_value(), a.lo.mpfr_value(), b.hi.mpfr_value(), MPFR_RNDD);
        mpfr_sub(r.hi.mpfr_value(), a.hi.mpfr_value(), b.lo.mpfr_value(), MPFR_RNDU);
        if (mpfr_nan_p(r.lo.mpfr_value()) || mpfr_nan_p(r.hi.mpfr_value())) return whole();
        return r;
    }

    /// a * b by the four corners.
    Enclosure multiply(const Enclosure& a, const Enclosure& b) const {
        if (!finite(a) || !finite(b)) return whole();
        Enclosure r = fresh();
        MpfrNum t(p_);
        mpfr_set_inf(r.lo.mpfr_value(), 1);
        mpfr_set_inf(r.hi.mpfr_value(), -1);
        for (mpfr_srcptr x : {a.lo.mpfr_value(), a.hi.mpfr_value()})
            for (mpfr_srcptr y : {b.lo.mpfr_value(), b.hi.mpfr_value()}) {
                mpfr_mul(t, x, y, MPFR_RNDD);
                mpfr_min(r.lo.mpfr_value(), r.lo.mpfr_value(), t, MPFR_RNDD);
                mpfr_mul(t, x, y, MPFR_RNDU);
                mpfr_max(r.hi.mpfr_value(), r.hi.mpfr_value(), t, MPFR_RNDU);
            }
        return r;
    }

    Enclosure rational_point(const mpq_class& q) const {
        Enclosure r = fresh();
        mpfr_set_q(r.lo.mpfr_value(), q.get_mpq_t(), MPFR_RNDD);
        mpfr_set_q(r.hi.mpfr_value(), q.get_mpq_t(), MPFR_RNDU);
        return r;
    }

    /// a / log(10).
    Enclosure divide_by_log10(const Enclosure& a) const {
        if (!finite(a)) return whole();
        MpfrNum l10lo(p_), l10hi(p_);
        mpfr_log_ui(l10lo, 10, MPFR_RNDD);
        mpfr_log_ui(l10hi, 10, MPFR_RNDU);
        Enclosure r = fresh();
        mpfr_div(r.lo.mpfr_value(), a.lo.mpfr_value(), mpfr_sgn(a.lo.mpfr_value()) >= 0 ? l10hi.get() : l10lo.get(),
                 MPFR_RNDD);
        mpfr_div(r.hi.mpfr_value(), a.hi.mpfr_value(), mpfr_sgn(a.hi.mpfr_value()) >= 0 ? l10lo.get() : l10hi.get(),
                 MPFR_RNDU);
        return r;
    }

    /// The enclosure of a bounded part; a part beyond the exponent range has none here.
    Enclosure bounded(const Expr& e) const {
        std::optional<Enclosure> v;
        if (out_of_range_during([&] { v = evaluate_enclosure(e, p_); })) throw NoMagnitude{};
        if (!v || mpfr_nan_p(v->lo.mpfr_value()) || mpfr_nan_p(v->hi.mpfr_value())) throw NoMagnitude{};
        if (!finite(*v)) return whole();
        return *v;
    }

    /// A part enclosed directly: log10 of its absolute value, when its sign is settled.
    DecimalMagnitude generic(const Expr& e) const {
        const Enclosure v = bounded(e);
        mpfr_srcptr lo = v.lo.mpfr_value(), hi = v.hi.mpfr_value();
        if (!mpfr_regular_p(lo) || !mpfr_regular_p(hi) || mpfr_sgn(lo) != mpfr_sgn(hi)) return {1, whole()};
        const bool negative = mpfr_sgn(lo) < 0;
        MpfrNum small(p_), large(p_);
        mpfr_abs(small, negative ? hi : lo, MPFR_RNDN);
        mpfr_abs(large, negative ? lo : hi, MPFR_RNDN);
        Enclosure r = fresh();
        mpfr_log10(r.lo.mpfr_value(), small, MPFR_RNDD);
        mpfr_log10(r.hi.mpfr_value(), large, MPFR_RNDU);
        return {negative ? -1 : 1, r};
    }

    /// a * q for an exact rational q.
    Enclosure scale(const Enclosure& a, const mpq_class& q) const {
        if (!finite(a)) return whole();
        Enclosure r = fresh();
        const bool flip = sgn(q) < 0;
        mpfr_mul_q(r.lo.mpfr_value(), (flip ? a.hi : a.lo).mpfr_value(), q.get_mpq_t(), MPFR_RNDD);
        mpfr_mul_q(r.hi.mpfr_value(), (flip ? a.lo : a.hi).mpfr_value(), q.get_mpq_t(), MPFR_RNDU);
        return r;
    }

    DecimalMagnitude power(const Expr& base, const Expr& exponent) {
        const DecimalMagnitude b = eval(base);
        if (exponent.is_number()) {
            const Rational q = exponent.to_rational();
            const bool integer = q.is_integer();
            if (!integer && b.sign < 0) throw NoMagnitude{};
            const int sign = integer && mpz_odd_p(q.num().get_mpz_t()) ? b.sign : 1;
            return {sign, scale(b.log10, mpq_class(q.num(), q.den()))};
        }
        if (b.sign < 0) throw NoMagnitude{};
        return {1, multiply(bounded(exponent), b.log10)};
    }

    DecimalMagnitude zeta(const Expr& e, const Expr& arg) {
        if (arg.is_number()) {
            const Rational r = arg.to_rational();
            const mpq_class s(r.num(), r.den());
            const bool even_integer = s.get_den() == 1 && mpz_even_p(s.get_num_mpz_t());
            if (s <= -1 && !even_integer) return reflected_zeta(s);
        }
        return generic(e);
    }

    /// [lgamma(a.lo), lgamma(a.hi)] for a.lo >= 2, where lgamma increases.
    Enclosure log_gamma_increasing(const Enclosure& a) const {
        check_mpfr_gamma_cost(p_);  // MPFR's lgamma cannot be interrupted
        Enclosure r = fresh();
        int s = 0;
        mpfr_lgamma(r.lo.mpfr_value(), &s, a.lo.mpfr_value(), MPFR_RNDD);
        mpfr_lgamma(r.hi.mpfr_value(), &s, a.hi.mpfr_value(), MPFR_RNDU);
        return r;
    }

    /// Gamma(x + shift): e is the whole call, for the parts no rule reaches.
    DecimalMagnitude gamma(const Expr& e, const Expr& arg, long shift) {
        if (arg.is_number()) {
            const Rational r = arg.to_rational();
            const mpq_class q = mpq_class(r.num(), r.den()) + shift;
            if (q >= 2) return {1, divide_by_log10(log_gamma_increasing(rational_point(q)))};
            if (q <= -1 && q.get_den() != 1) return reflected_gamma(q);
            return generic(e);
        }
        Enclosure a = bounded(arg);
        if (shift != 0) a = add(a, point(shift));
        if (finite(a) && mpfr_cmp_ui(a.lo.mpfr_value(), 2) >= 0) return {1, divide_by_log10(log_gamma_increasing(a))};
        return generic(e);
    }

    /// |sin(pi q)| enclosed, and the sign of sin(pi q), for a rational q: with k the
    /// integer nearest to q and r = q - k (|r| <= 1/2), |sin(pi q)| = sin(pi |r|) and
    /// the sign is (-1)^k sign(r). Sign 0 for an integer q.
    std::pair<int, Enclosure> sine_of_pi_times(const mpq_class& q) const {
        mpz_class k;
        {
            const mpq_class h = q + mpq_class(1, 2);
            mpz_fdiv_q(k.get_mpz_t(), h.get_num_mpz_t(), h.get_den_mpz_t());
        }
        const mpq_class r = q - mpq_class(k);
        const mpq_class ar = abs(r);
        const int sign = (mpz_odd_p(k.get_mpz_t()) ? -1 : 1) * sgn(r);
        if (ar == mpq_class(1, 2)) return {sign, point(1)};
        MpfrNum pi_lo(p_), pi_hi(p_), t(p_), half_pi(p_);
        mpfr_const_pi(pi_lo, MPFR_RNDD);
        mpfr_const_pi(pi_hi, MPFR_RNDU);
        Enclosure sine = fresh();
        mpfr_mul_q(t, pi_lo, ar.get_mpq_t(), MPFR_RNDD);
        mpfr_sin(sine.lo.mpfr_value(), t, MPFR_RNDD);
        mpfr_mul_q(t, pi_hi, ar.get_mpq_t(), MPFR_RNDU);
        mpfr_div_2ui(half_pi, pi_lo, 1, MPFR_RNDD);
        // sin increases up to pi/2, where it reaches 1.
        if (mpfr_cmp(t, half_pi) >= 0) mpfr_set_ui(sine.hi.mpfr_value(), 1, MPFR_RNDN);
        else mpfr_sin(sine.hi.mpfr_value(), t, MPFR_RNDU);
        return {sign, sine};
    }

    /// log of a positive enclosure; nothing known when it reaches 0.
    Enclosure log_of(const Enclosure& a) const {
        if (mpfr_sgn(a.lo.mpfr_value()) <= 0 || !finite(a)) return whole();
        Enclosure r = fresh();
        mpfr_log(r.lo.mpfr_value(), a.lo.mpfr_value(), MPFR_RNDD);
        mpfr_log(r.hi.mpfr_value(), a.hi.mpfr_value(), MPFR_RNDU);
        return r;
    }

    /// log pi for v = 0, else log v.
    Enclosure log_constant(unsigned long v) const {
        Enclosure r = fresh();
        if (v == 0) {
            MpfrNum lo(p_), hi(p_);
            mpfr_const_pi(lo, MPFR_RNDD);
            mpfr_const_pi(hi, MPFR_RNDU);
            mpfr_log(r.lo.mpfr_value(), lo, MPFR_RNDD);
            mpfr_log(r.hi.mpfr_value(), hi, MPFR_RNDU);
        } else {
            mpfr_log_ui(r.lo.mpfr_value(), v, MPFR_RNDD);
            mpfr_log_ui(r.hi.mpfr_value(), v, MPFR_RNDU);
        }
        return r;
    }

    /// Gamma(q) for a rational q <= -1 that is no integer: log|Gamma(q)| =
    /// log pi - log|sin(pi q)| - lgamma(1 - q); its sign is that of sin(pi q).
    DecimalMagnitude reflected_gamma(const mpq_class& q) const {
        const auto [sign, sine] = sine_of_pi_times(q);
        const Enclosure lg = log_gamma_increasing(rational_point(1 - q));
        const Enclosure ln = subtract(subtract(log_constant(0), log_of(sine)), lg);
        return {sign, divide_by_log10(ln)};
    }

    /// Zeta(s) for a rational s <= -1 that is no even integer, by the functional
    /// equation: log|zeta(s)| = s log 2 + (s - 1) log pi + log|sin(pi s / 2)| +
    /// lgamma(1 - s) + log zeta(1 - s); its sign is that of sin(pi s / 2).
    DecimalMagnitude reflected_zeta(const mpq_class& s) const {
        const auto [sign, sine] = sine_of_pi_times(s / 2);
        const mpq_class t = 1 - s;
        // zeta decreases from 1 on: zeta(t) lies between its values at the ends of t.
        check_mpfr_zeta_cost(t.get_den() == 1, false, p_);
        const Enclosure at = rational_point(t);
        Enclosure z = fresh();
        mpfr_zeta(z.lo.mpfr_value(), at.hi.mpfr_value(), MPFR_RNDD);
        mpfr_zeta(z.hi.mpfr_value(), at.lo.mpfr_value(), MPFR_RNDU);
        Enclosure ln = add(scale(log_constant(2), s), scale(log_constant(0), s - 1));
        ln = add(add(ln, log_of(sine)), add(log_gamma_increasing(at), log_of(z)));
        return {sign, divide_by_log10(ln)};
    }

    std::uint64_t p_;
};

}  // namespace

std::optional<DecimalMagnitude> evaluate_decimal_magnitude(const Expr& e, std::uint64_t precision) {
    if (precision == 0) precision = BigFloat::kDefaultPrecision;
    try {
        return MagnitudeEvaluator(precision).eval(e);
    } catch (const NoMagnitude&) {
        return std::nullopt;
    }
}

}  // namespace orvanel
