// The numeric commands answered as text: fsolve (Newton's method for a square
// system), fzero (a root inside a bracket) and vpa (a value to a chosen number
// of significant digits: rounded once by MPFR where that is known, otherwise
// enclosed by interval arithmetic until those digits are certain).
#include <mpfr.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bindings/comma_list.h"
#include "bindings/ideal_text.h"
#include "bindings/decimal_text.h"
#include "bindings/unit2_commands.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/integer_literal.h"
#include "kernel/rational.h"
#include "kernel/tokenizer.h"
#include "kernel/visited_nodes.h"
#include "kernel/wall_clock.h"
#include "simplify/bigfloat_mpfr.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/eval_enclosure.h"
#include "simplify/eval_magnitude.h"
#include "simplify/parse_simplify_cached.h"
#include "solve/root_finders.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kWorkingBits = 256;
/// Largest digit count vpa accepts.
constexpr std::uint64_t kMaxVpaDigits = 100000;
/// Bits vpa spends beyond sixteen times the working precision on values whose
/// terms cancel (exp(10^-k) - 1 needs about 3.3 k more bits than its digits).
constexpr std::uint64_t kCancellationBits = 65536;

std::string fsolve_text(const Unit2Call& call) {
    Context& ctx = call.context();
    const std::vector<std::string> vars = split_comma_list(call.text(1));
    const std::vector<std::string> start = split_comma_list(call.text(2));
    if (vars.empty() || vars.size() != start.size())
        throw Error(kErrInvalidArgument, "the variables and the starting values differ in number");
    std::vector<BigFloat> guess;
    for (const std::string& s : start) guess.emplace_back(s, kWorkingBits);
    std::vector<Expr> equations;
    for (const std::string& s : split_comma_list(call.text(0))) equations.push_back(ctx.parse(s));
    if (equations.size() != vars.size())
        throw Error(kErrInvalidArgument, "the equations and the variables differ in number");
    const FsolveResult r = fsolve_newton(equations, vars, guess, kWorkingBits, 100);
    if (!r.converged) throw Error(kErrUnsupported, r.message);
    std::string out = "[";
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (i) out += "; ";
        out += vars[i] + " = " + r.x[i].to_string(16);
    }
    return out + "]";
}

std::string fzero_text(const Unit2Call& call) {
    Context& ctx = call.context();
    const Expr f = ctx.parse(call.text(0));
    const BigFloat a(call.text(1), kWorkingBits);
    const BigFloat b(call.text(2), kWorkingBits);
    const FsolveResult r = fzero_brent(f, "x", a, b, kWorkingBits, 200);
    if (!r.converged) throw Error(kErrUnsupported, r.message);
    return r.x[0].to_string(20);
}

/// The digit count of vpa: 32 when absent or without digits; a count below 1
/// (a minus sign included) or above the limit is refused.
std::uint64_t vpa_digits(const Unit2Call& call) {
    const DecimalText d = scan_decimal(call.optional_text(1, ""), kMaxVpaDigits);
    if (!d.has_digits) return 32;
    const std::uint64_t v = d.magnitude;
    if (d.negative || v == 0) throw Error(kErrInvalidArgument, "vpa: the digit count must be a positive integer");
    if (v > kMaxVpaDigits)
        throw Error(kErrLimit, "vpa: more than " + std::to_string(kMaxVpaDigits) + " digits requested");
    return v;
}

/// The digit string d1 d2 ... dn of a value d1.d2...dn * 10^x10 written out,
/// trailing zeros kept: positional, or with an exponent (1.000e-30) when the
/// value lies below 1e-4 or has more integer digits than n.
std::string digits_text(const std::string& sign, const std::string& digits, long x10, std::uint64_t n) {
    if (x10 < -4 || x10 >= static_cast<long>(n)) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        const long a = x10 < 0 ? -x10 : x10;
        return out + (x10 < 0 ? "e-" : "e+") + (a < 10 ? "0" : "") + std::to_string(a);
    }
    if (x10 < 0) return sign + "0." + std::string(static_cast<std::size_t>(-x10 - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(x10 + 1);
    if (whole >= digits.size()) return sign + digits;
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

/// x with n significant digits, rounded to nearest (see digits_text).
std::string significant_digits(const BigFloat& x, std::uint64_t n) {
    if (mpfr_nan_p(x.mpfr_value())) return "nan";
    if (mpfr_inf_p(x.mpfr_value())) return mpfr_sgn(x.mpfr_value()) > 0 ? "inf" : "-inf";
    if (mpfr_zero_p(x.mpfr_value())) return "0";
    mpfr_exp_t e = 0;
    char* raw = mpfr_get_str(nullptr, &e, 10, n, x.mpfr_value(), MPFR_RNDN);
    std::string digits(raw);
    mpfr_free_str(raw);
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    return digits_text(sign, digits, static_cast<long>(e) - 1, n);
}

/// The exact rational r with n significant digits, rounded to nearest with
/// ties to even, in integer arithmetic.
std::string rational_digits(const Rational& r, std::uint64_t n) {
    if (sgn(r.num()) == 0) return "0";
    const mpz_class a = abs(r.num()), &b = r.den();
    // x10 = floor(log10(a / b)): a guess from the digit counts, then corrected.
    long x10 = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 10)) - static_cast<long>(mpz_sizeinbase(b.get_mpz_t(), 10));
    auto scaled = [&](long shift, mpz_class& num, mpz_class& den) {  // a/b * 10^shift as num/den
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
        num = shift >= 0 ? a * p : a;
        den = shift >= 0 ? b : b * p;
    };
    mpz_class num, den;
    for (;;) {  // 1 <= a/b * 10^-x10 < 10
        scaled(-x10, num, den);
        if (num < den) --x10;
        else if (num >= 10 * den) ++x10;
        else break;
    }
    scaled(static_cast<long>(n) - 1 - x10, num, den);
    mpz_class q, rem;
    mpz_fdiv_qr(q.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    const int half = cmp(2 * rem, den);
    if (half > 0 || (half == 0 && mpz_odd_p(q.get_mpz_t()))) ++q;
    std::string digits = q.get_str();
    if (digits.size() > n) {  // rounded up to 10^n
        digits.pop_back();
        ++x10;
    }
    return digits_text(sgn(r.num()) < 0 ? "-" : "", digits, x10, n);
}

/// The n significant digits, rounded to nearest, of every value sign * 10^L with L in
/// m.log10; std::nullopt when the ends print differently. The exponent may lie far
/// beyond the range of a machine integer.
std::optional<std::string> magnitude_digits(const DecimalMagnitude& m, std::uint64_t n) {
    mpfr_srcptr lo = m.log10.lo.mpfr_value(), hi = m.log10.hi.mpfr_value();
    if (!mpfr_number_p(lo) || !mpfr_number_p(hi)) return std::nullopt;
    const mpfr_prec_t p = std::max(mpfr_get_prec(lo), mpfr_get_prec(hi));
    // An L whose integer part fills the precision leaves no bit for the
    // fraction: nothing settles, and its integer part is not made.
    for (mpfr_srcptr end : {lo, hi})
        if (mpfr_regular_p(end) && mpfr_get_exp(end) >= p) return std::nullopt;
    // L = k + f with k = floor(L.lo); the digits are those of the mantissa 10^f.
    mpz_class k;
    mpfr_get_z(k.get_mpz_t(), lo, MPFR_RNDD);
    std::string texts[2];
    mpz_class exponents[2];
    for (int end = 0; end < 2; ++end) {
        const mpfr_rnd_t rnd = end == 0 ? MPFR_RNDD : MPFR_RNDU;
        MpfrNum f(static_cast<std::uint64_t>(p)), mantissa(static_cast<std::uint64_t>(p));
        mpfr_sub_z(f, end == 0 ? lo : hi, k.get_mpz_t(), rnd);
        mpfr_exp10(mantissa, f, rnd);
        mpfr_exp_t e = 0;
        char* raw = mpfr_get_str(nullptr, &e, 10, n, mantissa, MPFR_RNDN);
        texts[end] = raw;
        mpfr_free_str(raw);
        exponents[end] = k + (static_cast<long>(e) - 1);
    }
    if (texts[0] != texts[1] || exponents[0] != exponents[1]) return std::nullopt;
    const std::string sign = m.sign < 0 ? "-" : "";
    const mpz_class& x10 = exponents[0];
    if (x10.fits_slong_p()) return digits_text(sign, texts[0], x10.get_si(), n);
    std::string out = sign + texts[0].substr(0, 1);
    if (texts[0].size() > 1) out += "." + texts[0].substr(1);
    return out + (sgn(x10) < 0 ? "e-" : "e+") + mpz_class(abs(x10)).get_str();
}

/// The n significant digits of x from v, x rounded to nearest at v's precision,
/// when they are the same for every value within that rounding (both neighbours
/// of v print alike); std::nullopt for zero, infinities, NaN and a value too near
/// a decimal rounding boundary.
std::optional<std::string> rounded_digits(const BigFloat& v, std::uint64_t n) {
    if (!mpfr_regular_p(v.mpfr_value())) return std::nullopt;
    BigFloat lo = v, hi = v;
    mpfr_nextbelow(lo.mpfr_value());
    mpfr_nextabove(hi.mpfr_value());
    std::string text = significant_digits(lo, n);
    if (text != significant_digits(hi, n)) return std::nullopt;
    return text;
}

/// The clock of a loop at doubling precision, where a step costs at least twice the
/// one before and single MPFR calls cannot be interrupted: before each step, Error 304
/// at once when twice the previous step would end past the deadline.
class DoublingSteps {
public:
    void next() {
        const auto now = std::chrono::steady_clock::now();
        if (started_) check_wall_clock_ahead(2.0 * std::chrono::duration<double>(now - last_).count());
        else check_wall_clock_now();
        last_ = now;
        started_ = true;
    }

private:
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
};

/// The n significant digits, rounded to nearest, of every value in v; std::nullopt when
/// its ends print differently or its sign is not settled. A point is an exact value.
std::optional<std::string> enclosed_digits(const Enclosure& v, std::uint64_t n) {
    mpfr_srcptr lo = v.lo.mpfr_value(), hi = v.hi.mpfr_value();
    if (mpfr_inf_p(lo) && mpfr_equal_p(lo, hi)) throw Error(kErrDomain, "vpa: the value is infinite");
    if (mpfr_equal_p(lo, hi)) return significant_digits(v.lo, n);
    if (!mpfr_regular_p(lo) || !mpfr_regular_p(hi) || mpfr_sgn(lo) != mpfr_sgn(hi)) return std::nullopt;
    std::string text = significant_digits(v.lo, n);
    if (text != significant_digits(v.hi, n)) return std::nullopt;
    return text;
}

/// Last resort for a value whose digits did not settle: the digits of e when
/// simplification turns it into a rational number (a value that is exactly 0, such as
/// sin(pi)) lying in `last` when that is given; otherwise the refusal.
std::string exact_digits_or_refusal(Context& ctx, const Expr& e, std::uint64_t digits, std::uint64_t ceiling,
                                    const std::optional<Enclosure>& last) {
    std::optional<Expr> simplified;
    try {
        simplified = simplify_with_passes(ctx, e);
    } catch (const Error& err) {
        if (err.code() == kErrWallClock) throw;
    }
    if (simplified && simplified->is_number()) {
        const Rational r = simplified->to_rational();
        const mpq_class q(r.num(), r.den());
        if (!last || (mpfr_cmp_q(last->lo.mpfr_value(), q.get_mpq_t()) <= 0 &&
                      mpfr_cmp_q(last->hi.mpfr_value(), q.get_mpq_t()) >= 0))
            return rational_digits(r, digits);
    }
    throw Error(kErrLimit, "vpa: the digits did not settle below " + std::to_string(ceiling) + " bits of precision");
}

/// Error 300 for a value whose decimal exponent L is so long that the digits of
/// 10^frac(L) could not settle below the precision ceiling (the integer part of L
/// and the digits together need more bits than it): exp(exp(exp(30))).
void refuse_long_exponent(const DecimalMagnitude& m, std::uint64_t digits, std::uint64_t ceiling) {
    const auto fraction_bits = static_cast<std::uint64_t>(std::ceil(static_cast<double>(digits) * 3.3219280949)) + 8;
    const std::uint64_t room = ceiling > fraction_bits ? ceiling - fraction_bits : 0;
    // Only an L known to be that long: both ends of one sign, both past the room.
    mpfr_srcptr lo = m.log10.lo.mpfr_value(), hi = m.log10.hi.mpfr_value();
    const auto long_end = [&](mpfr_srcptr end) {
        return mpfr_inf_p(end) || (mpfr_regular_p(end) && mpfr_get_exp(end) > static_cast<mpfr_exp_t>(room));
    };
    if (mpfr_nan_p(lo) || mpfr_nan_p(hi) || mpfr_sgn(lo) != mpfr_sgn(hi) || !long_end(lo) || !long_end(hi)) return;
    throw Error(kErrLimit, "vpa: the decimal exponent of the value has more than " +
                               std::to_string(static_cast<std::uint64_t>(static_cast<double>(room) * 0.30103)) +
                               " digits");
}

/// A value beyond the exponent range of the arithmetic, in scientific notation: its
/// decimal magnitude enclosed at doubling precision until the digits settle; refused
/// when no rule reaches it (a sum of such values, a function of one). A factor whose
/// sign does not settle may be exactly 0 (Gamma(10^20) sin(pi)): simplification is
/// asked once, as for values whose digits never settle.
std::string beyond_range_digits(Context& ctx, const Expr& e, std::uint64_t digits, std::uint64_t base,
                                std::uint64_t ceiling) {
    DoublingSteps steps;
    bool simplified = false;
    for (std::uint64_t bits = base;; bits = std::min(bits * 2, ceiling)) {
        steps.next();
        const std::optional<DecimalMagnitude> m = evaluate_decimal_magnitude(e, bits);
        if (!m) throw Error(kErrLimit, "vpa: a value in the expression lies beyond the exponent range of the arithmetic");
        refuse_long_exponent(*m, digits, ceiling);
        if (const std::optional<std::string> text = magnitude_digits(*m, digits)) return *text;
        if (!simplified && !mpfr_number_p(m->log10.lo.mpfr_value())) {
            simplified = true;
            try {
                const Expr s = simplify_with_passes(ctx, e);
                if (s.is_number()) return rational_digits(s.to_rational(), digits);
            } catch (const Error& err) {
                if (err.code() == kErrWallClock) throw;
            }
        }
        if (bits >= ceiling) break;
    }
    throw Error(kErrLimit, "vpa: the digits did not settle below " + std::to_string(ceiling) + " bits of precision");
}

/// Infinity and NaN have no value to print, and the expression text folds them
/// like numbers (Inf - Inf reads as 0, Inf/Inf as 1): refused by name.
void refuse_non_numbers(const std::string& text) {
    for (const Token& t : tokenize(text.data(), text.size())) {
        if (t.kind != TokenKind::Identifier) continue;
        const std::string_view w = t.lexeme();
        if (!is_infinity_or_nan_word(w)) continue;
        const bool nan = w.size() == 3 && (w[0] == 'n' || w[0] == 'N');
        throw Error(kErrDomain, "vpa: " + std::string(w) + (nan ? " is not a number" : " is not a finite number"));
    }
}

/// A call at a pole of its function with an exact argument (Zeta(1), Gamma at 0
/// and the negative integers, factorial at the negative integers) or log(0).
void refuse_poles(const Expr& root) {
    VisitedNodes seen;
    std::vector<Expr> todo{root};
    while (!todo.empty()) {
        const Expr e = std::move(todo.back());
        todo.pop_back();
        if (!seen.first_visit(e.get())) continue;
        if (e.kind() == ExprKind::Function && e.children().size() == 1 && e.children()[0].is_number()) {
            const std::string& name = e.name();
            const Rational a = e.children()[0].to_rational();
            const bool pole = (name == "Zeta" && a.is_one()) ||
                              (name == "Gamma" && a.is_integer() && sgn(a.num()) <= 0) ||
                              (name == "factorial" && a.is_integer() && sgn(a.num()) < 0);
            if (pole) throw Error(kErrDomain, "vpa: " + name + " has a pole at " + a.to_string());
            if (name == "log" && a.is_zero()) throw Error(kErrDomain, "vpa: log is infinite at 0");
        }
        for (const Expr& c : e.children()) todo.push_back(c);
    }
}

/// The widest exponent range MPFR offers, on this thread, while the object lives:
/// values up to about 10^(1.4 * 10^18) keep their digits instead of overflowing.
/// Kept as it is when MPFR's range is shared by all threads.
class WideExponentRange {
public:
    WideExponentRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()), set_(mpfr_buildopt_tls_p() != 0) {
        if (!set_) return;
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~WideExponentRange() {
        if (!set_) return;
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    WideExponentRange(const WideExponentRange&) = delete;
    WideExponentRange& operator=(const WideExponentRange&) = delete;

private:
    mpfr_exp_t emin_, emax_;
    bool set_;
};

/// For functions without bounds: the digits on which evaluations at doubling
/// precision agree (a run of zeros never counts as agreement).
std::string agreeing_digits(Context& ctx, const Expr& e, std::uint64_t digits, std::uint64_t base,
                            std::uint64_t ceiling) {
    std::string last;
    DoublingSteps steps;
    for (std::uint64_t bits = base; bits <= ceiling; bits *= 2) {
        steps.next();
        mpfr_clear_flags();
        const BigFloat v = evaluate_bigfloat(e, {}, bits);
        if (mpfr_nan_p(v.mpfr_value())) throw Error(kErrDomain, "vpa: the value is not a real number");
        // A value beyond the exponent range comes out as an infinity or a zero
        // that it is not.
        if (!mpfr_regular_p(v.mpfr_value()) && (mpfr_overflow_p() || mpfr_underflow_p()))
            return beyond_range_digits(ctx, e, digits, base, ceiling);
        if (mpfr_inf_p(v.mpfr_value())) throw Error(kErrDomain, "vpa: the value is infinite");
        const std::string text = significant_digits(v, digits);
        if (text == last && text != "0") return text;
        last = text;
    }
    return exact_digits_or_refusal(ctx, e, digits, ceiling, std::nullopt);
}

std::string vpa_text(const Unit2Call& call) {
    const std::uint64_t digits = vpa_digits(call);
    Context& ctx = call.context();
    const std::string text = call.text(0);
    refuse_non_numbers(text);
    const Expr e = ctx.parse(text);
    refuse_poles(e);
    const WideExponentRange wide;
    // A rational number is rounded exactly. A value that MPFR rounds once is
    // printed when both its neighbours print the same digits, at up to four
    // times the precision (an exact tie never settles so). Otherwise the value
    // is enclosed by interval arithmetic at doubling precision until both ends
    // of the enclosure print the same digits; cancellation only costs precision.
    const std::uint64_t base = static_cast<std::uint64_t>(std::ceil(static_cast<double>(digits) * 3.3219280949)) + 32;
    const std::uint64_t ceiling = std::min<std::uint64_t>(base * 16 + kCancellationBits, kMaxEvalPrecision);
    if (e.is_number()) return rational_digits(e.to_rational(), digits);
    DoublingSteps steps;
    for (std::uint64_t bits = base; bits <= 4 * base; bits *= 2) {
        steps.next();
        const std::optional<BigFloat> once = evaluate_bigfloat_rounded(e, bits);
        if (!once) break;
        if (const std::optional<std::string> text = rounded_digits(*once, digits)) return *text;
    }
    std::optional<Enclosure> v;
    steps = DoublingSteps();
    for (std::uint64_t bits = base;; bits = std::min(bits * 2, ceiling)) {
        steps.next();
        mpfr_clear_flags();
        v = evaluate_enclosure(e, bits);
        const bool out_of_range = mpfr_overflow_p() || mpfr_underflow_p();
        if (!v) return agreeing_digits(ctx, e, digits, base, ceiling);
        if (mpfr_nan_p(v->lo.mpfr_value()) || mpfr_nan_p(v->hi.mpfr_value())) {
            // An argument rounded onto a pole (-10^100 + 1/2 needs 333 bits) can clear at a
            // higher precision.
            if (bits >= ceiling) throw Error(kErrDomain, "vpa: the value is not a real number");
            continue;
        }
        if (const std::optional<std::string> text = enclosed_digits(*v, digits)) return *text;
        if (out_of_range) return beyond_range_digits(ctx, e, digits, base, ceiling);
        if (bits >= ceiling) break;
    }
    return exact_digits_or_refusal(ctx, e, digits, ceiling, v);
}

}  // namespace

ORVANEL_UNIT2_ENTRY(fsolve, fsolve_text)

ORVANEL_UNIT2_ENTRY(fzero, fzero_text)

ORVANEL_UNIT2_ENTRY(vpa, vpa_text)

}  // namespace orvanel
