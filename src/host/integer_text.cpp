#include "host/integer_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/integer_literal.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace numtheory {
Context& unit_context() {
    static Context context;
    return context;
}
}  // namespace numtheory

namespace {

/// Largest value an integer text may reach through its factorials and powers,
/// the bound of exact powers.
constexpr double kIntegerTextMaxBits = 1000000;

/// Bits of n!, from above: log2 Gamma(n + 1) plus a margin.
double factorial_bits(unsigned long n) { return std::lgamma(static_cast<double>(n) + 1.0) / std::log(2.0) + 2.0; }

/// Bits of numerator and denominator together.
double integer_text_bits(const mpq_class& q) {
    return static_cast<double>(mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2));
}

void refuse_past_bits(double bits) {
    if (bits > kIntegerTextMaxBits)
        throw Error(kErrLimit, "the integer would have more than 1 million bits");
}

/// The exact value of a simplified expression built from numbers by sums,
/// products, integer powers and factorials of natural numbers (the
/// simplifier leaves 10! as the call factorial(10)); empty for anything else.
std::optional<mpq_class> integer_text_exact_value(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: {
            const Rational r = e.to_rational();
            mpq_class q(r.num(), r.den());
            q.canonicalize();
            return q;
        }
        case ExprKind::Symbol:
            return std::nullopt;
        case ExprKind::Add:
        case ExprKind::Mul: {
            mpq_class acc = e.kind() == ExprKind::Add ? 0 : 1;
            for (const Expr& child : e.children()) {
                std::optional<mpq_class> v = integer_text_exact_value(child);
                if (!v) return std::nullopt;
                if (e.kind() == ExprKind::Add) {
                    acc += *v;
                } else {
                    refuse_past_bits(integer_text_bits(acc) + integer_text_bits(*v));
                    acc *= *v;
                }
            }
            return acc;
        }
        case ExprKind::Pow: {
            const Expr& exponent = e.children()[1];
            if (exponent.kind() != ExprKind::Integer || !exponent.integer_value().fits_slong_p()) return std::nullopt;
            std::optional<mpq_class> base = integer_text_exact_value(e.children()[0]);
            if (!base) return std::nullopt;
            const long k = exponent.integer_value().get_si();
            if (k < 0 && *base == 0) return std::nullopt;
            const unsigned long m = k < 0 ? 0UL - static_cast<unsigned long>(k) : static_cast<unsigned long>(k);
            constexpr auto kMaxBits = static_cast<std::uint64_t>(kIntegerTextMaxBits);
            if (power_exceeds_bits(base->get_num_mpz_t(), m, kMaxBits) ||
                power_exceeds_bits(base->get_den_mpz_t(), m, kMaxBits))
                refuse_past_bits(kIntegerTextMaxBits + 1);
            mpq_class r;
            mpz_pow_ui(r.get_num_mpz_t(), base->get_num_mpz_t(), m);
            mpz_pow_ui(r.get_den_mpz_t(), base->get_den_mpz_t(), m);
            if (k < 0) r = 1 / r;
            r.canonicalize();
            return r;
        }
        case ExprKind::Function: {
            if (e.name() != "factorial" || e.children().size() != 1) return std::nullopt;
            std::optional<mpq_class> n = integer_text_exact_value(e.children()[0]);
            if (!n || n->get_den() != 1 || sgn(*n) < 0) return std::nullopt;
            if (!n->get_num().fits_ulong_p()) refuse_past_bits(kIntegerTextMaxBits + 1);
            const unsigned long k = n->get_num().get_ui();
            refuse_past_bits(factorial_bits(k));
            mpq_class r;
            mpz_fac_ui(r.get_num_mpz_t(), k);
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace

bool integer_from_text(const std::string& text, mpz_class& out) {
    if (read_integer_numeral(text, out)) return true;
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::string trimmed =
        begin == std::string::npos ? std::string() : text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    const Expr simplified = parse_simplify_cached(numtheory::unit_context(), trimmed);
    if (read_integer_numeral(to_string(simplified), out)) return true;
    const std::optional<mpq_class> exact = integer_text_exact_value(simplified);
    if (!exact || exact->get_den() != 1) throw std::invalid_argument("mpz_set_str");
    out = exact->get_num();
    return true;
}

}  // namespace orvanel
