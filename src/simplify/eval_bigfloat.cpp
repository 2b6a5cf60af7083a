/*
 * Turns expression trees into BigFloat numbers along two routes. evaluate_bigfloat walks the tree
 * with an Evaluator, rounding at each operation, so errors can add up. evaluate_bigfloat_rounded
 * takes only forms that need a single rounding and returns nullopt for the rest, leaving the
 * caller to choose the first route. Both replace a precision of 0 by the default before any work,
 * and both draw on the same constant and integer zeta routines.
 */
#include "simplify/eval_bigfloat.h"

#include <gmp.h>

#include <algorithm>

#include <string>

#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/stack_guard.h"
#include "simplify/bigfloat_constants.h"
#include "simplify/bigfloat_mpfr.h"
#include "simplify/bigfloat_series.h"
#include "simplify/zeta_enclosure.h"

namespace orvanel {
namespace {

[[noreturn]] void unsupported(const std::string& name) {
    throw Error(kErrUnsupported, "numeric evaluation unsupported for " + name);
}

/// The integer z as an int64 when |z| < 2^62.
bool small_integer(const mpz_class& z, std::int64_t& out) {
    // At most 62 bits means the magnitude fits one 64-bit word and can be negated without
    // overflow.
    if (mpz_sizeinbase(z.get_mpz_t(), 2) > 62) return false;
    // The zero start matters: mpz_export writes no word at all for z = 0.
    std::uint64_t magnitude = 0;
    mpz_export(&magnitude, nullptr, -1, sizeof magnitude, 0, 0, z.get_mpz_t());
    out = sgn(z) < 0 ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

BigFloat mpfr_constant(int (*fn)(mpfr_ptr, mpfr_rnd_t), std::uint64_t precision) {
    BigFloat r(static_cast<std::size_t>(precision == 0 ? BigFloat::kDefaultPrecision : precision));
    fn(r.mpfr_value(), MPFR_RNDN);
    return r;
}

// Has the same signature as mpfr_const_pi so that mpfr_constant can take either. The 1 is exact at
// any precision, so the exponential brings the only rounding.
int mpfr_const_e(mpfr_ptr r, mpfr_rnd_t rnd) {
    mpfr_set_ui(r, 1, rnd);
    return mpfr_exp(r, r, rnd);
}

class Evaluator {
public:
    Evaluator(const BigFloatBindings& bindings, std::uint64_t precision) : bindings_(bindings), p_(precision) {}

    BigFloat eval(const Expr& e) {
        // Each nesting level of the expression costs a level of recursion, so the stack is checked
        // before going deeper.
        check_stack_depth();
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: return BigFloat(e.to_rational(), static_cast<std::size_t>(p_));
            case ExprKind::Symbol: return symbol(e.name());
            case ExprKind::Add: {
                // The accumulator is made at p_ bits, so the sum has at least that precision even
                // when bound values are shorter; an empty sum gives 0. The product below works the
                // same way from 1.
                BigFloat s(static_cast<std::size_t>(p_));
                for (const Expr& c : e.children()) s = s + eval(c);
                return s;
            }
            case ExprKind::Mul: {
                BigFloat q(1, static_cast<std::size_t>(p_));
                for (const Expr& c : e.children()) q = q * eval(c);
                return q;
            }
            case ExprKind::Pow: return power(e.children()[0], e.children()[1]);
            case ExprKind::Function: return call(e);
        }
        throw Error(kErrUnsupported, "numeric evaluation unsupported node kind");
    }

private:
    BigFloat symbol(const std::string& name) {
        if (name == "pi" || name == "Pi" || name == "PI") return bigfloat_pi(p_);
        if (name == "e" || name == "E") return bigfloat_e(p_);
        const auto it = bindings_.find(name);
        if (it == bindings_.end()) throw Error(kErrInvalidArgument, "missing numeric value for symbol " + name);
        return it->second;
    }

    // Picks the method by the form of the exponent. A literal integer goes through multiplication
    // or a parity rule, so negative bases work: (-2)^3 gives -8. Any other exponent needs the
    // logarithm of the base, which is NaN for a negative one, as in (-8)^(1/3). This also holds
    // for a symbol that happens to be bound to an integer.
    BigFloat power(const Expr& base_expr, const Expr& exponent) {
        const BigFloat base = eval(base_expr);
        if (exponent.is_number()) {
            const Rational r = exponent.to_rational();
            if (r.is_integer()) {
                std::int64_t n = 0;
                if (small_integer(r.num(), n)) return bigfloat_pow_int(base, n, p_);
                // Far beyond any finite power: |x|^n by logarithms, the sign by parity.
                const BigFloat y(r, static_cast<std::size_t>(p_));
                BigFloat m = exp(y * log(abs(base)));
                // Parity is read from the exact integer, because y has been rounded to p_ bits and
                // may have lost its lowest bit.
                const bool odd = mpz_odd_p(r.num().get_mpz_t()) != 0;
                return (odd && base < BigFloat(static_cast<std::size_t>(p_))) ? -m : m;
            }
        }
        const BigFloat y = eval(exponent);
        return exp(y * log(base));
    }

    BigFloat call(const Expr& e) {
        const std::string& name = e.name();
        const auto& args = e.children();
        if (args.empty()) {
            if (name == "Pi") return bigfloat_pi(p_);
            unsupported(name);
        }
        // The first argument is evaluated before the name is compared, so an unbound symbol inside
        // an unknown function is reported ahead of the function itself.
        const BigFloat x = eval(args[0]);
        if (args.size() == 1) {
            if (name == "sin") return sin(x);
            if (name == "cos") return cos(x);
            if (name == "tan") return tan(x);
            if (name == "exp") return exp(x);
            if (name == "log") return log(x);
            if (name == "sqrt") return sqrt(x);
            if (name == "abs") return abs(x);
            if (name == "Gamma") {
                // A literal argument is passed on as an exact rational, not as the rounded x.
                // Other arguments go to the general gamma, after a cost check at the precision it
                // will run at.
                if (args[0].is_number()) return bigfloat_gamma_rational(args[0].to_rational(), x.precision());
                check_mpfr_gamma_cost(x.precision());
                return gamma(x);
            }
            if (name == "Erf") return erf(x);
            if (name == "Erfc") return erfc(x);
            if (name == "factorial") {
                // Uses n! = Gamma(n + 1), with the 1 added exactly: factorial(5) becomes Gamma(6)
                // = 120.
                if (args[0].is_number()) return bigfloat_gamma_rational(args[0].to_rational() + Rational(1), p_);
                // The sum below takes the larger of the two precisions, so the cost is checked for
                // that one.
                check_mpfr_gamma_cost(std::max<std::uint64_t>(x.precision(), p_));
                return gamma(x + BigFloat(1, static_cast<std::size_t>(p_)));
            }
            if (name == "asin") return bigfloat_apply_unary(x, mpfr_asin);
            if (name == "acos") return bigfloat_apply_unary(x, mpfr_acos);
            if (name == "atan") return bigfloat_apply_unary(x, mpfr_atan);
            if (name == "sinh") return bigfloat_apply_unary(x, mpfr_sinh);
            if (name == "cosh") return bigfloat_apply_unary(x, mpfr_cosh);
            if (name == "tanh") return bigfloat_apply_unary(x, mpfr_tanh);
            if (name == "Zeta") {
                std::int64_t n = 0;
                // Only a literal integer that fits takes the integer routine; a computed value
                // goes to zeta_real even if it is whole.
                if (args[0].is_number() && args[0].to_rational().is_integer() &&
                    small_integer(args[0].to_rational().num(), n))
                    return bigfloat_zeta_integer(n, p_);
                return zeta_real(x);
            }
            if (name == "AiryAi") return bigfloat_airy_ai(x, p_);
            if (name == "AiryBi") return bigfloat_airy_bi(x, p_);
        }
        if (name == "LambertW") return bigfloat_lambert_w(x, p_);
        if (name == "EllipticK") return bigfloat_elliptic_k(x, p_);
        if (name == "EllipticE") return bigfloat_elliptic_e(x, p_);
        if (name == "Si") return bigfloat_si(x, p_);
        if (name == "Ci") return bigfloat_ci(x, p_);
        if (name == "Ei") return bigfloat_ei(x, p_);
        if (name == "Erfi") return bigfloat_erfi(x, p_);
        if (args.size() == 2) {
            const BigFloat y = eval(args[1]);
            if (name == "pow") return exp(y * log(x));
            if (name == "atan2") {
                // The first argument is the ordinate, as in C: atan2(1, 0) gives pi/2.
                MpfrNum a(2), b(2), r(p_);
                bigfloat_to_mpfr(a, x);
                bigfloat_to_mpfr(b, y);
                mpfr_atan2(r, a, b, MPFR_RNDN);
                return mpfr_to_bigfloat(r, p_);
            }
            if (name == "Polylog") return bigfloat_polylog(x, y, p_);
            if (name == "BesselJ") return bigfloat_bessel_j(x, y, p_);
            if (name == "BesselY") return bessel_y_integer(x, y);
        }
        if (args.size() == 4 && name == "Hypergeometric2F1") {
            const BigFloat b = eval(args[1]);
            const BigFloat c = eval(args[2]);
            const BigFloat z = eval(args[3]);
            return bigfloat_hypergeometric_2f1(x, b, c, z, p_);
        }
        unsupported(name);
    }

    /// zeta(x) at the requested precision. From 1/2 up, at precisions where MPFR's
    /// routine gets slow, the midpoint of a bounded series that polls the clock.
    BigFloat zeta_real(const BigFloat& x) const {
        constexpr std::uint64_t kSeriesFrom = 2048;
        if (p_ >= kSeriesFrom && mpfr_cmp_d(x.mpfr_value(), 0.5) >= 0) {
            // Eight extra bits are carried through the enclosure and its midpoint, and dropped by
            // the final conversion to p_ bits. If zeta_enclose reports failure, control falls
            // through to MPFR's own routine.
            MpfrNum lo(p_ + 8), hi(p_ + 8);
            if (zeta_enclose(lo, hi, x.mpfr_value(), p_ + 8)) {
                mpfr_add(lo, lo, hi, MPFR_RNDN);
                // Halving only changes the exponent, so it adds no rounding error.
                mpfr_div_2ui(lo, lo, 1, MPFR_RNDN);
                return mpfr_to_bigfloat(lo, p_);
            }
        }
        // The checks have to stand before the MPFR call, as they are what can refuse the work.
        check_mpfr_zeta_cost(false, mpfr_cmp_d(x.mpfr_value(), 0.5) < 0, p_);
        if (mpfr_sgn(x.mpfr_value()) < 0) check_argument_reduction(x.mpfr_value(), "Zeta");
        return bigfloat_mpfr_unary(x, mpfr_zeta, p_);
    }

    /// Y_n(x) for an integer order n; other orders have no value here.
    static BigFloat bessel_y_integer(const BigFloat& nu, const BigFloat& x) {
        MpfrNum n(2);
        bigfloat_to_mpfr(n, nu);
        // NaN has to be caught first, since it would fail the integer test below and raise an
        // error instead of passing through as a value. An infinite order does raise that error.
        if (mpfr_nan_p(n)) return nu;
        if (!mpfr_integer_p(n)) throw Error(kErrUnsupported, "BesselY order must be an integer");
        // The bound also makes the narrowing to 32 bits below lossless.
        if (mpfr_cmpabs_ui(n, static_cast<unsigned long>(kMaxSeriesOrder)) > 0)
            throw Error(kErrLimit, "BesselY order exceeds maximum " + std::to_string(kMaxSeriesOrder));
        return bessel_y(static_cast<std::int32_t>(mpfr_get_si(n, MPFR_RNDN)), x);
    }

    // Held by reference, so the map must outlive the evaluator; evaluate_bigfloat uses the
    // evaluator only within its own call.
    const BigFloatBindings& bindings_;
    std::uint64_t p_;
};

}  // namespace

std::optional<BigFloat> evaluate_bigfloat_rounded(const Expr& e, std::uint64_t precision) {
    if (precision == 0) precision = BigFloat::kDefaultPrecision;
    BigFloat out(static_cast<std::size_t>(precision));  // refuses a precision beyond the limit
    // r points into out, so filling r fills the value that is returned.
    mpfr_ptr r = out.mpfr_value();
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: {
            const Rational q = e.to_rational();
            // Numerator and denominator stay exact until mpfr_set_q rounds their quotient once.
            mpq_class v(q.num(), q.den());
            mpfr_set_q(r, v.get_mpq_t(), MPFR_RNDN);
            return out;
        }
        case ExprKind::Symbol: {
            const std::string& name = e.name();
            if (name == "pi" || name == "Pi" || name == "PI") return bigfloat_pi(precision);
            if (name == "e" || name == "E") return bigfloat_e(precision);
            return std::nullopt;
        }
        // These would combine operands that may already be rounded, so a single rounding cannot be
        // promised.
        case ExprKind::Add:
        case ExprKind::Mul:
        case ExprKind::Pow: return std::nullopt;
        case ExprKind::Function: break;
    }
    const std::string& name = e.name();
    const auto& args = e.children();
    if (args.empty()) return name == "Pi" ? std::optional<BigFloat>(bigfloat_pi(precision)) : std::nullopt;
    // A rational argument such as 1/3 has no finite binary form and would be rounded before the
    // function is applied, so only integers qualify.
    if (args.size() != 1 || args[0].kind() != ExprKind::Integer) return std::nullopt;
    const Rational arg = args[0].to_rational();
    const mpz_class& n = arg.num();
    if (name == "Zeta") {
        std::int64_t k = 0;
        if (!small_integer(n, k)) return std::nullopt;
        return bigfloat_zeta_integer(k, precision);
    }
    using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    struct Named {
        const char* name;
        Unary fn;
    };
    static const Named kUnary[] = {{"exp", mpfr_exp},   {"log", mpfr_log},   {"sqrt", mpfr_sqrt}, {"sin", mpfr_sin},
                                   {"cos", mpfr_cos},   {"tan", mpfr_tan},   {"asin", mpfr_asin}, {"acos", mpfr_acos},
                                   {"atan", mpfr_atan}, {"sinh", mpfr_sinh}, {"cosh", mpfr_cosh}, {"tanh", mpfr_tanh},
                                   {"Erf", mpfr_erf},   {"Erfc", mpfr_erfc}};
    for (const Named& f : kUnary) {
        if (name != f.name) continue;
        // The argument held exactly, then one rounding by MPFR.
        const std::size_t size = mpz_sizeinbase(n.get_mpz_t(), 2);
        // 1000 needs 10 bits, so it is accepted at a precision of 10 or more and refused at 8.
        // Zero counts as one bit.
        if (size > precision) return std::nullopt;
        MpfrNum x(size);
        mpfr_set_z(x, n.get_mpz_t(), MPFR_RNDN);
        f.fn(r, x, MPFR_RNDN);
        return out;
    }
    return std::nullopt;
}

BigFloat bigfloat_pi(std::uint64_t precision) { return mpfr_constant(mpfr_const_pi, precision); }

BigFloat bigfloat_e(std::uint64_t precision) { return mpfr_constant(mpfr_const_e, precision); }

BigFloat bigfloat_apply_unary(const BigFloat& x, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    return bigfloat_mpfr_unary(x, fn, x.precision());
}

// The bits of |n| are read from the lowest up while r runs through x, x^2, x^4 and so on. For n =
// 5, binary 101, q takes x, skips x^2 and takes x^4, giving x^5.
BigFloat bigfloat_pow_int(const BigFloat& x, std::int64_t n, std::uint64_t precision) {
    const BigFloat one(1, static_cast<std::size_t>(precision));
    BigFloat q = one;
    BigFloat r = x;
    // Negating in unsigned arithmetic keeps the smallest int64 valid: -2^63 gives 2^63, which has
    // no signed counterpart.
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    while (m != 0) {
        if (m & 1u) q = q * r;
        m >>= 1;
        // The square is skipped after the last bit, where it would be the largest multiplication
        // and go unused.
        if (m != 0) r = r * r;
    }
    return n < 0 ? one / q : q;
}

BigFloat evaluate_bigfloat(const Expr& e, const BigFloatBindings& bindings, std::uint64_t precision) {
    if (precision > kMaxEvalPrecision)
        throw Error(kErrLimit,
                    "numeric evaluation precision exceeds maximum " + std::to_string(kMaxEvalPrecision) + " bits");
    // The evaluator uses p_ directly as a size, so 0 must be replaced before it is built.
    if (precision == 0) precision = BigFloat::kDefaultPrecision;
    return Evaluator(bindings, precision).eval(e);
}

}  // namespace orvanel
