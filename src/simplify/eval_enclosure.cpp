#include "simplify/eval_enclosure.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <string>

#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/stack_guard.h"
#include "kernel/wall_clock.h"
#include "simplify/bigfloat_constants.h"
#include "simplify/bigfloat_mpfr.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/zeta_enclosure.h"

namespace orvanel {
namespace {

/// Raised inside the evaluator for a function without an enclosure.
struct NoEnclosure {};

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

mpfr_ptr enc_lo(Enclosure& x) { return x.lo.mpfr_value(); }
mpfr_ptr enc_hi(Enclosure& x) { return x.hi.mpfr_value(); }
mpfr_srcptr enc_lo(const Enclosure& x) { return x.lo.mpfr_value(); }
mpfr_srcptr enc_hi(const Enclosure& x) { return x.hi.mpfr_value(); }

bool enc_nan(const Enclosure& x) { return mpfr_nan_p(enc_lo(x)) || mpfr_nan_p(enc_hi(x)); }

bool enc_point(const Enclosure& x) { return !enc_nan(x) && mpfr_equal_p(enc_lo(x), enc_hi(x)); }

class EnclosureEvaluator {
public:
    explicit EnclosureEvaluator(std::uint64_t precision) : p_(precision) {}

    Enclosure eval(const Expr& e) {
        check_stack_depth();
        check_wall_clock();
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: return number(e.to_rational());
            case ExprKind::Symbol: return symbol(e.name());
            case ExprKind::Add: {
                Enclosure s = point_ui(0);
                for (const Expr& c : e.children()) s = add(s, eval(c));
                return s;
            }
            case ExprKind::Mul: {
                Enclosure q = point_ui(1);
                for (const Expr& c : e.children()) q = mul(q, eval(c));
                return q;
            }
            case ExprKind::Pow: return power(e.children()[0], e.children()[1]);
            case ExprKind::Function: return call(e);
        }
        throw Error(kErrUnsupported, "numeric evaluation unsupported node kind");
    }

private:
    Enclosure fresh() const {
        return {BigFloat(static_cast<std::size_t>(p_)), BigFloat(static_cast<std::size_t>(p_))};
    }

    Enclosure nan() const {
        Enclosure r = fresh();
        mpfr_set_nan(enc_lo(r));
        mpfr_set_nan(enc_hi(r));
        return r;
    }

    Enclosure whole() const {
        Enclosure r = fresh();
        mpfr_set_inf(enc_lo(r), -1);
        mpfr_set_inf(enc_hi(r), 1);
        return r;
    }

    Enclosure point_ui(unsigned long v) const {
        Enclosure r = fresh();
        mpfr_set_ui(enc_lo(r), v, MPFR_RNDN);
        mpfr_set_ui(enc_hi(r), v, MPFR_RNDN);
        return r;
    }

    Enclosure number(const Rational& q) const {
        Enclosure r = fresh();
        const mpq_class v(q.num(), q.den());
        mpfr_set_q(enc_lo(r), v.get_mpq_t(), MPFR_RNDD);
        mpfr_set_q(enc_hi(r), v.get_mpq_t(), MPFR_RNDU);
        return r;
    }

    /// A constant computed by MPFR with directed rounding.
    Enclosure constant(int (*fn)(mpfr_ptr, mpfr_rnd_t)) const {
        Enclosure r = fresh();
        fn(enc_lo(r), MPFR_RNDD);
        fn(enc_hi(r), MPFR_RNDU);
        return r;
    }

    Enclosure symbol(const std::string& name) const {
        if (name == "pi" || name == "Pi" || name == "PI") return constant(mpfr_const_pi);
        if (name == "e" || name == "E") {
            Enclosure one = point_ui(1);
            return monotone(one, mpfr_exp, true);
        }
        throw Error(kErrInvalidArgument, "missing numeric value for symbol " + name);
    }

    static Enclosure add(const Enclosure& a, const Enclosure& b) {
        Enclosure r{a.lo, a.hi};
        mpfr_add(enc_lo(r), enc_lo(a), enc_lo(b), MPFR_RNDD);
        mpfr_add(enc_hi(r), enc_hi(a), enc_hi(b), MPFR_RNDU);
        return r;
    }

    static Enclosure negate(const Enclosure& a) {
        Enclosure r{a.hi, a.lo};
        mpfr_neg(enc_lo(r), enc_lo(r), MPFR_RNDD);
        mpfr_neg(enc_hi(r), enc_hi(r), MPFR_RNDU);
        return r;
    }

    /// The smallest and largest of op at the four corners of a x b; a NaN corner
    /// (0 times infinity, infinity over infinity) leaves nothing known.
    Enclosure corners(const Enclosure& a, const Enclosure& b, int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) const {
        if (enc_nan(a) || enc_nan(b)) return nan();
        Enclosure r = fresh();
        MpfrNum t(p_);
        mpfr_set_inf(enc_lo(r), 1);
        mpfr_set_inf(enc_hi(r), -1);
        for (mpfr_srcptr x : {enc_lo(a), enc_hi(a)})
            for (mpfr_srcptr y : {enc_lo(b), enc_hi(b)}) {
                op(t, x, y, MPFR_RNDD);
                if (mpfr_nan_p(t)) return whole();
                mpfr_min(enc_lo(r), enc_lo(r), t, MPFR_RNDD);
                op(t, x, y, MPFR_RNDU);
                mpfr_max(enc_hi(r), enc_hi(r), t, MPFR_RNDU);
            }
        return r;
    }

    Enclosure mul(const Enclosure& a, const Enclosure& b) const { return corners(a, b, mpfr_mul); }

    Enclosure div(const Enclosure& a, const Enclosure& b) const {
        if (enc_nan(a) || enc_nan(b)) return nan();
        if (mpfr_sgn(enc_lo(b)) <= 0 && mpfr_sgn(enc_hi(b)) >= 0) return whole();
        return corners(a, b, mpfr_div);
    }

    /// fn over a, fn monotone on a (increasing or decreasing).
    Enclosure monotone(const Enclosure& a, MpfrUnary fn, bool increasing) const {
        if (enc_nan(a)) return nan();
        Enclosure r = fresh();
        fn(enc_lo(r), increasing ? enc_lo(a) : enc_hi(a), MPFR_RNDD);
        fn(enc_hi(r), increasing ? enc_hi(a) : enc_lo(a), MPFR_RNDU);
        if (mpfr_nan_p(enc_lo(r)) || mpfr_nan_p(enc_hi(r))) return whole();
        return r;
    }

    /// fn monotone on [from, to], NaN for arguments wholly outside it; an argument
    /// reaching outside may or may not be a number, so nothing is known. Bounds are
    /// given as doubles, +-inf for none; a bound inside the domain is included.
    Enclosure on_domain(const Enclosure& a, MpfrUnary fn, bool increasing, double from, double to) const {
        if (enc_nan(a)) return nan();
        if (mpfr_cmp_d(enc_hi(a), from) < 0 || mpfr_cmp_d(enc_lo(a), to) > 0) return nan();
        if (mpfr_cmp_d(enc_lo(a), from) < 0 || mpfr_cmp_d(enc_hi(a), to) > 0) return whole();
        return monotone(a, fn, increasing);
    }

    Enclosure absolute(const Enclosure& a) const {
        if (enc_nan(a)) return nan();
        if (mpfr_sgn(enc_lo(a)) >= 0) return a;
        if (mpfr_sgn(enc_hi(a)) <= 0) return negate(a);
        Enclosure r = fresh();
        mpfr_set_zero(enc_lo(r), 1);
        mpfr_neg(enc_hi(r), enc_lo(a), MPFR_RNDU);
        mpfr_max(enc_hi(r), enc_hi(r), enc_hi(a), MPFR_RNDU);
        return r;
    }

    /// sin or cos: the value at a midpoint m, widened by the half-width r (both
    /// functions have slope at most 1) and kept within [-1, 1].
    Enclosure sine_like(const Enclosure& a, MpfrUnary fn, const char* name) const {
        if (enc_nan(a)) return nan();
        Enclosure r = fresh();
        if (!mpfr_number_p(enc_lo(a)) || !mpfr_number_p(enc_hi(a))) {
            mpfr_set_si(enc_lo(r), -1, MPFR_RNDN);
            mpfr_set_si(enc_hi(r), 1, MPFR_RNDN);
            return r;
        }
        const auto wide = static_cast<std::uint64_t>(std::max(mpfr_get_prec(enc_lo(a)), mpfr_get_prec(enc_hi(a)))) + 1;
        MpfrNum m(wide), h(64), d(64);
        mpfr_add(m, enc_lo(a), enc_hi(a), MPFR_RNDN);
        mpfr_div_2ui(m, m, 1, MPFR_RNDN);
        mpfr_sub(h, enc_hi(a), m, MPFR_RNDU);
        mpfr_sub(d, m, enc_lo(a), MPFR_RNDU);
        mpfr_max(h, h, d, MPFR_RNDU);
        // Wider than a period: nothing to reduce.
        if (mpfr_cmp_ui(h, 4) >= 0) {
            mpfr_set_si(enc_lo(r), -1, MPFR_RNDN);
            mpfr_set_si(enc_hi(r), 1, MPFR_RNDN);
            return r;
        }
        check_argument_reduction(m, name);
        fn(enc_lo(r), m, MPFR_RNDD);
        fn(enc_hi(r), m, MPFR_RNDU);
        mpfr_sub(enc_lo(r), enc_lo(r), h, MPFR_RNDD);
        mpfr_add(enc_hi(r), enc_hi(r), h, MPFR_RNDU);
        if (mpfr_cmp_si(enc_lo(r), -1) < 0) mpfr_set_si(enc_lo(r), -1, MPFR_RNDN);
        if (mpfr_cmp_si(enc_hi(r), 1) > 0) mpfr_set_si(enc_hi(r), 1, MPFR_RNDN);
        return r;
    }

    /// a^n for an integer n.
    Enclosure integer_power(const Enclosure& a, const mpz_class& n) const {
        if (enc_nan(a)) return nan();
        if (sgn(n) == 0) return point_ui(1);
        if (sgn(n) < 0) return div(point_ui(1), integer_power(a, -n));
        const bool even = mpz_even_p(n.get_mpz_t()) != 0;
        Enclosure r = fresh();
        if (!even || mpfr_sgn(enc_lo(a)) >= 0) {  // increasing over a
            mpfr_pow_z(enc_lo(r), enc_lo(a), n.get_mpz_t(), MPFR_RNDD);
            mpfr_pow_z(enc_hi(r), enc_hi(a), n.get_mpz_t(), MPFR_RNDU);
        } else if (mpfr_sgn(enc_hi(a)) <= 0) {  // even power of a non-positive range
            mpfr_pow_z(enc_lo(r), enc_hi(a), n.get_mpz_t(), MPFR_RNDD);
            mpfr_pow_z(enc_hi(r), enc_lo(a), n.get_mpz_t(), MPFR_RNDU);
        } else {
            MpfrNum t(p_);
            mpfr_set_zero(enc_lo(r), 1);
            mpfr_pow_z(enc_hi(r), enc_lo(a), n.get_mpz_t(), MPFR_RNDU);
            mpfr_pow_z(t, enc_hi(a), n.get_mpz_t(), MPFR_RNDU);
            mpfr_max(enc_hi(r), enc_hi(r), t, MPFR_RNDU);
        }
        return r;
    }

    /// x^y for a real exponent: a negative base has no value, a base whose sign is
    /// not settled leaves nothing known; otherwise pow is monotone in each argument
    /// and the corners bound it.
    Enclosure real_power(const Enclosure& x, const Enclosure& y) const {
        if (enc_nan(x) || enc_nan(y)) return nan();
        if (mpfr_sgn(enc_hi(x)) < 0) return nan();
        if (mpfr_sgn(enc_lo(x)) < 0) return whole();
        return corners(x, y, mpfr_pow);
    }

    Enclosure power(const Expr& base_expr, const Expr& exponent) {
        const Enclosure base = eval(base_expr);
        if (exponent.is_number() && exponent.to_rational().is_integer())
            return integer_power(base, exponent.to_rational().num());
        return real_power(base, eval(exponent));
    }

    /// Gamma at an exact rational: the series of bigfloat_gamma_rational with 64 guard
    /// bits (its error stays far below 2^-(p+32) relative), widened by 2^-(p+16) each way.
    Enclosure gamma_rational(const Rational& q) const {
        const BigFloat v = bigfloat_gamma_rational(q, p_ + 64);
        if (!mpfr_regular_p(v.mpfr_value())) {
            // Gamma has no zeros, and its only infinities are its poles (0 and the
            // negative integers): elsewhere a zero or an infinity is a value beyond
            // the exponent range, rounded to nearest.
            const bool pole = q.is_integer() && sgn(q.num()) <= 0;
            if (mpfr_nan_p(v.mpfr_value()) || pole) return {v, v};
            return beyond_range(v);
        }
        Enclosure r = fresh();
        MpfrNum slack(64);
        mpfr_abs(slack, v.mpfr_value(), MPFR_RNDU);
        mpfr_div_2ui(slack, slack, static_cast<unsigned long>(p_ + 16), MPFR_RNDU);
        mpfr_sub(enc_lo(r), v.mpfr_value(), slack, MPFR_RNDD);
        mpfr_add(enc_hi(r), v.mpfr_value(), slack, MPFR_RNDU);
        return r;
    }

    Enclosure gamma(const Enclosure& a) const {
        if (enc_nan(a)) return nan();
        check_mpfr_gamma_cost(p_);
        if (enc_point(a)) {
            if (mpfr_sgn(enc_lo(a)) < 0) check_argument_reduction(enc_lo(a), "Gamma");
            return monotone_point(a, mpfr_gamma);
        }
        // Gamma decreases on (0, 1.46] and increases from 1.47 on.
        if (mpfr_cmp_d(enc_lo(a), 1.5) >= 0) return monotone(a, mpfr_gamma, true);
        if (mpfr_sgn(enc_lo(a)) > 0 && mpfr_cmp_d(enc_hi(a), 1.4) <= 0) return monotone(a, mpfr_gamma, false);
        throw NoEnclosure{};
    }

    /// fn at an exact point, rounded both ways (MPFR rounds each direction correctly).
    Enclosure monotone_point(const Enclosure& a, MpfrUnary fn) const {
        Enclosure r = fresh();
        fn(enc_lo(r), enc_lo(a), MPFR_RNDD);
        fn(enc_hi(r), enc_lo(a), MPFR_RNDU);
        if (mpfr_nan_p(enc_lo(r))) return nan();
        return r;
    }

    /// The values that round to nearest to v, a zero or an infinity that stands for a
    /// value beyond the exponent range: between 0 and the smallest number of its
    /// sign, or beyond the largest.
    Enclosure beyond_range(const BigFloat& v) const {
        Enclosure r{v, v};
        const bool negative = mpfr_signbit(v.mpfr_value()) != 0;
        BigFloat& outer = negative ? r.lo : r.hi;  // the end away from 0
        BigFloat& inner = negative ? r.hi : r.lo;
        if (mpfr_zero_p(v.mpfr_value())) {
            mpfr_set_zero(inner.mpfr_value(), negative ? -1 : 1);
            if (negative) mpfr_nextbelow(outer.mpfr_value());
            else mpfr_nextabove(outer.mpfr_value());
        } else {
            if (negative) mpfr_nextabove(inner.mpfr_value());
            else mpfr_nextbelow(inner.mpfr_value());
        }
        return r;
    }

    /// A value rounded to nearest, widened by one unit in the last place each way;
    /// an infinity is a value beyond the exponent range.
    Enclosure around(const BigFloat& v) const {
        Enclosure r{v, v};
        if (mpfr_inf_p(v.mpfr_value())) return beyond_range(v);
        if (!mpfr_regular_p(v.mpfr_value())) return r;  // exact zero
        mpfr_nextbelow(enc_lo(r));
        mpfr_nextabove(enc_hi(r));
        return r;
    }

    /// Bounds of zeta at the exact point s.
    Enclosure zeta_point(mpfr_srcptr s) const {
        Enclosure r = fresh();
        if (zeta_enclose(enc_lo(r), enc_hi(r), s, p_)) return r;
        if (mpfr_cmp_ui(s, 1) == 0) {
            mpfr_set_inf(enc_lo(r), 1);
            mpfr_set_inf(enc_hi(r), 1);
            return r;
        }
        if (mpfr_cmp_d(s, 0.5) >= 0) return whole();  // too near the pole to settle
        check_mpfr_zeta_cost(false, true, p_);
        check_argument_reduction(s, "Zeta");
        BigFloat v(static_cast<std::size_t>(p_));
        mpfr_zeta(v.mpfr_value(), s, MPFR_RNDN);
        return around(v);
    }

    /// zeta(q) for a rational q < 1/2 (not an integer) by the functional equation
    /// zeta(q) = 2^q pi^(q-1) sin(pi q / 2) Gamma(1-q) zeta(1-q), every factor enclosed.
    Enclosure zeta_reflected(const Rational& q) const {
        const Rational t = Rational(1) - q;
        const Enclosure s = number(q), pi = constant(mpfr_const_pi);
        const Enclosure two_s = real_power(point_ui(2), s);
        const Enclosure pi_s = real_power(pi, add(s, negate(point_ui(1))));
        Enclosure half_pi_s = mul(pi, s);
        mpfr_div_2ui(enc_lo(half_pi_s), enc_lo(half_pi_s), 1, MPFR_RNDD);
        mpfr_div_2ui(enc_hi(half_pi_s), enc_hi(half_pi_s), 1, MPFR_RNDU);
        const Enclosure sine = sine_like(half_pi_s, mpfr_sin, "Zeta");
        const Enclosure g = gamma_rational(t);
        const Enclosure z = zeta_on(number(t));
        return mul(mul(mul(two_s, pi_s), mul(sine, g)), z);
    }

    /// zeta over an enclosure of its argument from 1/2 up (decreasing on each side of
    /// the pole); an argument reaching below 1/2 by MPFR's routine at the ends.
    Enclosure zeta_on(const Enclosure& a) const {
        if (enc_point(a)) return zeta_point(enc_lo(a));
        // Zeta decreases on [0, 1) and on (1, inf).
        const bool right = mpfr_cmp_ui(enc_lo(a), 1) > 0;
        const bool left = mpfr_sgn(enc_lo(a)) >= 0 && mpfr_cmp_ui(enc_hi(a), 1) < 0;
        if (!right && !left) {
            if (mpfr_cmp_ui(enc_lo(a), 1) <= 0 && mpfr_cmp_ui(enc_hi(a), 1) >= 0) return whole();
            throw NoEnclosure{};
        }
        const Enclosure at_hi = zeta_point(enc_hi(a)), at_lo = zeta_point(enc_lo(a));
        return {at_hi.lo, at_lo.hi};
    }

    Enclosure zeta(const Expr& arg, const Enclosure& a) const {
        if (arg.is_number() && arg.to_rational().is_integer()) {
            const mpz_class n = arg.to_rational().num();  // a copy: to_rational() returns a temporary
            if (sgn(n) < 0 && mpz_even_p(n.get_mpz_t())) return point_ui(0);  // the trivial zeros
            if (mpz_fits_slong_p(n.get_mpz_t())) {
                if (n == 1) return zeta_point(enc_lo(a));  // the pole
                return around(bigfloat_zeta_integer(mpz_get_si(n.get_mpz_t()), p_));
            }
        }
        if (arg.is_number()) {
            const Rational q = arg.to_rational();
            if (cmp(2 * q.num(), q.den()) < 0) return zeta_reflected(q);
        }
        if (enc_nan(a)) return nan();
        return zeta_on(a);
    }

    Enclosure call(const Expr& e) {
        const std::string& name = e.name();
        const auto& args = e.children();
        if (args.empty()) {
            if (name == "Pi") return constant(mpfr_const_pi);
            throw NoEnclosure{};
        }
        const Enclosure x = eval(args[0]);
        if (args.size() == 2 && name == "pow") return real_power(x, eval(args[1]));
        if (args.size() != 1) throw NoEnclosure{};
        constexpr double inf = __builtin_inf();
        struct Monotone {
            const char* name;
            MpfrUnary fn;
            bool increasing;
            double from, to;
        };
        static const Monotone kMonotone[] = {
            {"exp", mpfr_exp, true, -inf, inf},    {"log", mpfr_log, true, 0, inf},
            {"sqrt", mpfr_sqrt, true, 0, inf},     {"asin", mpfr_asin, true, -1, 1},
            {"acos", mpfr_acos, false, -1, 1},     {"atan", mpfr_atan, true, -inf, inf},
            {"sinh", mpfr_sinh, true, -inf, inf},  {"tanh", mpfr_tanh, true, -inf, inf},
            {"Erf", mpfr_erf, true, -inf, inf},    {"Erfc", mpfr_erfc, false, -inf, inf},
        };
        for (const Monotone& m : kMonotone)
            if (name == m.name) return on_domain(x, m.fn, m.increasing, m.from, m.to);
        if (name == "sin") return sine_like(x, mpfr_sin, "sin");
        if (name == "cos") return sine_like(x, mpfr_cos, "cos");
        if (name == "tan") return div(sine_like(x, mpfr_sin, "tan"), sine_like(x, mpfr_cos, "tan"));
        if (name == "abs") return absolute(x);
        if (name == "cosh") return monotone(absolute(x), mpfr_cosh, true);
        if (name == "Gamma") return args[0].is_number() ? gamma_rational(args[0].to_rational()) : gamma(x);
        if (name == "factorial")
            return args[0].is_number() ? gamma_rational(args[0].to_rational() + Rational(1)) : gamma(add(x, point_ui(1)));
        if (name == "Zeta") return zeta(args[0], x);
        throw NoEnclosure{};
    }

    std::uint64_t p_;
};

}  // namespace

std::optional<Enclosure> evaluate_enclosure(const Expr& e, std::uint64_t precision) {
    if (precision > kMaxEvalPrecision)
        throw Error(kErrLimit,
                    "numeric evaluation precision exceeds maximum " + std::to_string(kMaxEvalPrecision) + " bits");
    if (precision == 0) precision = BigFloat::kDefaultPrecision;
    try {
        return EnclosureEvaluator(precision).eval(e);
    } catch (const NoEnclosure&) {
        return std::nullopt;
    }
}

}  // namespace orvanel
