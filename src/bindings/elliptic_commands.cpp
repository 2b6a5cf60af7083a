// Curve commands of the arithmetic-geometry unit: EllipticCurve,
// EllipticConductor, EllipticRank, EllipticRootNumber, EllipticL1,
// EllipticRealPeriod, EllipticHeight, EllipticAp and ModularSymbolsT2. A curve
// or point that is refused and a value the engines cannot give throw, and the
// command answers "error: <command>: <reason>".
#include <mpfr.h>

#include <exception>
#include <optional>
#include <sstream>
#include <string>

#include "bindings/entry_frame.h"
#include "bindings/unit2_commands.h"
#include "elliptic/analytic.h"
#include "elliptic/descent.h"
#include "elliptic/height.h"
#include "elliptic/modular_symbols.h"
#include "elliptic/reduction.h"
#include "host/integer_text.h"
#include "kernel/error.h"
#include "kernel/integer_literal.h"
#include "kernel/printer_infix.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace {

/// Coefficients and coordinates beyond this many bits are refused (bounded work).
constexpr std::size_t kMaxCoefficientBits = 256;

/// The integer of a text, as every command reads one (integer_from_text);
/// false when the text is none. Size limits met while reading pass on.
bool read_integer(const Unit2Call&, const std::string& text, mpz_class& out) {
    try {
        return integer_from_text(text, out);
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
        return false;
    }
}

/// The message of an exception without its context lines.
std::string message_of(const std::exception& e) {
    const std::string w = e.what();
    return w.substr(0, w.find('\n'));
}

/// An integer of input i no longer than the coefficient limit; Error 100 with
/// the reason otherwise (what names it: "a and b", "x and y", "p").
mpz_class bounded_integer(const Unit2Call& call, std::size_t i, const char* what) {
    mpz_class v;
    if (!read_integer(call, call.text(i), v)) throw Error(kErrInvalidArgument, std::string(what) + " must be integers");
    if (mpz_sizeinbase(v.get_mpz_t(), 2) > kMaxCoefficientBits)
        throw Error(kErrLimit, std::string(what) + " are limited to 256 bits");
    return v;
}

/// The curve y^2 = x^3 + a x + b of inputs 0 and 1; Error 100 for a singular one.
void read_curve(const Unit2Call& call, mpz_class& a, mpz_class& b) {
    a = bounded_integer(call, 0, "a and b");
    b = bounded_integer(call, 1, "a and b");
    if (4 * a * a * a + 27 * b * b == 0) throw Error(kErrInvalidArgument, "singular curve");
}

/// The first 17 significant digits of a value accurate well beyond them
/// (truncated, so that every digit shown is a digit of the value); "0" for 0.
std::string real_text(const BigFloat& v) {
    if (v.is_zero()) return "0";
    mpfr_exp_t exp = 0;
    char* raw = mpfr_get_str(nullptr, &exp, 10, 17, v.mpfr_value(), MPFR_RNDZ);
    std::string digits(raw);
    mpfr_free_str(raw);
    std::string sign;
    if (!digits.empty() && digits[0] == '-') sign = "-", digits.erase(0, 1);
    const long e = static_cast<long>(exp);
    const long n = static_cast<long>(digits.size());
    if (e <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-e), '0') + digits;
    if (e >= n) return sign + digits + std::string(static_cast<std::size_t>(e - n), '0');
    return sign + digits.substr(0, static_cast<std::size_t>(e)) + "." + digits.substr(static_cast<std::size_t>(e));
}

/// The arithmetic data of y^2 = x^3 + a x + b, kept for the last curve asked
/// about on this thread (a batch of calls on one curve builds it once).
const CurveArithmetic& arithmetic_of(const mpz_class& a, const mpz_class& b) {
    thread_local mpz_class last_a, last_b;
    thread_local std::optional<CurveArithmetic> last;
    if (!last || last_a != a || last_b != b) {
        last.reset();
        last = curve_arithmetic(short_curve(a, b));
        last_a = a, last_b = b;
    }
    return *last;
}

std::string rank_text(const RankResult& r) {
    if (r.proven()) return std::to_string(r.upper);
    if (!r.ok) return "";
    return std::to_string(r.lower) + " <= rank <= " + std::to_string(r.upper) + " (bounds, not proven)";
}

std::string elliptic_curve_summary(const Unit2Call& call) {
    mpz_class a, b;
    if (!read_integer(call, call.text(0), a) || !read_integer(call, call.text(1), b))
        throw Error(kErrInvalidArgument, "a and b must be integers");
    if (mpz_sizeinbase(a.get_mpz_t(), 2) > kMaxCoefficientBits || mpz_sizeinbase(b.get_mpz_t(), 2) > kMaxCoefficientBits)
        throw Error(kErrLimit, "coefficients are limited to 256 bits");
    {
        const EllipticCurve e = short_curve(a, b);
        std::ostringstream out;
        out << "y\u00b2 = x\u00b3";
        if (a != 0) out << (a > 0 ? " + " : " \u2212 ") << mpz_class(abs(a)).get_str() << "x";
        out << (b > 0 ? " + " : " \u2212 ") << mpz_class(abs(b)).get_str() << "\n";
        const Rational j = e.j_invariant();
        out << "  j = " << j.to_string() << "\n";
        out << "  \u0394 = " << e.discriminant().to_string() << "\n";
        const CurveArithmetic ca = curve_arithmetic(e);
        out << "  conductor = " << ca.conductor.get_str() << "\n";
        RankResult r;
        try {
            r = elliptic_rank(e);
        } catch (const std::exception& ex) {
            r.ok = false;
            r.note = message_of(ex);
        }
        if (r.proven()) out << "  rank = " << r.upper;
        else if (r.ok) out << "  rank: " << rank_text(r);
        else out << "  rank: not determined (" << r.note << ")";
        return out.str();
    }
}

std::string elliptic_conductor_text(const Unit2Call& call) {
    mpz_class a, b;
    read_curve(call, a, b);
    return short_weierstrass_conductor(a, b).get_str();
}

std::string elliptic_rank_text(const Unit2Call& call) {
    mpz_class a, b;
    read_curve(call, a, b);
    const RankResult r = elliptic_rank(short_curve(a, b));
    if (!r.ok) throw Error(kErrUnsupported, "the rank is not determined (" + r.note + ")");
    return rank_text(r);
}

std::string elliptic_root_number_text(const Unit2Call& call) {
    mpz_class a, b;
    read_curve(call, a, b);
    return std::to_string(curve_root_number(arithmetic_of(a, b)));
}

std::string elliptic_l1_text(const Unit2Call& call) {
    mpz_class a, b;
    read_curve(call, a, b);
    return real_text(curve_l1(arithmetic_of(a, b)));
}

std::string elliptic_real_period_text(const Unit2Call& call) {
    mpz_class a, b;
    read_curve(call, a, b);
    return real_text(curve_real_period(short_curve(a, b)));
}

std::string elliptic_height_text(const Unit2Call& call) {
    mpz_class a, b;
    read_curve(call, a, b);
    const mpz_class x = bounded_integer(call, 2, "x and y"), y = bounded_integer(call, 3, "x and y");
    const EllipticCurve e = short_curve(a, b);
    const CurvePoint p = CurvePoint::affine(Rational(x, 1), Rational(y, 1));
    if (!is_on_curve(e, p)) throw Error(kErrInvalidArgument, "the point is not on the curve");
    return real_text(canonical_height(arithmetic_of(a, b), p));
}

std::string elliptic_ap_text(const Unit2Call& call) {
    mpz_class a, b, p;
    read_curve(call, a, b);
    if (!read_integer(call, call.text(2), p)) throw Error(kErrInvalidArgument, "p must be an integer");
    return curve_ap(arithmetic_of(a, b), p).get_str();
}

std::string modular_symbols_t2_text(const Unit2Call& call) {
    mpz_class n;
    if (!read_integer(call, call.text(0), n) || n < 1) throw Error(kErrInvalidArgument, "N must be at least 1");
    if (n > kMaxModularSymbolLevel) {
        throw Error(kErrLimit, "modular symbols are computed for levels up to " + std::to_string(kMaxModularSymbolLevel));
    }
    {
        const ModularSymbolsResult r = modular_symbols_t2(static_cast<std::int64_t>(n.get_si()));
        std::ostringstream out;
        out << "dim S_2(\u0393_0(" << n.get_str() << ")) = " << r.dimension << "\n";
        for (const auto& block : r.blocks) {
            out << "  eigenvalues a_2 = [";
            for (std::size_t i = 0; i < block.size(); ++i) out << (i ? ", " : "") << block[i];
            out << "]\n";
        }
        return out.str();
    }
}

}  // namespace

ORVANEL_UNIT2_ENTRY(EllipticCurve, elliptic_curve_summary)
ORVANEL_UNIT2_ENTRY(EllipticConductor, elliptic_conductor_text)
ORVANEL_UNIT2_ENTRY(EllipticRank, elliptic_rank_text)
ORVANEL_UNIT2_ENTRY(EllipticRootNumber, elliptic_root_number_text)
ORVANEL_UNIT2_ENTRY(EllipticL1, elliptic_l1_text)
ORVANEL_UNIT2_ENTRY(EllipticRealPeriod, elliptic_real_period_text)
ORVANEL_UNIT2_ENTRY(EllipticHeight, elliptic_height_text)
ORVANEL_UNIT2_ENTRY(EllipticAp, elliptic_ap_text)
ORVANEL_UNIT2_ENTRY(ModularSymbolsT2, modular_symbols_t2_text)

}  // namespace orvanel
